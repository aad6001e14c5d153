// Snow heaps: the big mounds of snow on the track. A heap is a snow item whose visible mound
// follows its value like the ball's radius does, at `scaleComparedToSnowBall` of the ball's size
// for the same value (half by default), with the ball's smoothing and scale rule.
//
// The heap's link to its snow item (`snowItem`) joins SnowHeap with the snow items themselves.
#pragma once

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "snowball/ball/snow_ball_shape.h"
#include "snowball/value_counter/value_counter_features.h"

namespace Avalanche2 {

class SnowHeap_Shape final : public SnowShape_Base {
  SNOWROLL_COMPONENT("SnowHeap_Shape")
};

class SnowHeap final : public engine::Component {
  SNOWROLL_COMPONENT("SnowHeap")

 public:
  engine::Ref<SnowHeap_Shape> shape;
  SNOWROLL_FIELDS(engine::Component, shape)
};

// The base of a heap's shape features: when enabled (with its heap), it reacts once, then at every
// radius change until disabled.
class SnowHeap_ShapeFeature_Base : public engine::Component {
 public:
  engine::Ref<SnowHeap> snowHeap;
  bool listeningToShapeRadiusChange = false;
  SNOWROLL_FIELDS(engine::Component, snowHeap, listeningToShapeRadiusChange)

  virtual void OnRadiusChange() = 0;
  SnowHeap_Shape* Shape() const { return snowHeap ? snowHeap->shape.get() : nullptr; }
  float Radius() const { return Shape() ? Shape()->Radius() : 0.0f; }

  void OnEnable() override;
  void OnDisable() override { listeningToShapeRadiusChange = false; }
};

class SnowHeap_ShapeFeature_Center final : public SnowHeap_ShapeFeature_Base {
  SNOWROLL_COMPONENT("SnowHeap_ShapeFeature_Center")

 public:
  engine::Ref<engine::Transform> centerTransform;
  SNOWROLL_FIELDS(SnowHeap_ShapeFeature_Base, centerTransform)
  void OnRadiusChange() override;  // local position (0, r, 0)
};

class SnowHeap_ShapeFeature_Top final : public SnowHeap_ShapeFeature_Base {
  SNOWROLL_COMPONENT("SnowHeap_ShapeFeature_Top")

 public:
  engine::Ref<engine::Transform> topTransform;
  SNOWROLL_FIELDS(SnowHeap_ShapeFeature_Base, topTransform)
  void OnRadiusChange() override;  // local position (0, 2r, 0)
};

class SnowHeap_ShapeFeature_Scale final : public SnowHeap_ShapeFeature_Base, public ShapeScaleRule {
  SNOWROLL_COMPONENT("SnowHeap_ShapeFeature_Scale")

 public:
  engine::Ref<engine::Transform> scaleTransform;
  SNOWROLL_FIELDS(SnowHeap_ShapeFeature_Base, scaleTransform, scaleAmountByRadiusIncrease, freezeX, freezeY, freezeZ,
                  useBeginRadius, beginRadius, scaleWhenInferiorToBeginRadius)
  void OnRadiusChange() override;
};

// On the heap's counter: the radius target is scaleComparedToSnowBall times the ball's radius for
// the same value; the radius follows it in every physics step.
class SnowHeap_ValueFeature_Radius final : public ValueCounter_ValueFeature_Base {
  SNOWROLL_COMPONENT("SnowHeap_ValueFeature_Radius")

 public:
  engine::Ref<SnowHeap> snowHeap;
  float scaleComparedToSnowBall = 0.5f;
  float radiusTarget = 0;
  float currentSmoothDampVelocity = 0;
  SNOWROLL_FIELDS(ValueCounter_ValueFeature_Base, snowHeap, scaleComparedToSnowBall, radiusTarget,
                  currentSmoothDampVelocity)

  void OnValueChange(int changeAmount) override;
  void FixedUpdate() override;
};

// Turns its transform to a uniformly random rotation at creation, so identical heaps differ.
class SnowHeap_RandomRotationOnAwake final : public engine::Component {
  SNOWROLL_COMPONENT("SnowHeap_RandomRotationOnAwake")

 public:
  engine::Ref<engine::Transform> controlledTransform;
  SNOWROLL_FIELDS(engine::Component, controlledTransform)
  void Awake() override;
};

}  // namespace Avalanche2
