/*
 * Enters the game flow's component types in one registry, some with a number that sets their place
 * in the wake order, and two animation-state types in another. Lower numbers wake first, whatever
 * the order of the lines here. The test scenes call the function again for each scene they set up,
 * so it runs many times in one process.
 */
#include "game_flow/game_flow_components.h"

#include "game_flow/activator.h"
#include "game_flow/animator_activation.h"
#include "game_flow/call_first_load_game.h"
#include "game_flow/debug_manager.h"
#include "game_flow/game.h"
#include "game_flow/game_mode.h"
#include "game_flow/game_screen_button.h"
#include "game_flow/game_state_activators.h"
#include "game_flow/level_manager.h"
#include "game_flow/level_texts.h"
#include "game_flow/menu_button.h"
#include "game_flow/named_activation.h"
#include "game_flow/options_toggles.h"
#include "game_flow/score_manager.h"
#include "game_flow/uni_time.h"
#include "platform/anim/state_machine_behaviour.h"
#include "platform/core/component_registry.h"

namespace GameFramework {

void RegisterGameFlowComponents() {
  using namespace UniActivation;
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Add<Game>(-1000);
  registry.Add<UniTime>(-900);
  // Needs no place in the order: the button looks the hub up at each press and release, not when
  // it wakes.
  registry.Add<GameScreenButton>();
  registry.Add<CallFirstLoadGame_OnFirstEnable>(1000);
  registry.Add<CallFirstLoadGame_OnLastAwake>(1000);
  registry.Add<CallFirstLoadGame_OnStart>(1000);

  registry.Add<DebugManager>(-700);
  // Has to wake before SelectModeRadioButton, which reads the current mode once, as it wakes, and
  // leaves its toggle alone when there is no manager yet. ActiveOnGameMode would recover from a
  // late manager, because it also listens for the announcement the manager makes on waking.
  registry.Add<GameModeManager>(-700);
  registry.Add<NamedActivationsManager>(-700);
  registry.Add<NamedActivationsRegister>(-700);
  // Wakes after LevelManager although it is listed first: -650 is lower than -600.
  registry.Add<ScoreManager>(-600);
  // Before anything that reads the level at creation (the level spawner's pattern choice).
  registry.Add<LevelManager>(-650);
  registry.Add<ScoreManager_GameMode>(-600);

  registry.Add<ActivationControllerHub>(-500);
  registry.Add<ActivationController_Animator>(-500);
  registry.Add<ActivationController_Animator_PlayAndReverse>(-500);
  registry.Add<ActivationController_Animator_ControlEnable>(-500);
  registry.Add<ActivationController_Animator_Slave>(-500);
  registry.Add<ActivationController_Activator_Link>(-500);
  registry.Add<Activator>(-400);
  registry.Add<Activator_Slave>(-400);
  registry.Add<ActivateAnimatorOnEnable>();
  registry.Add<NamedActivation>();
  registry.Add<NamedActivation_Activator>();
  registry.Add<NamedActivation_BinaryActivator>();
  registry.Add<ActivatorController_GameState>();
  registry.Add<ActivatorController_GamePlay>();
  registry.Add<ActivatorController_GameStarted>();
  registry.Add<ActivatorController_Interlude>();
  registry.Add<ActivatorController_LevelCompleted>();
  registry.Add<ActivatorController_LevelCompletedSuccess>();
  registry.Add<ToggleButton_ControlActivator>();

  registry.Add<RestartButton>();
  registry.Add<OptionsMenu>();
  registry.Add<OpenOptionsMenu>();
  registry.Add<HideWhileOptionsMenuOpen>();
  registry.Add<ApplicationQuitOnBackButton>();
  registry.Add<SelectLanguageRadioButton>();
  registry.Add<ActiveOnGameMode>();
  registry.Add<SelectModeRadioButton>();
  registry.Add<AdaptFontToToggleState>();
  registry.Add<RestartOnGameModeChange>();
  registry.Add<TransmitClickToGameScreenButtonWhenClickAgain>();
  registry.Add<DebugActivator>();
  registry.Add<Debug_ActivateOnlyInDebug>();
  registry.Add<Debug_PlayTime>();
  registry.Add<ScoreCounter>();
  registry.Add<BestScoreCounter>();
  registry.Add<ActivateOnlyWhenHaveABestScore>();
  registry.Add<LevelIndicator>();
  registry.Add<LevelIndicator_RichText>();
  registry.Add<LevelCompletedText>();
  registry.Add<LevelCompletedText_RichText>();
  registry.Add<LevelActivator>();
  registry.Add<LevelingActivator>();
  registry.Add<Setup_LevelManager>();
  registry.Add<Editor_LevelManager>();

  // These belong to states of an animator rather than to game objects, so they go into a separate
  // registry and take no wake number.
  auto& behaviours = engine::StateMachineBehaviourRegistry::Instance();
  behaviours.Add<ActivationController_Animator_DeactivateAnimationEnd>();
  behaviours.Add<DeactivateAnimatorOnStateEnter>();
}

}  // namespace GameFramework
