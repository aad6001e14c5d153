/*
 * Adds the runner's component types, along with those for its presentation, the speed counter and
 * the doors, to the engine's shared component registry. One call makes the whole set known, and
 * two entries carry a number that places them in the execution order.
 */
#include "level_world/runner/runner_components.h"

#include "level_world/runner/door_values.h"
#include "level_world/runner/game_mode_scene.h"
#include "level_world/runner/runner.h"
#include "level_world/runner/runner_body.h"
#include "level_world/runner/runner_contacts.h"
#include "level_world/runner/runner_gifts.h"
#include "level_world/runner/runner_presentation.h"
#include "level_world/runner/runner_run.h"
#include "level_world/runner/runner_sounds.h"
#include "level_world/runner/speed_counter.h"
#include "platform/core/component_registry.h"

namespace Dashline2 {

void RegisterRunnerComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<Runner>();
  r.Add<RunnerManager>();
  r.Add<Runner_Collider>();
  r.Add<Runner_Body>();
  // The movement and jump components are given no order here. A jump request survives that,
  // because it is a flag that stays set until Runner_Jump consumes it.
  r.Add<Runner_MovementInput>();
  r.Add<Runner_JumpInput>();
  r.Add<Runner_Movement>();
  r.Add<Runner_Human_MovementController>();
  r.Add<Runner_AutoJump>();
  r.Add<Runner_Jump>();
  r.Add<Runner_VelocityScaleProgressionWithGroundTime>();
  r.Add<Runner_ValueFeature_SpeedScale>();
  r.Add<Runner_CrossDoor_Collider>();
  r.Add<Runner_CrossDoor>();
  r.Add<Runner_ObstacleCollider>();
  // The shared base classes of the obstacle and cast components are left out; the concrete types
  // derived from them are what gets added.
  r.Add<Runner_OnCollideObstacle_Death>();
  r.Add<Runner_KillY>();
  r.Add<Runner_SetValueToZeroOnDeath>();
  r.Add<Runner_RunDistance>();
  r.Add<Runner_ScoreByDistance>();
  r.Add<Runner_SnapToGroundOnStart>();
  r.Add<Runner_ForbidObjectGenerationOnStartPatch>();
  r.Add<Runner_ValueFeature_Gifts>();
  r.Add<SpineAnimator>();
  r.Add<Runner_Character_Animator>();
  r.Add<BodyPart>();
  r.Add<BodyParts>();
  r.Add<Runner_Character>();
  r.Add<Runner_Animation_Death>();
  r.Add<Runner_Camera_Death>();
  r.Add<Runner_Animation_Falling>();
  r.Add<Runner_Animation_Running>();
  r.Add<Runner_SpeedLines_Falling>();
  r.Add<Runner_SpeedLines_Running>();
  r.Add<Runner_GroundTrail>();
  r.Add<SpeedCounter>();
  r.Add<SpeedCounter_Percent>();
  r.Add<SpeedCounter_ControlPercentAccordingToRunnerVelocityScale>();
  r.Add<SpeedCounter_DisplayValue>();
  r.Add<SpeedCounter_ArrowRotation>();
  r.Add<SpeedCounter_ScoreBySpeedReached>();
  // A higher number runs later and a negative one earlier, so this entry and the scene switch at
  // the end depend on their values, not on their place in the list.
  r.Add<UiRotationLayout>(10);  // after the needle's turn in the same frame
  r.Add<Runner_JumpSound>();
  r.Add<Runner_GiftThrownSound>();
  r.Add<Runner_DeathSound>();
  r.Add<Runner_Door_CrossSound>();
  r.Add<Runner_ScreenTapSound>();
  r.Add<DoorManager>();
  r.Add<TerrainObject_ValueFeature_DoorValue>();
  r.Add<GameModeSceneSwitch>(-701);  // before the mode manager, which starts in the mode it sets
}

}  // namespace Dashline2
