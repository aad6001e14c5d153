/*
 * Keeps a table of enabled activations by object name and lets activators pick a group by which
 * names are active. An activation enters the table when enabled and leaves it when disabled, and
 * both changes raise the event on which listening activators recompute their index. Both sides use
 * localTo when it is set, otherwise the shared manager, and stay idle when there is neither.
 */
#include "game_flow/named_activation.h"

#include <algorithm>

#include "game_flow/singleton.h"
#include "platform/core/game_object.h"

namespace UniActivation {

void NamedActivationsRegister::Register(NamedActivation* activation, const std::string& name) {
  activationsByNames[name].push_back(activation);
  onNamedActivationChanged();
}

void NamedActivationsRegister::Unregister(NamedActivation* activation, const std::string& name) {
  auto it = activationsByNames.find(name);
  if (it != activationsByNames.end()) {
    // References whose activation has been destroyed are removed along with the given one, and a
    // name left with no entries is dropped from the table.
    std::erase_if(it->second, [&](const engine::Ref<NamedActivation>& a) { return !a || a.get() == activation; });
    if (it->second.empty()) activationsByNames.erase(it);
  }
  onNamedActivationChanged();
}

bool NamedActivationsRegister::IsActive(const std::string& activationName) const {
  if (activationName.empty()) return false;
  auto it = activationsByNames.find(activationName);
  return it != activationsByNames.end() &&
         std::any_of(it->second.begin(), it->second.end(), [](const auto& a) { return bool(a); });
}

void NamedActivationsManager::Awake() { UniSingleton::Claim(instance, this); }
void NamedActivationsManager::OnDestroy() { UniSingleton::Release(instance, this); }

void NamedActivation::OnEnable() {
  register_ = localTo ? localTo.get() : static_cast<NamedActivationsRegister*>(NamedActivationsManager::Instance());
  if (!register_) return;
  // The name is kept because the object could be renamed while enabled, and Unregister must look
  // under the name used here.
  registeredActivationName = gameObject()->name;
  register_->Register(this, registeredActivationName);
}

void NamedActivation::OnDisable() {
  if (register_) register_->Unregister(this, registeredActivationName);
  register_ = nullptr;
}

void NamedActivation_ActivatorBase::OnEnable() {
  register_ = localTo ? localTo.get() : static_cast<NamedActivationsRegister*>(NamedActivationsManager::Instance());
  if (!register_) return;
  Listen(register_->onNamedActivationChanged, [this] { Recompute(); });
  Recompute();
}

void NamedActivation_ActivatorBase::Recompute() {
  if (isActiveAndEnabled() && activator && register_) activator->SetFirstActiveState(ComputeActivationIndex());
}

int NamedActivation_Activator::ComputeActivationIndex() const {
  // The first active name in the list wins: with A giving 2 before B giving 1 and both active, the
  // result is 2.
  for (const NamedActivationIndex& pair : activationNames) {
    if (register_->IsActive(pair.activationName)) return pair.activationIndex;
  }
  return 0;
}

int NamedActivation_BinaryActivator::ComputeActivationIndex() const {
  return register_->IsActive(activationName) ? 1 : 0;
}

}  // namespace UniActivation
