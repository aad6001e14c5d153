// SnowBallManager: the scene's one snowball manager. It names the main (player's) ball and holds
// every tuning number of the snowball game; the formulas that turn a value into a radius, a
// radius into a 0..1 share of the size range and a forward speed into a jump pad's launch speed.
#pragma once

#include "game_flow/singleton.h"
#include "platform/core/curve.h"

namespace Avalanche2 {

class SnowBall;

class SnowBallManager final : public UniSingleton::Singleton<SnowBallManager> {
  SNOWROLL_COMPONENT("SnowBallManager")

 public:
  engine::Ref<SnowBall> mainSnowBall;
  bool respawnOnDeath = false;
  float forwardSpeed = 12;
  float leftRightSpeed_WorldUnitByTouchCentimeter = 0.5f;
  float leftRightMaxAmplitude = 5;
  float leftRightVelocityMax = 100;
  float absorptionDelay = 0.2f;
  float absorptionDuration = 0.2f;
  float absorptionPositionEndInRadiusPercent = 0;
  engine::AnimationCurve absorptionPositionCurve;
  float absorptionScaleEnd = 0;
  engine::AnimationCurve absorptionScaleCurve;
  float radiusMin = 0.5f;
  float radiusMax = 4;
  int radius_valueMin = 1;
  int radius_valueMax = 1000;
  engine::AnimationCurve radiusProgressionCurve;
  float radiusChangeSmoothTime = 0.1f;
  float radiusChangeReachTargetDistance = 0.01f;
  float bounceOnSnowItemVelocity = 12;
  float bounceOnSnowItemDrag = 8;
  float valueLossOnHitSnowItem_InValuePercent = 0.1f;
  float knockBackSnowItemVelocity = 12;
  float knockBackSnowItemAngleInDegree = 45;
  float ignoreHitSnowItemDelay = 0.1f;
  float jumpPadVelocity_ForwardVelocityMultiplier_Begin = 3;
  float jumpPadVelocity_ForwardVelocityMultiplier_End = 5;
  float jumpPadVelocity_MaxForwardVelocity = 24;
  float jumpPadForwardDrag = 6;
  float levelFinish_ValueLossMaxBySeconds = 1000;
  engine::AnimationCurve levelFinish_ValueLossProgressionByTime;
  float levelFinish_Speed = 30;

  // radiusMin + (radiusMax - radiusMin) * clamp01(curve(InverseLerp(radius_valueMin, radius_valueMax, value))).
  float ComputeRadiusFromValue(int value) const;
  // InverseLerp(radiusMin, radiusMax, radius): 0 at the smallest ball, 1 at the largest.
  float GetRadiusPercent(float radius) const;
  // f * (begin + (end - begin) * InverseLerp(forwardSpeed, max, f)) with f = min(forwardVelocity, max).
  float ComputeJumpPadJumpVelocity(float forwardVelocity) const;

  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace Avalanche2
