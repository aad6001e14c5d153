// One instance per process for SDK managers: the first one registers itself when it wakes; a
// later one destroys its own object, without a word unless asked (the SDK tree is built once and
// kept).
#pragma once

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace Brisk {

template <class T>
class BriskSingleInstance {
 public:
  static T* Instance() { return instance_.get(); }

 protected:
  // False when another live instance is registered; this one's object is then destroyed.
  static bool RegisterInstance(T* self, bool warnOnDuplicate = false) {
    if (instance_.Alive() && instance_.get() != self) {
      if (warnOnDuplicate) engine::Debug::LogWarning("A singleton can only be instantiated once!");
      engine::Object::Destroy(self->gameObject());
      return false;
    }
    instance_ = self;
    return true;
  }
  static void UnregisterInstance(T* self) {
    if (instance_.get() == self) instance_ = nullptr;
  }

 private:
  static inline engine::Ref<T> instance_;
};

}  // namespace Brisk
