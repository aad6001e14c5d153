#include "platform/core/component_registry.h"

#include <algorithm>

#include "platform/core/transform.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(std::string name, std::function<std::unique_ptr<Component>()> create, int order) {
  std::string key = name;
  entries_[key] = Entry{std::move(name), std::move(create), order};
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
  auto it = entries_.find(std::string(name));
  return it == entries_.end() ? nullptr : &it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->create() : nullptr;
}

int ComponentRegistry::OrderOf(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->order : 0;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [key, entry] : entries_) names.push_back(key);
  std::sort(names.begin(), names.end());
  return names;
}

void RegisterCoreComponents() { ComponentRegistry::Instance().Add<Transform>(); }

}  // namespace engine
