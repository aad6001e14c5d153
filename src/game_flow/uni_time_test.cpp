/*
 * Checks the pause stack, the frame time and the lifetime of the UniTime service against a real
 * World. The fixture resets class-wide state before and after a test, registers the components and
 * records what onPause reports in `events`. The tests then drive the static calls, step the world
 * where a frame or a deferred change matters, and compare the stack, the time scale and the
 * recorded events.
 */
#include "game_flow/uni_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/game_flow_components.h"
#include "game_flow/game_flow_test_support.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace GameFramework::testing {
namespace {

class UniTimeTest : public ::testing::Test {
 protected:
  UniTimeTest() {
    ResetClassWideState();
    RegisterGameFlowComponents();
    heard = UniTime::onPause.Subscribe([this](bool p) { events.push_back(p ? "pause" : "resume"); });
  }
  ~UniTimeTest() override { ResetClassWideState(); }

  engine::LogCapture log;
  std::vector<std::string> events;
  // Members are destroyed in reverse order, so `events` outlives both the world and this
  // subscription, whose callback writes to it.
  engine::Subscription heard;
  engine::World world;
};

TEST_F(UniTimeTest, TheGameResumesOnlyWhenEveryNameHasResumed) {
  UniTime::Pause("A", true, false);
  UniTime::Pause("B", true, false);
  UniTime::Pause("A", false, false);
  EXPECT_TRUE(UniTime::Paused());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  UniTime::Pause("B", false, false);
  EXPECT_FALSE(UniTime::Paused());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // Resuming "A" while "B" still holds the game raises the event with paused still true, which
  // gives the third "pause".
  EXPECT_EQ(events, (std::vector<std::string>{"pause", "pause", "pause", "resume"}));
}

TEST_F(UniTimeTest, StackingTheSameNameNeedsOneResumePerPause) {
  struct Case {
    bool stackUp;
    size_t entries;
    int resumesToRun;
  };
  // Two pauses of one name leave one entry without stacking and two with it. Each case ends with
  // an empty stack, so the next one starts clean.
  for (const Case c : {Case{false, 1, 1}, Case{true, 2, 2}}) {
    SCOPED_TRACE(c.stackUp);
    UniTime::Pause("menu", true, c.stackUp);
    UniTime::Pause("menu", true, c.stackUp);
    EXPECT_EQ(UniTime::ms_oInstance->pauseNamesStack.size(), c.entries);
    // Starts at 1 because the last resume is made after the loop, where the game must run again:
    // two resumes give one round here, one resume gives none.
    for (int i = 1; i < c.resumesToRun; ++i) {
      UniTime::Pause("menu", false, false);
      EXPECT_TRUE(UniTime::Paused());
    }
    UniTime::Pause("menu", false, false);
    EXPECT_FALSE(UniTime::Paused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  }
}

TEST_F(UniTimeTest, ResumingANameNeverPausedRaisesNothing) {
  UniTime::Pause("A", true, false);
  // Forgets the event raised by pausing "A", so the check below sees just what the unknown name
  // causes.
  events.clear();
  UniTime::Pause("ghost", false, false);
  EXPECT_TRUE(UniTime::Paused());
  EXPECT_TRUE(events.empty());
  UniTime::Pause("A", false, false);
  events.clear();
  UniTime::Pause("ghost", false, false);  // nothing held, nothing removed
  EXPECT_TRUE(events.empty());
}

TEST_F(UniTimeTest, TheUnnamedPauseUsesTheDefaultName) {
  UniTime::SetPaused(true);
  EXPECT_TRUE(UniTime::IsTheCurrentPauseName(UniTime::mc_oDefaultPauseName));
  UniTime::Pause("A", true, false);
  UniTime::Pause(false, false);  // removes the default name below "A"
  EXPECT_EQ(UniTime::ms_oInstance->pauseNamesStack, (std::vector<std::string>{"A"}));
  UniTime::Pause("A", false, false);
  EXPECT_FALSE(UniTime::Paused());
}

TEST_F(UniTimeTest, CurrentPauseNameIsTheTopOfTheStack) {
  // Before any pause there is no current name, so both queries are false whatever they are asked
  // for.
  EXPECT_FALSE(UniTime::IsTheCurrentPauseName(""));
  EXPECT_FALSE(UniTime::ContainsTheCurrentPauseName({""}));
  UniTime::Pause("A", true, false);
  UniTime::Pause("B", true, false);
  struct Case {
    std::vector<std::string> names;
    bool contains;
  };
  // The top name, "B", decides: a list holding just "A" does not match, although "A" is still
  // paused.
  for (const auto& c : {Case{{"B"}, true}, Case{{"A", "B"}, true}, Case{{"A"}, false}, Case{{}, false}}) {
    EXPECT_EQ(UniTime::ContainsTheCurrentPauseName(c.names), c.contains);
  }
  EXPECT_TRUE(UniTime::IsTheCurrentPauseName("B"));
  EXPECT_FALSE(UniTime::IsTheCurrentPauseName("A"));
  UniTime::Pause("A", true, false);  // moves A to the top
  EXPECT_TRUE(UniTime::IsTheCurrentPauseName("A"));
}

TEST_F(UniTimeTest, WhilePausedDeltaTimeIsRealTimeCappedPerFrame) {
  world.Frame(0.05);
  EXPECT_FLOAT_EQ(UniTime::DeltaTime(), 0.05f);  // running: the engine's frame time
  UniTime::SetPaused(true);
  world.Frame(0.04);
  EXPECT_EQ(engine::Time::deltaTime(), 0.0f);
  // The paused frame time is a difference of two clock readings, so it is compared with a
  // tolerance.
  EXPECT_NEAR(UniTime::DeltaTime(), 0.04f, 1e-6);
  world.Frame(0.5);
  EXPECT_FLOAT_EQ(UniTime::DeltaTime(), 0.1f);
  engine::Time::SetTimeScale(1);  // someone else unfreezes time: the pause holds it at 0
  world.Frame(0.02);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  UniTime::SetPaused(false);
  world.Frame(0.03);
  EXPECT_FLOAT_EQ(UniTime::DeltaTime(), 0.03f);
}

TEST_F(UniTimeTest, TheServiceCreatesItselfOnceAndSurvivesSceneLoads) {
  EXPECT_EQ(world.FindObject("UniTime"), nullptr);
  UniTime::SetPaused(true);
  engine::GameObject* object = world.FindObject("UniTime");
  ASSERT_NE(object, nullptr);
  // A second use must find the existing service, which the count of root objects confirms.
  UniTime::Paused();
  EXPECT_EQ(world.RootObjects().size(), 1u);
  world.RequestSceneLoad("next");
  world.Step();
  EXPECT_EQ(world.FindObject("UniTime"), object);
  EXPECT_TRUE(UniTime::Paused());
}

TEST_F(UniTimeTest, ASecondServiceWarnsAndItsDestructionLeavesThePauseAlone) {
  UniTime::SetPaused(true);
  engine::GameObject::Create("another")->AddComponent<UniTime>();
  EXPECT_EQ(log.Count("A singleton can only be instantiated once!"), 1);
  world.Step();
  EXPECT_EQ(world.FindObject("another"), nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // The duplicate's OnDestroy returns early because it does not hold the slot, so the scale and
  // the stack stay as they were.
  EXPECT_TRUE(UniTime::Paused());

  engine::Object::Destroy(UniTime::ms_oInstance.get());  // the live one resets the time scale
  world.Step();
  // Checks the scale alone, since a call such as Paused() would create a new service.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(UniTimeTest, NoServiceIsCreatedWhileTheApplicationQuits) {
  // Creates the service first, so that there is one to receive the quit hook and set
  // ms_bApplicationEnd.
  UniTime::Paused();
  world.Quit();
  EXPECT_TRUE(UniTime::ms_bApplicationEnd);
  engine::Object::DestroyImmediate(world.FindObject("UniTime"));
  // With the object gone and the flag set, EnsureInstance returns null, so this call changes
  // nothing.
  UniTime::SetPaused(true);
  EXPECT_FALSE(UniTime::Paused());
  EXPECT_EQ(world.FindObject("UniTime"), nullptr);
}

}  // namespace
}  // namespace GameFramework::testing
