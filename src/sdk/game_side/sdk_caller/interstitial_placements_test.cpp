// Interstitial placements: which moment of the game flow each one reports, the first load after
// launch, the confirmed game over, and a scene without an AdsManager.
#include "sdk/game_side/sdk_caller/interstitial_placements.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game_flow/continue/continue_manager.h"
#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "platform/core/class_wide.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "sdk/game_side/ads_entry/ads_entry_components.h"
#include "sdk/game_side/ads_entry/ads_manager.h"
#include "sdk/game_side/sdk_caller/sdk_caller_components.h"

namespace BriskGameSide {
namespace {

using GameFramework::Game;
using Trace = std::vector<std::string>;

// Writes "report" into the trace for every opportunity it is told of.
class ReportingCaller final : public UniAds::AdsCaller {
  SNOWROLL_COMPONENT("ReportingCaller")

 public:
  // Not owned: it points to the fixture's trace and must be set before an opportunity arrives,
  // because the method below dereferences it without a check.
  Trace* trace = nullptr;
  bool NotifyInterstitialOpportunity() override {
    trace->push_back("report");
    // False stands for "no interstitial started"; the tests look only at the trace.
    return false;
  }
};

class PlacementTest : public ::testing::Test {
 protected:
  PlacementTest() {
    // Comes before any registration or creation, so each test starts from reset class-wide state,
    // whichever tests ran earlier in the process.
    engine::ClassWide::ResetAll();
    GameFramework::RegisterGameFlowComponents();
    UniAds::RegisterAdsEntryComponents();
    RegisterSdkCallerComponents();
    ads = engine::GameObject::Create("Ads")->AddComponent<UniAds::AdsManager>();
    auto* caller = engine::GameObject::Create("Caller")->AddComponent<ReportingCaller>(
        [&](ReportingCaller& c) { c.trace = &trace; });
    // Selected by hand, so the fixture needs no selector component.
    ads->Select(caller);
  }

  // With ManagedRestart the same hub stays usable after Restart(), and its load callbacks arrive
  // before Restart() returns. The expected traces rely on this, since no frame is run before they
  // are compared.
  Game* MakeGame() {
    return engine::GameObject::Create("Game")->AddComponent<Game>(
        [](Game& g) { g.restartMode = GameFramework::EGameRestartMode::ManagedRestart; });
  }
  // The name is written before the command runs, so a report made during the command lands
  // directly after the name of its step. The pair "gameOver", "report" thus means that GameOver()
  // caused the report.
  void Step(const std::string& name, const std::function<void()>& command) {
    trace.push_back(name);
    command();
  }
  // A whole play-through after the first load: start, interlude, game over, level end, restart.
  void PlayThrough(Game* game) {
    Step("start", [&] { game->GameStart(); });
    Step("interlude", [&] { game->Interlude(); });
    Step("interludeEnd", [&] { game->InterludeEnd(); });
    Step("gameOver", [&] { game->GameOver(); });
    // Passes false, so the OnLevelCompleted case also shows that a failed level reports.
    Step("levelCompleted", [&] { game->LevelCompleted(false); });
    Step("restart", [&] { game->Restart(); });
  }

  engine::LogCapture log;
  // Members are initialised before the constructor body runs, so the World already exists when the
  // body creates its objects.
  engine::World world;
  Trace trace;
  UniAds::AdsManager* ads = nullptr;
};

// One placement and the whole trace it must leave; a missing, extra or misplaced report makes the
// comparison fail.
struct PlacementCase {
  const char* name;
  std::function<void(engine::GameObject*)> add;
  Trace expected;  // "report" after the step that triggers it
};

// The parameter is added in a subclass, so the tests on PlacementTest itself can remain plain
// TEST_F tests.
class PlacementMomentTest : public PlacementTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementMomentTest, ReportsAtItsMomentOfThePlayThrough) {
  Game* game = MakeGame();
  // The placement is in the scene before the first load, so it meets both loads: this first one
  // and that of the restart at the end.
  GetParam().add(engine::GameObject::Create("Placement"));
  Step("firstLoad", [&] { game->CallFirstLoadGame(); });
  PlayThrough(game);
  EXPECT_EQ(trace, GetParam().expected);
}

// Adds T with its default field values; a case that needs other values brings its own lambda.
template <class T>
std::function<void(engine::GameObject*)> Add() {
  return [](engine::GameObject* go) { go->AddComponent<T>(); };
}

// InterstitialPlacementOnLoadGameEnd has no first-load flag, yet its trace shows no report after
// "firstLoad": the case expects the hub to announce a load end for the restart but not for the
// first load. The case names become part of the test names, so gtest needs them to be unique and
// without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Placements, PlacementMomentTest,
    ::testing::Values(
        PlacementCase{"AtGameOver", Add<InterstitialPlacementAtGameOver>(),
                      {"firstLoad", "start", "interlude", "interludeEnd", "gameOver", "report", "levelCompleted", "restart"}},
        PlacementCase{"OnInterlude", Add<InterstitialPlacementOnInterlude>(),
                      {"firstLoad", "start", "interlude", "report", "interludeEnd", "gameOver", "levelCompleted", "restart"}},
        PlacementCase{"OnLevelCompleted", Add<InterstitialPlacementOnLevelCompleted>(),
                      {"firstLoad", "start", "interlude", "interludeEnd", "gameOver", "levelCompleted", "report", "restart"}},
        // The first load after launch is skipped; the restart's load is not.
        PlacementCase{"OnLoadGame", Add<InterstitialPlacementOnLoadGame>(),
                      {"firstLoad", "start", "interlude", "interludeEnd", "gameOver", "levelCompleted", "restart", "report"}},
        PlacementCase{"OnLoadGameOnEveryLoad",
                      [](engine::GameObject* go) {
                        // With the flag off both loads count, so the trace holds two reports, one
                        // after "firstLoad" and one after "restart".
                        go->AddComponent<InterstitialPlacementOnLoadGame>(
                            [](InterstitialPlacementOnLoadGame& p) { p.notOnFirstLoadGame = false; });
                      },
                      {"firstLoad", "report", "start", "interlude", "interludeEnd", "gameOver", "levelCompleted", "restart", "report"}},
        PlacementCase{"OnLoadGameEnd", Add<InterstitialPlacementOnLoadGameEnd>(),
                      {"firstLoad", "start", "interlude", "interludeEnd", "gameOver", "levelCompleted", "restart", "report"}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST_F(PlacementTest, AFreshHubAfterASceneReloadIsNoLongerTheFirstLoadSinceLaunch) {
  Game* game = MakeGame();
  engine::GameObject::Create("Placement")->AddComponent<InterstitialPlacementOnLoadGame>();
  game->CallFirstLoadGame();
  EXPECT_TRUE(trace.empty()) << "the player has just arrived";

  // What a scene reload does to the hub and the placement: both are destroyed and re-created.
  game->Restart();
  // The restart was the second load and has already reported; clearing the trace leaves only what
  // the new hub causes.
  trace.clear();
  engine::Object::DestroyImmediate(game->gameObject());
  Game* reloaded = MakeGame();
  engine::GameObject::Create("Placement")->AddComponent<InterstitialPlacementOnLoadGame>();
  reloaded->CallFirstLoadGame();
  EXPECT_EQ(trace, Trace{"report"}) << "the new hub's first load is not the first since launch";
}

// No hub is created: the event is static, so invoking it reaches the placement through its
// subscription alone.
TEST_F(PlacementTest, TheConfirmedGameOverReportsWhileThePlacementLives) {
  auto* placement = engine::GameObject::Create("Placement")->AddComponent<InterstitialPlacementOnGameOverConfirmed>();
  GameFramework::ContinueManager::onGameOverConfirmed.Invoke();
  EXPECT_EQ(trace, Trace{"report"});

  // DestroyImmediate runs OnDestroy before it returns, which resets the subscription. The second
  // Invoke then adds nothing and the trace keeps its single entry.
  engine::Object::DestroyImmediate(placement->gameObject());
  GameFramework::ContinueManager::onGameOverConfirmed.Invoke();
  EXPECT_EQ(trace, Trace{"report"});
}

TEST_F(PlacementTest, WithoutAnAdsManagerThePlacementsDoNothing) {
  // Removed before any placement is added, so ReportInterstitialOpportunity finds no instance at
  // any step of the run.
  engine::Object::DestroyImmediate(ads->gameObject());
  Game* game = MakeGame();
  auto* go = engine::GameObject::Create("Placements");
  go->AddComponent<InterstitialPlacementAtGameOver>();
  go->AddComponent<InterstitialPlacementOnInterlude>();
  go->AddComponent<InterstitialPlacementOnLevelCompleted>();
  go->AddComponent<InterstitialPlacementOnLoadGame>([](InterstitialPlacementOnLoadGame& p) { p.notOnFirstLoadGame = false; });
  go->AddComponent<InterstitialPlacementOnLoadGameEnd>();
  go->AddComponent<InterstitialPlacementOnGameOverConfirmed>();
  game->CallFirstLoadGame();
  PlayThrough(game);
  GameFramework::ContinueManager::onGameOverConfirmed.Invoke();
  // The log covers the manager's side and the trace the caller's. The trace also holds the step
  // names, so the reports are counted instead of expecting it to be empty.
  EXPECT_EQ(log.Count("AdsManager : InterstitialPlacementOpportunity"), 0);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "report"), 0);
}

}  // namespace
}  // namespace BriskGameSide
