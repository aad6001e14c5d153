// Components that only the demonstration scenes use: stand-ins for gameplay that ends a run.
#pragma once

#include "game_flow/game_behaviour.h"

namespace snowroll {

// Ends each run after a fixed time of play: as a game over, or as a completed level.
class TimedRunEnd final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("TimedRunEnd")

 public:
  float playDuration = 2.0f;
  bool completeLevel = false;

  void OnGameStart() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

void RegisterDemoComponents();

}  // namespace snowroll
