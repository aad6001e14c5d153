// One-per-scene managers: the Singleton<T> base, and the claim/release pair that every manager
// (this base, the hub, the screen button, the pause service, managers derived from
// GameBehaviour) uses to hold its class-wide instance.
//
// The rule: the first live instance holds the slot; a later one gives way by destroying its own
// scene object. Only the holder ever clears the slot, so a duplicate's destruction can never
// clear the live instance.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace UniSingleton {

inline constexpr std::string_view kDuplicateWarning = "A singleton can only be instantiated once!";

enum class EDuplicate { Warn, Silent };

// Stores `self` in `slot` unless another live instance holds it; otherwise destroys self's
// scene object (logging the warning unless Silent) and returns false.
template <class T>
bool Claim(engine::Ref<T>& slot, T* self, EDuplicate duplicate = EDuplicate::Warn) {
  if (slot.Alive() && slot.get() != self) {
    if (duplicate == EDuplicate::Warn) engine::Debug::LogWarning(kDuplicateWarning);
    engine::Object::Destroy(self->gameObject());
    return false;
  }
  slot = self;
  return true;
}

// Clears `slot` only if it holds `self`.
template <class T>
void Release(engine::Ref<T>& slot, const T* self) {
  if (slot.get() == self) slot = nullptr;
}

// Base of a one-per-scene manager T (derive as `class M : public Singleton<M>`). A subclass
// that overrides Awake or OnDestroy calls the base version first.
template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() { return instance_.get(); }

  // Runs once, in the creation hook of the instance that won the slot.
  virtual void OnSingletonAwake() {}

  void Awake() override {
    if (Claim(instance_, static_cast<T*>(this))) OnSingletonAwake();
  }
  void OnDestroy() override { Release(instance_, static_cast<const T*>(this)); }

 private:
  static inline engine::Ref<T> instance_;
};

}  // namespace UniSingleton
