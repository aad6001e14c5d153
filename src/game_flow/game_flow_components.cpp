#include "game_flow/game_flow_components.h"

#include "game_flow/call_first_load_game.h"
#include "game_flow/game.h"
#include "game_flow/game_screen_button.h"
#include "game_flow/uni_time.h"
#include "platform/core/component_registry.h"

namespace GameFramework {

void RegisterGameFlowComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Add<Game>(-1000);
  registry.Add<UniTime>(-900);
  registry.Add<GameScreenButton>();
  registry.Add<CallFirstLoadGame_OnFirstEnable>(1000);
  registry.Add<CallFirstLoadGame_OnLastAwake>(1000);
  registry.Add<CallFirstLoadGame_OnStart>(1000);
}

}  // namespace GameFramework
