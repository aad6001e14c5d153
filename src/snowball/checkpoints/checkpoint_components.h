// Checkpoints, death volumes and the ball's respawn. What lives in this folder:
//   checkpoint.h        the gates, the manager of the last one crossed, the ball's gate detector
//   death_trigger.h     the volumes that kill the ball (pits, beside the track)
//   snowball_respawn.h  putting the ball back (a kill while respawning is on, a continue)
//
// Events in the game's log: "checkpointCrossed" (checkpoint, z, value) on each new crossing or new
// value, "respawn" (x, y, z, value, checkpoint) where and with what the ball came back.
#pragma once

namespace Avalanche2 {

// Registers every component of this folder. The manager wakes before the gates and the ball.
void RegisterCheckpointComponents();

}  // namespace Avalanche2
