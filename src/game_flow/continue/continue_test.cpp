// The continue offer and the skip button against the real hub, the real ads entry and a scripted
// ads caller (the one outside piece: it decides availability and when an advertisement ends).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game_flow/continue/continue_components.h"
#include "game_flow/continue/continue_interface.h"
#include "game_flow/continue/continue_manager.h"
#include "game_flow/continue/continue_manager_ads.h"
#include "game_flow/continue/skip_button.h"
#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "game_flow/level_manager.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/haptics/haptics.h"
#include "platform/host/host.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "sdk/game_side/ads_entry/ads_manager.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace GameFramework {
namespace {

// Availability is set by the test; a shown advertisement waits until the test answers it.
class ScriptedAdsCaller final : public UniAds::AdsCaller {
  SNOWROLL_COMPONENT("ScriptedAdsCaller")

 public:
  bool available = true;
  std::vector<std::string> calls;  // "start continue", "end continue", "show skip_button"

  bool RewardedAdAvailable() override { return available; }
  void NotifyRewardedOpportunityStart(std::string_view id) override { calls.push_back("start " + std::string(id)); }
  void NotifyRewardedOpportunityEnd(std::string_view id) override { calls.push_back("end " + std::string(id)); }
  void ShowRewardedAd(std::string_view id, RewardedCallback onRewardedEnd, engine::Object*) override {
    if (!available) return;  // nothing shown: no answer, ever
    calls.push_back("show " + std::string(id));
    // Holds one answer at a time: showing a second advertisement before End replaces the first
    // one's callback, which then never runs.
    pending_ = std::move(onRewardedEnd);
  }
  bool Showing() const { return static_cast<bool>(pending_); }
  void End(bool rewarded) {
    // The callback leaves pending_ before it runs, so Showing() is already false inside the
    // answer, and an advertisement requested from there is stored without being wiped afterwards.
    // The explicit null is needed because a moved-from callback need not read as empty.
    RewardedCallback answer = std::move(pending_);
    pending_ = nullptr;
    if (answer) answer(rewarded);
  }

 private:
  RewardedCallback pending_;
};

// One game: the hub, the continue offer, and (unless the scene has none) the ads entry with a
// scripted caller. Quarter-second frames: a 5 s countdown is 20 frames, each second 4.
struct Scene {
  // Must stay the first member: members are built in declaration order, so class-wide state is
  // cleared and the components are registered before the host and the objects below exist.
  struct Reset {
    Reset() {
      engine::ClassWide::ResetAll();
      RegisterGameFlowComponents();
      RegisterContinueComponents();
    }
  } reset_;
  engine::Host host{[] {
    engine::HostOptions o;
    o.world.fixedFrameTime = 0.25;
    return o;
  }()};
  engine::EventCapture events;
  Game* game = nullptr;
  ContinueManager_Ads* manager = nullptr;
  ScriptedAdsCaller* caller = nullptr;
  std::vector<std::string> trace;
  // Declared last and so destroyed first: the handlers write into trace, which has to outlive
  // them.
  std::vector<engine::Subscription> held;

  explicit Scene(bool withAds = true, int maxContinueByPlay = 1) {
    // ManagedRestart makes Restart reload in place. The hard mode would reload the active scene,
    // on whose objects the tests hold raw pointers.
    game = engine::GameObject::Create("Game")->AddComponent<Game>(
        [](Game& g) { g.restartMode = EGameRestartMode::ManagedRestart; });
    if (withAds) {
      auto* ads = engine::GameObject::Create("Ads")->AddComponent<UniAds::AdsManager>();
      caller = engine::GameObject::Create("Caller")->AddComponent<ScriptedAdsCaller>();
      ads->Select(caller);
    }
    auto* offer = engine::GameObject::Create("Continue Offer");
    manager = offer->AddComponent<ContinueManager_Ads>([&](auto& m) { m.maxContinueByPlay = maxContinueByPlay; });
    offer->AddComponent<ContinueOpportunity_OnGameOver>();
    held.push_back(ContinueManager::onGameOverConfirmed.Subscribe([this] { trace.push_back("confirmed"); }));
    held.push_back(ContinueManager::onContinue.Subscribe([this] { trace.push_back("continue"); }));
    held.push_back(ContinueManager::onContinueCountdownToggle.Subscribe(
        [this](bool on) { trace.push_back(on ? "countdown on" : "countdown off"); }));
    held.push_back(Game::onGameOver.Subscribe([this] { trace.push_back("onGameOver"); }));
    held.push_back(Game::onLoadGameEnd.Subscribe([this](bool) { trace.push_back("onLoadGameEnd"); }));
    held.push_back(Game::onLoadGame.Subscribe([this] { trace.push_back("onLoadGame"); }));
    // Loads and starts, so each test begins in Play. The handlers above have already recorded the
    // load by then, hence the clear.
    game->CallFirstLoadGame();
    game->GameStart();
    trace.clear();
  }
  // Counts exact matches since the last trace.clear(), not since the scene was built.
  int Count(const std::string& what) const { return static_cast<int>(std::count(trace.begin(), trace.end(), what)); }
};

// Returns the Button rather than B, because Click goes in through the pointer handler and reaches
// B's reaction from there.
template <class B>
engine::ui::Button* MakeButton(const char* name) {
  auto* go = engine::GameObject::Create(name);
  auto* button = go->AddComponent<engine::ui::Button>();
  go->AddComponent<B>();
  return button;
}
void Click(engine::ui::Button* button) { button->OnPointerClick({}); }

// Uses Scene's defaults: ads present and one continue per play. Tests that need other settings, or
// several scenes in a row, use plain TEST and build their own Scene.
class ContinueTest : public ::testing::Test, protected Scene {};

TEST_F(ContinueTest, TheCountdownShowsFiveToOneRoundedUpThenConfirmsAtZeroAndHidesThePanel) {
  // The panel: group 1 of an activator driven by the countdown, holding the label.
  auto* panelRoot = engine::GameObject::Create("Continue Panel");
  auto* panel = engine::GameObject::Create("Offer");
  panel->transform()->SetParent(panelRoot->transform());
  auto* label = panel->AddComponent<engine::ui::Text>();
  panel->AddComponent<CountdownCounter>();
  panelRoot->AddComponent<UniActivation::Activator>([&](UniActivation::Activator& a) {
    // Group 0 stays empty, so selecting it hides the offer and selecting group 1 shows it.
    a.activationGroups.resize(2);
    a.activationGroups[1].sceneObjects.push_back(panel);
  });
  panelRoot->AddComponent<UniActivation::ActivatorController_Continue>();
  ASSERT_FALSE(panel->activeSelf());

  game->GameOver();
  ASSERT_TRUE(manager->CountdownInProgress());
  EXPECT_TRUE(panel->activeSelf());
  std::vector<std::string> shown;
  // Reads the label before each step: frames 0 to 3 see 5.0 to 4.25 s left and show "5", frame 4
  // sees 4.0 s and shows "4". Nineteen steps use up 4.75 s, one frame short of the end.
  for (int frame = 0; frame < 19; ++frame) {
    // Stores a text only when it differs from the previous one, so the four frames of a second
    // give one entry.
    if (shown.empty() || shown.back() != label->text()) shown.push_back(label->text());
    host.Step();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_EQ(Count("confirmed"), 0);  // 0.25 s left
  host.Step();
  EXPECT_EQ(Count("confirmed"), 1);
  EXPECT_FALSE(manager->CountdownInProgress());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(label->text(), "1");  // the hiding panel keeps its last second
  // The event log is checked apart from the label: one record per second shown, and none for zero.
  std::vector<int64_t> ticks;
  for (const auto& r : events.records) {
    if (r.event == "continueCountdownTick") ticks.push_back(std::get<int64_t>(r.Find("seconds")->value()));
  }
  EXPECT_EQ(ticks, (std::vector<int64_t>{5, 4, 3, 2, 1}));
  EXPECT_EQ(caller->calls, (std::vector<std::string>{"start continue", "end continue"}));
  // One confirmation per game over: the load end that follows finds it final already.
  game->Restart();
  EXPECT_EQ(Count("confirmed"), 1);
}

TEST_F(ContinueTest, AWatchedAdvertisementContinuesOnceAndTheNextGameOverIsFinalAtOnce) {
  engine::ui::Button* continueButton = MakeButton<ContinueButton>("Continue Button");
  game->GameOver();
  // Twelve quarter-second frames take 3 s off the 5 s countdown.
  host.Step(12);  // 2 s left
  Click(continueButton);
  EXPECT_TRUE(caller->Showing());
  // The advertisement is on its way: the countdown stops and can no longer confirm.
  EXPECT_FALSE(manager->CountdownInProgress());
  // Ten seconds, well past the 2 s that were left, so a countdown still running would have
  // confirmed by now.
  host.Step(40);
  EXPECT_EQ(Count("confirmed"), 0);
  EXPECT_EQ(game->State(), EGameState::GameOver);

  caller->End(true);
  // Play comes back without a new GameStart: gameStarted stayed set through the game over, so
  // State falls through to it once gameOver is cleared.
  EXPECT_EQ(game->State(), EGameState::Play);
  EXPECT_EQ(manager->continueUsedThisPlay, 1);
  EXPECT_EQ(Count("continue"), 1);
  EXPECT_EQ(caller->calls, (std::vector<std::string>{"start continue", "show continue", "end continue"}));
  EXPECT_EQ(*events.Last("onContinue")->Find("continueUsedThisPlay"), engine::EventValue(1));

  trace.clear();
  game->GameOver();
  // Confirmed inside the game-over pass: before the hub's own event.
  EXPECT_EQ(trace, (std::vector<std::string>{"confirmed", "onGameOver"}));
  // The continue of this play is spent and the game over is final, so the button has nothing left
  // to ask for.
  Click(continueButton);
  EXPECT_EQ(Count("continue"), 0);
  // A new load gives the run its continue back.
  game->Restart();
  // Needed because the load end inside Restart clears gameStarted and leaves the hub in Cover.
  game->GameStart();
  game->GameOver();
  EXPECT_TRUE(manager->CountdownInProgress());
}

TEST(ContinueOfferTest, AnOfferThatCannotBeMadeConfirmsInsideTheGameOverPass) {
  struct Case {
    const char* name;
    bool withAds;
    bool available;
    int maxContinueByPlay;
  };
  for (const Case& c : {Case{"no AdsManager", false, false, 1}, Case{"no rewarded ad", true, false, 1},
                        Case{"no continue allowed", true, true, 0}}) {
    SCOPED_TRACE(c.name);
    // One Scene per case, gone at the end of the loop body, so the cases share no hub, caller or
    // trace.
    Scene scene(c.withAds, c.maxContinueByPlay);
    if (scene.caller) scene.caller->available = c.available;
    scene.game->GameOver();
    // The hub raises onGameOver only after its notification pass, so "confirmed" standing first
    // shows that the decision fell inside the pass, with no frame stepped.
    EXPECT_EQ(scene.trace, (std::vector<std::string>{"confirmed", "onGameOver"}));
    EXPECT_FALSE(scene.manager->CountdownInProgress());
    EXPECT_FALSE(scene.manager->continueOpportunityInProgress);
    EXPECT_EQ(scene.events.Count("continueOffer"), 0);
    // The placement never reached the screen, so the ads entry hears neither its start nor its end.
    if (scene.caller) {
      EXPECT_EQ(scene.caller->calls, std::vector<std::string>{});
    }
  }
}

// A caller with nothing to show never answers. The countdown must therefore keep running after the
// request, or the game over would wait forever.
TEST_F(ContinueTest, WhenTheAdvertisementCannotShowTheCountdownGoesOnAndStillEnds) {
  game->GameOver();
  host.Step(8);
  caller->available = false;  // gone since the offer opened
  manager->AskForContinue();
  EXPECT_TRUE(manager->CountdownInProgress());
  EXPECT_EQ(Count("countdown off"), 0);
  // 8 frames before the request and 12 after it make the 20 frames of the full 5 s: the failed
  // request neither paused nor restarted the countdown.
  host.Step(12);
  EXPECT_EQ(Count("confirmed"), 1);
}

TEST_F(ContinueTest, AnAdvertisementClosedEarlyConfirmsTheGameOver) {
  game->GameOver();
  manager->AskForContinue();
  // No frame is stepped after this answer, so the confirmation has to come from the answer itself
  // and not from a resumed countdown.
  caller->End(false);
  EXPECT_EQ(Count("confirmed"), 1);
  EXPECT_EQ(Count("continue"), 0);
  EXPECT_EQ(game->State(), EGameState::GameOver);
  EXPECT_EQ(manager->continueUsedThisPlay, 0);
}

TEST_F(ContinueTest, NoThanksConfirmsAtOnceAndStopsTheCountdown) {
  engine::ui::Button* noThanks = MakeButton<ConfirmGameOverButton>("No Thanks");
  game->GameOver();
  host.Step(2);
  Click(noThanks);
  // "countdown on" precedes "onGameOver" because the offer opens during the hub's pass. The click
  // then stops the countdown before it confirms, so listeners to the confirmation find it already
  // off.
  EXPECT_EQ(trace, (std::vector<std::string>{"countdown on", "onGameOver", "countdown off", "confirmed"}));
  // Neither 10 s of further frames nor a second click may confirm again.
  host.Step(40);
  Click(noThanks);
  EXPECT_EQ(Count("confirmed"), 1);
}

TEST_F(ContinueTest, ARestartDuringTheCountdownConfirmsBeforeTheReload) {
  game->GameOver();
  host.Step(4);
  trace.clear();
  game->Restart();
  // Restart ends the old load before it begins the new one. The open offer is settled ahead of the
  // load end's own event, so its subscribers already know the game over is final.
  EXPECT_EQ(trace, (std::vector<std::string>{"countdown off", "confirmed", "onLoadGameEnd", "onLoadGame"}));
  EXPECT_EQ(manager->continueUsedThisPlay, 0);
  EXPECT_FALSE(manager->CountdownInProgress());
}

TEST(ContinueOfferTest, AnswersAfterTheOfferEndedAreDropped) {
  // A restart, a skip or a reload while the advertisement runs: its late reward continues nothing.
  struct Case {
    const char* name;
    // Runs between showing the advertisement and its answer.
    std::function<void(Scene&)> meanwhile;
    // The state that step leaves behind, which the late reward must not change.
    EGameState after;
  };
  // Restart ends in Cover because immediateStart is off. Destroying the manager leaves GameOver
  // standing, since that flag belongs to the hub.
  const std::vector<Case> cases = {
      {"restart", [](Scene& s) { s.game->Restart(); }, EGameState::Cover},
      {"skip", [](Scene& s) { s.game->SkipCurrentLevel(); }, EGameState::LevelCompleted},
      {"manager gone", [](Scene& s) { engine::Object::DestroyImmediate(s.manager->gameObject()); },
       EGameState::GameOver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.game->GameOver();
    scene.manager->AskForContinue();
    // Without a pending answer End(true) would do nothing, and the checks below would pass without
    // testing anything.
    ASSERT_TRUE(scene.caller->Showing());
    c.meanwhile(scene);
    scene.trace.clear();
    scene.caller->End(true);
    EXPECT_EQ(scene.Count("continue"), 0);
    EXPECT_EQ(scene.game->State(), c.after);
  }
}

TEST_F(ContinueTest, SkipFromTheGameOverScreenCompletesTheLevelAndAdvancesIt) {
  engine::GameObject::Create("Levels")->AddComponent<LevelManager>([](LevelManager& m) { m.leveling = true; });
  // The level manager joined after the scene's first load, so a fresh load and start put it
  // through a whole run before its index is read.
  game->Restart();
  game->GameStart();
  ASSERT_EQ(LevelManager::LevelIndex_RawAndContinuous(), 1);
  engine::ui::Button* skip = MakeButton<SkipButton>("Skip Button");
  game->GameOver();
  host.Step(4);
  Click(skip);
  caller->End(false);  // not watched to the end: nothing happens
  EXPECT_EQ(game->State(), EGameState::GameOver);
  // An unrewarded skip leaves the continue offer open, unlike an unrewarded continue, which
  // confirms the game over.
  EXPECT_TRUE(manager->CountdownInProgress());

  Click(skip);
  caller->End(true);
  EXPECT_EQ(game->State(), EGameState::LevelCompleted);
  EXPECT_TRUE(game->IsLevelSuccess());
  EXPECT_EQ(LevelManager::LevelIndex_RawAndContinuous(), 2);
  // The offer closed with the skip; the run is not a confirmed game over.
  EXPECT_FALSE(manager->CountdownInProgress());
  EXPECT_FALSE(manager->continueOpportunityInProgress);
  EXPECT_EQ(caller->calls.back(), "end continue");
  // Covers both ways a confirmation could still arrive: 10 s of frames for the countdown, then the
  // load end of a restart.
  host.Step(40);
  game->Restart();
  EXPECT_EQ(Count("confirmed"), 0);
  // The state is recorded before the skip changes it, so it names the screen the skip was used
  // from.
  EXPECT_EQ(*events.Last("skipUsed")->Find("state"), engine::EventValue("GameOver"));
}

TEST_F(ContinueTest, TheSkipButtonShowsOnlyWhileARewardedAdIsAvailable) {
  auto* slot = engine::GameObject::Create("Skip Slot");
  auto* button = engine::GameObject::Create("Skip Button");
  slot->AddComponent<UniActivation::Activator>([&](UniActivation::Activator& a) {
    a.activationGroups.resize(2);
    a.activationGroups[1].sceneObjects.push_back(button);
  });
  // Capturing starts before the activator exists, so its log lines are caught from the first one.
  engine::LogCapture log;
  slot->AddComponent<SkipButtonActivator>();
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(caller->calls.back(), "start skip_button");
  // Only the notification changes here; the caller's available field stays true. The activator
  // thus follows the value it is handed, not a new query.
  caller->NotifyRewardedAvailable(false);
  EXPECT_FALSE(button->activeSelf());
  caller->NotifyRewardedAvailable(true);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_TRUE(log.Contains("SkipButtonActivator : OnRewardedAvailable : available = False"));
  EXPECT_TRUE(log.Contains("SkipButtonActivator : OnRewardedAvailable : available = True"));
  // The button is a separate object, not a child of the slot, so disabling the slot leaves its
  // activeSelf as last selected. If the later false were still heard, it would turn the button
  // off.
  slot->SetActive(false);
  EXPECT_EQ(caller->calls.back(), "end skip_button");
  caller->NotifyRewardedAvailable(false);  // no longer listening
  EXPECT_TRUE(button->activeSelf());
}

TEST_F(ContinueTest, AConfirmationGivesAHapticPulse) {
  // The pulse depends on the user's setting, so it is switched on before the haptic components are
  // created.
  engine::PlayerPrefs::SetInt("HapticFeedbackUserEnable", 1);
  engine::GameObject::Create("Haptics")->AddComponent<UniHaptics::HapticFeedbackManager>(
      [](auto& m) { m.simulateHapticWithVibrationOnAndroid = true; });
  engine::GameObject::Create("Pulse")->AddComponent<UniHaptics::HapticFeedbackOnGameOverConfirmed>();
  // Drops whatever the setup recorded, so the count below covers the game over alone.
  host.haptics().ClearRecord();
  // With no advertisement the offer cannot open, so GameOver confirms before it returns and no
  // frames are needed.
  caller->available = false;
  game->GameOver();
  ASSERT_EQ(host.haptics().record().size(), 1u);
  EXPECT_EQ(host.haptics().record().front().pattern, engine::EHapticPattern::Failure);
}

}  // namespace
}  // namespace GameFramework
