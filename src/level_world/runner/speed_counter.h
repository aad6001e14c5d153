// The speedometer on the runner's screen: a percent that follows the runner's speed scale within
// the progression's range, a number from 1 to 999 ("007" for 7) and a needle from -135 to 135
// degrees. It can also feed the score (the highest speed shown), in scenes that score by speed.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"

namespace Dashline2 {

class SpeedCounter_Percent;
class SpeedCounter_DisplayValue;

class SpeedCounter final : public engine::Component {
  SNOWROLL_COMPONENT("SpeedCounter")

 public:
  engine::Ref<SpeedCounter_Percent> percent;
  engine::Ref<SpeedCounter_DisplayValue> displayValue;
  // The percent part's value, 0 without one.
  float Percent() const;
  SNOWROLL_FIELDS(engine::Component, percent, displayValue)
};

class SpeedCounter_Percent final : public engine::Component {
  SNOWROLL_COMPONENT("SpeedCounter_Percent")

 public:
  float percent = 0;
  SNOWROLL_FIELDS(engine::Component, percent)
};

class SpeedCounter_ControlPercentAccordingToRunnerVelocityScale final : public engine::Component {
  SNOWROLL_COMPONENT("SpeedCounter_ControlPercentAccordingToRunnerVelocityScale")

 public:
  engine::Ref<SpeedCounter> speedCounter;
  float percentMin = 0.25f;
  float percentMax = 1;
  float smoothTime = 0.25f;
  float currentVelocity = 0;

  // lerp(percentMin, percentMax, inverse-lerp(scaleMin, scaleMax, velocityScale) clamped).
  float TargetPercent(float velocityScale, float scaleMin, float scaleMax) const;
  void Start() override;
  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, speedCounter, percentMin, percentMax, smoothTime, currentVelocity)
};

class SpeedCounter_DisplayValue final : public engine::Component {
  SNOWROLL_COMPONENT("SpeedCounter_DisplayValue")

 public:
  engine::Ref<SpeedCounter> speedCounter;
  engine::Ref<engine::ui::Text> text;
  int minDisplayValue = 1;
  int maxDisplayValue = 999;
  int displayValue = 0;

  // lerp(min, max, percent) rounded, halves to even.
  int DisplayValueFor(float percent) const;
  // At least three digits, zero-padded: 7 -> "007", 1000 -> "1000".
  static std::string Format(int value);
  void LateUpdate() override;
  SNOWROLL_FIELDS(engine::Component, speedCounter, text, minDisplayValue, maxDisplayValue, displayValue)
};

class SpeedCounter_ArrowRotation final : public engine::Component {
  SNOWROLL_COMPONENT("SpeedCounter_ArrowRotation")

 public:
  engine::Ref<SpeedCounter> speedCounter;
  engine::Ref<engine::Transform> controlledTransformed;
  float minAngle = -135;
  float maxAngle = 135;

  float AngleFor(float percent) const;
  void LateUpdate() override;
  SNOWROLL_FIELDS(engine::Component, speedCounter, controlledTransformed, minAngle, maxAngle)
};

// The interface draws no rotations, so the needle is drawn as a row of dots: this lays its
// object's children out along a line from the object's origin, turned by the object's own local
// rotation about z (0 points up, positive turns anticlockwise; mirrorX turns it the other way).
class UiRotationLayout final : public engine::Component {
  SNOWROLL_COMPONENT("UiRotationLayout")

 public:
  float startOffset = 0;  // canvas units from the origin to the first child
  float spacing = 10;     // canvas units between two children
  bool mirrorX = false;

  // Where child `index` stands for an angle (degrees about z), in canvas units.
  engine::Vector2 PlaceOf(int index, float angleDegrees) const;
  void LateUpdate() override;
  SNOWROLL_FIELDS(engine::Component, startOffset, spacing, mirrorX)
};

class SpeedCounter_ScoreBySpeedReached final : public engine::Component {
  SNOWROLL_COMPONENT("SpeedCounter_ScoreBySpeedReached")

 public:
  engine::Ref<SpeedCounter> speedCounter;
  int CurrentScore() const;
  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, speedCounter)
};

}  // namespace Dashline2
