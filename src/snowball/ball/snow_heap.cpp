/*
 * Turns a heap's value into a radius and that radius into transforms. A value change only sets the
 * target; the physics step then moves the shape's radius smoothly towards it. The shape's radius
 * event in turn drives the centre, top and scale features. Separately, one component gives its
 * transform a random rotation on waking.
 */
#include "snowball/ball/snow_heap.h"

#include <cmath>

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "snowball/ball/snow_ball_manager.h"

namespace Avalanche2 {

void SnowHeap_ShapeFeature_Base::OnEnable() {
  SnowHeap_Shape* shape = Shape();
  if (!shape) return;
  // Applied once before listening, since the event alone would leave the transform stale until the
  // next change.
  OnRadiusChange();
  Listen(shape->onRadiusChange, [this] { OnRadiusChange(); });
  listeningToShapeRadiusChange = true;
}

void SnowHeap_ShapeFeature_Center::OnRadiusChange() {
  if (centerTransform) centerTransform->SetLocalPosition({0, Radius(), 0});
}

void SnowHeap_ShapeFeature_Top::OnRadiusChange() {
  if (topTransform) topTransform->SetLocalPosition({0, 2 * Radius(), 0});
}

void SnowHeap_ShapeFeature_Scale::OnRadiusChange() {
  if (scaleTransform) Apply(*scaleTransform, Radius());
}

void SnowHeap_ValueFeature_Radius::OnValueChange(int /*changeAmount*/) {
  const SnowBallManager* m = SnowBallManager::Instance();
  // At the default 0.5, a value that gives the ball radius 2 gives the heap a target of 1.
  if (m && Value()) radiusTarget = scaleComparedToSnowBall * m->ComputeRadiusFromValue(Value()->Value());
}

void SnowHeap_ValueFeature_Radius::FixedUpdate() {
  const SnowBallManager* m = SnowBallManager::Instance();
  SnowHeap_Shape* shape = snowHeap ? snowHeap->shape.get() : nullptr;
  if (!m || !shape || !listeningToValueChange) return;
  SmoothRadiusTowards(*shape, radiusTarget, currentSmoothDampVelocity, *m, engine::Time::deltaTime());
}

void SnowHeap_RandomRotationOnAwake::Awake() {
  if (!controlledTransform) return;
  // Uniform over all rotations: a unit quaternion from three uniform numbers.
  const float u1 = engine::Random::value(), u2 = engine::Random::value(), u3 = engine::Random::value();
  // The squares of a and b sum to 1, so the quaternion has unit length: u1 = 0.36 gives a = 0.8
  // and b = 0.6.
  const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  const float t2 = 2 * engine::Mathf::PI * u2, t3 = 2 * engine::Mathf::PI * u3;
  controlledTransform->SetLocalRotation(engine::Quaternion(b * std::cos(t3), a * std::sin(t2), a * std::cos(t2),
                                                           b * std::sin(t3)));
}

}  // namespace Avalanche2
