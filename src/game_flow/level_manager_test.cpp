// Level progression: the mapping tables, the shuffled passes, advancing on the hub's outcomes and
// the activators that follow the level.
#include "game_flow/level_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "game_flow/activator.h"
#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "game_flow/level_texts.h"
#include "platform/core/class_wide.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/host/host.h"
#include "platform/storage/key_value_store.h"

namespace GameFramework::testing {
namespace {

using Mapping = LevelManager::LevelIndicesMapping;

TEST(LevelIndicesMappingTest, SkipsThenContinuesPastTheInitialSequence) {
  Mapping m;
  m.levelsToSkip = {3, 5};
  m.Initialize();
  EXPECT_EQ(m.initialSequence, (std::vector<int>{1, 2, 4}));
  const std::vector<std::pair<int, int>> rawToLevel = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 6}, {5, 7}, {9, 11}};
  for (auto [raw, level] : rawToLevel) EXPECT_EQ(m.GetMappedIndex(raw), level) << "raw " << raw;
  EXPECT_TRUE(m.endLoops.shuffledInts.empty());
}

TEST(LevelIndicesMappingTest, EndLoopsReplayShuffledPassesForever) {
  Mapping m;
  m.useEndLoops = true;
  m.lastUnloopedLevel = 20;
  m.endLoopsCount = 10;
  m.notReplayableLevels = {1, 2};
  m.shuffledIndexSeed = 7;
  m.Initialize();
  ASSERT_EQ(m.initialSequence.size(), 20u);
  const auto& loops = m.endLoops.shuffledInts;
  ASSERT_EQ(loops.size(), 18u + 9 * 17u);
  for (int level : loops) EXPECT_TRUE(level >= 3 && level <= 20) << level;
  EXPECT_EQ(m.GetMappedIndex(20), 20);
  EXPECT_EQ(m.GetMappedIndex(21), loops[0]);
  EXPECT_EQ(m.GetMappedIndex(21 + static_cast<int>(loops.size())), loops[0]);
  EXPECT_EQ(m.GetMappedIndex(22), loops[1]);

  // The same seed builds the same order (a player's order never changes), and the build leaves
  // the game's generator where it was.
  engine::Random::InitState(99);
  const auto before = engine::Random::state();
  Mapping again;
  again.CopyFrom(m);
  EXPECT_TRUE(again.initialSequence.empty());  // settings only
  again.Initialize();
  EXPECT_EQ(again.endLoops.shuffledInts, loops);
  EXPECT_EQ(engine::Random::state(), before);
}

TEST(LevelIndicesMappingTest, EndLoopsWithNothingReplayablePassTheRawNumber) {
  Mapping m;
  m.useEndLoops = true;
  m.lastUnloopedLevel = 2;
  m.notReplayableLevels = {1, 2};
  m.Initialize();
  EXPECT_EQ(m.GetMappedIndex(2), 2);
  EXPECT_EQ(m.GetMappedIndex(5), 5);
}

TEST(ShuffledIntMappingTest, PassesNeverRepeatAnIndexAcrossTheirBoundary) {
  for (int seed = 0; seed < 50; ++seed) {
    engine::Random::InitState(seed);
    ShuffledIntMapping m(3, {1, 2, 3});
    ASSERT_EQ(m.shuffledInts.size(), 7u);
    const auto& s = m.shuffledInts;
    EXPECT_EQ(std::set<int>(s.begin(), s.begin() + 3), (std::set<int>{1, 2, 3}));
    EXPECT_NE(s[3], s[2]) << "seed " << seed;
    EXPECT_NE(s[5], s[4]) << "seed " << seed;
    // The second pass is a shuffle of the indices without the one that ended the first.
    std::set<int> second(s.begin() + 3, s.begin() + 5);
    EXPECT_EQ(second.count(s[2]), 0u);
    EXPECT_EQ(second.size(), 2u);
  }
}

TEST(ShuffledIntMappingTest, ReadsWithAWrapAroundOffset) {
  ShuffledIntMapping none(0, {1, 2, 3});
  EXPECT_TRUE(none.shuffledInts.empty());
  EXPECT_EQ(none.GetMappedIndex(42, 13), 42);

  ShuffledIntMapping m;
  m.shuffledInts = {5, 6, 7};
  const std::vector<std::pair<int, int>> cases = {{12, 12}, {13, 5}, {14, 6}, {15, 7}, {16, 5}, {13 + 300, 5}};
  for (auto [index, mapped] : cases) EXPECT_EQ(m.GetMappedIndex(index, 13), mapped) << index;
  EXPECT_EQ(m.GetMappedIndex(std::numeric_limits<int>::min(), 13), std::numeric_limits<int>::min());
  EXPECT_EQ(m.GetMappedIndex(std::numeric_limits<int>::max(), -5), m.shuffledInts[(2147483647LL + 5) % 3]);
  int last = -1;
  ShuffledIntMapping::FillIndicesList(m.shuffledInts, {}, last);
  EXPECT_EQ(last, 0);
}

class LevelManagerTest : public ::testing::Test {
 protected:
  LevelManagerTest() {
    engine::ClassWide::ResetAll();
    RegisterGameFlowComponents();
  }
  void Build(bool restartIfFailed = true, bool step = true) {
    game = engine::GameObject::Create("Game")->AddComponent<Game>(
        [](Game& g) { g.restartMode = EGameRestartMode::ManagedRestart; });
    manager = engine::GameObject::Create("Levels")->AddComponent<LevelManager>([&](LevelManager& m) {
      m.leveling = true;
      m.restartLevelIfFailed = restartIfFailed;
      m.levelIndicesMapping.levelsToSkip = {3, 5};
      m.levelIndicesMapping.Initialize();
    });
    game->CallFirstLoadGame();
    if (step) host.Step();
  }
  engine::Host host;
  Game* game = nullptr;
  LevelManager* manager = nullptr;
};

TEST_F(LevelManagerTest, AdvancesOnSuccessAndSkipButNotOnFailureOrGameOver) {
  Build();
  EXPECT_EQ(LevelManager::LevelIndex_RawAndContinuous(), 1);  // a fresh installation
  int changes = 0;
  auto sub = LevelManager::onLevelChange.Subscribe([&] { ++changes; });
  engine::EventCapture cap;
  auto play = [&](auto end) {
    game->Restart();
    game->GameStart();
    end();
  };
  play([&] { game->LevelCompleted(true); });
  EXPECT_EQ(LevelManager::LevelIndex_RawAndContinuous(), 2);
  EXPECT_EQ(*cap.Last("levelCompleted")->Find("level"), engine::EventValue(1));
  play([&] { game->LevelCompleted(false); });
  EXPECT_EQ(LevelManager::LevelIndex_RawAndContinuous(), 2);
  play([&] { game->GameOver(); });
  EXPECT_EQ(LevelManager::LevelIndex_RawAndContinuous(), 2);
  play([&] { game->SkipCurrentLevel(); });
  EXPECT_EQ(LevelManager::LevelIndex_RawAndContinuous(), 3);
  EXPECT_EQ(LevelManager::LevelIndex_LoopedAndSkipped(), 4);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SimpleGame_Level"), 3);
  EXPECT_EQ(changes, 2);
}

TEST_F(LevelManagerTest, ScreensShownWithTheCompletionStillReadTheFinishedLevel) {
  Build();
  std::string shownAtCompletion;
  auto sub = Game::onGameStateChange.Subscribe([&] {
    if (game->IsLevelCompleted()) shownAtCompletion = TwoDigitLevel(LevelManager::LevelIndex_RawAndContinuous());
  });
  game->GameStart();
  game->LevelCompleted(true);
  EXPECT_EQ(shownAtCompletion, "01");
  EXPECT_EQ(StoredRawLevel(), 2);
}

TEST_F(LevelManagerTest, WithoutRestartOnFailureAFailedLevelAdvancesToo) {
  Build(/*restartIfFailed=*/false);
  game->GameStart();
  game->LevelCompleted(false);
  EXPECT_EQ(LevelManager::LevelIndex_RawAndContinuous(), 2);
}

TEST_F(LevelManagerTest, TheStartOverrideIsStoredOnceAndRefusesNonsense) {
  LevelManager::OverrideStartLevelForRun(0);
  LevelManager::OverrideStartLevelForRun(7);
  Build();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SimpleGame_Level"), 7);
  game->GameStart();
  game->LevelCompleted(true);
  EXPECT_EQ(LevelManager::LevelIndex_RawAndContinuous(), 8);
  // A later scene (the next level's reload) does not reapply it.
  engine::Object::Destroy(manager->gameObject());
  host.Step();
  engine::GameObject::Create("Levels 2")->AddComponent<LevelManager>();
  host.Step();
  EXPECT_EQ(LevelManager::LevelIndex_RawAndContinuous(), 8);
}

TEST_F(LevelManagerTest, WithoutAManagerTheRawLevelIsPlayedAsItIs) {
  engine::PlayerPrefs::SetInt("SimpleGame_Level", 4);
  EXPECT_EQ(LevelManager::LevelIndex_LoopedAndSkipped(), 4);
  EXPECT_FALSE(LevelManager::UseLeveling());
  Build();
  EXPECT_EQ(LevelManager::LevelIndex_LoopedAndSkipped(), 6);
  EXPECT_TRUE(LevelManager::UseLeveling());
}

TEST_F(LevelManagerTest, ActivatorsShowTheLevelsContentAndThePresentation) {
  engine::PlayerPrefs::SetInt("SimpleGame_Level", 3);  // level 4 through the skips
  auto groups = [](int n) {
    auto* go = engine::GameObject::Create("Content");
    auto* a = go->AddComponent<UniActivation::Activator>([n, go](UniActivation::Activator& act) {
      for (int i = 0; i < n; ++i) {
        auto* child = engine::GameObject::Create("Group " + std::to_string(i));
        child->transform()->SetParent(go->transform());
        UniActivation::ActivationGroup g;
        g.sceneObjects.push_back(child);
        act.activationGroups.push_back(g);
      }
    });
    return a;
  };
  Build(/*restartIfFailed=*/true, /*step=*/false);  // the manager wakes first, as in a scene
  auto* content = groups(5);
  auto* presentation = groups(2);
  presentation->SetFirstActiveState(1);
  engine::GameObject::Create("Level")->AddComponent<LevelActivator>([&](LevelActivator& l) { l.activator = content; });
  engine::GameObject::Create("Leveling")->AddComponent<LevelingActivator>([&](LevelingActivator& l) {
    l.activator = presentation;
  });
  host.Step();
  EXPECT_EQ(content->SelectedIndex(), 3);
  EXPECT_EQ(presentation->SelectedIndex(), 0);
}

}  // namespace
}  // namespace GameFramework::testing
