/*
 * Fills two registries, one for components and one for animation-state behaviours, with the types
 * of this module. Where Add is given a negative number, the type has to act ahead of the others:
 * display settings at -950 first, then the glow hooks at -50. The remaining components take the
 * registry's default.
 */
#include "scene_utilities/scene_utilities_components.h"

#include "platform/anim/state_machine_behaviour.h"
#include "platform/core/component_registry.h"
#include "scene_utilities/animator_helpers.h"
#include "scene_utilities/display_settings.h"
#include "scene_utilities/emissive_glow.h"
#include "scene_utilities/fill_bar.h"
#include "scene_utilities/interface_layout.h"
#include "scene_utilities/render_ordering.h"

namespace UniUtilities {

void RegisterSceneUtilitiesComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  // The resolution is set before anything measures the screen.
  registry.Add<SetScreenResolution>(-950);
  registry.Add<SetApplicationTargetFramerate>(-950);
  registry.Add<DestroyOnLowEnd>(-950);
  registry.Add<RenderQueueOverride>();
  registry.Add<RenderQueueOverride_Material>();
  registry.Add<SortingLayer>();
  registry.Add<SpriteDepthSorting>();
  registry.Add<EnhancedAnimatorController>();
  registry.Add<ForceAnimatorUpdateOnEnable>();
  registry.Add<ResetTransformToInitialValuesOnDisable>();
  registry.Add<SelectActivatorIndexByAnimator>();
  registry.Add<SelfDestroyByAnimator>();
  registry.Add<DestroyOnParticleSystemStopped>();
  // Applies its scale in Awake and, unless updateEachFrame is set, not again, so it relies on the
  // resolution being in place by then.
  registry.Add<ScaleToMatchInferiorRatio>();
  registry.Add<LookAtCamera>();
  registry.Add<CanvasRendererSlave>();
  registry.Add<LinkCanvasGroupAlphaToRendererMaterialAlpha>();
  registry.Add<LinkCanvasRendererAlphaToCanvasGroupAlpha>();
  registry.Add<LinkCanvasRendererAlphaToRendererMaterialAlpha>();
  registry.Add<RoundedSquareImage>();
  registry.Add<UIShinyEffectRandomiser>();
  // Hooks save their renderer's colour before the controller groups them.
  registry.Add<EmissiveIntensityHook>(-50);
  registry.Add<EmissiveIntensityController>();
  // Fill bars keep their own list, so a new fill bar type is added there.
  RegisterFillBarComponents();

  // Behaviours belong to animation states, not to game objects, and so have a registry of their
  // own.
  auto& behaviours = engine::StateMachineBehaviourRegistry::Instance();
  behaviours.Add<StateMachineBehaviour_SelectActivatorIndexByAnimator>();
  behaviours.Add<StateMachineBehaviour_SelfDestroy>();
  behaviours.Add<StateMachineBehaviour_DeactivateAnimator>();
}

}  // namespace UniUtilities
