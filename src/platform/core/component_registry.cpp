/*
 * Maps type names to factories, dispatch orders and type identities in one process-wide table.
 * Types must be added before they can be created by name; an unknown name gives a null component
 * or order 0.
 */
#include "platform/core/component_registry.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

bool ComponentRegistry::Add(std::string name, std::function<std::unique_ptr<Component>()> create, int order,
                            const std::type_info& type) {
  auto it = entries_.find(name);
  // Only a different type is refused. The same type passes and replaces its entry, so the latest
  // order wins.
  if (it != entries_.end() && *it->second.type != type) {
    Debug::LogError("ComponentRegistry : Add : the type name '" + name + "' is already taken by another type; " +
                    "this one is not registered");
    return false;
  }
  // The key is a separate copy because name is moved into the entry before the map is indexed.
  std::string key = name;
  entries_[key] = Entry{std::move(name), std::move(create), order, &type};
  return true;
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
  // The hash map has no fixed order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

void RegisterCoreComponents() { ComponentRegistry::Instance().Add<Transform>(); }

}  // namespace engine
