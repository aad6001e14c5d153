#include "sdk/core/sdk_core_components.h"

#include "platform/core/component_registry.h"
#include "sdk/core/analytics_service_managers.h"
#include "sdk/core/brisk_ab_test_manager.h"
#include "sdk/core/brisk_analytics_manager.h"
#include "sdk/core/main_thread_executer.h"

namespace Brisk {

void RegisterSdkCoreComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Add<BriskABTestManager>(-100);
  registry.Add<BriskAnalyticsManager>();
  registry.Add<FirebaseManager>();
  registry.Add<FirebaseAnalyticsManager>();
  registry.Add<FacebookSDKManager>();
  registry.Add<TenjinManager>();
  registry.Add<MainThreadExecuter>();
}

}  // namespace Brisk
