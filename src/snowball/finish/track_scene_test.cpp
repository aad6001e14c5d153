// The track test scene with the real ball: it rolls straight through one actor of each kind (a
// snow lump, a small heap to absorb, a large one to hit, a wall, a gate, a gate pair) to the level
// end, melts over the bonus row and completes the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "game_flow/game.h"
#include "platform/core/class_wide.h"
#include "platform/core/event_log.h"
#include "platform/host/host.h"
#include "platform/scene/scene_manager.h"
#include "umbrella/all_components.h"

namespace {

int Field(const engine::EventRecord* e, const char* name) {
  const engine::EventValue* v = e ? e->Find(name) : nullptr;
  return v && std::holds_alternative<int64_t>(v->value()) ? static_cast<int>(std::get<int64_t>(v->value())) : -1;
}

TEST(TrackScene, TheBallRollsThroughEveryKindOfActorToACompletedLevel) {
  engine::ClassWide::ResetAll();
  snowroll::RegisterAllComponents();
  engine::Host host{engine::HostOptions{}};
  engine::EventCapture events;
  ASSERT_TRUE(engine::SceneManager::LoadNow(host.world(), "track_test"));
  host.Step(5);
  ASSERT_NE(GameFramework::Game::Instance(), nullptr);
  GameFramework::Game::Instance()->GameStart();
  host.Step(60 * 14);

  const std::vector<std::string> names = events.Names();
  auto first = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_GE(events.Count("snowAbsorbed"), 3) << "the lump, the small heap and the medium one";
  EXPECT_EQ(events.Count("snowItemHit"), 1) << "the large heap is bigger than the ball";
  ASSERT_EQ(events.Count("obstacleCrushed"), 1);
  EXPECT_EQ(Field(events.Last("obstacleCrushed"), "price"), 20);
  EXPECT_GE(events.Count("gateCrossed"), 2);
  ASSERT_EQ(events.Count("finishCrossed"), 1);
  EXPECT_GE(events.Count("bonusBlockReached"), 3);
  EXPECT_EQ(events.Count("onLevelCompleted"), 1);
  EXPECT_EQ(events.Count("onGameOver"), 0);
  EXPECT_EQ(events.Count("perfect"), 0) << "the ball crossed below full size and melted";
  EXPECT_LT(first("snowItemHit"), first("obstacleCrushed"));
  EXPECT_LT(first("obstacleCrushed"), first("gateCrossed"));
  EXPECT_LT(first("gateCrossed"), first("finishCrossed"));
  EXPECT_LT(first("finishCrossed"), first("onLevelCompleted"));
  EXPECT_EQ(GameFramework::Game::Instance()->State(), GameFramework::EGameState::LevelCompleted);
}

}  // namespace
