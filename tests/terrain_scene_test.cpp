// The terrain scene through the real program: a camera flies along the endless strip at the
// runner's top speed while patches are made, furnished and recycled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>

#include "scenario.h"

namespace {

std::filesystem::path WorkDir(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("snowroll_terrain_" + std::to_string(::getpid())) / name;
}

scenario::Run Fly(const std::string& name, int seed) {
  const auto dir = WorkDir(name);
  return scenario::RunGame("--headless --scene terrain_test --seconds 30 --frame-dt 0.05 --seed " +
                               std::to_string(seed) + " --save-dir '" + dir.string() + "'",
                           dir);
}

class TerrainScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run_ = new scenario::Run(Fly("first", 7)); }
  static void TearDownTestSuite() { delete run_; }
  static scenario::Run* run_;
};
scenario::Run* TerrainScene::run_ = nullptr;

TEST_F(TerrainScene, LoadsEverythingItNames) {
  ASSERT_EQ(run_->exitCode, 0) << run_->output;
  EXPECT_EQ(run_->output.find("[warning]"), std::string::npos) << run_->output;
  EXPECT_EQ(run_->output.find("[error]"), std::string::npos) << run_->output;
}

TEST_F(TerrainScene, RecyclesPatchesInOrderAroundTheZone) {
  std::set<int64_t> live;
  std::vector<int64_t> created;
  int64_t lastCreated = -1000;
  for (const auto& e : run_->events) {
    const std::string name = e.value("event", "");
    if (name == "terrainPatchCreated") {
      const int64_t i = e["index"].get<int64_t>();
      EXPECT_GT(i, lastCreated) << "ahead of the camera, in ascending order";
      lastCreated = i;
      created.push_back(i);
      EXPECT_TRUE(live.insert(i).second);
    } else if (name == "terrainPatchDestroyed") {
      const int64_t i = e["index"].get<int64_t>();
      EXPECT_EQ(i, *live.begin()) << "the patch furthest behind goes";
      live.erase(i);
    }
    // The zone spans 220 units: four or five patches of 72 (one more during a frame's swap).
    EXPECT_LE(live.size(), 5u);
  }
  // 30 s at 12 units/s is 360 units: five patches beyond the first four.
  EXPECT_EQ(created.front(), -1);
  EXPECT_GE(created.size(), 9u);
  EXPECT_GE(live.size(), 4u);
}

TEST_F(TerrainScene, FurnishesEveryPatchOnce) {
  std::map<int64_t, int> placed;
  for (const auto& e : run_->events) {
    if (e.value("event", "") != "terrainObjectsPlaced") continue;
    ++placed[e["index"].get<int64_t>()];
    EXPECT_GT(e["count"].get<int64_t>(), 0) << e.dump();
  }
  // Each patch made before the last moment of the run was furnished exactly once.
  for (const auto& e : run_->events) {
    if (e.value("event", "") == "terrainPatchCreated" && e["time"].get<double>() < 29) {
      EXPECT_EQ(placed[e["index"].get<int64_t>()], 1) << e.dump();
    }
  }
}

TEST_F(TerrainScene, TheSameSeedFliesOverTheSameStrip) {
  const scenario::Run again = Fly("again", 7);
  ASSERT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.events, run_->events);
  const scenario::Run other = Fly("other", 8);
  EXPECT_NE(other.events, run_->events) << "another seed starts elsewhere in the noise";
}

}  // namespace
