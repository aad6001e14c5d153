/*
 * Calls the registration function of one module after another, so that a single call covers the
 * engine, the shared toolkits, the game and the demo. It keeps no state, passes nothing from one
 * call to the next and ignores any result. The list is written by hand: a new module needs both
 * its include and its call here, and a forgotten call still compiles.
 */
#include "umbrella/all_components.h"

#include "demo/demo_components.h"
#include "demo/showroom_director.h"
#include "economy/shop/shop_components.h"
#include "economy/skins/skins_components.h"
#include "economy/money/money_components.h"
#include "game_flow/continue/continue_components.h"
#include "game_flow/game_flow_components.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component_registry.h"
#include "platform/fx/fx_system.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer_component.h"
#include "level_world/autopilot/autopilot.h"
#include "level_world/cameras/camera_components.h"
#include "level_world/levels/level_spawner.h"
#include "level_world/runner/runner_components.h"
#include "level_world/runner_autopilot/runner_autopilot.h"
#include "level_world/terrain/terrain_components.h"
#include "level_world/trail/snow_trail.h"
#include "platform/ui/ui_components.h"
#include "scene_utilities/scene_utilities_components.h"
#include "platform/vcam/vcam_system.h"
#include "sdk/core/sdk_core_components.h"
#include "sdk/game_side/ads_entry/ads_entry_components.h"
#include "sdk/game_side/sdk_caller/sdk_caller_components.h"
#include "snowball/ball/ball_components.h"
#include "snowball/checkpoints/checkpoint_components.h"
#include "snowball/doors/door_components.h"
#include "snowball/finish/finish_components.h"
#include "snowball/gems/gem_components.h"
#include "snowball/items/item_components.h"
#include "snowball/obstacles/obstacle_components.h"
#include "snowball/snow_loss_fx/snow_loss_fx.h"
#include "snowball/sounds/snowball_sounds.h"
#include "snowball/value_counter/value_counter_components.h"
#include "toolkit/audio/audio_toolkit_components.h"
#include "toolkit/haptics/haptics_components.h"
#include "toolkit/input_mapping/input_mapping_components.h"
#include "toolkit/localisation/localisation_components.h"
#include "toolkit/localisation/skin_texts/localised_skin_text.h"
#include "toolkit/touch/touch_components.h"

namespace snowroll {

// There is no guard against a second run here, so the header's promise about repeated calls rests
// on the functions called: a new one must tolerate being run again. The calls do not follow the
// order of the includes, so compare the two lists by name when adding or removing a module.
void RegisterAllComponents() {
  engine::RegisterCoreComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterFxComponents();
  engine::RegisterUiComponents();
  engine::RegisterAnimComponents();
  engine::RegisterAudioComponents();
  engine::RegisterVcamComponents();
  // The engine's own types come before this point, except for the showroom ones near the end; from
  // here on the modules build on the platform.
  GameFramework::RegisterGameFlowComponents();
  GameFramework::RegisterContinueComponents();
  Brisk::RegisterSdkCoreComponents();
  UniAds::RegisterAdsEntryComponents();
  BriskGameSide::RegisterSdkCallerComponents();
  UniButton::RegisterTouchComponents();
  UniInput::RegisterInputMappingComponents();
  UniHaptics::RegisterHapticsComponents();
  UniAudio::RegisterAudioToolkitComponents();
  UniLocalisation::RegisterLocalisationComponents();
  UniSkin::RegisterSkinComponents();
  UniSkin::RegisterShopComponents();
  // Not a repeat of the localisation call above: this is a separate function, placed after the
  // skin and shop registrations.
  UniLocalisation::RegisterLocalisedSkinTextComponents();
  UniUtilities::RegisterSceneUtilitiesComponents();
  Avalanche2::RegisterValueCounterComponents();
  UniCamera::RegisterCameraComponents();
  Avalanche2::RegisterSnowTrailComponents();
  Avalanche2::RegisterSnowBallComponents();
  Avalanche2::RegisterLevelComponents();
  Avalanche2::RegisterAutopilotComponents();
  Avalanche2::RegisterSnowItemComponents();
  Avalanche2::RegisterObstacleComponents();
  Dashline2::RegisterDoorComponents();
  Dashline2::RegisterTerrainComponents();
  Dashline2::RegisterRunnerComponents();
  Dashline2::RegisterRunnerAutopilotComponents();
  Avalanche2::RegisterLevelFinishComponents();
  Avalanche2::RegisterGemComponents();
  UniMoney::RegisterMoneyComponents();
  Avalanche2::RegisterCheckpointComponents();
  Avalanche2::RegisterSnowLossFxComponents();
  Avalanche2::RegisterSnowBallSoundComponents();
  engine::RegisterShowroomComponents();
  // Unqualified, unlike the calls above, so the name is looked up from the snowroll namespace
  // outward.
  RegisterDemoComponents();
}

}  // namespace snowroll
