// Level assembly: slot choice from the level, layout end to end, the level end and its proxy, and
// the template cache across levels. Patterns are small files in a private data folder.
#include "level_world/levels/level_spawner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game_flow/game_flow_components.h"
#include "game_flow/level_manager.h"
#include "platform/core/class_wide.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/host/host.h"
#include "platform/scene/object_tree.h"
#include "platform/scene/resources.h"
#include "platform/storage/key_value_store.h"

namespace Avalanche2 {
namespace {

namespace fs = std::filesystem;

// A pattern `length` long (its end marker at z = length and x = shift), or without an end.
std::string Pattern(float length, float shift = 0, bool withEnd = true, bool proxyAt = false) {
  std::string end = withEnd ? R"(,"children":[{"id":2,"name":"End","position":[)" + std::to_string(shift) + ",0," +
                                  std::to_string(length) + R"(],"components":[{"type":"PatternEnd"}]})" +
                                  (proxyAt ? R"(,{"name":"Proxy","position":[0,0,3],"components":[{"type":"LevelEndProxy"}]})" : "") +
                                  "]"
                            : "";
  return R"({"root":{"id":1,"name":"P","components":[{"type":"LevelPattern","fields":{"patternEnd":)" +
         std::string(withEnd ? R"({"ref":2})" : "null") + "}}]" + end + "}}";
}

class LevelSpawnerTest : public ::testing::Test {
 protected:
  LevelSpawnerTest() {
    engine::ClassWide::ResetAll();
    GameFramework::RegisterGameFlowComponents();
    RegisterLevelComponents();
    dir_ = fs::temp_directory_path() / ("levels_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "p");
    previous_ = engine::Resources::DataDirectory();
    engine::Resources::SetDataDirectory(dir_.string());
    engine::ClearJsonResources();
    Write("p/a.json", Pattern(10));
    Write("p/b.json", Pattern(20, 2));
    Write("p/c.json", Pattern(5, 0, /*withEnd=*/false));
    Write("p/d.json", Pattern(8, 0, true, /*proxyAt=*/true));
    Write("p/not_a_pattern.json", R"({"root":{"name":"Rock"}})");
  }
  ~LevelSpawnerTest() override {
    LevelSpawner::ClearTemplateCache();
    engine::Resources::SetDataDirectory(previous_);
    engine::ClearJsonResources();
    fs::remove_all(dir_);
  }
  void Write(const std::string& path, const std::string& text) { std::ofstream(dir_ / path) << text; }

  // A level scene: the list, the level end, the spawner (offset, which must not matter).
  LevelSpawner* Scene(std::vector<PatternList> lists, std::vector<int> indices) {
    auto* listGo = engine::GameObject::Create("Levels");
    auto* list = listGo->AddComponent<LevelList>([&](LevelList& l) { l.patternLists = std::move(lists); });
    end = engine::GameObject::Create("Level End")->AddComponent<LevelEnd>();
    end->transform()->SetPosition({0, 0, -100});
    engine::GameObject::Create("Level End Manager")->AddComponent<LevelEndManager>([&](LevelEndManager& m) {
      m.levelEnd = end;
    });
    auto* go = engine::GameObject::Create("Spawner");
    go->transform()->SetPosition({50, 5, 50});
    return go->AddComponent<LevelSpawner>([&](LevelSpawner& s) {
      s.levelList = list;
      s.patternIndices = std::move(indices);
    });
  }
  std::vector<float> Starts(const LevelSpawner& s) {
    std::vector<float> z;
    for (const auto& p : s.SpawnedPatterns()) z.push_back(p->transform()->position().z);
    return z;
  }

  engine::Host host;
  LevelEnd* end = nullptr;
  fs::path dir_;
  std::string previous_;
};

TEST_F(LevelSpawnerTest, LaysPatternsEndToEndFromTheOriginAndMovesTheLevelEnd) {
  auto* spawner = Scene({{{"p/a.json"}}, {{"p/b.json"}}, {{"p/c.json"}}, {{"p/a.json"}}}, {0, 0, 0, 0});
  host.Step();
  ASSERT_EQ(spawner->SpawnedPatterns().size(), 4u);
  // b ends 2 to the side; c has no end, so the next begins at c's own root.
  EXPECT_EQ(Starts(*spawner), (std::vector<float>{0, 10, 30, 30}));
  EXPECT_FLOAT_EQ(spawner->SpawnedPatterns()[2]->transform()->position().x, 2);
  for (const auto& p : spawner->SpawnedPatterns()) {
    EXPECT_EQ(p->transform()->parent(), spawner->SpawnedLevelRoot());
    EXPECT_TRUE(p->gameObject()->activeInHierarchy());
  }
  EXPECT_EQ(end->transform()->position(), engine::Vector3(2, 0, 40));
}

TEST_F(LevelSpawnerTest, BadSlotsAreSkippedAndIndicesClamped) {
  // Slot 0: index past the list (the last entry); slot 1: an empty list; slot 2: a missing file and
  // a file without a pattern root; slot 3 is beyond the lists and draws from the last one.
  auto* spawner = Scene({{{"p/c.json", "p/a.json"}}, {}, {{"p/missing.json", "p/not_a_pattern.json"}}}, {7, 0, 0, 1});
  host.Step();
  EXPECT_EQ(Starts(*spawner), (std::vector<float>{0}));
  EXPECT_EQ(end->transform()->position().z, 10);
  EXPECT_EQ(LevelSpawner::loadedPatternPrefabByAssetPath.count("p/missing.json"), 0u);
  EXPECT_EQ(LevelSpawner::loadedPatternPrefabByAssetPath.count("p/not_a_pattern.json"), 0u);
  EXPECT_EQ(LevelSpawner::lastLevelLoadedPatternPrefabAssetPaths, (std::vector<std::string>{"p/a.json"}));
}

TEST_F(LevelSpawnerTest, WithNothingSpawnedTheLevelEndStays) {
  Scene({}, {0, 1});
  host.Step();
  EXPECT_EQ(end->transform()->position().z, -100);
}

TEST_F(LevelSpawnerTest, AProxyInAPatternMovesTheLevelEndOneFrameLater) {
  auto* spawner = Scene({{{"p/d.json"}}, {{"p/a.json"}}}, {0, 0});
  host.Step();
  EXPECT_EQ(end->transform()->position().z, 18);  // the row's end
  host.Step();
  EXPECT_EQ(end->transform()->position().z, 3);  // the proxy's
  EXPECT_EQ(spawner->SpawnedPatterns().size(), 2u);
}

TEST_F(LevelSpawnerTest, TheCacheKeepsSharedTemplatesAndDropsTheOthers) {
  Scene({{{"p/a.json"}}, {{"p/b.json"}}}, {0, 0});
  host.Step();
  auto& cache = LevelSpawner::loadedPatternPrefabByAssetPath;
  LevelPattern* b = cache.at("p/b.json").get();
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->gameObject()->activeSelf());  // a template is never live

  // The next level shares b, no longer uses a, adds c.
  auto* next = Scene({{{"p/b.json"}}, {{"p/c.json"}}}, {0, 0});
  host.Step();
  EXPECT_EQ(cache.at("p/b.json").get(), b);
  EXPECT_EQ(cache.count("p/a.json"), 0u);
  EXPECT_EQ(cache.count("p/c.json"), 1u);
  EXPECT_EQ(LevelSpawner::lastLevelLoadedPatternPrefabAssetPaths, (std::vector<std::string>{"p/b.json", "p/c.json"}));
  EXPECT_EQ(Starts(*next), (std::vector<float>{0, 20}));
}

TEST_F(LevelSpawnerTest, TheRandomiserTakesTheLevelNumberThenTheStoredShuffle) {
  GameFramework::ShuffledIntMapping nine;
  nine.shuffledInts = {4, 8, 1, 9, 2, 7, 3, 6, 5};
  GameFramework::ShuffledIntMapping none;
  const std::vector<std::pair<int, std::vector<int>>> levelToIndices = {
      {1, {1, 1}}, {12, {12, 12}}, {13, {4, 13}}, {14, {8, 14}}, {22, {4, 22}}};
  for (const auto& [level, indices] : levelToIndices) {
    engine::PlayerPrefs::SetInt("SimpleGame_Level", level);
    auto* spawner = engine::GameObject::Create("Spawner")->AddComponent<LevelSpawner>();
    engine::GameObject::Create("Randomise")->AddComponent<LevelSpawner_RandomizePatterns>([&](auto& r) {
      r.levelSpawner = spawner;
      r.mappings = {nine, none};
    });
    EXPECT_EQ(spawner->patternIndices, indices) << "level " << level;
  }
}

}  // namespace
}  // namespace Avalanche2
