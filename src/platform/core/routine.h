// Routines: functions that wait and resume, written as C++20 coroutines.
//
//   engine::Routine Blink(Ref<Renderer> r) {
//     for (int i = 0; i < 3; ++i) { r->enabled = !r->enabled; co_await engine::WaitForSeconds{0.2f}; }
//   }
//   StartCoroutine(Blink(renderer));
//
// A started routine runs at once up to its first wait. It belongs to the component that started
// it and dies with it: destroying the component, or deactivating its object, ends its routines.
// Waits: game seconds, real seconds, the next frame, the next physics step, the end of the frame,
// a condition, or another routine (which then runs as a child and resumes the parent when done).
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

enum class EWait { None, NextFrame, Seconds, RealSeconds, FixedUpdate, EndOfFrame, Until, Child };

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct WaitForNextFrame {};
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct WaitState {
    EWait kind = EWait::None;
    double until = 0;  // game or real seconds, depending on kind
    std::function<bool()> condition;
  };

  struct promise_type {
    WaitState wait;
    std::coroutine_handle<> parent;  // resumed when this child finishes
    promise_type* parentPromise = nullptr;
    promise_type* root = this;    // the routine the scheduler holds
    promise_type* active = this;  // on the root: the innermost running child, whose wait counts
    bool done = false;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        promise_type& p = h.promise();
        if (!p.parent) return std::noop_coroutine();
        p.root->active = p.parentPromise;
        return p.parent;
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();

    template <class W>
    struct Waiter {
      promise_type* p;
      W w;
      bool await_ready() { return false; }
      void await_suspend(std::coroutine_handle<>) { p->SetWait(w); }
      void await_resume() {}
    };
    auto await_transform(WaitForSeconds w) { return Waiter<WaitForSeconds>{this, w}; }
    auto await_transform(WaitForSecondsRealtime w) { return Waiter<WaitForSecondsRealtime>{this, w}; }
    auto await_transform(WaitForNextFrame w) { return Waiter<WaitForNextFrame>{this, w}; }
    auto await_transform(WaitForFixedUpdate w) { return Waiter<WaitForFixedUpdate>{this, w}; }
    auto await_transform(WaitForEndOfFrame w) { return Waiter<WaitForEndOfFrame>{this, w}; }
    auto await_transform(WaitUntil w) { return Waiter<WaitUntil>{this, std::move(w)}; }
    // Awaiting another routine runs it as a child; the awaiter owns the child's frame.
    struct ChildAwaiter {
      promise_type* p;
      std::coroutine_handle<promise_type> child;
      ChildAwaiter(promise_type* parent, std::coroutine_handle<promise_type> c) : p(parent), child(c) {}
      ChildAwaiter(ChildAwaiter&& o) noexcept : p(o.p), child(std::exchange(o.child, {})) {}
      ~ChildAwaiter() {
        if (child) child.destroy();
      }
      bool await_ready() { return !child || child.done(); }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> self);
      void await_resume() {}
    };
    ChildAwaiter await_transform(Routine&& child);

    void SetWait(const WaitForSeconds& w);
    void SetWait(const WaitForSecondsRealtime& w);
    void SetWait(const WaitForNextFrame&) { wait = {EWait::NextFrame, 0, {}}; }
    void SetWait(const WaitForFixedUpdate&) { wait = {EWait::FixedUpdate, 0, {}}; }
    void SetWait(const WaitForEndOfFrame&) { wait = {EWait::EndOfFrame, 0, {}}; }
    void SetWait(const WaitUntil& w) { wait = {EWait::Until, 0, w.condition}; }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool Done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  return ChildAwaiter(this, child.Release());
}

// Identifies a started routine so it can be stopped; 0 is none.
using RoutineId = uint64_t;

}  // namespace engine
