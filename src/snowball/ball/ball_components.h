// The snowball: the player's actor and everything that makes it roll, steer, grow and die. What
// lives in this folder:
//   snow_ball.h               SnowBall (life and death), its collider marker, the death rule on
//                             its value, the destroyed-look activator
//   snow_ball_manager.h       SnowBallManager: the main ball and every tuning number
//   main_snow_ball.h          bindings to the main ball (value comparison, camera blend, camera
//                             follow switched off at death)
//   snow_ball_movement.h      steering from the touch stick, the corridor, teleport
//   snow_ball_body.h          the body's four velocity sources, gravity, gravity volumes, jump pads
//   snow_ball_cast_collider.h swept detectors that never let a fast ball pass a thin gate
//   snow_ball_shape.h         the radius, its smoothing and the shape features
//   snow_heap.h               snow heaps: the same shape machinery on a mound of snow
//   snow_ball_debug.h         keys that raise and lower the value, a trace of the ball (test scenes)
//
// Events in the game's log: "ballKill" (destroy, valueLost), "ballJump" (velocityY, velocityZ),
// "gravityChange" (downX, downY, downZ); from the debug helpers "ballSweepHit" (collider) and
// "ballTrace" (x, y, z, radius, value).
#pragma once

namespace Avalanche2 {

// Registers every component of this folder. The manager wakes before the rest of a scene's ball
// components (they take the main ball from it when created); the body runs its physics step after
// the movement has computed the step's velocities.
void RegisterSnowBallComponents();

}  // namespace Avalanche2
