// Privacy glue: the options menu's way to the privacy settings. A PrivacyCaller registers with
// the scene's one PrivacyManager when it is created; the button and the manager call it.
// BriskSDKPrivacyCaller opens the SDK's privacy settings pop-up.
#pragma once

#include "game_flow/menu_button.h"
#include "game_flow/singleton.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace BriskGameSide {

class PrivacyCaller : public engine::Component {
  SNOWROLL_COMPONENT("PrivacyCaller")

 public:
  virtual void ShowPrivacySettings() {}
  // Registers with the PrivacyManager, if there is one.
  void Awake() override;
};

class PrivacyManager final : public UniSingleton::Singleton<PrivacyManager> {
  SNOWROLL_COMPONENT("PrivacyManager")

 public:
  // The last caller to register wins.
  void Register(PrivacyCaller* caller) { caller_ = caller; }
  PrivacyCaller* Caller() const { return caller_.get(); }
  // Does nothing without a caller.
  void ShowPrivacySettings();

 private:
  engine::Ref<PrivacyCaller> caller_;
};

class ShowPrivacySettingsButton final : public UniButton::MenuButton {
  SNOWROLL_COMPONENT("ShowPrivacySettingsButton")

 public:
  void OnClick() override;
};

class BriskSDKPrivacyCaller final : public PrivacyCaller {
  SNOWROLL_COMPONENT("BriskSDKPrivacyCaller")

 public:
  void ShowPrivacySettings() override;
};

}  // namespace BriskGameSide
