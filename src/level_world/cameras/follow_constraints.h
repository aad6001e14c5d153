// Follow constraints: small components that move one transform (`controlledTransform`) after
// another (`targetTransform`), or set its scale, at a chosen moment of the frame.
//
// Each family has a base that holds the rule and a few concrete components that only say when the
// rule runs: in every physics step (`_FixedUpdate`, and `_FixedUpdate2`, a class of its own so a
// scene can tell two constraints on one object apart), after all updates of a frame
// (`_LateUpdate`) or once at start (`_Start`). Position constraints also run when enabled, and
// ForceUpdate runs them at once (the ball's teleport uses it so followers jump with the ball).
// Missing transforms make a constraint do nothing. `editor_updateInEditMode` only matters in an
// editor and is kept for scene files.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace UniCamera {

// When a constraint's rule runs, beyond what its base does itself.
template <class Base>
class RunsEveryPhysicsStep : public Base {
 public:
  void FixedUpdate() override { this->UpdateConstraint(); }
};
template <class Base>
class RunsAfterAllUpdates : public Base {
 public:
  void LateUpdate() override { this->UpdateConstraint(); }
};
template <class Base>
class RunsAtStart : public Base {
 public:
  void Start() override { this->UpdateConstraint(); }
};

// Sets the controlled world position to the target's, axis by axis; a frozen axis keeps its own.
class PositionConstraint_Base : public engine::Component {
 public:
  engine::Ref<engine::Transform> controlledTransform;
  engine::Ref<engine::Transform> targetTransform;
  bool editor_updateInEditMode = true;
  bool freezeX = false;
  bool freezeY = false;
  bool freezeZ = false;
  SNOWROLL_FIELDS(engine::Component, controlledTransform, targetTransform, editor_updateInEditMode, freezeX, freezeY,
                  freezeZ)

  void ForceUpdate() { UpdateConstraint(); }
  void UpdateConstraint();
  void OnEnable() override { UpdateConstraint(); }
};

class PositionConstraint_FixedUpdate final : public RunsEveryPhysicsStep<PositionConstraint_Base> {
  SNOWROLL_COMPONENT("PositionConstraint_FixedUpdate")
};
class PositionConstraint_FixedUpdate2 final : public RunsEveryPhysicsStep<PositionConstraint_Base> {
  SNOWROLL_COMPONENT("PositionConstraint_FixedUpdate2")
};
class PositionConstraint_LateUpdate final : public RunsAfterAllUpdates<PositionConstraint_Base> {
  SNOWROLL_COMPONENT("PositionConstraint_LateUpdate")
};
class PositionConstraint_Start final : public RunsAtStart<PositionConstraint_Base> {
  SNOWROLL_COMPONENT("PositionConstraint_Start")
};

// Moves the controlled local position by a share of the target's local movement since the last
// update (frozen axes excluded), without pulling it onto the target. Enabling resynchronises, so
// movement made while disabled is not replayed.
class PositionConstraint_Partial_Base : public engine::Component {
 public:
  engine::Ref<engine::Transform> controlledTransform;
  engine::Ref<engine::Transform> targetTransform;
  bool editor_updateInEditMode = true;
  bool freezeX = false;
  bool freezeY = false;
  bool freezeZ = false;
  float movementPercent = 1;
  engine::Vector3 lastTargetPosition{0, 0, 0};
  SNOWROLL_FIELDS(engine::Component, controlledTransform, targetTransform, editor_updateInEditMode, freezeX, freezeY,
                  freezeZ, movementPercent, lastTargetPosition)

  // The target's local position (zero without a target).
  engine::Vector3 TargetPosition() const;
  void ForceUpdate() { UpdateConstraint(); }
  void UpdateConstraint();
  void OnEnable() override;
};

class PositionConstraint_Partial_FixedUpdate final : public RunsEveryPhysicsStep<PositionConstraint_Partial_Base> {
  SNOWROLL_COMPONENT("PositionConstraint_Partial_FixedUpdate")
};
class PositionConstraint_Partial_FixedUpdate2 final : public RunsEveryPhysicsStep<PositionConstraint_Partial_Base> {
  SNOWROLL_COMPONENT("PositionConstraint_Partial_FixedUpdate2")
};

// World rotation after the target's, damped by ConstraintUtility::Damp over the frame time; a
// damping of 0 or less snaps.
class RotationConstraint_Base : public engine::Component {
 public:
  engine::Ref<engine::Transform> controlledTransform;
  engine::Ref<engine::Transform> targetTransform;
  bool editor_updateInEditMode = true;
  float damping = 0;
  SNOWROLL_FIELDS(engine::Component, controlledTransform, targetTransform, editor_updateInEditMode, damping)

  void UpdateConstraint();
};

class RotationConstraint_FixedUpdate final : public RunsEveryPhysicsStep<RotationConstraint_Base> {
  SNOWROLL_COMPONENT("RotationConstraint_FixedUpdate")
};
class RotationConstraint_FixedUpdate2 final : public RunsEveryPhysicsStep<RotationConstraint_Base> {
  SNOWROLL_COMPONENT("RotationConstraint_FixedUpdate2")
};
class RotationConstraint_LateUpdate final : public RunsAfterAllUpdates<RotationConstraint_Base> {
  SNOWROLL_COMPONENT("RotationConstraint_LateUpdate")
};

// The same rule on local rotations.
class LocalRotationConstraint_Base : public engine::Component {
 public:
  engine::Ref<engine::Transform> controlledTransform;
  engine::Ref<engine::Transform> targetTransform;
  bool editor_updateInEditMode = true;
  float damping = 0;
  SNOWROLL_FIELDS(engine::Component, controlledTransform, targetTransform, editor_updateInEditMode, damping)

  void UpdateConstraint();
};

class LocalRotationConstraint_FixedUpdate final : public RunsEveryPhysicsStep<LocalRotationConstraint_Base> {
  SNOWROLL_COMPONENT("LocalRotationConstraint_FixedUpdate")
};

// Puts the controlled object on the target's point of `constraintCamera`'s view, at the controlled
// object's own depth in that view.
class ScreenPositionConstraint_Base : public engine::Component {
 public:
  engine::Ref<engine::Transform> controlledTransform;
  engine::Ref<engine::Transform> targetTransform;
  bool editor_updateInEditMode = true;
  engine::Ref<engine::Camera> constraintCamera;
  SNOWROLL_FIELDS(engine::Component, controlledTransform, targetTransform, editor_updateInEditMode, constraintCamera)

  void UpdateConstraint();
};

class ScreenPositionConstraint_LateUpdate final : public RunsAfterAllUpdates<ScreenPositionConstraint_Base> {
  SNOWROLL_COMPONENT("ScreenPositionConstraint_LateUpdate")
};

// Constraints without a target, all after all updates of a frame.

// The controlled local position becomes this component's own object's local position.
class LocalPositionController final : public engine::Component {
  SNOWROLL_COMPONENT("LocalPositionController")

 public:
  engine::Ref<engine::Transform> controlledTransform;
  bool editor_updateInEditMode = true;
  SNOWROLL_FIELDS(engine::Component, controlledTransform, editor_updateInEditMode)

  void LateUpdate() override;
};

// Local scale (scale, scale, scale).
class UniformScale final : public engine::Component {
  SNOWROLL_COMPONENT("UniformScale")

 public:
  engine::Ref<engine::Transform> controlledTransform;
  bool editor_updateInEditMode = true;
  float scale = 1;
  SNOWROLL_FIELDS(engine::Component, controlledTransform, editor_updateInEditMode, scale)

  void LateUpdate() override;
};

// Local scale (planarScale, heightScale, planarScale).
class UniformPlanarAndHeightScale final : public engine::Component {
  SNOWROLL_COMPONENT("UniformPlanarAndHeightScale")

 public:
  engine::Ref<engine::Transform> controlledTransform;
  bool editor_updateInEditMode = true;
  float planarScale = 1;
  float heightScale = 1;
  SNOWROLL_FIELDS(engine::Component, controlledTransform, editor_updateInEditMode, planarScale, heightScale)

  void LateUpdate() override;
};

// Each axis's stretch times the squash of the two others: with X = (x - 1) * intensityScale + 1
// (Y, Z alike), the local scale is (X (2 - Y)(2 - Z), Y (2 - X)(2 - Z), Z (2 - X)(2 - Y)).
class SquashAndStretch final : public engine::Component {
  SNOWROLL_COMPONENT("SquashAndStretch")

 public:
  engine::Ref<engine::Transform> controlledTransform;
  bool editor_updateInEditMode = true;
  float x = 1;
  float y = 1;
  float z = 1;
  float intensityScale = 1;
  SNOWROLL_FIELDS(engine::Component, controlledTransform, editor_updateInEditMode, x, y, z, intensityScale)

  engine::Vector3 ComputeScale() const;
  void LateUpdate() override;
};

}  // namespace UniCamera
