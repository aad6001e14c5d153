// ProgressionManager: the scene's tuning of how the run gets harder, the terrain's object density
// rising with the distance run and the runner's speed-up on the ground.
#pragma once

#include "game_flow/singleton.h"
#include "platform/core/curve.h"

namespace Dashline2 {

class ProgressionManager final : public UniSingleton::Singleton<ProgressionManager> {
  SNOWROLL_COMPONENT("ProgressionManager")

 public:
  float terrainAdditionalDensityMin = 1;
  float terrainAdditionalDensityMax = 2;
  float terrainAdditionalDensityMinScore = 100;
  float terrainAdditionalDensityMaxScore = 1000;
  float velocityScaleMin = 0.5f;
  float velocityScaleMax = 2;
  float velocityScaleMinToMaxOnGroundDuration = 60;
  float velocityScaleDecreaseInAirInPercentOfIncreaseRateOnGround = 0.25f;
  engine::AnimationCurve velocityScaleProgressionCurve;  // not read
  float debug_velocityScale = 0;
  float debug_terrainAdditionalDensity = 0;

  // The distance run so far in this play-through (run-time, not scene data). Whatever runs writes
  // it every physics step: the runner's distance counter, the terrain scene's flying camera.
  float runDistance = 0;

  SNOWROLL_FIELDS(engine::Component, terrainAdditionalDensityMin, terrainAdditionalDensityMax,
                  terrainAdditionalDensityMinScore, terrainAdditionalDensityMaxScore, velocityScaleMin,
                  velocityScaleMax, velocityScaleMinToMaxOnGroundDuration,
                  velocityScaleDecreaseInAirInPercentOfIncreaseRateOnGround, velocityScaleProgressionCurve,
                  debug_velocityScale, debug_terrainAdditionalDensity)

  // lerp(min, max, inverse-lerp(minScore, maxScore, runDistance)), both clamped; also stored in
  // debug_terrainAdditionalDensity.
  float CurrentTerrainAdditionalDensity();
  // The same formula at a given distance (no side effect).
  float TerrainAdditionalDensityAt(float distance) const;
};

}  // namespace Dashline2
