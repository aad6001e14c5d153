/*
 * Keeps one process-wide table from type name to factory function and type, so a name can be
 * turned into a new behaviour object. Add fills the table; Create and Contains only read it, so a
 * type must be added before its name is looked up.
 */
#include "platform/anim/state_machine_behaviour.h"

#include "platform/core/log.h"

namespace engine {

StateMachineBehaviourRegistry& StateMachineBehaviourRegistry::Instance() {
  static StateMachineBehaviourRegistry registry;
  return registry;
}

bool StateMachineBehaviourRegistry::Add(std::string name, std::function<std::unique_ptr<StateMachineBehaviour>()> create,
                                        const std::type_info& type) {
  auto it = entries_.find(name);
  if (it != entries_.end()) {
    // Adding the same type again succeeds and keeps the first factory.
    if (*it->second.type == type) return true;
    Debug::LogError("StateMachineBehaviourRegistry : Add : '" + name + "' already names another behaviour type; refused");
    return false;
  }
  entries_.emplace(std::move(name), Entry{std::move(create), &type});
  return true;
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviourRegistry::Create(std::string_view name) const {
  auto it = entries_.find(std::string(name));
  return it == entries_.end() ? nullptr : it->second.create();
}

bool StateMachineBehaviourRegistry::Contains(std::string_view name) const {
  return entries_.find(std::string(name)) != entries_.end();
}

}  // namespace engine
