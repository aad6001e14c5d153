/*
 * Tests the game hub: its transitions, timers, loads and restarts, the registration of behaviours,
 * singletons, and the components that trigger the first load. Many tests compare a Trace, into
 * which behaviours and listeners of the hub's events write in call order, so one expected list
 * checks both who was called and when. The hub keeps class-wide state that outlives a World, so it
 * is reset around the tests. HubTest supplies a ready hub with managed restart, while the tests of
 * late joining, starters and scene reload build worlds of their own.
 */
#include "game_flow/game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game_flow/call_first_load_game.h"
#include "game_flow/game_behaviour.h"
#include "game_flow/game_behaviour_templates.h"
#include "game_flow/game_flow_components.h"
#include "game_flow/game_flow_test_support.h"
#include "game_flow/singleton.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace GameFramework::testing {
namespace {

using Command = std::function<void(Game&)>;
// Hub commands held as values, so that a table row can list the steps that lead up to a case.
const Command kStart = [](Game& g) { g.GameStart(); };
const Command kInterlude = [](Game& g) { g.Interlude(); };
const Command kInterludeEnd = [](Game& g) { g.InterludeEnd(); };
const Command kGameOver = [](Game& g) { g.GameOver(); };
const Command kCancelGameOver = [](Game& g) { g.CancelGameOver(); };
const Command kComplete = [](Game& g) { g.LevelCompleted(true); };
const Command kFail = [](Game& g) { g.LevelCompleted(false); };
const Command kSkip = [](Game& g) { g.SkipCurrentLevel(); };

// An IGameBehaviour that is not a GameBehaviour: it is notified only while someone registers it.
class NotifyTrace final : public engine::Component, public IGameBehaviour {
  SNOWROLL_COMPONENT("NotifyTrace")

 public:
  Trace* trace = nullptr;
  void NotifyLoadGame() override { trace->push_back("X.NotifyLoadGame"); }
  void NotifyLoadGameEnd(bool) override { trace->push_back("X.NotifyLoadGameEnd"); }
  void NotifyGameStart() override { trace->push_back("X.NotifyGameStart"); }
  void NotifyInterlude() override { trace->push_back("X.NotifyInterlude"); }
  void NotifyInterludeEnd() override { trace->push_back("X.NotifyInterludeEnd"); }
  void NotifyGameOver() override { trace->push_back("X.NotifyGameOver"); }
  void NotifyLevelCompleted(bool) override { trace->push_back("X.NotifyLevelCompleted"); }
};

engine::WorldOptions Frames32() {
  engine::WorldOptions o;
  o.fixedFrameTime = 1.0 / 32.0;  // exact in binary, so timer thresholds are exact
  return o;
}

// The world is a member and exists before the constructor body runs, so the body can create
// objects in it at once. The hub is created but not loaded: a test chooses when the first load
// happens.
class HubTest : public ::testing::Test {
 protected:
  HubTest() {
    ResetClassWideState();
    RegisterGameFlowComponents();
    game = engine::GameObject::Create("hub")->AddComponent<Game>();
    // A new hub starts with a hard scene reload. The managed mode keeps the hub and its behaviours
    // alive, so a test can go on using its pointers after Restart().
    game->restartMode = EGameRestartMode::ManagedRestart;
    heard = TraceEvents(trace);
  }
  ~HubTest() override { ResetClassWideState(); }

  // Waking also registers the behaviour with the hub, so the order of these calls is the order of
  // later notifications. On a hub that has already loaded, waking brings the load along as well.
  TraceBehaviour* AddBehaviour(const std::string& label) {
    auto* go = engine::GameObject::Create(label);
    go->SetActive(false);  // configure before it wakes
    auto* b = go->AddComponent<TraceBehaviour>();
    b->trace = &trace;
    b->label = label;
    go->SetActive(true);
    return b;
  }
  NotifyTrace* AddRaw() {
    auto* x = engine::GameObject::Create("X")->AddComponent<NotifyTrace>();
    x->trace = &trace;
    return x;
  }
  // Loads, lets every behaviour start, and forgets what that wrote.
  void LoadAndSettle() {
    game->CallFirstLoadGame();
    world.Step();
    trace.clear();
    log.Clear();
  }

  // Members are destroyed in reverse order, so the world goes first. The behaviours in it hold a
  // pointer to trace, which therefore has to be declared before the world.
  engine::LogCapture log;
  Trace trace;
  std::vector<engine::Subscription> heard;
  engine::World world{Frames32()};
  Game* game = nullptr;
};

// One row of the table: the before commands lead up to the case, then act runs once and its whole
// effect must match. An empty expected trace means that the hub refused the command without
// notifying anyone.
struct TransitionCase {
  const char* name;
  std::vector<Command> before;
  Command act;
  Trace expected;
  std::vector<std::string> logLines;
  EGameState state;
};

// For a start, an interlude, its end, a game over or a completion, the behaviours are told first,
// in registration order, then the matching event is raised and then onGameStateChange. A
// completion adds onLevelCompletedEnd after that. Cancelling a game over raises only the state
// change and logs nothing.
TEST_F(HubTest, TransitionTableGuardsEventOrderAndLogLines) {
  const std::string started = "GameFramework : Game : GameStart";
  const std::string interlude = "GameFramework : Game : Interlude";
  const std::string interludeEnd = "GameFramework : Game : Interlude End";
  const std::string over = "GameFramework : Game : GameOver";
  const std::string won = "GameFramework : Game : LevelCompleted : success = True";
  const std::string lost = "GameFramework : Game : LevelCompleted : success = False";
  const Trace startTrace{"A.OnGameStart", "B.OnGameStart", "onGameStart", "onGameStateChange"};
  const Trace interludeTrace{"A.OnInterlude", "B.OnInterlude", "onInterlude", "onGameStateChange"};
  const Trace overTrace{"A.OnGameOver", "B.OnGameOver", "onGameOver", "onGameStateChange"};
  const Trace wonTrace{"A.OnLevelCompleted(1)", "B.OnLevelCompleted(1)", "onLevelCompleted(1)", "onGameStateChange",
                       "onLevelCompletedEnd(1)"};
  const std::vector<TransitionCase> cases = {
      {"start from cover", {}, kStart, startTrace, {started}, EGameState::Play},
      {"start twice", {kStart}, kStart, {}, {}, EGameState::Play},
      {"interlude in play", {kStart}, kInterlude, interludeTrace, {interlude}, EGameState::Interlude},
      {"interlude needs no start", {}, kInterlude, interludeTrace, {interlude}, EGameState::Interlude},
      {"interlude twice", {kStart, kInterlude}, kInterlude, {}, {}, EGameState::Interlude},
      {"interlude after game over", {kStart, kGameOver}, kInterlude, {}, {}, EGameState::GameOver},
      {"interlude after completion", {kStart, kComplete}, kInterlude, {}, {}, EGameState::LevelCompleted},
      {"interlude end",
       {kStart, kInterlude},
       kInterludeEnd,
       {"A.OnInterludeEnd", "B.OnInterludeEnd", "onInterludeEnd", "onGameStateChange"},
       {interludeEnd},
       EGameState::Play},
      {"interlude end without interlude", {kStart}, kInterludeEnd, {}, {}, EGameState::Play},
      {"interlude end after game over", {kStart, kInterlude, kGameOver}, kInterludeEnd, {}, {}, EGameState::GameOver},
      {"game over in play", {kStart}, kGameOver, overTrace, {over}, EGameState::GameOver},
      {"game over in interlude", {kStart, kInterlude}, kGameOver, overTrace, {over}, EGameState::GameOver},
      {"game over twice", {kStart, kGameOver}, kGameOver, {}, {}, EGameState::GameOver},
      {"game over after completion", {kStart, kComplete}, kGameOver, {}, {}, EGameState::LevelCompleted},
      {"level completed", {kStart}, kComplete, wonTrace, {won}, EGameState::LevelCompleted},
      {"level failed",
       {kStart},
       kFail,
       {"A.OnLevelCompleted(0)", "B.OnLevelCompleted(0)", "onLevelCompleted(0)", "onGameStateChange",
        "onLevelCompletedEnd(0)"},
       {lost},
       EGameState::LevelCompleted},
      {"completion after game over", {kStart, kGameOver}, kComplete, wonTrace, {won}, EGameState::LevelCompleted},
      {"completion twice", {kStart, kComplete}, kFail, {}, {}, EGameState::LevelCompleted},
      {"cancel game over", {kStart, kGameOver}, kCancelGameOver, {"onGameStateChange"}, {}, EGameState::Play},
      {"cancel without game over", {kStart}, kCancelGameOver, {}, {}, EGameState::Play},
      {"skip level", {kStart}, kSkip, [&] {
         // A skip raises onSkipLevel and then runs a complete successful completion. The row after
         // this one shows that onSkipLevel comes even when the level is already completed, where
         // the completion itself is refused.
         Trace t{"onSkipLevel"};
         t.insert(t.end(), wonTrace.begin(), wonTrace.end());
         return t;
       }(),
       {won}, EGameState::LevelCompleted},
      {"skip after completion", {kStart, kFail}, kSkip, {"onSkipLevel"}, {}, EGameState::LevelCompleted},
  };

  AddBehaviour("A");
  AddBehaviour("B");
  game->CallFirstLoadGame();
  // The rows share one hub, so each must undo the one before. After "game over in interlude", for
  // example, Restart clears the game over but uncovers the interlude, which then has to be ended
  // to get back to the cover.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Restart does not wait for CanRestart: no frame is stepped here, yet the load runs. The
    // restart delay only informs callers.
    game->Restart();  // managed: back to a fresh cover
    if (game->IsInterludeInProgress()) game->InterludeEnd();  // an interlude outlives a load
    ASSERT_EQ(game->State(), EGameState::Cover);
    for (const auto& step : c.before) step(*game);
    // Cleared only after the before commands, so that what the restart and the setup wrote does
    // not count towards the row.
    trace.clear();
    log.Clear();
    c.act(*game);
    EXPECT_EQ(trace, c.expected);
    EXPECT_EQ(log.Lines(), c.logLines);
    EXPECT_EQ(game->State(), c.state);
  }
}

// Game over and completion are separate flags that can both be set, and State() ranks completion
// above game over. Because the success flag survives a load, it says something about the current
// level only together with IsLevelCompleted().
TEST_F(HubTest, CompletionAfterGameOverKeepsTheGameOverFlagUntilTheNextLoad) {
  LoadAndSettle();
  game->GameStart();
  game->GameOver();
  game->LevelCompleted(true);
  EXPECT_EQ(game->State(), EGameState::LevelCompleted);
  EXPECT_TRUE(game->IsGameOver());
  EXPECT_TRUE(game->IsLevelSuccess());
  EXPECT_TRUE(game->IsGamePlayOrLevelCompleted());
  game->Restart();
  EXPECT_FALSE(game->IsGameOver());
  EXPECT_FALSE(game->IsLevelCompleted());
  EXPECT_TRUE(game->IsLevelSuccess());  // the last success is kept across a load
}

TEST_F(HubTest, FirstLoadRunsOnceAndRaisesNoLoadEnd) {
  AddBehaviour("A");
  game->CallFirstLoadGame();
  game->CallFirstLoadGame();
  // OnAwake comes from adding the behaviour and the rest from the first call; the second call adds
  // nothing. OnStart is absent because no frame has been stepped.
  EXPECT_EQ(trace, (Trace{"A.OnAwake", "A.OnLoadGame(first=1)", "onLoadGame", "onGameStateChange"}));
  EXPECT_EQ(game->State(), EGameState::Cover);
  EXPECT_TRUE(log.Lines().empty());
}

// The start runs after onLoadGame but before the load raises its own state change. The first
// onGameStateChange therefore belongs to the start and the second to the load, and a listener
// finds Play both times.
TEST_F(HubTest, ImmediateStartStartsInsideTheLoadAndRaisesStateChangeTwice) {
  game->immediateStart = true;
  AddBehaviour("A");
  trace.clear();
  game->CallFirstLoadGame();
  EXPECT_EQ(trace, (Trace{"A.OnLoadGame(first=1)", "onLoadGame", "A.OnGameStart", "onGameStart", "onGameStateChange",
                          "onGameStateChange"}));
  EXPECT_EQ(game->State(), EGameState::Play);
}

TEST_F(HubTest, ManagedRestartEndsTheLoadAndLoadsAgainInPlace) {
  AddBehaviour("A");
  LoadAndSettle();
  game->GameStart();
  world.Step(2);
  game->GameOver();
  // Four frames make 4/32 = 0.125 s, which is past the default restart wait; three frames, 0.09375
  // s, are still short of it.
  world.Step(4);
  ASSERT_TRUE(game->CanRestart());
  trace.clear();
  game->Restart();
  // The old load is ended completely, behaviours before the event, before the new one begins. The
  // 0 passed to the load end marks a restart in place; a restart that reloads the scene passes 1.
  EXPECT_EQ(trace, (Trace{"A.OnLoadGameEnd(0)", "onLoadGameEnd(0)", "A.OnLoadGame(first=0)", "onLoadGame",
                          "onGameStateChange"}));
  EXPECT_EQ(game->State(), EGameState::Cover);
  EXPECT_EQ(game->PlayTime(), 0.0f);
  EXPECT_EQ(game->timeSinceGameOver, 0.0f);
  EXPECT_FALSE(game->CanRestart());
}

TEST_F(HubTest, ARestartModeOutsideTheListDoesNothing) {
  AddBehaviour("A");
  game->restartMode = static_cast<EGameRestartMode>(2);  // what a scene file's bad value becomes
  LoadAndSettle();
  game->GameStart();
  game->GameOver();
  world.Step(4);
  trace.clear();
  game->Restart();
  // A scene reload would wait for the end of the frame, so without this step the checks below
  // could not notice one.
  world.Step();
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(Game::Instance(), game);  // no scene reload either
  EXPECT_EQ(game->State(), EGameState::GameOver);
}

// State() ranks game over above a running interlude. The restart clears the game over and the
// started flag but not the interlude, so the interlude shows through again on a game that has not
// started.
TEST_F(HubTest, AnInterludeInProgressSurvivesAManagedRestart) {
  LoadAndSettle();
  game->GameStart();
  game->Interlude();
  game->GameOver();
  game->Restart();
  EXPECT_EQ(game->State(), EGameState::Interlude);
  EXPECT_FALSE(game->IsGameStarted());
}

TEST_F(HubTest, FirstLoadFlagsTurnFalseWhenTheSecondLoadBegins) {
  auto* a = AddBehaviour("A");
  // Each entry holds two digits, the static flag and then the hub's own: "11" comes from the first
  // load and "00" from the second.
  std::vector<std::string> seen;
  a->reactIn = "OnLoadGame";
  a->reaction = [&](TraceBehaviour& b) {
    seen.push_back(std::to_string(Game::IsFirstGameLoadStatic()) + std::to_string(b.Game()->IsFirstGameLoad()));
  };
  game->CallFirstLoadGame();
  EXPECT_TRUE(Game::IsFirstGameLoadStatic());  // true through the whole first load
  EXPECT_TRUE(game->IsFirstGameLoad());
  // The behaviour's own flag is already false once its first load is over, while the hub's two
  // flags stay true until the next load begins.
  EXPECT_FALSE(a->FirstGameLoad());
  game->Restart();
  EXPECT_EQ(seen, (std::vector<std::string>{"11", "00"}));
  EXPECT_FALSE(Game::IsFirstGameLoadStatic());
}

TEST_F(HubTest, TimersRunInTheirStatesAndGateRestartAndInterludeEnd) {
  LoadAndSettle();
  world.Step(2);
  EXPECT_EQ(game->PlayTime(), 0.0f);  // cover does not count
  game->GameStart();
  world.Step(3);
  // Multiples of 1/32 are exact in a float, so the timers can be compared for equality.
  EXPECT_EQ(game->PlayTime(), 3 / 32.0f);

  game->Interlude();
  world.Step(3);  // 0.09375 s < 0.1 s
  EXPECT_FALSE(game->CanEndInterlude());
  world.Step(1);
  EXPECT_TRUE(game->CanEndInterlude());
  EXPECT_EQ(game->PlayTime(), 3 / 32.0f);  // an interlude is not play
  game->InterludeEnd();
  EXPECT_EQ(game->timeSinceInterludeStarted, 0.0f);

  game->GameOver();
  world.Step(3);
  EXPECT_FALSE(game->CanRestart());
  world.Step(1);
  EXPECT_TRUE(game->CanRestart());
  // Cancelling has to discard the 0.125 s already waited. If it were kept, the next game over
  // would allow a restart at once.
  game->CancelGameOver();
  EXPECT_FALSE(game->CanRestart());
  game->GameOver();  // the wait starts again from zero
  world.Step(3);
  EXPECT_FALSE(game->CanRestart());
  world.Step(1);
  EXPECT_TRUE(game->CanRestart());

  game->LevelCompleted(true);  // completion after a game over keeps the game-over clock running
  EXPECT_TRUE(game->CanRestart());
}

// The delay of 0.25 s is exactly eight frames. Seven give 0.21875 s, the ten frozen frames add
// nothing, and the eighth running frame reaches 0.25 s, so a wait equal to the delay is enough.
TEST_F(HubTest, CompletionWaitsTheRestartDelayInGameTime) {
  game->delayBeforeCanRestart = 0.25f;
  LoadAndSettle();
  game->GameStart();
  game->LevelCompleted(false);
  world.Step(7);
  EXPECT_FALSE(game->CanRestart());
  engine::Time::SetTimeScale(0);
  world.Step(10);
  EXPECT_FALSE(game->CanRestart());  // frozen game time does not count
  engine::Time::SetTimeScale(1);
  world.Step(1);
  EXPECT_TRUE(game->CanRestart());
}

// Changes made during a pass are queued, so the pass goes on over A, B, C. C gets its start late,
// at the moment A's reaction enables it again, which puts it ahead of B in the trace; when its own
// turn comes it is not started a second time.
TEST_F(HubTest, RegistrationDuringAPassIsAppliedAfterIt) {
  auto* a = AddBehaviour("A");
  auto* b = AddBehaviour("B");
  auto* c = AddBehaviour("C");
  auto* x = AddRaw();
  auto* y = AddRaw();
  LoadAndSettle();
  bool loopingSeen = false;
  a->reactIn = "OnGameStart";
  a->reaction = [&](TraceBehaviour&) {
    loopingSeen = game->loopingThroughGameBehaviours;
    game->Register(x);
    game->Register(y);
    game->Unregister(y);  // registered and unregistered in one pass: absent
    game->Unregister(b);  // still notified in this pass
    // Disabled and enabled again in the pass: started late at once, stays registered exactly once
    // (the first occurrence is removed, so it moves behind X).
    c->SetEnabled(false);
    c->SetEnabled(true);
  };
  game->GameStart();
  EXPECT_TRUE(loopingSeen);
  EXPECT_FALSE(game->loopingThroughGameBehaviours);
  EXPECT_EQ(trace,
            (Trace{"A.OnGameStart", "C.OnGameStart", "B.OnGameStart", "onGameStart", "onGameStateChange"}));
  trace.clear();
  // A second transition makes the new list visible. Registrations are applied before removals: A,
  // B, C grows to A, B, C, X, Y, C, and taking out Y, B and the first C leaves A, X, C.
  game->GameOver();
  EXPECT_EQ(trace, (Trace{"A.OnGameOver", "X.NotifyGameOver", "C.OnGameOver", "onGameOver", "onGameStateChange"}));
  EXPECT_TRUE(game->gamebehavioursToRegister.empty());
  EXPECT_TRUE(game->gamebehavioursToUnregister.empty());
}

// A pass may start another pass. The queued changes must wait for the outermost one, because
// changing the list earlier would disturb the loop that is still running over it.
TEST_F(HubTest, ATransitionInsideAPassLeavesTheOuterPassIntact) {
  auto* a = AddBehaviour("A");
  auto* b = AddBehaviour("B");
  auto* x = AddRaw();
  LoadAndSettle();
  a->reactIn = "OnGameStart";
  a->reaction = [&](TraceBehaviour&) {
    game->Unregister(a);
    game->Register(x);
    game->GameOver();  // a whole transition inside the start's pass
  };
  bool loopingSeen = false;
  b->reactIn = "OnGameStart";
  b->reaction = [&](TraceBehaviour&) { loopingSeen = game->loopingThroughGameBehaviours; };
  // The game over finishes with all its events before the start reaches B, so B hears of the game
  // over first and of the start afterwards. A still gets the game over although it has asked to
  // leave.
  game->GameStart();
  EXPECT_TRUE(loopingSeen);  // the inner pass did not end the outer one
  // Nothing queued during the outer pass was applied by the inner one: B is still reached, X is not.
  EXPECT_EQ(trace, (Trace{"A.OnGameStart", "A.OnGameOver", "B.OnGameOver", "onGameOver", "onGameStateChange",
                          "B.OnGameStart", "onGameStart", "onGameStateChange"}));
  // Both queued changes were applied when the outer pass ended: A, B plus X minus A leaves B, X.
  EXPECT_EQ(game->gameBehaviours, (std::vector<engine::Ref<IGameBehaviour>>{b, x}));
}

// B is destroyed after A's turn and before its own. It still gets its closing OnStartEnd and
// OnAwakeEnd, but the running pass must step over it and carry on with C.
TEST_F(HubTest, ABehaviourDestroyedDuringAPassIsNeverNotifiedAgain) {
  auto* a = AddBehaviour("A");
  auto* b = AddBehaviour("B");
  AddBehaviour("C");
  LoadAndSettle();
  a->reactIn = "OnGameOver";
  a->reaction = [&](TraceBehaviour&) { engine::Object::DestroyImmediate(b->gameObject()); };
  game->GameStart();
  trace.clear();
  game->GameOver();
  EXPECT_EQ(trace, (Trace{"A.OnGameOver", "B.OnStartEnd", "B.OnAwakeEnd", "C.OnGameOver", "onGameOver",
                          "onGameStateChange"}));
  EXPECT_EQ(game->gameBehaviours.size(), 2u);
  trace.clear();
  game->LevelCompleted(true);
  EXPECT_EQ(trace, (Trace{"A.OnLevelCompleted(1)", "C.OnLevelCompleted(1)", "onLevelCompleted(1)",
                          "onGameStateChange", "onLevelCompletedEnd(1)"}));
}

TEST_F(HubTest, ABehaviourDestroyedAtTheEndOfTheFrameLeavesTheList) {
  auto* a = AddBehaviour("A");
  AddBehaviour("B");
  auto* x = AddRaw();
  LoadAndSettle();
  game->Register(x);  // registered by hand: nothing unregisters it
  game->GameStart();
  engine::Object::Destroy(a->gameObject());
  engine::Object::Destroy(x->gameObject());
  // Destroy takes effect at the end of the frame, so both objects are gone only after this step.
  world.Step();
  trace.clear();
  game->Interlude();
  EXPECT_EQ(trace, (Trace{"B.OnInterlude", "onInterlude", "onGameStateChange"}));
  // A left the list by itself, but nothing removed X. The hub has to drop such a dead entry on its
  // own, and after the next transition only B remains.
  EXPECT_EQ(game->gameBehaviours.size(), 1u);
}

struct LateCase {
  const char* name;
  std::vector<Command> before;  // hub commands before the behaviour is enabled
  bool load;
  Trace expected;  // from its creation through one frame
};

// A behaviour that joins late is brought up to date: it gets the load and, if the game has
// started, the start. An interlude or game over is not replayed, so the "game over" row expects
// OnGameStart but no OnGameOver. Both calls come while the behaviour is being enabled, ahead of
// OnStart in the next frame.
TEST(GameBehaviourLateJoin, ABehaviourEnabledMidRunIsLoadedAndStartedLate) {
  engine::LogCapture quiet;
  const std::vector<LateCase> cases = {
      {"hub never loaded", {}, false, {"N.OnAwake", "N.OnStart"}},
      {"cover", {}, true, {"N.OnAwake", "N.OnLoadGame(first=1)", "N.OnStart"}},
      {"play", {kStart}, true, {"N.OnAwake", "N.OnLoadGame(first=1)", "N.OnGameStart", "N.OnStart"}},
      {"game over", {kStart, kGameOver}, true, {"N.OnAwake", "N.OnLoadGame(first=1)", "N.OnGameStart", "N.OnStart"}},
      {"interlude before start", {kInterlude}, true, {"N.OnAwake", "N.OnLoadGame(first=1)", "N.OnStart"}},
  };
  RegisterGameFlowComponents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The static first-load flag is shared by the whole process, so without this reset a row would
    // inherit it from the row before.
    ResetClassWideState();
    Trace trace;
    std::vector<engine::Subscription> heard;
    engine::World world(Frames32());
    Game* hub = engine::GameObject::Create("hub")->AddComponent<Game>();
    if (c.load) hub->CallFirstLoadGame();
    for (const auto& step : c.before) step(*hub);
    auto* go = engine::GameObject::Create("N");
    go->SetActive(false);
    auto* n = go->AddComponent<TraceBehaviour>();
    n->trace = &trace;
    n->label = "N";
    go->SetActive(true);
    world.Step();
    EXPECT_EQ(trace, c.expected);
    n->trace = nullptr;
  }
  ResetClassWideState();
}

// A behaviour remembers that it has had the current load and start, so enabling it again replays
// neither. If it were registered twice, A.OnGameOver would appear twice in the last trace.
TEST_F(HubTest, ReEnablingWithinOneLoadDoesNotLoadAgain) {
  auto* a = AddBehaviour("A");
  LoadAndSettle();
  game->GameStart();
  trace.clear();
  a->SetEnabled(false);
  a->SetEnabled(true);
  EXPECT_TRUE(trace.empty());
  game->GameOver();
  EXPECT_EQ(trace, (Trace{"A.OnGameOver", "onGameOver", "onGameStateChange"}));  // registered once
}

// The remembered start is delivered right after the behaviour's own OnLoadGame and before the hub
// raises onLoadGame. With an immediate start it would come after that event instead.
TEST_F(HubTest, AStartBeforeTheLoadIsReplayedAfterIt) {
  AddBehaviour("A");
  trace.clear();
  game->GameStart();  // the hub has not loaded: the behaviour only remembers the start
  EXPECT_EQ(trace, (Trace{"onGameStart", "onGameStateChange"}));
  trace.clear();
  game->CallFirstLoadGame();
  EXPECT_EQ(trace, (Trace{"A.OnLoadGame(first=1)", "A.OnGameStart", "onLoadGame", "onGameStateChange"}));
}

// Quitting ends the load just as a managed restart does, with the argument 0, but no new load
// follows.
TEST_F(HubTest, QuitEndsTheLoad) {
  AddBehaviour("A");
  LoadAndSettle();
  world.Quit();
  EXPECT_EQ(trace, (Trace{"A.OnLoadGameEnd(0)", "onLoadGameEnd(0)"}));
}

// The second hub leaves the slot to the first and is gone after one frame. Its destruction must
// not clear the slot, which becomes empty only when the hub that holds it is destroyed. Nothing is
// logged, unlike for a second singleton.
TEST_F(HubTest, ASecondHubGivesWaySilentlyAndCannotClearTheFirst) {
  engine::GameObject::Create("hub2")->AddComponent<Game>();
  EXPECT_EQ(Game::Instance(), game);
  world.Step();
  EXPECT_EQ(world.FindObject("hub2"), nullptr);
  EXPECT_EQ(Game::Instance(), game);
  EXPECT_TRUE(log.Lines().empty());
  engine::Object::Destroy(game->gameObject());
  world.Step();
  EXPECT_EQ(Game::Instance(), nullptr);
}

// Counts its OnSingletonAwake calls, which shows that only the instance that takes the slot
// receives one.
class TestManager final : public UniSingleton::Singleton<TestManager> {
  SNOWROLL_COMPONENT("TestManager")

 public:
  int singletonAwakes = 0;
  void OnSingletonAwake() override { ++singletonAwakes; }
};

TEST_F(HubTest, ASecondSingletonWarnsAndDestroysItsObject) {
  auto* first = engine::GameObject::Create("m1")->AddComponent<TestManager>();
  auto* second = engine::GameObject::Create("m2")->AddComponent<TestManager>();
  EXPECT_EQ(TestManager::Instance(), first);
  EXPECT_EQ(first->singletonAwakes, 1);
  // The duplicate may still be read here because its object is destroyed only at the end of the
  // frame; after the step below the pointer is dead.
  EXPECT_EQ(second->singletonAwakes, 0);
  EXPECT_EQ(log.Count("A singleton can only be instantiated once!"), 1);
  world.Step();
  EXPECT_EQ(world.FindObject("m2"), nullptr);
  EXPECT_EQ(TestManager::Instance(), first);  // the duplicate's destruction left the slot alone

  engine::Object::Destroy(first->gameObject());
  world.Step();
  EXPECT_EQ(TestManager::Instance(), nullptr);
  // With the owner destroyed the slot is empty again, so a later instance can take it like a first
  // one.
  auto* third = engine::GameObject::Create("m3")->AddComponent<TestManager>();
  EXPECT_EQ(TestManager::Instance(), third);
}

// The same rule for a singleton that is also a behaviour: the duplicate's closing call has to
// check who owns the slot, or Instance() would be null after the step although the first manager
// is alive.
TEST_F(HubTest, ADuplicateBehaviourManagerCannotClearTheLiveOne) {
  using Manager = GameBehaviourSingletonTemplate;
  auto* first = engine::GameObject::Create("m1")->AddComponent<Manager>();
  engine::GameObject::Create("m2")->AddComponent<Manager>();
  EXPECT_EQ(log.Count("A singleton can only be instantiated once!"), 1);
  world.Step();  // the duplicate's OnAwakeEnd runs here
  EXPECT_EQ(world.FindObject("m2"), nullptr);
  EXPECT_EQ(Manager::Instance(), first);
  engine::Object::Destroy(first->gameObject());
  world.Step();
  EXPECT_EQ(Manager::Instance(), nullptr);
}

// The scene the starter and reload tests build, as a loader does: one batch in file order, the
// starter first in the file.
template <class Starter>
void BuildScene(Trace& trace, std::vector<std::string>* flags) {
  auto& world = *engine::World::Current();
  // Components wake at EndBatch, not as they are added. That is why B can be configured after it
  // is added, and why a starter created first does not load before B and the hub exist.
  world.BeginBatch();
  engine::GameObject::Create("starter")->AddComponent<Starter>();
  auto* b = engine::GameObject::Create("B")->AddComponent<TraceBehaviour>();
  b->trace = &trace;
  if (flags) {
    b->reactIn = "OnLoadGame";
    b->reaction = [flags](TraceBehaviour& self) {
      flags->push_back(std::to_string(Game::IsFirstGameLoadStatic()) + std::to_string(self.Game()->IsFirstGameLoad()) +
                       std::to_string(self.FirstGameLoad()));
    };
  }
  engine::GameObject::Create("hub")->AddComponent<Game>();
  world.EndBatch();
}

template <class Starter>
Trace FirstFrameOfScene() {
  ResetClassWideState();
  RegisterGameFlowComponents();
  Trace trace;
  std::vector<engine::Subscription> heard;
  Trace seen;
  {
    engine::World world(Frames32());
    heard = TraceEvents(trace);
    BuildScene<Starter>(trace, nullptr);
    // Separates what happens while the scene is being built from what happens in its first frame,
    // which is where the starters differ.
    trace.push_back("--frame--");
    world.Step();
    // Copied while the world is still alive, so that calls made by its teardown do not end up in
    // the result.
    seen = trace;
    ResetClassWideState();
  }
  return seen;
}

// Two of the starters load while the batch ends, before any frame runs. The one that uses OnStart
// loads in the first frame, and B gets its OnStart ahead of the load even though the starter comes
// first in the file. In each case B is loaded exactly once.
TEST(GameStarters, EachStarterLoadsOnceAfterTheSceneHasRegistered) {
  const Trace atCreation{"B.OnAwake", "B.OnLoadGame(first=1)", "onLoadGame", "onGameStateChange", "--frame--",
                         "B.OnStart"};
  EXPECT_EQ(FirstFrameOfScene<CallFirstLoadGame_OnLastAwake>(), atCreation);
  EXPECT_EQ(FirstFrameOfScene<CallFirstLoadGame_OnFirstEnable>(), atCreation);
  EXPECT_EQ(FirstFrameOfScene<CallFirstLoadGame_OnStart>(),
            (Trace{"B.OnAwake", "--frame--", "B.OnStart", "B.OnLoadGame(first=1)", "onLoadGame", "onGameStateChange"}));
}

TEST(GameStarters, OnFirstEnableLoadsOnlyTheFirstTime) {
  engine::LogCapture quiet;
  ResetClassWideState();
  RegisterGameFlowComponents();
  engine::World world;
  auto* game = engine::GameObject::Create("hub")->AddComponent<Game>();
  game->restartMode = EGameRestartMode::ManagedRestart;
  int loads = 0;
  engine::Subscription counting = Game::onLoadGame.Subscribe([&] { ++loads; });
  auto* starter = engine::GameObject::Create("starter")->AddComponent<CallFirstLoadGame_OnFirstEnable>();
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(starter->firstEnable);
  game->Restart();
  // The start serves as a probe: another load would clear the started flag. The two loads counted
  // below are the starter's and the one from Restart.
  game->GameStart();
  starter->SetEnabled(false);
  starter->SetEnabled(true);
  EXPECT_EQ(loads, 2);
  EXPECT_TRUE(game->IsGameStarted());  // the re-enable did not load again
  ResetClassWideState();
}

TEST(GameSceneReload, AHardRestartReloadsTheSceneAndKeepsTheProcessWideFlags) {
  engine::LogCapture quiet;
  ResetClassWideState();
  RegisterGameFlowComponents();
  Trace trace;
  std::vector<engine::Subscription> heard;
  std::vector<std::string> flags;  // static, hub and behaviour first-load flags inside each OnLoadGame
  {
    engine::World world(Frames32());
    world.SetActiveSceneName("hub_test");
    world.SetSceneLoader([&](engine::World&, const std::string& name) {
      trace.push_back("load " + name);
      BuildScene<CallFirstLoadGame_OnLastAwake>(trace, &flags);
    });
    heard = TraceEvents(trace);
    // The first scene is built by the same function that the loader uses, so the old and the new
    // scene differ only in what survives the reload.
    BuildScene<CallFirstLoadGame_OnLastAwake>(trace, &flags);
    Game* first = Game::Instance();
    ASSERT_EQ(first->restartMode, EGameRestartMode::HardSceneReload);
    first->GameStart();
    first->GameOver();
    world.Step(4);
    ASSERT_TRUE(first->CanRestart());
    trace.clear();

    first->Restart();
    EXPECT_EQ(trace, (Trace{"B.OnLoadGameEnd(1)", "onLoadGameEnd(1)"}));  // the reload waits for the frame's end
    EXPECT_EQ(Game::Instance(), first);
    // The step destroys the old scene before it calls the loader, so the slot is free when the new
    // hub wakes. The pointer first must not be used from here on.
    world.Step();
    EXPECT_EQ(trace, (Trace{"B.OnLoadGameEnd(1)", "onLoadGameEnd(1)", "B.OnStartEnd", "B.OnAwakeEnd", "load hub_test",
                            "B.OnAwake", "B.OnLoadGame(first=1)", "onLoadGame", "onGameStateChange"}));
    Game* second = Game::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->State(), EGameState::Cover);
    EXPECT_EQ(second->gameBehaviours.size(), 1u);
    EXPECT_FALSE(Game::IsFirstGameLoadStatic());
    EXPECT_TRUE(second->IsFirstGameLoad());
    ResetClassWideState();
  }
  // The digits are the static, hub and behaviour flags. All three are 1 in the first scene. After
  // the reload the static flag is 0 because it outlives the scene, while the new hub and the new
  // behaviour are each in their own first load, which gives "011".
  EXPECT_EQ(flags, (std::vector<std::string>{"111", "011"}));
}

}  // namespace
}  // namespace GameFramework::testing
