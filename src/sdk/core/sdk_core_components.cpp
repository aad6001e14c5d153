/*
 * Adds the SDK's component types to the engine's shared component registry in one call. Managers
 * come first, then the privacy screens with their pages, link buttons and toggle look.
 */
#include "sdk/core/sdk_core_components.h"

#include "platform/core/component_registry.h"
#include "sdk/core/analytics_service_managers.h"
#include "sdk/core/banner_insert.h"
#include "sdk/core/brisk_ab_test_manager.h"
#include "sdk/core/brisk_ads_manager.h"
#include "sdk/core/brisk_analytics_manager.h"
#include "sdk/core/brisk_privacy_manager.h"
#include "sdk/core/brisk_rating_manager.h"
#include "sdk/core/brisk_sdk_manager.h"
#include "sdk/core/main_thread_executer.h"
#include "sdk/core/mediation_manager.h"
#include "sdk/core/privacy_pop_ups.h"

namespace Brisk {

void RegisterSdkCoreComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  // This type and the next pass an explicit order value; the others take the default of Add.
  registry.Add<BriskSDKManager>(BriskSDKManager::kRegistryOrder);
  registry.Add<BriskABTestManager>(-100);
  registry.Add<BriskAnalyticsManager>();
  registry.Add<FirebaseManager>();
  registry.Add<FirebaseAnalyticsManager>();
  registry.Add<FacebookSDKManager>();
  registry.Add<TenjinManager>();
  registry.Add<MainThreadExecuter>();
  registry.Add<BriskPrivacyManager>();
  registry.Add<BriskAdsManager>();
  registry.Add<MediationManager>();
  registry.Add<BannerInsert>();
  registry.Add<BriskRatingManager>();
  registry.Add<PrivacySettingsPopUp_ScreenController>();
  // Only the concrete pop-ups and link buttons are listed. Their bases, PrivacySettingsPopUp and
  // PrivacyButtonBase, declare no component name of their own, so a new subclass needs its own
  // line here.
  registry.Add<WelcomePrivacySettingsPopUpV1>();
  registry.Add<WelcomePrivacySettingsPopUpV2>();
  registry.Add<UpdatePrivacySettingsPopUpV1>();
  registry.Add<UpdatePrivacySettingsPopUpV2>();
  registry.Add<Button_PartnerPrivacyPolicyLink>();
  registry.Add<Button_PrivacyPolicyLink>();
  registry.Add<BriskToggleVisual>();
}

}  // namespace Brisk
