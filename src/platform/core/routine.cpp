/*
 * Sets what a routine waits for and links a child routine to its parent. Waits are stored as
 * absolute times on the current world's clock, to be compared with that clock later.
 */
#include "platform/core/routine.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {
namespace {
const World::Clock& CurrentClock() {
  static const World::Clock idle;
  World* w = World::Current();
  return w ? w->clock() : idle;
}
}  // namespace

// Returning normally lets the coroutine reach its final suspend, so a parent waiting on a failed
// child still resumes.
void Routine::promise_type::unhandled_exception() {
  // A failing routine ends; the game goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Routine : resume : ") + e.what());
  } catch (...) {
    Debug::LogError("Routine : resume : unknown exception");
  }
}

void Routine::promise_type::SetWait(const WaitForSeconds& w) {
  wait = {EWait::Seconds, CurrentClock().time + w.seconds, {}};
}

void Routine::promise_type::SetWait(const WaitForSecondsRealtime& w) {
  wait = {EWait::RealSeconds, CurrentClock().realtime + w.seconds, {}};
}

std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(std::coroutine_handle<> self) {
  promise_type& child_promise = child.promise();
  child_promise.parent = self;
  child_promise.parentPromise = p;
  // The links must be set before the child runs, since it may at once await a child of its own and
  // pass the same root on.
  child_promise.root = p->root;
  p->root->active = &child_promise;
  p->wait = {EWait::Child, 0, {}};
  return child;  // run the child now; it returns here when it first waits
}

}  // namespace engine
