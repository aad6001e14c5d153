// The snow trail: the furrow a snowball leaves. What lives in this folder:
//   SnowTrail_SnowMeshTrailUpdater  decides, at every update, whether there is snow under the
//                                   trail, pins the trail just above it and tilts it to the ground
// The ribbon itself is the platform's TrailRenderer (platform/fx/trail_renderer.h) on the same
// object, a child of the ball; the ball's radius sets its width (the ball's snow-trail shape
// feature).
//
// Each update casts one ray towards the ground from one length of the "up" axis above the object,
// over MaxDistanceToSnow + 1, and keeps the nearest surface on RAYCAST_LAYERS: the trail draws
// only when that surface's object is on SNOW_LAYERS, so a plank or a rail on a raycast layer hides
// the snow beneath it. While drawing, the object sits 0.05 above the hit and its up follows the
// ground's normal while its heading stays.
//
// Each trail draws with a material of its own (a copy of the renderer's, owned by the renderer and
// freed with it) whose render queue is the source's plus an offset that steps 0, 1, ..., 70 and
// wraps, so overlapping transparent trails keep a stable order.
#pragma once

#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/fx/trail_renderer.h"
#include "platform/physics/physics.h"

namespace Avalanche2 {

class SnowTrail_SnowMeshTrailUpdater final : public engine::Component {
  SNOWROLL_COMPONENT("SnowTrail_SnowMeshTrailUpdater")

 public:
  enum class EUpdateMode { ONCE_PER_FRAME = 0, ON_FIXED_UPDATE = 1 };
  SNOWROLL_MEMBER_ENUM(EUpdateMode, ONCE_PER_FRAME, ON_FIXED_UPDATE)
  enum class ERaycastMode { WORLD_DOWN_AXIS = 0, LOCAL_DOWN_AXIS = 1, CUSTOM_AXIS = 2 };
  SNOWROLL_MEMBER_ENUM(ERaycastMode, WORLD_DOWN_AXIS, LOCAL_DOWN_AXIS, CUSTOM_AXIS)

  // The highest render-queue offset handed out before the counter wraps to 0.
  static constexpr int kMaxMaterialRenderQueueOffset = 70;
  // How far above the ground hit a drawing trail sits, in world units.
  static constexpr float kHeightAboveGround = 0.05f;

  bool IS_DRAWING = true;
  EUpdateMode UPDATE_MODE = EUpdateMode::ONCE_PER_FRAME;
  ERaycastMode RAYCAST_MODE = ERaycastMode::WORLD_DOWN_AXIS;
  engine::Vector3 RAYCAST_CUSTOM_AXIS{0, -1, 0};
  bool IS_POSITION_BY_RAYCAST = true;
  bool IS_ROTATION_BY_RAYCAST = true;
  bool IS_ROTATE_TOWARDS_MOVEMENT_DIRECTION = false;
  int RAYCAST_LAYERS = 1;  // layer 0 only
  int SNOW_LAYERS = 1;     // layer 0 only
  float MAX_DISTANCE_TO_SNOW = 1.45f;
  SNOWROLL_FIELDS(engine::Component, IS_DRAWING, UPDATE_MODE, RAYCAST_MODE, RAYCAST_CUSTOM_AXIS, IS_POSITION_BY_RAYCAST,
                  IS_ROTATION_BY_RAYCAST, IS_ROTATE_TOWARDS_MOVEMENT_DIRECTION, RAYCAST_LAYERS, SNOW_LAYERS,
                  MAX_DISTANCE_TO_SNOW)

  // Run-time state.
  engine::Ref<engine::TrailRenderer> m_trail;
  engine::Vector3 m_originalLocalPosition{0, 0, 0};
  engine::Vector3 m_lastPosition{0, 0, 0};
  static inline engine::ClassWideValue<int> s_materialRenderQueueOffset{0};

  // True only with a renderer, IS_DRAWING set and the renderer drawing now. Writing sets
  // IS_DRAWING only; the renderer follows at the next update.
  bool IsDrawing() const;
  void SetIsDrawing(bool value) { IS_DRAWING = value; }
  EUpdateMode UpdateMode() const { return UPDATE_MODE; }
  void SetUpdateMode(EUpdateMode value) { UPDATE_MODE = value; }
  ERaycastMode RaycastMode() const { return RAYCAST_MODE; }
  void SetRaycastMode(ERaycastMode value) { RAYCAST_MODE = value; }
  engine::Vector3 RaycastCustomAxis() const { return RAYCAST_CUSTOM_AXIS; }
  void SetRaycastCustomAxis(const engine::Vector3& value) { RAYCAST_CUSTOM_AXIS = value; }
  bool IsPostionByRaycast() const { return IS_POSITION_BY_RAYCAST; }
  void SetIsPostionByRaycast(bool value) { IS_POSITION_BY_RAYCAST = value; }
  bool IsRotationByRaycast() const { return IS_ROTATION_BY_RAYCAST; }
  void SetIsRotationByRaycast(bool value) { IS_ROTATION_BY_RAYCAST = value; }
  bool IsRotateTowardsMovementDirection() const { return IS_ROTATE_TOWARDS_MOVEMENT_DIRECTION; }
  // Turning it on also switches off the renderer's own turning, so only the updater turns.
  void SetIsRotateTowardsMovementDirection(bool value);
  int Snowlayers() const { return SNOW_LAYERS; }
  void SetSnowlayers(int value) { SNOW_LAYERS = value; }
  // MAX_DISTANCE_TO_SNOW times the object's world scale on y; writing sets the raw field.
  float MaxDistanceToSnow() const;
  void SetMaxDistanceToSnow(float value) { MAX_DISTANCE_TO_SNOW = value; }
  // World up, the object's own up, or the negated custom axis, by RAYCAST_MODE.
  engine::Vector3 RaycastUp() const;
  engine::Vector3 RaycastDown() const { return -RaycastUp(); }

  // The nearest surface under the object on RAYCAST_LAYERS, when it is on SNOW_LAYERS.
  bool CastGroundRay(engine::RaycastHit& hit) const;
  // One update: the turn towards the movement, then the drawing switch from the ground test.
  void UpdateTrail();

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  // Puts the object back, then pins and tilts it over the snow; false where nothing may draw.
  bool GroundTest();
};

// Registers the snow trail's components with the component registry.
void RegisterSnowTrailComponents();

}  // namespace Avalanche2
