// Object identity and weak references.
//
// Every engine object (a GameObject or a Component) owns a small shared handle that points
// back at it. A Ref<T> holds that handle, so it reads as empty the moment its target is
// destroyed: no raw pointer is ever held across frames. Destruction is deferred to the end of
// the frame (Object::Destroy); DestroyImmediate exists for the engine and for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
struct Handle {
  Object* object = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique for the process; never reused.
  uint64_t GetInstanceID() const { return id_; }

  // True from the moment destruction was requested (Destroy) until the object is freed.
  bool IsDestroyRequested() const { return destroyRequested_; }

  // Requests destruction at the end of the frame, or after `delay` seconds of game time.
  // Destroying a GameObject destroys its children and components; destroying a Transform is refused.
  static void Destroy(Object* object, float delay = 0.0f);
  // Destroys now. Callers must not be iterating over what they destroy.
  static void DestroyImmediate(Object* object);

 protected:
  friend class World;
  template <class T>
  friend class Ref;
  std::shared_ptr<detail::Handle> handle_;
  uint64_t id_;
  bool destroyRequested_ = false;
};

// Type-erased access to a Ref, for loaders and the object copier.
class RefBase {
 public:
  virtual ~RefBase() = default;
  // The target as an Object, or null.
  virtual Object* GetObject() const = 0;
  // Points at `object` if it is (or derives from) the Ref's type; returns whether it was.
  virtual bool AssignObject(Object* object) = 0;
};

template <class T>
class Ref final : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(U* target) {
    Set(target);
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : handle_(other.handle_), ptr_(other.ptr_) {}
  Ref(const Ref&) = default;
  Ref& operator=(const Ref&) = default;

  T* get() const { return handle_ && handle_->object ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // True while the target lives and has not been asked to be destroyed.
  bool Alive() const {
    T* p = get();
    return p && !AsObject(p)->IsDestroyRequested();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  Object* GetObject() const override { return get() ? AsObject(get()) : nullptr; }
  bool AssignObject(Object* object) override {
    if (!object) {
      Set(static_cast<T*>(nullptr));
      return true;
    }
    T* target = dynamic_cast<T*>(object);
    if (!target) return false;
    Set(target);
    return true;
  }

 private:
  template <class U>
  friend class Ref;

  static Object* AsObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return p;
    } else {
      return dynamic_cast<Object*>(p);
    }
  }
  template <class U>
  void Set(U* target) {
    ptr_ = target;
    Object* o = target ? AsObject(ptr_) : nullptr;
    handle_ = o ? o->handle_ : nullptr;
    if (!o) ptr_ = nullptr;
  }

  std::shared_ptr<detail::Handle> handle_;
  T* ptr_ = nullptr;
};

}  // namespace engine
