/*
 * Turns a ball's value into a radius and the radius into what the player sees. A value change only
 * writes radiusTarget; each FixedUpdate then damps the shape's radius towards it, and SetRadius
 * raises the event that the shape features answer by moving markers, scaling the mesh or widening
 * the trail. The SnowBall's shape is the state they share, so a feature without a ball or shape
 * does nothing.
 */
#include "snowball/ball/snow_ball_shape.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/render/material.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_manager.h"

namespace Avalanche2 {

using engine::Vector3;

void SnowShape_Base::SetRadius(float value) {
  // The exact comparison is what ends the stream of events: once the damping has snapped onto its
  // target, each later step writes the same float and stops here.
  if (value == radius) return;
  // Stored before the event goes out, because listeners read the new radius back through Radius().
  radius = value;
  OnRadiusChange();
}

Vector3 SnowShape_Base::Center() const {
  return centerTransform ? centerTransform->position() : transform()->position();
}

void SmoothRadiusTowards(SnowShape_Base& shape, float target, float& velocity, const SnowBallManager& manager,
                         float deltaTime) {
  float next = engine::Mathf::SmoothDamp(shape.Radius(), target, velocity, manager.radiusChangeSmoothTime,
                                         engine::Mathf::Infinity, deltaTime);
  // Damping closes in on the target by ever smaller amounts, so without this snap listeners would
  // keep being called for changes too small to see.
  if (std::fabs(next - target) < manager.radiusChangeReachTargetDistance) next = target;
  shape.SetRadius(next);
}

float ShapeScaleRule::ScaleFor(float r) const {
  if (!useBeginRadius || beginRadius <= 0) return r * scaleAmountByRadiusIncrease;
  // The growth term is 0 at r == beginRadius, so the scale has no jump there. With beginRadius 1,
  // a base of 0.8 and an amount of 2, radius 2 gives 0.8 + (2 - 1) * 2 = 2.8.
  float s = scaleWhenInferiorToBeginRadius;
  if (r > beginRadius) s += (r / beginRadius - 1) * scaleAmountByRadiusIncrease;
  return s;
}

void ShapeScaleRule::Apply(engine::Transform& t, float r) const {
  const float s = ScaleFor(r);
  const Vector3 own = t.localScale();
  t.SetLocalScale({freezeX ? own.x : s, freezeY ? own.y : s, freezeZ ? own.z : s});
}

SnowBall_Shape* SnowBall_ShapeFeature_Base::Shape() const { return snowBall ? snowBall->shape.get() : nullptr; }

float SnowBall_ShapeFeature_Base::Radius() const {
  const SnowBall_Shape* shape = Shape();
  return shape ? shape->Radius() : 0.0f;
}

void SnowBall_ShapeFeature_Base::OnEnable() {
  SnowBall_Shape* shape = Shape();
  // Without a shape nothing is subscribed and the flag stays false; the lookup is made again only
  // at the next enable.
  if (!shape) return;
  // Reacts before subscribing, which also catches up on radius changes missed while disabled.
  OnRadiusChange();
  Listen(shape->onRadiusChange, [this] { OnRadiusChange(); });
  listeningToShapeRadiusChange = true;
}

void SnowBall_ShapeFeature_Base::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, snowBall, listeningToShapeRadiusChange)
}

void SnowBall_ShapeFeature_Bottom::OnRadiusChange() {
  if (bottomTransform) bottomTransform->SetLocalPosition({0, -Radius(), 0});
}

void SnowBall_ShapeFeature_Top::OnRadiusChange() {
  if (topTransform) topTransform->SetLocalPosition({0, Radius(), 0});
}

void SnowBall_ShapeFeature_Front::OnRadiusChange() {
  if (frontTransform) frontTransform->SetLocalPosition({0, 0, Radius()});
}

void SnowBall_ShapeFeature_Scale::OnRadiusChange() {
  if (scaleTransform) Apply(*scaleTransform, Radius());
}

float SnowBall_ShapeFeature_SnowTrail::ComputeWidth(float r, int value) const {
  const SnowBallManager* m = SnowBallManager::Instance();
  if (!m || value <= 0) return 0;
  const float p = m->GetRadiusPercent(r);
  const float narrow = m->radiusMin * scaleAmountForRadiusMin;
  // Linear in the radius percent: with radii 0.5 to 4 and factors 0.8 and 1.1, radius 2.25 is 50
  // percent, so 0.4 + (4.4 - 0.4) * 0.5 = 2.4.
  return narrow + (m->radiusMax * scaleAmountForRadiusOne - narrow) * p;
}

void SnowBall_ShapeFeature_SnowTrail::OnRadiusChange() {
  if (!meshTrailRenderer) return;
  // Needs snowBall to be set, which holds when OnEnable or the event leads here, since the shape
  // was found through it. The value is read at this moment, so it must be current before the
  // radius changes.
  const float w = ComputeWidth(Radius(), snowBall->Value());
  engine::Transform* t = meshTrailRenderer->transform();
  t->SetLocalScale({w, w, t->localScale().z});
  // The renderer's own material (the trail updater gives each trail one); none, nothing to set.
  if (meshTrailRenderer->sharedMaterial()) meshTrailRenderer->material()->SetFloat("_Offset", w * shaderOffsetFactor);
}

void SnowBall_ValueFeature_Radius::OnValueChange(int /*changeAmount*/) {
  const SnowBallManager* m = SnowBallManager::Instance();
  // Without a manager or counter the earlier target stays in force.
  if (m && Value()) radiusTarget = m->ComputeRadiusFromValue(Value()->Value());
}

void SnowBall_ValueFeature_Radius::FixedUpdate() {
  const SnowBallManager* m = SnowBallManager::Instance();
  SnowBall_Shape* shape = snowBall ? snowBall->shape.get() : nullptr;
  // radiusTarget starts at 0, so a feature that is not listening must not pull the shape towards
  // it.
  if (!m || !shape || !listeningToValueChange) return;
  // The velocity lives in a member because the damping needs its own result from the step before.
  SmoothRadiusTowards(*shape, radiusTarget, currentSmoothDampVelocity, *m, engine::Time::deltaTime());
}

void SnowBall_ValueFeature_Radius::VisitFields(engine::FieldVisitor& v) {
  ValueCounter_ValueFeature_Base::VisitFields(v);
  SNOWROLL_VISIT(v, snowBall, radiusTarget, currentSmoothDampVelocity)
}

}  // namespace Avalanche2
