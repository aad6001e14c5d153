/*
 * Connects a component to its object and world: lookups go through the owning GameObject, while
 * hooks, routines and delayed calls are handed to the World. Without an owner the lookups give
 * null or an empty name, but the routine and invoke calls use world() unchecked and need an
 * attached component.
 */
#include "platform/core/component.h"

#include "platform/core/world.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
World* Component::world() const { return gameObject_ ? gameObject_->world() : nullptr; }
const std::string& Component::name() const {
  static const std::string none;
  return gameObject_ ? gameObject_->name : none;
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // The flag is already stored, so an unattached, batched or destroyed component records the new
  // value without running hooks.
  if (!gameObject_ || batched_ || destroyed_) return;
  World* w = gameObject_->world();
  if (value) {
    if (gameObject_->activeInHierarchy()) {
      // A component disabled until now may never have been woken, and Awake must come before
      // OnEnable.
      if (!awakeCalled_) w->Awaken(this);
      w->EnableComponent(this);
    }
  } else {
    w->DisableComponent(this);
  }
}

RoutineId Component::StartCoroutine(Routine routine) { return world()->StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { world()->StopRoutine(id); }
void Component::StopAllCoroutines() { world()->StopRoutines(this); }

void Component::Invoke(std::string name, float delay, std::function<void()> call) {
  world()->AddInvoke(this, std::move(name), delay, 0.0, std::move(call));
}
void Component::InvokeRepeating(std::string name, float delay, float repeatRate, std::function<void()> call) {
  world()->AddInvoke(this, std::move(name), delay, repeatRate, std::move(call));
}
void Component::CancelInvoke(std::string_view name) { world()->CancelInvokes(this, name, false); }
void Component::CancelInvoke() { world()->CancelInvokes(this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return world()->HasInvoke(this, name); }

}  // namespace engine
