// Components: the behaviour attached to a GameObject.
//
// Hooks, in the order the engine calls them over a component's life:
//   Awake        once, when its object is first active (at once for AddComponent on an active object)
//   OnEnable     each time it becomes enabled and active in the hierarchy
//   Start        once, before its first FixedUpdate or Update
//   FixedUpdate  every physics step;  Update  every frame;  LateUpdate  after all updates
//   OnDisable    each time it stops being enabled and active (also before OnDestroy)
//   OnDestroy    once, when destroyed, if Awake ran
// plus application pause and quit, and the physics contact hooks (delivered by the physics module).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/field_table.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;   // physics module
class Collision;  // physics module

// The physics contact hooks a component's type overrides (bits). Physics prepares contacts only
// for pairs that some component would read.
enum EContactHooks : uint8_t { kNoContactHooks = 0, kTriggerHooks = 1, kCollisionHooks = 2, kAllContactHooks = 3 };

// Declares the type name used by scene files and the component registry. Every registered type
// declares its own (the registry refuses, at compile time, a type that only inherits one).
#define SNOWROLL_COMPONENT(Name)                                      \
 public:                                                              \
  static constexpr std::string_view kTypeName = Name;                 \
  std::string_view TypeName() const override { return kTypeName; }

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World* world() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const { return liveEnabled_; }
  bool awakeCalled() const { return awakeCalled_; }
  bool startCalled() const { return startCalled_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  virtual std::string_view TypeName() const { return "Component"; }
  // Lists the fields a scene file may set (base class first). Everything else keeps its default.
  virtual void VisitFields(FieldVisitor&) {}

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Physics contacts, after each simulation step, on the components of both objects involved.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}

  // The contact hooks this component's type overrides, known for components made by AddComponent
  // and by the registry; any other counts as overriding them all.
  uint8_t contactHooks() const { return contactHooks_; }

  // Subscribes `handler` to `event` until this component is next disabled or destroyed, so a
  // handler can never run on a dead or disabled component. Call it from OnEnable: a component that
  // is enabled again subscribes again.
  template <class... Args, class F>
  void Listen(Event<Args...>& event, F&& handler) {
    listening_.push_back(event.Subscribe(std::forward<F>(handler)));
  }
  // Drops every subscription made with Listen (the engine does it at disable and destroy).
  void StopListening() { listening_.clear(); }

  // Routines owned by this component (see routine.h).
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Delayed calls by name, in game time. Repeating calls run every `repeatRate` seconds.
  void Invoke(std::string name, float delay, std::function<void()> call);
  void InvokeRepeating(std::string name, float delay, float repeatRate, std::function<void()> call);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

 private:
  friend class GameObject;
  friend class World;
  template <class T>
  friend std::unique_ptr<T> MakeComponent();
  GameObject* gameObject_ = nullptr;
  uint64_t sequence_ = 0;   // creation order, for deterministic dispatch
  int order_ = 0;           // dispatch priority from the registry (lower first)
  size_t slot_ = SIZE_MAX;  // index in the world's dispatch list
  bool enabled_ = true;
  bool liveEnabled_ = false;  // OnEnable ran and OnDisable has not
  bool awakeCalled_ = false;
  bool startCalled_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;  // OnDestroy ran
  bool batched_ = false;    // waits for its batch (scene or template) to finish building
  std::vector<Subscription> listening_;
  uint8_t contactHooks_ = kAllContactHooks;
};

namespace component_detail {
// True when T keeps Component's own (empty) hooks: `&T::hook` then names a member of Component.
// An override that cannot be named here (not public, or overloaded) counts as an override.
template <class T>
concept KeepsTriggerHooks = std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> &&
                            std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)> &&
                            std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>;
template <class T>
concept KeepsCollisionHooks =
    std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)> &&
    std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)> &&
    std::is_same_v<decltype(&T::OnCollisionExit), void (Component::*)(const Collision&)>;
}  // namespace component_detail

// A new T that knows which contact hooks its type overrides (AddComponent and the registry make
// components through it).
template <class T>
std::unique_ptr<T> MakeComponent() {
  auto c = std::make_unique<T>();
  c->contactHooks_ = (component_detail::KeepsTriggerHooks<T> ? 0 : kTriggerHooks) |
                     (component_detail::KeepsCollisionHooks<T> ? 0 : kCollisionHooks);
  return c;
}

}  // namespace engine

#include "platform/core/game_object.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
}  // namespace engine
