// The live instances of a type, newest last: how a static facade finds "the current one" (the
// world that Time reads, the audio or haptics system that components reach) while tests may hold
// several at once. An instance joins when constructed and leaves when destroyed.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class LiveInstances {
 public:
  static void Join(T* instance) { List().push_back(instance); }
  static void Leave(T* instance) { std::erase(List(), instance); }
  // The most recently constructed instance still alive, or null.
  static T* Current() { return List().empty() ? nullptr : List().back(); }

 private:
  static std::vector<T*>& List() {
    static std::vector<T*> instances;
    return instances;
  }
};

}  // namespace engine
