// The SDK's main-thread dispatcher.
//
// Outside SDKs call back on threads of their own; game objects may only be touched on the main
// thread. Any thread hands an action to one of three queues (frame update, end of frame,
// physics step); the dispatcher runs each queue's actions at its next hook, in the order they
// were queued. Each queue is the only state shared between threads: one lock guards it, and the
// actions never run under it (an action may queue more; those wait for the next hook). An action
// that throws is logged and the rest of its batch still runs.
//
// The dispatcher lives on a hidden object "MainThreadExecuter" that survives scene loads;
// Initialize() creates it once per running world, and the thread that calls it is the main
// thread. Queued actions are class-wide state: ClassWide::ResetAll() drops them.
#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace Brisk {

class MainThreadExecuter final : public engine::Component {
  SNOWROLL_COMPONENT("MainThreadExecuter")

 public:
  using Action = std::function<void()>;

  // Creates the dispatcher object in the current world if it has none yet (main thread).
  static void Initialize();
  static MainThreadExecuter* Instance();
  // Whether the caller runs on the thread that initialised the dispatcher.
  static bool IsMainThread();

  // Any thread.
  static void executeInUpdate(Action action);
  static void executeInLateUpdate(Action action);
  static void executeInFixedUpdate(Action action);
  // Starts the routine on the dispatcher at its next frame update; it then waits and resumes
  // on the main thread.
  static void executeCoroutine(engine::Routine routine);

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
};

}  // namespace Brisk
