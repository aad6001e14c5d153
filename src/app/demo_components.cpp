/*
 * Ends a run through a callback that OnGameStart schedules playDuration seconds ahead;
 * completeLevel picks which ending the game is given.
 */
#include "app/demo_components.h"

#include "platform/core/component_registry.h"

namespace snowroll {

void TimedRunEnd::OnGameStart() {
  Invoke("EndRun", playDuration, [this] {
    GameFramework::Game* game = Game();
    // Checked when the delay is over, not when it starts, so a run that has left play by then is
    // not ended again.
    if (!game || !game->IsGamePlay()) return;
    if (completeLevel) {
      game->LevelCompleted(true);
    } else {
      game->GameOver();
    }
  });
}

void TimedRunEnd::VisitFields(engine::FieldVisitor& v) {
  v("playDuration", playDuration);
  v("completeLevel", completeLevel);
}

void RegisterDemoComponents() { engine::ComponentRegistry::Instance().Add<TimedRunEnd>(); }

}  // namespace snowroll
