// The adapters from the hub's state to activator indices, through a whole play-through.
#include "game_flow/game_state_activators.h"

#include <gtest/gtest.h>

#include "game_flow/activation_test_support.h"
#include "game_flow/animator_activation.h"
#include "game_flow/game.h"
#include "platform/core/game_object.h"
#include "platform/ui/selectable.h"

namespace UniActivation::testing {
namespace {

using GameFramework::Game;

// Gives each test one hub that has already loaded and stands on the cover, because an adapter
// reads the hub in its Awake to pick its first index.
class GameStateActivatorTest : public ActivationTest {
 protected:
  GameStateActivatorTest() {
    // A managed restart loads again in place, so the hub, the adapters and the pointers a test
    // holds stay valid across Restart().
    game = engine::GameObject::Create("Game")->AddComponent<Game>(
        [](Game& g) { g.restartMode = GameFramework::EGameRestartMode::ManagedRestart; });
    game->CallFirstLoadGame();
  }

  // An activator with `count` groups, each switching one object on, driven by adapter T.
  template <class T>
  std::vector<engine::GameObject*> Driven(int count) {
    std::vector<engine::GameObject*> objects;
    std::vector<ActivationGroup> groups(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      objects.push_back(engine::GameObject::Create("G" + std::to_string(i)));
      groups[static_cast<size_t>(i)].sceneObjects = {objects.back()};
    }
    auto* go = engine::GameObject::Create(std::string(T::kTypeName));
    // The activator goes on before the adapter: the adapter's Awake looks for it on the same
    // object and applies the first index right there.
    go->AddComponent<Activator>([&](Activator& a) { a.activationGroups = groups; });
    go->AddComponent<T>();
    return objects;
  }
  // Returns the index of the single active object, -1 when none is active and -2 when several are.
  // With objects 0 and 1 both on, shown goes from -1 to 0 to -2, and further active objects leave
  // it at -2.
  static int Shown(const std::vector<engine::GameObject*>& objects) {
    int shown = -1;
    for (size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;  // -2: more than one
    }
    return shown;
  }

  Game* game = nullptr;
};

TEST_F(GameStateActivatorTest, EveryAdapterFollowsAWholePlayThrough) {
  auto state = Driven<ActivatorController_GameState>(5);
  auto play = Driven<ActivatorController_GamePlay>(2);
  auto started = Driven<ActivatorController_GameStarted>(2);
  auto interlude = Driven<ActivatorController_Interlude>(2);
  auto completed = Driven<ActivatorController_LevelCompleted>(2);
  auto success = Driven<ActivatorController_LevelCompletedSuccess>(2);
  // One hub command and the index that each adapter must show after it. Note that started stays 1
  // from the start until the restart, while success needs a completion that was won.
  struct Step {
    const char* what;
    std::function<void()> act;
    int state, play, started, interlude, completed, success;
  };
  // The rows run on one hub and build on each other, so their order matters: "continue" works only
  // because the row before it ended the game.
  const Step steps[] = {
      {"cover", [] {}, 0, 0, 0, 0, 0, 0},
      {"start", [&] { game->GameStart(); }, 1, 1, 1, 0, 0, 0},
      {"interlude", [&] { game->Interlude(); }, 2, 0, 1, 1, 0, 0},
      {"interlude end", [&] { game->InterludeEnd(); }, 1, 1, 1, 0, 0, 0},
      {"game over", [&] { game->GameOver(); }, 3, 0, 1, 0, 0, 0},
      {"continue", [&] { game->CancelGameOver(); }, 1, 1, 1, 0, 0, 0},
      {"failed level", [&] { game->LevelCompleted(false); }, 4, 0, 1, 0, 1, 0},
      {"restart", [&] { game->Restart(); }, 0, 0, 0, 0, 0, 0},
      {"start again", [&] { game->GameStart(); }, 1, 1, 1, 0, 0, 0},
      {"won level", [&] { game->LevelCompleted(true); }, 4, 0, 1, 0, 1, 1},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(Shown(state), s.state) << s.what;
    EXPECT_EQ(Shown(play), s.play) << s.what;
    EXPECT_EQ(Shown(started), s.started) << s.what;
    EXPECT_EQ(Shown(interlude), s.interlude) << s.what;
    EXPECT_EQ(Shown(completed), s.completed) << s.what;
    EXPECT_EQ(Shown(success), s.success) << s.what;
  }
}

// The first index is applied with SetFirstActiveState, which hides the play screen without an
// animation. The later GameStart arrives through SetSelectedIndex, which lets the old screen play
// its hide while the new one plays its show.
TEST_F(GameStateActivatorTest, OtherScreensHideAtOnceAtCreationAndTheFirstTapAnimatesBothScreens) {
  std::vector<ActivationGroup> groups(2);
  std::vector<ActivationController_Animator_PlayAndReverse*> screens;
  for (int i = 0; i < 2; ++i) {
    auto* go = engine::GameObject::Create("Screen" + std::to_string(i));
    engine::Animator* animator = Animated(go, kPlayAndReverseController);
    screens.push_back(go->AddComponent<ActivationController_Animator_PlayAndReverse>([&](auto& c) {
      c.animator = animator;
      c.enableTime = 1;
    }));
    groups[static_cast<size_t>(i)].activationControllers = {screens.back()};
  }
  auto* driver = engine::GameObject::Create("Screens");
  driver->AddComponent<Activator>([&](Activator& a) { a.activationGroups = groups; });
  driver->AddComponent<ActivatorController_GameState>();
  EXPECT_FALSE(screens[1]->gameObject()->activeSelf());  // hidden at once, no hide played
  EXPECT_TRUE(screens[0]->gameObject()->activeSelf());
  world.Step(40);  // the cover has faded in
  auto x = [](const engine::Component* c) { return c->transform()->localPosition().x; };
  EXPECT_FLOAT_EQ(x(screens[0]), 1.0f);

  game->GameStart();
  // Six frames in, both animations are still under way: the cover's x is on its way down from 1
  // and the play screen's x on its way up to 1.
  world.Step(6);
  EXPECT_TRUE(screens[0]->gameObject()->activeSelf());  // the cover plays its hide...
  EXPECT_TRUE(screens[1]->gameObject()->activeSelf());  // ...while the play screen plays its show
  EXPECT_GT(x(screens[0]), 0.6f);
  EXPECT_LT(x(screens[1]), 0.4f);
  world.Step(30);
  EXPECT_FALSE(screens[0]->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(x(screens[1]), 1.0f);
}

// Starting play selects the group that deactivates the object holding both the activator and the
// adapter. The game over can bring the object back only if the subscription outlasts the
// deactivation.
TEST_F(GameStateActivatorTest, AnAdapterThatHidesItsOwnObjectKeepsFollowingAndStopsWhenDestroyed) {
  auto* go = engine::GameObject::Create("SelfHiding");
  // The group named shown is left empty: index 0 does its work by leaving the hidden group, which
  // turns the object on again.
  ActivationGroup shown, hidden;
  hidden.sceneObjectsToDeactivate = {go};
  go->AddComponent<Activator>([&](Activator& a) { a.activationGroups = {shown, hidden}; });
  go->AddComponent<ActivatorController_GamePlay>();
  game->GameStart();
  EXPECT_FALSE(go->activeSelf());
  game->GameOver();
  EXPECT_TRUE(go->activeSelf());
  // The count taken around the destruction shows that exactly one subscription, the adapter's own,
  // was released. The restart at the end then raises the event with the adapter gone.
  const int subscribers = Game::onGameStateChange.SubscriberCount();
  engine::Object::DestroyImmediate(go);
  EXPECT_EQ(Game::onGameStateChange.SubscriberCount(), subscribers - 1);
  game->Restart();
}

TEST_F(GameStateActivatorTest, AToggleDrivesItsActivator) {
  auto* go = engine::GameObject::Create("Panel switch");
  auto* toggle = go->AddComponent<engine::ui::Toggle>();
  // Set before the adapter is created, because its Awake reads the toggle to choose the first
  // index, here 0.
  toggle->SetIsOn(false);
  auto* off = engine::GameObject::Create("Off");
  auto* on = engine::GameObject::Create("On");
  ActivationGroup g0, g1;
  g0.sceneObjects = {off};
  g1.sceneObjects = {on};
  auto* activator = engine::GameObject::Create("Panel")->AddComponent<Activator>([&](Activator& a) { a.activationGroups = {g0, g1}; });
  // The activator sits on another object, so it has to be handed over before Awake runs; the
  // button is left unset and is found on the adapter's own object.
  go->AddComponent<ToggleButton_ControlActivator>([&](ToggleButton_ControlActivator& c) { c.activator = activator; });
  EXPECT_TRUE(off->activeSelf());
  EXPECT_FALSE(on->activeSelf());
  toggle->SetIsOn(true);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
}

}  // namespace
}  // namespace UniActivation::testing
