// Value features: small components that show a counter's value. Each reacts once with a change
// of 0 when enabled (showing the current state without animating), then to every change until
// disabled; one whose counter (or its value part) is missing stays inert.
//
// The text and colour targets may be an interface element (Text, Image) or a world renderer
// (TextLabel, SpriteRenderer, MeshRenderer), since numbers stand on objects in the world; a scene
// names the component: {"ref": 4, "component": "TextLabel"}.
#pragma once

#include "platform/core/component.h"
#include "platform/core/curve.h"
#include "snowball/value_counter/value_counter.h"

namespace Avalanche2 {

class ValueCounter_ValueFeature_Base : public engine::Component {
 public:
  engine::Ref<ValueCounter> valueCounter;
  bool listeningToValueChange = false;

  virtual void OnValueChange(int changeAmount) = 0;
  // The served counter's value part, or null.
  ValueCounter_Value* Value() const;
  void StartToListenToShapeValueChange();
  void StopToListenToShapeValueChange();

  void OnEnable() override;
  void OnDisable() override;
  SNOWROLL_FIELDS(engine::Component, valueCounter, listeningToValueChange)

 private:
  engine::Subscription subscription_;
};

// A rise fires "Bump", a fall "Decrease", no change nothing.
class ValueCounter_ValueFeature_BumpAnimation final : public ValueCounter_ValueFeature_Base {
  SNOWROLL_COMPONENT("ValueCounter_ValueFeature_BumpAnimation")
 public:
  void OnValueChange(int changeAmount) override;
};

// Grey when disabled, else the negative colour below zero, else the positive colour.
class ValueCounter_ValueFeature_Color final : public ValueCounter_ValueFeature_Base {
  SNOWROLL_COMPONENT("ValueCounter_ValueFeature_Color")
 public:
  engine::Ref<engine::Component> image;
  void OnValueChange(int changeAmount) override;
  SNOWROLL_FIELDS(ValueCounter_ValueFeature_Base, image)
};

// Scales `scaleTransform` from scaleMin to scaleMax as |value| goes from valueMin to valueMax,
// along the progression curve.
class ValueCounter_ValueFeature_Scale final : public ValueCounter_ValueFeature_Base {
  SNOWROLL_COMPONENT("ValueCounter_ValueFeature_Scale")
 public:
  float scaleMin = 1;
  float scaleMax = 2;
  int valueMin = 1;
  int valueMax = 1000;
  engine::AnimationCurve scaleProgressionCurve;
  engine::Ref<engine::Transform> scaleTransform;

  float ComputeScaleFromValue(int value) const;
  void OnValueChange(int changeAmount) override;
  SNOWROLL_FIELDS(ValueCounter_ValueFeature_Base, scaleMin, scaleMax, valueMin, valueMax, scaleProgressionCurve,
                  scaleTransform)
};

// The value as a plain decimal integer ("-42", "1500").
class ValueCounter_ValueFeature_Text final : public ValueCounter_ValueFeature_Base {
  SNOWROLL_COMPONENT("ValueCounter_ValueFeature_Text")
 public:
  engine::Ref<engine::Component> text;
  void OnValueChange(int changeAmount) override;
  SNOWROLL_FIELDS(ValueCounter_ValueFeature_Base, text)
};

// Fires the "CutOff" trigger when the counter's state becomes CutOff.
class ValueCounter_Animation_CutOff final : public engine::Component {
  SNOWROLL_COMPONENT("ValueCounter_Animation_CutOff")
 public:
  engine::Ref<ValueCounter> valueCounter;
  void Awake() override;
  SNOWROLL_FIELDS(engine::Component, valueCounter)

 private:
  engine::Subscription subscription_;
};

}  // namespace Avalanche2
