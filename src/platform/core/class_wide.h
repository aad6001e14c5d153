// Class-wide state: values and events that belong to a class, not to an object, and live for the
// whole process (a hub's first-load flags, class-wide events, caches).
//
// The game never resets them; tests do, so that one test's state never leaks into the next.
// Everything class-wide registers its reset here when it is constructed, and one call puts it all
// back: ClassWide::ResetAll().
#pragma once

#include <functional>
#include <utility>

namespace engine {

class ClassWide {
 public:
  // Registers a reset for the rest of the process.
  static void OnReset(std::function<void()> reset);
  // Runs every registered reset, in registration order.
  static void ResetAll();
};

// A class-wide value that ResetAll() puts back to its initial value. Reads and assigns like T.
template <class T>
class ClassWideValue {
 public:
  explicit ClassWideValue(T initial = T{}) : value_(initial), initial_(std::move(initial)) {
    ClassWide::OnReset([this] { value_ = initial_; });
  }
  ClassWideValue(const ClassWideValue&) = delete;
  ClassWideValue& operator=(const ClassWideValue&) = delete;

  ClassWideValue& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }
  operator const T&() const { return value_; }
  T& get() { return value_; }
  const T& get() const { return value_; }

 private:
  T value_;
  T initial_;
};

}  // namespace engine
