// GameObjects: named nodes of the scene hierarchy that carry components.
//
// Every GameObject has a Transform (its first component) and belongs to one World, which owns
// it. Activation has two levels: activeSelf (its own switch) and activeInHierarchy (its switch
// and every parent's). Switching cascades synchronously through the children, calling OnEnable
// or OnDisable on each enabled component whose effective state changes; a hook may itself switch
// objects (the cascade re-checks state at every step, so re-entrant switching is safe).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/object.h"

namespace engine {

class Component;
class Transform;
class World;
template <class T>
std::unique_ptr<T> MakeComponent();  // component.h

class GameObject final : public Object {
 public:
  // Creates a root object in the current world (see World::Current). Prefer this to `new`.
  static GameObject* Create(std::string name = "GameObject");
  // The first object with this name, active or not; null when none.
  static GameObject* Find(std::string_view name);

  ~GameObject() override;

  std::string name;
  int layer = 0;
  std::string tag = "Untagged";

  Transform* transform() const { return transform_; }
  World* world() const { return world_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  template <class T>
  T* AddComponent() {
    auto owned = MakeComponent<T>();
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  // Adds a component whose fields `init` sets before it wakes (before Awake and OnEnable), the
  // way a scene file's values are in place before its components wake:
  //   go->AddComponent<Door_Value>([](Door_Value& d) { d.value = 3; });
  template <class T, class Init>
    requires std::is_invocable_v<Init, T&>
  T* AddComponent(Init&& init) {
    auto owned = MakeComponent<T>();
    T* raw = owned.get();
    std::forward<Init>(init)(*raw);
    Attach(std::move(owned));
    return raw;
  }
  // Adds a component by its registered type name; null (with a log line) when unknown.
  Component* AddComponent(std::string_view typeName);

  // Lookups match the type or any type derived from it, in component order. For a final type
  // the exact type test is a pointer compare, far cheaper than a failing dynamic_cast, and the
  // interface asks it of every element every frame.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if constexpr (std::is_final_v<T>) {
        if (IsExactly<T>(*c)) return static_cast<T*>(c.get());
      } else if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // This object, then its parents. Inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  // This object, then its children depth first. Inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  int ComponentIndex(const Component* c) const;

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  // A template so that the dynamic type is looked at where Component is complete.
  template <class T, class C>
  static bool IsExactly(const C& c) {
    return typeid(c) == typeid(T);
  }
  explicit GameObject(World* world, std::string name);
  void Attach(std::unique_ptr<Component> component);
  // Recomputes activeInHierarchy for this subtree after a switch, calling hooks as states change.
  void RefreshActivation();
  const GameObject* ParentObject() const;
  // Depth first from this object; `visit` returns false to stop the whole walk.
  void VisitHierarchy(bool includeInactive, const std::function<bool(const GameObject*)>& visit) const;

  World* world_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;  // survives scene loads
  bool freeing_ = false;     // being freed by the world
  uint64_t sequence_ = 0;
};

}  // namespace engine

namespace engine {

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* go = this; go; go = go->ParentObject()) {
    if (!includeInactive && !go->activeInHierarchy_) continue;
    if (T* c = go->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitHierarchy(includeInactive, [&](const GameObject* go) {
    found = go->GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  VisitHierarchy(includeInactive, [&](const GameObject* go) {
    for (T* c : go->GetComponents<T>()) out.push_back(c);
    return true;
  });
  return out;
}

}  // namespace engine

#include "platform/core/transform.h"
