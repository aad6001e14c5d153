/*
 * Enters the continue offer's managers and interface components, and the skip button's components,
 * in the engine's component registry. The two managers are given an explicit order, and the others
 * take the registry's default.
 */
#include "game_flow/continue/continue_components.h"

#include "game_flow/continue/continue_interface.h"
#include "game_flow/continue/continue_manager.h"
#include "game_flow/continue/continue_manager_ads.h"
#include "game_flow/continue/skip_button.h"
#include "platform/core/component_registry.h"

namespace GameFramework {

void RegisterContinueComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  // With the other scene managers: in place before the screens' adapters read it.
  registry.Add<ContinueManager>(-600);
  // Inherits the OnAwake that claims ContinueManager's single instance, so it needs the same early
  // place as the base: a scene may hold either one as its manager.
  registry.Add<ContinueManager_Ads>(-600);
  registry.Add<ContinueOpportunity_OnGameOver>();
  registry.Add<ContinueButton>();
  registry.Add<ConfirmGameOverButton>();
  registry.Add<CountdownCounter>();
  registry.Add<UniActivation::ActivatorController_Continue>();
  registry.Add<UniHaptics::HapticFeedbackOnGameOverConfirmed>();
  registry.Add<SkipButton>();
  registry.Add<SkipButtonActivator>();
}

}  // namespace GameFramework
