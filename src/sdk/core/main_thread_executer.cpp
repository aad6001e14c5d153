/*
 * Carries actions from any thread to the main thread through three static queues, each drained by
 * the component hook of the same name. Initialize() comes first, on the main thread: it records
 * the thread, builds the queues and creates the component. The queues belong to the process, not
 * to the component, so actions wait in them until a component's hook runs.
 */
#include "sdk/core/main_thread_executer.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/class_wide.h"
#include "platform/core/world.h"
#include "sdk/core/brisk_sdk_log.h"

namespace Brisk {
namespace {

// marked_ changes only under the lock, together with actions_, so it is set exactly when actions
// are waiting. A push that lands just after the unlocked check is picked up at the next hook.
class ActionQueue {
 public:
  ActionQueue() {
    // Capturing `this` is sound because the queues are function-local statics that last until the
    // program exits.
    engine::ClassWide::OnReset([this] {
      std::lock_guard lock(mutex_);
      actions_.clear();
      marked_.store(false, std::memory_order_relaxed);
    });
  }

  void Push(MainThreadExecuter::Action action) {
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
    marked_.store(true, std::memory_order_release);
  }

  void RunAll(const char* hook) {
    // The mark lets an idle frame skip the lock.
    if (!marked_.load(std::memory_order_acquire)) return;
    std::vector<MainThreadExecuter::Action> batch;
    {
      std::lock_guard lock(mutex_);
      // Taking the whole batch out frees the lock before the actions run; std::mutex is not
      // recursive, so an action that pushes to its own queue would otherwise lock it twice.
      batch.swap(actions_);
      marked_.store(false, std::memory_order_relaxed);
    }
    for (auto& action : batch) {
      try {
        action();
      } catch (const std::exception& e) {
        BriskSDKLog::LogError(std::string("MainThreadExecuter : ") + hook + " : An action failed : " + e.what());
      } catch (...) {
        BriskSDKLog::LogError(std::string("MainThreadExecuter : ") + hook + " : An action failed");
      }
    }
  }

 private:
  std::mutex mutex_;
  std::vector<MainThreadExecuter::Action> actions_;
  std::atomic<bool> marked_{false};
};

ActionQueue& UpdateQueue() {
  static ActionQueue q;
  return q;
}
ActionQueue& LateUpdateQueue() {
  static ActionQueue q;
  return q;
}
ActionQueue& FixedUpdateQueue() {
  static ActionQueue q;
  return q;
}

engine::Ref<MainThreadExecuter>& Current() {
  static engine::Ref<MainThreadExecuter> instance;
  return instance;
}

std::atomic<std::thread::id>& MainThread() {
  static std::atomic<std::thread::id> id{};
  return id;
}

}  // namespace

void MainThreadExecuter::Initialize() {
  // Stored before the early return below, so a repeated call still updates the thread.
  MainThread().store(std::this_thread::get_id());
  // The queues register their reset with the class-wide registry, which is main-thread only:
  // they are built here, before any other thread can reach them.
  UpdateQueue();
  LateUpdateQueue();
  FixedUpdateQueue();
  engine::World* world = engine::World::Current();
  // Without a world the queues are ready but nothing drains them; a later call with a world adds
  // the component.
  if (!world || Current().Alive()) return;
  engine::GameObject* go = world->CreateGameObject("MainThreadExecuter");
  world->DontDestroyOnLoad(go);
  go->AddComponent<MainThreadExecuter>();
}

void MainThreadExecuter::Awake() {
  if (!Current().Alive()) Current() = this;
}

MainThreadExecuter* MainThreadExecuter::Instance() { return Current().get(); }

// Before Initialize() the stored id is the default one, which matches no running thread, so the
// answer is false everywhere.
bool MainThreadExecuter::IsMainThread() { return MainThread().load() == std::this_thread::get_id(); }

void MainThreadExecuter::executeInUpdate(Action action) { UpdateQueue().Push(std::move(action)); }
void MainThreadExecuter::executeInLateUpdate(Action action) { LateUpdateQueue().Push(std::move(action)); }
void MainThreadExecuter::executeInFixedUpdate(Action action) { FixedUpdateQueue().Push(std::move(action)); }

void MainThreadExecuter::executeCoroutine(engine::Routine routine) {
  // std::function needs a copyable callable; the routine itself is move-only.
  auto held = std::make_shared<engine::Routine>(std::move(routine));
  executeInUpdate([held] {
    // The routine is moved out when the action runs; without a live dispatcher it is dropped
    // unstarted.
    if (MainThreadExecuter* executer = Instance()) executer->StartCoroutine(std::move(*held));
  });
}

void MainThreadExecuter::Update() { UpdateQueue().RunAll("Update"); }
void MainThreadExecuter::LateUpdate() { LateUpdateQueue().RunAll("LateUpdate"); }
void MainThreadExecuter::FixedUpdate() { FixedUpdateQueue().RunAll("FixedUpdate"); }

}  // namespace Brisk
