// Named activations: an object with a NamedActivation is "on" under its name while it is
// enabled; activators elsewhere follow whether a name is on. A register is local (a
// NamedActivationsRegister set as `localTo`) or the scene's one NamedActivationsManager.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "game_flow/activator.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace UniActivation {

class NamedActivation;

class NamedActivationsRegister : public engine::Component {
  SNOWROLL_COMPONENT("NamedActivationsRegister")

 public:
  engine::Event<> onNamedActivationChanged;
  std::unordered_map<std::string, std::vector<engine::Ref<NamedActivation>>> activationsByNames;

  void Register(NamedActivation* activation, const std::string& name);
  void Unregister(NamedActivation* activation, const std::string& name);
  // False for ""; otherwise whether at least one activation is registered under the name.
  bool IsActive(const std::string& activationName) const;
};

// The scene's global register (one per scene).
class NamedActivationsManager final : public NamedActivationsRegister {
  SNOWROLL_COMPONENT("NamedActivationsManager")

 public:
  static inline engine::Ref<NamedActivationsManager> instance;
  static NamedActivationsManager* Instance() { return instance.get(); }
  void Awake() override;
  void OnDestroy() override;
};

class NamedActivation final : public engine::Component {
  SNOWROLL_COMPONENT("NamedActivation")

 public:
  engine::Ref<NamedActivationsRegister> localTo;  // empty: the global manager
  std::string registeredActivationName;
  // Where it is registered while enabled ("register" is a keyword of the language).
  engine::Ref<NamedActivationsRegister> register_;

  SNOWROLL_FIELDS(engine::Component, localTo)
  void OnEnable() override;
  void OnDisable() override;
};

class NamedActivation_ActivatorBase : public engine::Component {
 public:
  engine::Ref<Activator> activator;
  engine::Ref<NamedActivationsRegister> localTo;
  engine::Ref<NamedActivationsRegister> register_;  // the one followed while enabled

  virtual int ComputeActivationIndex() const = 0;
  // Applies the computed index to the activator as a first state.
  void Recompute();

  SNOWROLL_FIELDS(engine::Component, activator, localTo)
  void OnEnable() override;
};

struct NamedActivationIndex {
  std::string activationName;
  int activationIndex = 0;
  SNOWROLL_RECORD_FIELDS(activationName, activationIndex)
};

// The index of the first pair whose name is on, else 0.
class NamedActivation_Activator final : public NamedActivation_ActivatorBase {
  SNOWROLL_COMPONENT("NamedActivation_Activator")

 public:
  std::vector<NamedActivationIndex> activationNames;
  int ComputeActivationIndex() const override;
  SNOWROLL_FIELDS(NamedActivation_ActivatorBase, activationNames)
};

// 1 while its name is on, else 0.
class NamedActivation_BinaryActivator final : public NamedActivation_ActivatorBase {
  SNOWROLL_COMPONENT("NamedActivation_BinaryActivator")

 public:
  std::string activationName;
  int ComputeActivationIndex() const override;
  SNOWROLL_FIELDS(NamedActivation_ActivatorBase, activationName)
};

}  // namespace UniActivation
