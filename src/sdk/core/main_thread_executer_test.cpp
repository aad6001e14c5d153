/*
 * Drives the dispatcher through a test world, where world.Step() stands for one frame and so
 * decides when queued actions run. The tests cover the single persistent object, queue order,
 * throwing actions, the three hooks, routines handed over from another thread, and many producers
 * at once. The queues are static and outlive each test's world, so the fixture empties them before
 * a test begins.
 */
#include "sdk/core/main_thread_executer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace Brisk {
namespace {

class MainThreadExecuterTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so the world already exists when Initialize()
  // asks for the current one.
  MainThreadExecuterTest() {
    MainThreadExecuter::Initialize();
    world.Step();  // drain anything an earlier test left behind
  }
  engine::World world;
};

TEST_F(MainThreadExecuterTest, CreatesOneHiddenPersistentObject) {
  // The fixture has already made the dispatcher; this second call must find it alive and add
  // nothing, which the count of 1 below confirms.
  MainThreadExecuter::Initialize();
  ASSERT_NE(MainThreadExecuter::Instance(), nullptr);
  EXPECT_EQ(MainThreadExecuter::Instance()->gameObject()->name, "MainThreadExecuter");
  int count = 0;
  for (engine::GameObject* go : world.RootObjects()) count += go->GetComponent<MainThreadExecuter>() != nullptr;
  EXPECT_EQ(count, 1);

  bool ran = false;
  // The loader builds nothing, so the dispatcher can only be there after the load if it was
  // carried over.
  world.SetSceneLoader([](engine::World&, const std::string&) {});
  world.RequestSceneLoad("next");
  world.Step();
  MainThreadExecuter::executeInUpdate([&] { ran = true; });
  world.Step();
  EXPECT_TRUE(ran) << "the dispatcher must survive scene loads";
}

TEST_F(MainThreadExecuterTest, ActionsRunAtTheNextUpdateInQueueOrderAndLaterOnesWait) {
  std::vector<int> order;
  MainThreadExecuter::executeInUpdate([&] {
    order.push_back(1);
    // Queued while the batch runs: waits for the following update.
    MainThreadExecuter::executeInUpdate([&] { order.push_back(3); });
  });
  MainThreadExecuter::executeInUpdate([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  world.Step();
  // 3 is missing here because the outer action queued it after its batch had been taken.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  world.Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(MainThreadExecuterTest, AThrowingActionIsLoggedAndTheRestOfTheBatchRuns) {
  engine::LogCapture log;
  std::vector<int> order;
  MainThreadExecuter::executeInUpdate([&] { order.push_back(1); });
  MainThreadExecuter::executeInUpdate([] { throw std::runtime_error("boom"); });
  // An int is not a std::exception, so this one goes through the catch-all branch, which has no
  // message text to add.
  MainThreadExecuter::executeInUpdate([] { throw 42; });
  MainThreadExecuter::executeInUpdate([&] { order.push_back(2); });
  world.Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.Contains("MainThreadExecuter : Update : An action failed : boom"));
  EXPECT_TRUE(log.Contains("MainThreadExecuter : Update : An action failed"));
}

TEST_F(MainThreadExecuterTest, LateAndFixedQueuesRunInTheirOwnHooks) {
  std::vector<std::string> order;
  struct Probe : engine::Component {
    std::vector<std::string>* order = nullptr;
    void Update() override { order->push_back("update"); }
  };
  engine::GameObject::Create("probe")->AddComponent<Probe>()->order = &order;
  MainThreadExecuter::executeInLateUpdate([&] { order.push_back("late"); });
  MainThreadExecuter::executeInFixedUpdate([&] { order.push_back("fixed"); });
  MainThreadExecuter::executeInUpdate([&] { order.push_back("queued update"); });
  // One frame of 1/60 s holds no 0.02 s physics step at first; step until one ran.
  for (int i = 0; i < 3; ++i) world.Step();
  // Gives order.size() for an entry that is missing, so the ASSERT_LT below fails if the physics
  // action never ran. Two frames make about 0.033 s, enough for one 0.02 s step, and the third is
  // a spare.
  auto pos = [&](const std::string& s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
  ASSERT_LT(pos("fixed"), static_cast<long>(order.size()));
  EXPECT_LT(pos("queued update"), pos("late"));
  EXPECT_LT(pos("update"), pos("late"));
  // Three frames have passed, so a count of 1 also shows that an action is not run again at later
  // hooks.
  EXPECT_EQ(std::count(order.begin(), order.end(), "late"), 1);
  EXPECT_EQ(std::count(order.begin(), order.end(), "fixed"), 1);
}

// The thread is recorded when the body starts, not when the routine object is made. Both pointers
// must outlive the routine, since it writes through them across frames.
engine::Routine CountFrames(int* frames, std::thread::id* thread) {
  *thread = std::this_thread::get_id();
  for (int i = 0; i < 3; ++i) {
    ++*frames;
    co_await engine::WaitForNextFrame{};
  }
}

TEST_F(MainThreadExecuterTest, RoutinesHandedOverFromAnotherThreadRunOnTheMainThread) {
  int frames = 0;
  std::thread::id routineThread;
  std::thread producer([&] { MainThreadExecuter::executeCoroutine(CountFrames(&frames, &routineThread)); });
  producer.join();
  // The producer has finished, yet the body has not begun: making and handing over the routine
  // runs none of it.
  EXPECT_EQ(frames, 0);
  // Three frames do the counting; the extra steps show that the routine ends and the count stays
  // at 3.
  for (int i = 0; i < 5; ++i) world.Step();
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(routineThread, std::this_thread::get_id());
}

// Eight producers queue while the main thread steps frames: every action runs exactly once, on the
// main thread, and each producer's actions run in the order it queued them.
TEST_F(MainThreadExecuterTest, EightProducersEveryActionOnceInPerProducerOrderOnTheMainThread) {
  // 8 x 2000 makes 16000 actions, pushed while the main thread keeps draining the queue.
  constexpr int kProducers = 8, kActions = 2000;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kProducers);  // touched on the main thread only
  std::atomic<int> offMain{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kActions; ++i) {
        // p and i are copied because the loop moves on before the action runs; the rest is
        // captured by reference and lives until the last Step().
        MainThreadExecuter::executeInUpdate([&, p, i] {
          if (std::this_thread::get_id() != mainThread) ++offMain;
          seen[p].push_back(i);
        });
      }
      // Raised after the producer's last push, so once all eight are counted everything has been
      // queued.
      ++finished;
    });
  }
  while (finished.load() < kProducers) world.Step();
  for (auto& t : producers) t.join();
  // Runs the actions that were pushed after the loop's last update had taken its batch.
  world.Step();
  EXPECT_EQ(offMain.load(), 0);
  for (int p = 0; p < kProducers; ++p) {
    // The size is asserted first so that the indexing below stays in range. 2000 entries with
    // entry i equal to i rule out lost, repeated and reordered actions.
    ASSERT_EQ(seen[p].size(), static_cast<size_t>(kActions)) << "producer " << p;
    for (int i = 0; i < kActions; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p;
  }
}

}  // namespace
}  // namespace Brisk
