// Every component that listens to a class-wide event stops listening when it is destroyed (and,
// for those that only act while shown, when it is disabled): a class outlives every object, so a
// forgotten subscription would call a freed component.
#include <gtest/gtest.h>

#include <functional>

#include "game_flow/debug_manager.h"
#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "game_flow/game_mode.h"
#include "game_flow/game_state_activators.h"
#include "game_flow/level_texts.h"
#include "game_flow/options_toggles.h"
#include "game_flow/score_manager.h"
#include "platform/core/class_wide.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/selectable.h"
#include "toolkit/localisation/language.h"
#include "toolkit/localisation/localised_text.h"

namespace GameFramework::testing {
namespace {

// One row of the table below: add puts the component, with whatever it needs beside it, on a fresh
// object, and subscribers reads the count of the event that the component should listen to.
struct Listener {
  const char* name;
  std::function<void(engine::GameObject*)> add;
  std::function<int()> subscribers;
};

int OnState() { return Game::onGameStateChange.SubscriberCount(); }
int OnMode() { return GameModeManager::onGameModeChange.SubscriberCount(); }
int OnDebug() { return DebugManager::onDebugChange.SubscriberCount(); }
int OnLanguage() { return UniLocalisation::Language::onLanguageChange.SubscriberCount(); }
// The two score events are summed, so one function serves both ScoreCounter and BestScoreCounter,
// whichever of the events each subscribes to.
int OnScore() { return ScoreManager::onScoreChange.SubscriberCount() + ScoreManager::onBestScoreChange.SubscriberCount(); }

template <class T>
std::function<void(engine::GameObject*)> Plain() {
  return [](engine::GameObject* go) { go->AddComponent<T>(); };
}
// The Text goes on before T, so T can find it on its own object however early it looks.
template <class T>
std::function<void(engine::GameObject*)> OnText() {
  return [](engine::GameObject* go) {
    go->AddComponent<engine::ui::Text>();
    go->AddComponent<T>();
  };
}
template <class T>
std::function<void(engine::GameObject*)> OnToggle() {
  return [](engine::GameObject* go) {
    go->AddComponent<engine::ui::Toggle>();
    go->AddComponent<T>();
  };
}

// Each listener is measured against its own baseline rather than zero, because the Game,
// GameModeManager and Language objects created first stay alive throughout and may hold
// subscriptions of their own.
TEST(ClassWideSubscriptionsTest, EveryListenerLetsGoWhenDestroyed) {
  // Class-wide events are static and outlast a test's World, so they are reset before anything
  // here subscribes.
  engine::ClassWide::ResetAll();
  RegisterGameFlowComponents();
  engine::World world;
  engine::GameObject::Create("Game")->AddComponent<Game>()->CallFirstLoadGame();
  engine::GameObject::Create("Modes")->AddComponent<GameModeManager>();
  engine::GameObject::Create("Language")->AddComponent<UniLocalisation::Language>();
  const Listener listeners[] = {
      {"ActivatorController_GameState", Plain<UniActivation::ActivatorController_GameState>(), OnState},
      {"ActivatorController_LevelCompleted", Plain<UniActivation::ActivatorController_LevelCompleted>(), OnState},
      {"ActiveOnGameMode", Plain<ActiveOnGameMode>(), OnMode},
      {"RestartOnGameModeChange", Plain<RestartOnGameModeChange>(), OnMode},
      {"ScoreManager_GameMode", [](engine::GameObject* go) { go->AddComponent<ScoreManager_GameMode>(); }, OnMode},
      {"DebugActivator", Plain<DebugActivator>(), OnDebug},
      {"Debug_ActivateOnlyInDebug", Plain<Debug_ActivateOnlyInDebug>(), OnDebug},
      {"ScoreCounter", OnText<ScoreCounter>(), OnScore},
      {"BestScoreCounter", OnText<BestScoreCounter>(), OnScore},
      {"LevelIndicator", OnText<LevelIndicator>(), OnLanguage},
      {"LevelCompletedText", OnText<LevelCompletedText>(), OnLanguage},
      {"LocalisedUIText", OnText<UniLocalisation::LocalisedUIText>(), OnLanguage},
      {"SelectLanguageRadioButton", OnToggle<SelectLanguageRadioButton>(), OnLanguage},
  };
  for (const Listener& l : listeners) {
    // Read before the object exists. With a baseline of 2, the count must be at least 3 after the
    // first step and exactly 2 again after the destruction.
    const int before = l.subscribers();
    auto* go = engine::GameObject::Create(l.name);
    l.add(go);
    world.Step();  // past Start, where some begin to listen
    // Without this check, a component that never subscribed would pass the one after the
    // destruction. It asks for more than the baseline, not for exactly one more, since a component
    // may hold several subscriptions.
    EXPECT_GT(l.subscribers(), before) << l.name << " does not listen";
    engine::Object::Destroy(go);
    // Another step before counting, so a destruction put off to the end of the frame has also
    // taken place.
    world.Step();
    EXPECT_EQ(l.subscribers(), before) << l.name << " still listens once destroyed";
  }
}

TEST(ClassWideSubscriptionsTest, DisplaysStopListeningWhileHidden) {
  engine::ClassWide::ResetAll();
  RegisterGameFlowComponents();
  engine::World world;
  engine::GameObject::Create("Score")->AddComponent<ScoreManager>();
  // Score and language are added up because the object below carries one listener of each kind.
  // Both must let go for the sum to return to this value.
  const int before = OnScore() + OnLanguage();
  auto* go = engine::GameObject::Create("Counter");
  OnText<ScoreCounter>()(go);
  // Uses the Text that OnText has already put on this object.
  go->AddComponent<LevelIndicator>();
  world.Step();
  go->SetActive(false);
  // Read with no step after SetActive, so the listeners must let go within the disabling itself,
  // not on a later frame.
  EXPECT_EQ(OnScore() + OnLanguage(), before);
  go->SetActive(true);
  EXPECT_GT(OnScore() + OnLanguage(), before);
}

}  // namespace
}  // namespace GameFramework::testing
