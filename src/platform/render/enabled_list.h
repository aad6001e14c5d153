// Enabled components of one kind, in enabling order: the lists that the renderer, the effects
// step, the sun and the cameras walk every frame instead of searching the scene. A component
// joins in OnEnable and leaves in OnDisable and in its destructor.
#pragma once

#include <vector>

namespace engine {

template <class T>
std::vector<T*>& EnabledComponents() {
  static std::vector<T*> list;
  return list;
}

template <class T>
void ForgetEnabled(T* item) {
  std::erase(EnabledComponents<T>(), item);
}

}  // namespace engine
