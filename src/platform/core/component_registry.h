// Type name -> factory for every component a scene file may name.
// Each subsystem registers its types in one function (RegisterXxxComponents); the app and tests
// call RegisterAllComponents (snowroll_game) so nothing depends on static-initialiser tricks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"

namespace engine {

class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    // Lower first: when a batch of objects comes to life (a scene or a template), components are
    // woken in (order, file position) order, and every frame's hooks run in (order, creation) order.
    int order = 0;
    const std::type_info* type = nullptr;
  };

  static ComponentRegistry& Instance();

  // Registers T under its own type name. Registering the same type again is harmless; another
  // type under a name already taken is refused with a log line.
  template <class T>
  void Add(int order = 0) {
    static_assert(std::is_same_v<decltype(&T::TypeName), std::string_view (T::*)() const>,
                  "a registered component declares its own SNOWROLL_COMPONENT(\"Name\")");
    Add(std::string(T::kTypeName), [] { return std::unique_ptr<Component>(MakeComponent<T>()); }, order, typeid(T));
  }
  // Returns false (and logs) when the name belongs to another type.
  bool Add(std::string name, std::function<std::unique_ptr<Component>()> create, int order,
           const std::type_info& type);

  const Entry* Find(std::string_view name) const;
  std::unique_ptr<Component> Create(std::string_view name) const;
  int OrderOf(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  std::unordered_map<std::string, Entry> entries_;
};

// Registers the engine's own components (Transform and the core helpers).
void RegisterCoreComponents();

}  // namespace engine
