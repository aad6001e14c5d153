// The score: event order, the stored best score and its per-mode keys, and the displays.
#include "game_flow/score_manager.h"

#include <gtest/gtest.h>

#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "game_flow/game_mode.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/storage/key_value_store.h"

namespace GameFramework::testing {
namespace {

// Runs a managed-restart game on an in-memory store and writes each score event into `heard`, so
// that tests can compare the order of events as well as their values.
class ScoreTest : public ::testing::Test {
 protected:
  ScoreTest() {
    // Class-wide events and values are shared by all tests of the process, so they are reset
    // before anything subscribes or is created.
    engine::ClassWide::ResetAll();
    RegisterGameFlowComponents();
    engine::PlayerPrefs::SetStore(store.get());
    game = engine::GameObject::Create("Game")->AddComponent<Game>(
        [](Game& g) { g.restartMode = EGameRestartMode::ManagedRestart; });
  }
  // The store dies with the fixture, so PlayerPrefs has to let go of it first.
  ~ScoreTest() override { engine::PlayerPrefs::SetStore(nullptr); }

  template <class T = ScoreManager>
  T* MakeManager() {
    auto* manager = engine::GameObject::Create("Score")->AddComponent<T>();
    // The first load comes after the manager exists, so it takes part, and before the
    // subscriptions, so its "score" event does not appear in `heard`.
    game->CallFirstLoadGame();
    held.push_back(ScoreManager::onScoreChange.Subscribe([this] { heard.push_back("score"); }));
    held.push_back(ScoreManager::onAddScore.Subscribe([this](int n) { heard.push_back("add " + std::to_string(n)); }));
    held.push_back(ScoreManager::onBestScoreChange.Subscribe([this] {
      // Reads the best score and the flag as they stand during the event, which makes their order
      // visible in the text.
      heard.push_back("best " + std::to_string(ScoreManager::Instance()->BestScore()) +
                      (ScoreManager::Instance()->HighScoreBeaten() ? " beaten" : ""));
    }));
    return manager;
  }
  engine::ui::Text* Label() { return engine::GameObject::Create("Label")->AddComponent<engine::ui::Text>(); }

  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  engine::World world;
  Game* game = nullptr;
  std::vector<std::string> heard;
  // Declared last and so destroyed first: the subscriptions end before `heard`, which their
  // callbacks write to.
  std::vector<engine::Subscription> held;
};

TEST_F(ScoreTest, ANewBestIsStoredAndToldBeforeTheScoreChange) {
  ScoreManager* score = MakeManager();
  score->AddScore(5);
  // The best score is already stored when its event runs; highScoreBeaten is set after it.
  EXPECT_EQ(heard, (std::vector<std::string>{"best 5", "score", "add 5"}));
  EXPECT_TRUE(score->HighScoreBeaten());
  EXPECT_EQ(store->GetInt("BestScore"), 5);
  heard.clear();
  score->SetScoreIfBetterThanCurrent(3);  // lower: ignored
  // 5 is not above the stored best of 5 and the difference from the old score is 0, so only
  // "score" is heard.
  score->SetScoreIfBetterThanCurrent(5);  // equal: set again
  EXPECT_EQ(heard, (std::vector<std::string>{"score"}));
}

TEST_F(ScoreTest, AFallingScoreChangesNoBestAndAddsNothing) {
  // Stored before any scoring, so that 5 stays below the best.
  store->SetInt("BestScore", 10);
  ScoreManager* score = MakeManager();
  score->AddScore(5);
  heard.clear();
  // 5 becomes 3, a difference of -2: the score change is told, but no addition.
  score->AddScore(-2);
  EXPECT_EQ(heard, (std::vector<std::string>{"score"}));
  EXPECT_EQ(score->Score(), 3);
  EXPECT_FALSE(score->HighScoreBeaten());
  EXPECT_EQ(score->BestScore(), 10);
}

TEST_F(ScoreTest, EveryLoadZeroesTheScoreAndWithoutSavingNoBestIsKept) {
  ScoreManager* score = MakeManager();
  score->saveBestScore = false;
  score->AddScore(1000);
  // Nothing was stored, so the default of 0 comes back.
  EXPECT_EQ(store->GetInt("BestScore"), 0);
  heard.clear();
  // The restart loads the game again, which takes the score from 1000 to 0 through SetScore; the
  // negative difference raises no "add".
  game->Restart();
  EXPECT_EQ(score->Score(), 0);
  EXPECT_FALSE(score->HighScoreBeaten());
  EXPECT_EQ(heard, (std::vector<std::string>{"score"}));  // zeroing adds nothing
}

TEST_F(ScoreTest, EachModeKeepsItsOwnBestScore) {
  auto* modes = engine::GameObject::Create("Modes")->AddComponent<GameModeManager>();
  auto* score = MakeManager<ScoreManager_GameMode>();
  score->scoreDisplayPrefix = "Best: ";
  score->scoreDisplaySuffix = " m";
  engine::ui::Text* best = Label();
  best->gameObject()->AddComponent<BestScoreCounter>();
  auto* badge = engine::GameObject::Create("Badge");
  engine::GameObject::Create("BadgeSwitch")->AddComponent<ActivateOnlyWhenHaveABestScore>(
      [&](ActivateOnlyWhenHaveABestScore& a) { a.activationRoot = badge; });
  // The best score label subscribes in Start, so a step is needed before the score changes.
  world.Step();
  score->AddScore(7);
  EXPECT_EQ(store->GetInt("BestScore"), 7);
  EXPECT_EQ(best->text(), "Best: 7 m");

  heard.clear();
  // "Hard" has no stored best yet, hence 0. The flag still says beaten from the 7 scored before,
  // because a mode change does not touch it.
  modes->SetGameMode("Hard");
  EXPECT_EQ(heard, (std::vector<std::string>{"best 0 beaten"}));  // the label re-reads under the new key
  EXPECT_EQ(best->text(), "Best: 0 m");
  badge->SetActive(true);
  badge->SetActive(false);
  auto* badgeSwitch = engine::GameObject::Find("BadgeSwitch");
  // Start has already run on the switch, so enabling it again applies the stored best of the
  // current mode.
  badgeSwitch->SetActive(false);
  badgeSwitch->SetActive(true);  // refreshed at its next enable: no best in this mode
  EXPECT_FALSE(badge->activeSelf());
  // The running score carries over a mode change: 7 + 2 = 9, which beats the 0 of "Hard" and
  // leaves the 7 under the other key.
  score->AddScore(2);  // 9 in Hard
  EXPECT_EQ(store->GetInt("BestScore_Hard"), 9);
  EXPECT_EQ(store->GetInt("BestScore"), 7);
  // "Classic" is the default mode here, so its key has no suffix and the earlier 7 is found again.
  modes->SetGameMode("Classic");
  EXPECT_EQ(score->BestScoreSaveKey(), "BestScore");
  EXPECT_EQ(best->text(), "Best: 7 m");
}

TEST_F(ScoreTest, TheCounterCanHideAZeroScore) {
  ScoreManager* score = MakeManager();
  engine::ui::Text* text = Label();
  text->gameObject()->AddComponent<ScoreCounter>([](ScoreCounter& c) { c.hideZeroScore = true; });
  // Zero hides the text component and not its object, so the counter goes on listening and can
  // show the text again.
  EXPECT_FALSE(text->enabled());
  score->AddScore(3);
  EXPECT_TRUE(text->enabled());
  EXPECT_EQ(text->text(), "3");
  game->Restart();
  EXPECT_FALSE(text->enabled());
}

TEST_F(ScoreTest, OneManagerPerScene) {
  ScoreManager* first = MakeManager();
  engine::LogCapture log;
  auto* second = engine::GameObject::Create("Score 2")->AddComponent<ScoreManager>();
  EXPECT_TRUE(log.Contains("A singleton can only be instantiated once!"));
  EXPECT_TRUE(second->gameObject()->IsDestroyRequested());
  // Lets the requested destruction happen; the duplicate's end must leave `instance` pointing at
  // the first manager.
  world.Step();
  EXPECT_EQ(ScoreManager::Instance(), first);
}

}  // namespace
}  // namespace GameFramework::testing
