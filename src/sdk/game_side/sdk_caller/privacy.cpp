/*
 * Carries a click on the options button through the PrivacyManager to the registered caller; if
 * either is missing, the click has no effect.
 */
#include "sdk/game_side/sdk_caller/privacy.h"

#include "sdk/core/brisk_sdk.h"

namespace BriskGameSide {

void PrivacyCaller::Awake() {
  // Tried only once, so the manager must already exist.
  if (PrivacyManager* manager = PrivacyManager::Instance()) manager->Register(this);
}

void PrivacyManager::ShowPrivacySettings() {
  if (PrivacyCaller* caller = caller_.get()) caller->ShowPrivacySettings();
}

void ShowPrivacySettingsButton::OnClick() {
  if (PrivacyManager* manager = PrivacyManager::Instance()) manager->ShowPrivacySettings();
}

void BriskSDKPrivacyCaller::ShowPrivacySettings() { Brisk::BriskSDK::ShowPrivacySettings(); }

}  // namespace BriskGameSide
