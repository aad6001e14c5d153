/*
 * Works out a position, rotation or scale and writes it to the controlled transform. The
 * constraints with a target do this in UpdateConstraint, reading both transforms afresh on each
 * run; the classes without one write in LateUpdate. Only the partial position constraint keeps a
 * value from one run to the next, the target's last local position, so it alone depends on having
 * been synchronised first.
 */
#include "level_world/cameras/follow_constraints.h"

#include "level_world/cameras/constraint_utility.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace UniCamera {

using engine::Quaternion;
using engine::Vector3;

void PositionConstraint_Base::UpdateConstraint() {
  if (!controlledTransform || !targetTransform) return;
  const Vector3 own = controlledTransform->position();
  const Vector3 target = targetTransform->position();
  controlledTransform->SetPosition({freezeX ? own.x : target.x, freezeY ? own.y : target.y, freezeZ ? own.z : target.z});
}

Vector3 PositionConstraint_Partial_Base::TargetPosition() const {
  return targetTransform ? targetTransform->localPosition() : Vector3(0);
}

// The baseline is taken before the update, so the update sees no movement and enabling leaves the
// controlled object where it stands.
void PositionConstraint_Partial_Base::OnEnable() {
  lastTargetPosition = TargetPosition();
  UpdateConstraint();
}

void PositionConstraint_Partial_Base::UpdateConstraint() {
  if (!controlledTransform || !targetTransform) return;
  // With movementPercent 0.5, a target that went from x = 2 to x = 6 moves the controlled object
  // by 2 from wherever it was.
  Vector3 d = TargetPosition() - lastTargetPosition;
  if (freezeX) d.x = 0;
  if (freezeY) d.y = 0;
  if (freezeZ) d.z = 0;
  controlledTransform->SetLocalPosition(controlledTransform->localPosition() + d * movementPercent);
  // The whole position is stored, frozen axes included, so movement along a frozen axis is dropped
  // and does not arrive as a jump once the axis is freed.
  lastTargetPosition = TargetPosition();
}

void RotationConstraint_Base::UpdateConstraint() {
  if (!controlledTransform || !targetTransform) return;
  const Quaternion target = targetTransform->rotation();
  // After this snap the damped step below starts with no offset left, so it keeps the rotation on
  // the target.
  if (damping <= 0) controlledTransform->SetRotation(target);
  controlledTransform->SetRotation(
      ConstraintUtility::Damp(controlledTransform->rotation(), target, damping, engine::Time::deltaTime()));
}

void LocalRotationConstraint_Base::UpdateConstraint() {
  if (!controlledTransform || !targetTransform) return;
  const Quaternion target = targetTransform->localRotation();
  if (damping <= 0) controlledTransform->SetLocalRotation(target);
  controlledTransform->SetLocalRotation(
      ConstraintUtility::Damp(controlledTransform->localRotation(), target, damping, engine::Time::deltaTime()));
}

void ScreenPositionConstraint_Base::UpdateConstraint() {
  if (!controlledTransform || !targetTransform || !constraintCamera) return;
  const Vector3 own = constraintCamera->WorldToViewportPoint(controlledTransform->position());
  const Vector3 target = constraintCamera->WorldToViewportPoint(targetTransform->position());
  controlledTransform->SetPosition(constraintCamera->ViewportToWorldPoint(Vector3(target.x, target.y, own.z)));
}

void LocalPositionController::LateUpdate() {
  if (controlledTransform) controlledTransform->SetLocalPosition(transform()->localPosition());
}

void UniformScale::LateUpdate() {
  if (controlledTransform) controlledTransform->SetLocalScale(Vector3(scale));
}

void UniformPlanarAndHeightScale::LateUpdate() {
  if (controlledTransform) controlledTransform->SetLocalScale(Vector3(planarScale, heightScale, planarScale));
}

// An intensityScale of 0 gives (1, 1, 1) whatever the inputs. With x = z = 1, y = 1.2 and
// intensityScale 0.5, Y is 1.1 and the scale is (0.9, 1.1, 0.9).
Vector3 SquashAndStretch::ComputeScale() const {
  const float X = (x - 1) * intensityScale + 1;
  const float Y = (y - 1) * intensityScale + 1;
  const float Z = (z - 1) * intensityScale + 1;
  return {X * (2 - Y) * (2 - Z), Y * (2 - X) * (2 - Z), Z * (2 - X) * (2 - Y)};
}

void SquashAndStretch::LateUpdate() {
  if (controlledTransform) controlledTransform->SetLocalScale(ComputeScale());
}

}  // namespace UniCamera
