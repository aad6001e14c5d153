/*
 * Creates and looks up GameObjects through the current world, attaches components and carries
 * activation changes down the hierarchy. Both ways of adding a component end in Attach, which
 * wires it to its object before the world registers it. SetActive records the object's own switch
 * and leaves the rest to RefreshActivation, which has the world wake, enable or disable components
 * and then recurses into the children.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

GameObject* GameObject::Create(std::string name) {
  World* w = World::Current();
  if (!w) {
    Debug::LogError("GameObject : Create : no world is running");
    return nullptr;
  }
  return w->CreateGameObject(std::move(name));
}

GameObject* GameObject::Find(std::string_view name) {
  World* w = World::Current();
  return w ? w->FindObject(name) : nullptr;
}

GameObject::GameObject(World* world, std::string n) : name(std::move(n)), world_(world) {}

GameObject::~GameObject() {
  // Cleared before the components go, so a lookup through the handle during their destructors
  // already finds null.
  handle_->object = nullptr;
  // Components go last-added first; the Transform (first) goes last.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshActivation();
}

Component* GameObject::AddComponent(std::string_view typeName) {
  auto component = ComponentRegistry::Instance().Create(typeName);
  if (!component) {
    Debug::LogError("GameObject : AddComponent : unknown component type " + std::string(typeName));
    return nullptr;
  }
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

int GameObject::ComponentIndex(const Component* c) const {
  for (size_t i = 0; i < components_.size(); ++i) {
    if (components_[i].get() == c) return static_cast<int>(i);
  }
  return -1;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->order_ = ComponentRegistry::Instance().OrderOf(c->TypeName());
  components_.push_back(std::move(component));
  world_->Register(c);
}

const GameObject* GameObject::ParentObject() const {
  // Null for a root object, and also while no Transform has been set.
  Transform* p = transform_ ? transform_->parent() : nullptr;
  return p ? p->gameObject() : nullptr;
}

void GameObject::RefreshActivation() {
  const GameObject* parent = ParentObject();
  bool target = activeSelf_ && (!parent || parent->activeInHierarchy_);
  // An unchanged state ends the cascade here. Switching on an object under an inactive parent
  // therefore only stores activeSelf_; the parent's own cascade applies it later.
  if (target == activeInHierarchy_ || freeing_) return;
  activeInHierarchy_ = target;
  // Hooks may switch objects again; every step re-checks that this object still has the state
  // being applied, and the children are walked from a snapshot by handle.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (activeInHierarchy_ != target) return;
    Component* c = components_[i].get();
    if (c->batched_ || c->destroyed_) continue;
    if (target) {
      if (!c->awakeCalled_) world_->Awaken(c);
      // Read again because Awake may have disabled the component or switched the object off.
      if (c->enabled_ && activeInHierarchy_) world_->EnableComponent(c);
    } else {
      world_->DisableComponent(c);
      world_->StopRoutines(c);
    }
  }
  std::vector<Ref<GameObject>> children;
  for (Transform* t : transform_->children()) children.emplace_back(t->gameObject());
  for (auto& child : children) {
    if (activeInHierarchy_ != target) return;
    if (child) child->RefreshActivation();
  }
}

void GameObject::VisitHierarchy(bool includeInactive, const std::function<bool(const GameObject*)>& visit) const {
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    // Skipping before the children are pushed leaves out the whole subtree.
    if (!includeInactive && !go->activeInHierarchy_) continue;
    if (!visit(go)) return;
    const auto& kids = go->transform_->children();
    // Pushed in reverse so the first child is popped first: for children A and B, A and all its
    // descendants are visited before B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
}

}  // namespace engine
