// The level content in data/ is what the generator writes, and it holds together: every pattern a
// level names exists, every level lasts 30 to 60 s at the ball's speed, and difficulty rises.
#include "levels/level_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace levelgen {
namespace {

// Reads a file under the data folder whole and in binary, so line endings count in the comparison.
// A file that can't be opened comes back as empty text and so shows up as a mismatch.
std::string DataFile(const std::string& path) {
  std::ifstream in(std::string(std::getenv("SNOWROLL_DATA_DIR")) + "/" + path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LevelContentTest, DataMatchesTheGenerator) {
  for (const File& file : GenerateLevelContent()) {
    EXPECT_EQ(DataFile(file.path), file.text) << file.path << " drifted: run snowroll_levels to rewrite data/";
  }
}

TEST(LevelContentTest, TheLevelListNamesOnlyGeneratedPatternsAndEnoughOfThem) {
  std::set<std::string> generated;
  nlohmann::json list;
  for (const File& file : GenerateLevelContent()) {
    generated.insert(file.path);
    if (file.path == "levels/level_list.json") list = nlohmann::json::parse(file.text);
  }
  // 24 patterns at the least, plus one for the level list itself, which is in the same set.
  EXPECT_GE(generated.size(), 24u + 1);
  const auto& components = list["root"]["components"];
  nlohmann::json lists, mappings;
  for (const auto& c : components) {
    if (c["type"] == "LevelList") lists = c["fields"]["patternLists"];
    if (c["type"] == "LevelSpawner_RandomizePatterns") mappings = c["fields"]["mappings"];
  }
  // ASSERT stops here when either component was not found: its json is still null and has size 0.
  ASSERT_EQ(lists.size(), static_cast<size_t>(kSlots));
  ASSERT_EQ(mappings.size(), static_cast<size_t>(kSlots));
  for (const auto& slot : lists) {
    // One entry per authored level plus entry 0, so 13 in all and a level's number is its index.
    ASSERT_EQ(slot["patterns"].size(), static_cast<size_t>(kAuthoredLevels + 1));
    for (const auto& path : slot["patterns"]) EXPECT_TRUE(generated.count(path.get<std::string>())) << path;
  }
  for (const auto& m : mappings) {
    // Shuffles draw on entries 1 to 12 alone; entry 0 must not appear in a mapping.
    for (int index : m["shuffledInts"]) EXPECT_TRUE(index >= 1 && index <= kAuthoredLevels) << index;
  }
}

TEST(LevelContentTest, LevelsLastHalfAMinuteToAMinuteAndGetHarder) {
  constexpr float kForwardSpeed = 12;  // the ball's default
  constexpr float kFinishLength = 114;  // the level end's floor, finish line to perfect wall
  // A rough difficulty score. A slot scores 2 for a name starting with wall, gap or narrowing, and
  // 1 more if sub or div occurs anywhere in it, so a wall pattern with sub in its name counts 3.
  auto hazards = [](int level) {
    int n = 0;
    for (const std::string& name : AuthoredLevel(level)) {
      n += name.starts_with("wall") || name.starts_with("gap") || name.starts_with("narrowing") ? 2 : 0;
      n += name.find("sub") != std::string::npos || name.find("div") != std::string::npos ? 1 : 0;
    }
    return n;
  };
  for (int level = 1; level <= kAuthoredLevels; ++level) {
    float length = 0;
    for (const std::string& name : AuthoredLevel(level)) {
      ASSERT_GT(PatternLength(name), 0) << name;
      length += PatternLength(name);
    }
    // Half the finish, 57 units, is added to the patterns. At 12 units a second the slots must
    // therefore sum to between 303 and 663 units: (303 + 57) / 12 = 30 s and (663 + 57) / 12 = 60
    // s.
    const float seconds = (length + kFinishLength / 2) / kForwardSpeed;  // the bonus row is run faster
    EXPECT_GE(seconds, 30) << "level " << level;
    EXPECT_LE(seconds, 60) << "level " << level;
  }
  EXPECT_LT(hazards(1), hazards(4));
  EXPECT_LT(hazards(4), hazards(8));
  // The last step may be level, unlike the two before it, which must rise.
  EXPECT_LE(hazards(8), hazards(12));
}

TEST(LevelContentTest, EveryPatternHasDeathVolumesBesideTheTrackAndLongerLevelsHaveCheckpoints) {
  std::map<std::string, nlohmann::json> patterns;
  for (const File& file : GenerateLevelContent()) {
    if (file.path.starts_with("templates/patterns/")) patterns[file.path] = nlohmann::json::parse(file.text);
  }
  // Counts matching direct children of the pattern's root; objects nested deeper are not looked
  // at.
  auto count = [](const nlohmann::json& pattern, const auto& matches) {
    int n = 0;
    for (const auto& child : pattern["root"]["children"]) n += matches(child) ? 1 : 0;
    return n;
  };
  auto isCheckpoint = [](const nlohmann::json& o) { return o.value("template", "") == "templates/track/checkpoint.json"; };
  for (const auto& [path, pattern] : patterns) {
    // Beside the track means more than 6 units from the centre line and more than 1 below zero
    // height, so a volume under a gap near the centre isn't counted here.
    const int beside = count(pattern, [](const nlohmann::json& o) {
      return o.value("name", "") == "Death Volume" && std::abs(o["position"][0].get<float>()) > 6 &&
             o["position"][1].get<float>() < -1;
    });
    EXPECT_EQ(beside, 2) << path;
    // A hole in the floor always has a death volume under it.
    if (path.find("gap_") != std::string::npos) {
      // The two side volumes plus at least one more.
      EXPECT_GE(count(pattern, [](const nlohmann::json& o) { return o.value("name", "") == "Death Volume"; }), 3) << path;
      EXPECT_EQ(count(pattern, isCheckpoint), 1) << "a gap opens with a checkpoint: " << path;
    }
  }
  // Levels 1 to 4 may go without a checkpoint.
  for (int level = 5; level <= kAuthoredLevels; ++level) {
    int checkpoints = 0;
    for (const std::string& name : AuthoredLevel(level))
      checkpoints += count(patterns["templates/patterns/" + name + ".json"], isCheckpoint);
    EXPECT_GE(checkpoints, 1) << "level " << level;
  }
}

TEST(LevelContentTest, GemsLieInTheCorridorAndLaterLevelsHoldMore) {
  // Keyed by the name inside the pattern's json, which has to equal the name AuthoredLevel gives,
  // or the gems would count as 0 below.
  std::map<std::string, int> gemsOf;
  for (const File& file : GenerateLevelContent()) {
    if (!file.path.starts_with("templates/patterns/")) continue;
    const auto pattern = nlohmann::json::parse(file.text);
    const std::string name = pattern["root"]["name"];
    for (const auto& o : pattern["root"]["children"]) {
      if (o.value("template", "") != "templates/track/gem.json") continue;
      ++gemsOf[name];
      const float x = o["position"][0], y = o["position"][1], z = o["position"][2];
      EXPECT_LE(std::abs(x), 5.0f) << name;
      EXPECT_GE(y, 0.0f) << name;
      // Positions are local to the pattern, so z must lie strictly between its start and its
      // length; otherwise a gem would sit in a neighbouring slot.
      EXPECT_GT(z, 0.0f) << name;
      EXPECT_LT(z, PatternLength(name)) << name;
    }
  }
  // A pattern used in several slots adds its gems each time.
  auto gems = [&](int level) {
    int n = 0;
    for (const std::string& name : AuthoredLevel(level)) n += gemsOf[name];
    return n;
  };
  int early = 0, late = 0;
  for (int level = 1; level <= 4; ++level) {
    EXPECT_GE(gems(level), 10) << "level " << level;
    early += gems(level);
  }
  for (int level = 9; level <= 12; ++level) late += gems(level);
  // Levels 9 to 12 together need over a quarter more gems than levels 1 to 4. The division is
  // whole: 50 early gems give 50 + 12 = 62, so 63 would pass.
  EXPECT_GT(late, early + early / 4);
}

}  // namespace
}  // namespace levelgen
