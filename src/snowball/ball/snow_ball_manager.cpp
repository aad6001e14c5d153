/*
 * Derives ball sizes and jump pad speeds from the tuning fields, without changing any state. Both
 * main formulas first place their input in a range as a share, then use that share to blend
 * between two tuned ends.
 */
#include "snowball/ball/snow_ball_manager.h"

#include <algorithm>

#include "snowball/ball/snow_ball.h"

namespace Avalanche2 {

using engine::Mathf;

float SnowBallManager::ComputeRadiusFromValue(int value) const {
  const float t = Mathf::InverseLerp(static_cast<float>(radius_valueMin), static_cast<float>(radius_valueMax),
                                     static_cast<float>(value));
  // The curve may overshoot, so its result is clamped and the radius stays between the two limits.
  // With the defaults, a curve result of 0.5 gives 0.5 + 3.5 * 0.5 = 2.25, and 1.2 gives 4.
  const float c = radiusProgressionCurve.Evaluate(t);
  return radiusMin + (radiusMax - radiusMin) * Mathf::Clamp01(c);
}

float SnowBallManager::GetRadiusPercent(float radius) const { return Mathf::InverseLerp(radiusMin, radiusMax, radius); }

float SnowBallManager::ComputeJumpPadJumpVelocity(float forwardVelocity) const {
  // Capping first limits both the speed and its multiplier. With the defaults, 12 gives 12 * 3 =
  // 36, 18 gives 18 * 4 = 72, and 30 counts as 24 and gives 24 * 5 = 120.
  const float f = std::min(forwardVelocity, jumpPadVelocity_MaxForwardVelocity);
  const float t = Mathf::InverseLerp(forwardSpeed, jumpPadVelocity_MaxForwardVelocity, f);
  return f * (jumpPadVelocity_ForwardVelocityMultiplier_Begin +
              (jumpPadVelocity_ForwardVelocityMultiplier_End - jumpPadVelocity_ForwardVelocityMultiplier_Begin) * t);
}

void SnowBallManager::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  // A tuning field added to the class reaches visitors only if it is listed here too.
  SNOWROLL_VISIT(v, mainSnowBall, respawnOnDeath, forwardSpeed, leftRightSpeed_WorldUnitByTouchCentimeter,
                 leftRightMaxAmplitude, leftRightVelocityMax, absorptionDelay, absorptionDuration,
                 absorptionPositionEndInRadiusPercent, absorptionPositionCurve, absorptionScaleEnd,
                 absorptionScaleCurve, radiusMin, radiusMax, radius_valueMin, radius_valueMax,
                 radiusProgressionCurve, radiusChangeSmoothTime, radiusChangeReachTargetDistance,
                 bounceOnSnowItemVelocity, bounceOnSnowItemDrag, valueLossOnHitSnowItem_InValuePercent,
                 knockBackSnowItemVelocity, knockBackSnowItemAngleInDegree, ignoreHitSnowItemDelay,
                 jumpPadVelocity_ForwardVelocityMultiplier_Begin, jumpPadVelocity_ForwardVelocityMultiplier_End,
                 jumpPadVelocity_MaxForwardVelocity, jumpPadForwardDrag, levelFinish_ValueLossMaxBySeconds,
                 levelFinish_ValueLossProgressionByTime, levelFinish_Speed)
}

}  // namespace Avalanche2
