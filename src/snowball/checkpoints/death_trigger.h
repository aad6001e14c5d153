// Death volumes: pits under the gaps of a pattern and the space beside the track. A ball that
// falls into one once the game has started is killed without being destroyed: it stops being
// driven and falls. Before the finish line that is a game over (or a respawn when respawning is
// on), after it the level is completed (SnowBall::Kill decides).
#pragma once

#include "platform/core/component.h"
#include "platform/physics/collider.h"

namespace Avalanche2 {

// Marks the root of a death volume.
class DeathTrigger final : public engine::Component {
  SNOWROLL_COMPONENT("DeathTrigger")
};

// On the volume's trigger collider.
class DeathTrigger_Trigger final : public engine::Component {
  SNOWROLL_COMPONENT("DeathTrigger_Trigger")

 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Avalanche2
