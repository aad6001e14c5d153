/*
 * Adds the gates, death volumes and respawn parts to the component registry in one call, which
 * must come before a scene uses them.
 */
#include "snowball/checkpoints/checkpoint_components.h"

#include "platform/core/component_registry.h"
#include "snowball/checkpoints/checkpoint.h"
#include "snowball/checkpoints/death_trigger.h"
#include "snowball/checkpoints/snowball_respawn.h"

namespace Avalanche2 {

namespace {
// Passed for the manager alone; the other components take the default order of Add.
constexpr int kManagerOrder = -500;
}

void RegisterCheckpointComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<CheckpointManager>(kManagerOrder);
  r.Add<Checkpoint>();
  r.Add<Checkpoint_Collider>();
  r.Add<Checkpoint_Cross>();
  r.Add<Checkpoint_Value>();
  r.Add<Checkpoint_SpawnPoint>();
  r.Add<SnowBall_CrossCheckpoint_Collider>();
  r.Add<DeathTrigger>();
  r.Add<DeathTrigger_Trigger>();
  r.Add<Snowball_Respawn>();
  r.Add<Snowball_ReviveOnContinue>();
}

}  // namespace Avalanche2
