/*
 * Asks the current Game for its first load from an enable, awake or start callback, and does
 * nothing when no Game exists.
 */
#include "game_flow/call_first_load_game.h"

#include "game_flow/game.h"

namespace GameFramework {

namespace {
void CallFirstLoadGame() {
  if (Game* game = Game::Instance()) game->CallFirstLoadGame();
}
}  // namespace

void CallFirstLoadGame_OnFirstEnable::VisitFields(engine::FieldVisitor& v) { v("firstEnable", firstEnable); }

void CallFirstLoadGame_OnFirstEnable::OnEnable() {
  if (!firstEnable) return;
  // Cleared before the call, so an enable during the load cannot call it again.
  firstEnable = false;
  CallFirstLoadGame();
}

void CallFirstLoadGame_OnLastAwake::Awake() { CallFirstLoadGame(); }

void CallFirstLoadGame_OnStart::Start() { CallFirstLoadGame(); }

}  // namespace GameFramework
