/*
 * Tests the screen button against a real hub in a small world, comparing the exact order of
 * class-wide events and the hub's final state. Most of the behaviour is covered by one table of
 * cases that calls the press and release logic directly. The remaining tests cover the pointer
 * wiring, a finger held at creation, a duplicate button and a missing hub. Class-wide state is
 * reset around each scene, since it would otherwise carry over into the next.
 */
#include "game_flow/game_screen_button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "game_flow/game_flow_test_support.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/event_trigger.h"

namespace GameFramework::testing {
namespace {

// A scene with a loaded hub (managed restarts) and the button, stepping 1/32 s frames.
struct ButtonScene {
  // The reset comes first so that no earlier hub or button still holds its class-wide instance.
  // Tracing starts last, which keeps the hub's first load out of the trace.
  ButtonScene() {
    ResetClassWideState();
    RegisterGameFlowComponents();
    game = engine::GameObject::Create("hub")->AddComponent<Game>();
    game->restartMode = EGameRestartMode::ManagedRestart;
    game->CallFirstLoadGame();
    button = engine::GameObject::Create("screen")->AddComponent<GameScreenButton>();
    heard = TraceEvents(trace);
  }
  ~ButtonScene() { ResetClassWideState(); }
  // More than the hub's 0.1 s delays.
  void WaitPastDelays() { world.Step(4); }

  // Members are destroyed in reverse order, so the world goes first, while the log, the trace and
  // the subscriptions still exist. The trace must stay declared before the subscriptions, whose
  // handlers write to it by reference.
  engine::LogCapture log;
  Trace trace;
  std::vector<engine::Subscription> heard;
  engine::World world{[] {
    engine::WorldOptions o;
    o.fixedFrameTime = 1.0 / 32.0;
    return o;
  }()};
  Game* game = nullptr;
  GameScreenButton* button = nullptr;
};

using Act = std::function<void(ButtonScene&)>;
// Calls the logic below the pointer events, so `pressed` stays unchanged in the table's cases.
const Act kDown = [](ButtonScene& s) { s.button->TriggerDown(); };
const Act kUp = [](ButtonScene& s) { s.button->TriggerUp(); };
// Four frames of 1/32 s make 0.125 s, just past 0.1 s; three would give only about 0.094 s.
const Act kWait = [](ButtonScene& s) { s.WaitPastDelays(); };
const Act kStart = [](ButtonScene& s) { s.game->GameStart(); };
const Act kGameOver = [](ButtonScene& s) { s.game->GameOver(); };
const Act kCancelGameOver = [](ButtonScene& s) { s.game->CancelGameOver(); };
const Act kComplete = [](ButtonScene& s) { s.game->LevelCompleted(true); };
const Act kInterlude = [](ButtonScene& s) { s.game->Interlude(); };

// Repeats the button's own defaults, so a case names only what it changes. All five values are
// copied onto the button, so a default changed there has to be changed here too.
struct Config {
  bool handleRestart = false;
  bool clickToStart = false;
  bool handleInterludeEnd = true;
  bool clickToEndInterlude = false;
  bool ignoreNextDown = false;
};

// `setup` brings the hub into position and its events are dropped; only the events of `acts` are
// compared with `expected`. `state` is the hub's state after the last act.
struct LatchCase {
  const char* name;
  Config config;
  std::vector<Act> setup;
  std::vector<Act> acts;
  Trace expected;
  EGameState state;
};

TEST(GameScreenButton, PressAndReleaseLatches) {
  // The whole managed restart happens inside the release, between "onDown" and "onUp". There is no
  // "onUpDuringGamePlay", because the run had already ended when the release began.
  const Trace restart{"onDown", "onLoadGameEnd(0)", "onLoadGame", "onGameStateChange", "onUp"};
  // The position of each event shows when the state was read. On the cover, the press starts the
  // game before "onDown" and its release already counts as play. When an interlude ends on
  // release, "onUpDuringGamePlay" is absent, since that check comes before the interlude ends. An
  // interlude on the cover gives two state changes in one press: ending it returns to the cover,
  // which the start check that follows then sees.
  const std::vector<LatchCase> cases = {
      {"cover: the press starts, the release is during play",
       {},
       {},
       {kDown, kUp},
       {"onGameStart", "onGameStateChange", "onDown", "onUpDuringGamePlay", "onUp"},
       EGameState::Play},
      {"play", {}, {kStart}, {kDown, kUp}, {"onDownDuringGamePlay", "onDown", "onUpDuringGamePlay", "onUp"},
       EGameState::Play},
      {"click to start: starts on release",
       {.clickToStart = true},
       {},
       {kDown, kUp},
       {"onDown", "onGameStart", "onGameStateChange", "onUp"},
       EGameState::Play},
      {"click to start: started meanwhile, not started twice",
       {.clickToStart = true},
       {},
       {kDown, kStart, kUp},
       {"onDown", "onGameStart", "onGameStateChange", "onUpDuringGamePlay", "onUp"},
       EGameState::Play},
      {"restart after game over", {.handleRestart = true}, {kStart, kGameOver, kWait}, {kDown, kUp}, restart,
       EGameState::Cover},
      {"restart after completion", {.handleRestart = true}, {kStart, kComplete, kWait}, {kDown, kUp}, restart,
       EGameState::Cover},
      {"restart: pressed before the delay, released after",
       {.handleRestart = true},
       {kStart, kGameOver},
       {kDown, kWait, kUp},
       {"onDown", "onUp"},
       EGameState::GameOver},
      {"restart: the game over was cancelled before the release",
       {.handleRestart = true},
       {kStart, kGameOver, kWait},
       {kDown, kCancelGameOver, kUp},
       {"onDown", "onGameStateChange", "onUpDuringGamePlay", "onUp"},
       EGameState::Play},
      {"restart off", {}, {kStart, kGameOver, kWait}, {kDown, kUp}, {"onDown", "onUp"}, EGameState::GameOver},
      {"interlude ends on the press",
       {},
       {kStart, kInterlude, kWait},
       {kDown, kUp},
       {"onInterludeEnd", "onGameStateChange", "onDown", "onUpDuringGamePlay", "onUp"},
       EGameState::Play},
      {"interlude: pressed too early", {}, {kStart, kInterlude}, {kDown, kUp}, {"onDown", "onUp"},
       EGameState::Interlude},
      {"click to end interlude: ends on release",
       {.clickToEndInterlude = true},
       {kStart, kInterlude, kWait},
       {kDown, kUp},
       {"onDown", "onInterludeEnd", "onGameStateChange", "onUp"},
       EGameState::Play},
      {"interlude end off",
       {.handleInterludeEnd = false},
       {kStart, kInterlude, kWait},
       {kDown, kUp},
       {"onDown", "onUp"},
       EGameState::Interlude},
      {"interlude on the cover: one press ends it and starts",
       {},
       {kInterlude, kWait},
       {kDown},
       {"onInterludeEnd", "onGameStateChange", "onGameStart", "onGameStateChange", "onDown"},
       EGameState::Play},
      {"ignored press: nothing at all, the release as usual",
       {.ignoreNextDown = true},
       {},
       {kDown, kUp, kDown},
       {"onUp", "onGameStart", "onGameStateChange", "onDown"},
       EGameState::Play},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonScene s;
    s.button->handleRestart = c.config.handleRestart;
    s.button->clickToStart = c.config.clickToStart;
    s.button->handleInterludeEnd = c.config.handleInterludeEnd;
    s.button->clickToEndInterlude = c.config.clickToEndInterlude;
    s.button->ignoreNextDown = c.config.ignoreNextDown;
    for (const auto& a : c.setup) a(s);
    // Drops the events of the setup, such as the "onGameStart" of a case that begins in play.
    s.trace.clear();
    for (const auto& a : c.acts) a(s);
    EXPECT_EQ(s.trace, c.expected);
    EXPECT_EQ(s.game->State(), c.state);
    // Also holds for the two cases that end on a press: their settings act at once and set no
    // latch.
    EXPECT_FALSE(s.button->restartButtonDown || s.button->startButtonDown || s.button->endInterludeButtonDown)
        << "a release clears every latch";
  }
}

TEST(GameScreenButton, PointerEventsReachItThroughItsTrigger) {
  ButtonScene s;
  auto* trigger = s.button->gameObject()->GetComponent<engine::EventTrigger>();
  ASSERT_NE(trigger, nullptr);
  // Empty event data is enough, because the button ignores it.
  trigger->OnPointerDown({});
  EXPECT_TRUE(s.button->Pressed());
  EXPECT_EQ(s.game->State(), EGameState::Play);
  trigger->OnPointerUp({});
  EXPECT_FALSE(s.button->Pressed());
  EXPECT_EQ(s.trace, (Trace{"onGameStart", "onGameStateChange", "onDown", "onUpDuringGamePlay", "onUp"}));

  // The trigger outlives a button component destroyed on its own: its events then do nothing.
  engine::Object::Destroy(s.button);
  // The destruction takes effect during the step. Only the component goes; its object and the
  // trigger on it stay, so `trigger` can still be used below.
  s.world.Step();
  EXPECT_EQ(GameScreenButton::Instance(), nullptr);
  s.trace.clear();
  trigger->OnPointerDown({});
  trigger->OnPointerUp({});
  EXPECT_TRUE(s.trace.empty());
}

// The press is injected before the button exists, because the button checks for a held pointer
// only once, as it wakes. The "none" case is the control: its first press starts the game.
TEST(GameScreenButton, AFingerHeldAtCreationIsIgnoredUntilItLifts) {
  struct HeldCase {
    const char* name;
    engine::InputEvent press;
  };
  const std::vector<HeldCase> cases = {
      {"none", {}},
      {"mouse button 0", {.type = engine::InputEvent::EType::Press, .device = engine::InputEvent::EDevice::Mouse}},
      {"touch", {.type = engine::InputEvent::EType::Press, .device = engine::InputEvent::EDevice::Finger, .id = 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool held = std::string(c.name) != "none";
    ResetClassWideState();
    RegisterGameFlowComponents();
    engine::LogCapture quiet;
    engine::World world;
    engine::InputSystem input;
    input.SetMouseIsFinger(false);  // the mouse alone must be enough
    world.AddSystem(&input);
    if (held) input.Inject(c.press);
    // Lets the input system take in the injected press, so that it reads as held when the button
    // is created.
    world.Step();
    Game* game = engine::GameObject::Create("hub")->AddComponent<Game>();
    game->CallFirstLoadGame();
    auto* button = engine::GameObject::Create("screen")->AddComponent<GameScreenButton>();
    EXPECT_EQ(button->ignoreNextDown, held);
    button->TriggerDown();
    EXPECT_EQ(game->State(), held ? EGameState::Cover : EGameState::Play);
    // The release does not clear `ignoreNextDown`; the swallowed press already did. The press
    // after it therefore starts the game in the held cases and changes nothing in the "none" case,
    // which is already in play.
    button->TriggerUp();
    button->TriggerDown();
    EXPECT_EQ(game->State(), EGameState::Play);  // the next press counts
    // `input` is declared after `world` and so is destroyed first; the world has to let go of it
    // before that.
    world.RemoveSystem(&input);
    ResetClassWideState();
  }
}

TEST(GameScreenButton, ASecondButtonWarnsAndGivesWay) {
  ButtonScene s;
  auto* second = engine::GameObject::Create("screen2")->AddComponent<GameScreenButton>();
  EXPECT_EQ(s.log.Count("A singleton can only be instantiated once!"), 1);
  // The duplicate leaves its Awake as soon as the claim fails, before it would add a trigger, so
  // it cannot react to pointer events while it waits to be destroyed.
  EXPECT_EQ(second->gameObject()->GetComponent<engine::EventTrigger>(), nullptr);
  s.world.Step();
  EXPECT_EQ(s.world.FindObject("screen2"), nullptr);
  // Destroying the duplicate must not clear the instance, which still belongs to the first button.
  EXPECT_EQ(GameScreenButton::Instance(), s.button);
}

TEST(GameScreenButton, WithoutAHubOnlyTheEventsAreRaised) {
  ButtonScene s;
  // Both options are switched on so that the press and the release reach the branches that would
  // use the hub.
  s.button->handleRestart = true;
  s.button->clickToStart = true;
  // Destroyed at once rather than at the next step, so the hub is already gone when the press
  // comes.
  engine::Object::DestroyImmediate(s.game->gameObject());
  ASSERT_EQ(Game::Instance(), nullptr);
  s.button->TriggerDown();
  s.button->TriggerUp();
  // The trace was not cleared after the hub was destroyed, so this also shows that its destruction
  // raised none of the traced events.
  EXPECT_EQ(s.trace, (Trace{"onDown", "onUp"}));
}

}  // namespace
}  // namespace GameFramework::testing
