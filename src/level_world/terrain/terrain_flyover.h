// TerrainFlyover: flies its object along the strip at a steady speed (by default the runner's top
// speed), a fixed height above the ground, and reports the distance flown as the run distance, so
// the terrain scene shows the recycling and the rising density without a runner.
#pragma once

#include "platform/core/component.h"

namespace Dashline2 {

class TerrainFlyover final : public engine::Component {
  SNOWROLL_COMPONENT("TerrainFlyover")

 public:
  float speed = 12;  // the runner's movementSpeed 6 at its top velocity scale 2
  float heightAboveGround = 7;
  float heightSmoothTime = 0.6f;
  SNOWROLL_FIELDS(engine::Component, speed, heightAboveGround, heightSmoothTime)

  void Start() override;
  void Update() override;

 private:
  float startZ_ = 0;
  float verticalVelocity_ = 0;
};

}  // namespace Dashline2
