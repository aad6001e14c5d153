/*
 * Adds the ball, main-ball, movement, jump-pad and snow-heap components, with their debug helpers,
 * to the engine's ComponentRegistry. SnowBallManager and SnowBall_Body pass an explicit order; the
 * others take the registry's default. The list is kept by hand, one line per concrete type, so
 * registering a base class does not cover the classes derived from it.
 */
#include "snowball/ball/ball_components.h"

#include "platform/core/component_registry.h"
#include "snowball/ball/snow_ball_debug.h"
#include "snowball/ball/main_snow_ball.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_body.h"
#include "snowball/ball/snow_ball_cast_collider.h"
#include "snowball/ball/snow_ball_manager.h"
#include "snowball/ball/snow_ball_movement.h"
#include "snowball/ball/snow_ball_shape.h"
#include "snowball/ball/snow_heap.h"

namespace Avalanche2 {

namespace {
// Lower orders come first, so this places the manager ahead of types registered with a higher
// order.
constexpr int kManagerOrder = -500;
}

void RegisterSnowBallComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<SnowBallManager>(kManagerOrder);
  r.Add<SnowBall>();
  r.Add<SnowBall_Collider>();
  r.Add<SnowBall_ValueFeature_DieWhenLessThanZero>();
  r.Add<SnowBall_IsDestroyedActivator>();
  r.Add<MainSnowBall_ValueFeature_LessThanMainSnowBallValueActivator>();
  r.Add<MainSnowBall_ValueText>();
  r.Add<MainSnowBall_ShapeFeature_VirtualCameraBlend>();
  r.Add<Camera_DeactivateOnMainSnowBallDeath>();
  r.Add<SnowBall_MovementInput>();
  r.Add<SnowBall_Human_Movement>();
  r.Add<SnowBall_Movement>();
  r.Add<SnowBall_UpdateConstraintOnTeleport>();
  // The order is read from the class itself, so the number is kept in one place and other code can
  // refer to the same constant.
  r.Add<SnowBall_Body>(SnowBall_Body::kOrder);
  r.Add<SnowBall_Gravity>();
  r.Add<Gravity_SetGravityTrigger>();
  r.Add<JumpPad>();
  r.Add<JumpPad_JumpTrigger>();
  r.Add<SnowBall_DebugCastCollider>();
  r.Add<SnowBall_Shape>();
  r.Add<SnowBall_ShapeFeature_Bottom>();
  r.Add<SnowBall_ShapeFeature_Top>();
  r.Add<SnowBall_ShapeFeature_Front>();
  r.Add<SnowBall_ShapeFeature_Editor_CenterOffset>();
  r.Add<SnowBall_ShapeFeature_Scale>();
  r.Add<SnowBall_ShapeFeature_SnowTrail>();
  r.Add<SnowBall_ValueFeature_Radius>();
  r.Add<SnowHeap>();
  r.Add<SnowHeap_Shape>();
  r.Add<SnowHeap_ShapeFeature_Center>();
  r.Add<SnowHeap_ShapeFeature_Top>();
  r.Add<SnowHeap_ShapeFeature_Scale>();
  r.Add<SnowHeap_ValueFeature_Radius>();
  r.Add<SnowHeap_RandomRotationOnAwake>();
  r.Add<SnowBall_DebugValueKeys>();
  r.Add<SnowBall_DebugTrace>();
}

}  // namespace Avalanche2
