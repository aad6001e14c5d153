/*
 * Adds the haptics component types to the engine's registry, in one function to be called before
 * any of them is created.
 */
#include "toolkit/haptics/haptics_components.h"

#include "platform/core/component_registry.h"
#include "toolkit/haptics/haptic_feedback.h"
#include "toolkit/haptics/haptic_triggers.h"

namespace UniHaptics {

// A component type added to this folder needs a line of its own here. Only the manager passes an
// explicit order.
void RegisterHapticsComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<HapticFeedbackManager>(-500);  // in place before anything that triggers feedback wakes
  r.Add<ButtonHapticFeedback>();
  r.Add<ToggleButtonHapticFeedback>();
  r.Add<AnimationEventHapticFeedback>();
  r.Add<CollisionHapticFeedback>();
  r.Add<HapticPlayTime>();
  r.Add<HapticFeedbackOnLoadGame>();
  r.Add<HapticFeedbackOnLoadGameEnd>();
  r.Add<HapticFeedbackOnGameStart>();
  r.Add<HapticFeedbackOnGameOver>();
  r.Add<HapticFeedbackOnLevelCompleted>();
  r.Add<ToggleEnableHapticFeedbackButton>();
  r.Add<DestroyWhenHapticNotSupported>();
}

}  // namespace UniHaptics
