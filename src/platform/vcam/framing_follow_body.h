// FramingFollowBody: keeps its virtual camera `cameraDistance` behind the camera's follow target,
// along the camera's own forward, with the target framed at a chosen point of the screen.
//
// The body moves the camera's position only; the camera keeps the rotation the scene gives it. The
// target (plus `trackedObjectOffset`, in world axes) lands at (`screenX`, `screenY`) of the view
// (0.5, 0.5 is the centre) at depth `cameraDistance`, which the camera's lens and the screen's
// aspect turn into a sideways and upwards shift. `damping` (seconds, along the camera's right, up
// and forward) lets the camera lag behind: each step the remaining offset keeps the share
// e^(-dt / damping); 0 follows at once. The first update after the body is enabled always snaps.
//
// It moves in the physics step by default, because the targets it follows (the ball, the
// constraints that track it) move there: a camera that moved per frame would judder against a
// ball that moves in 0.02 s steps. Its hook runs after the game's own physics-step hooks (the
// registry order kBodyOrder), so it sees where a follow constraint put the target in the same step.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mathf.h"

namespace engine {

class VirtualCamera;

enum class ECameraUpdateMethod { FixedUpdate = 0, LateUpdate = 1 };
SNOWROLL_ENUM(ECameraUpdateMethod, FixedUpdate, LateUpdate)

class FramingFollowBody final : public Component {
  SNOWROLL_COMPONENT("FramingFollowBody")

 public:
  // Registry order: after the game's physics-step hooks (order 0), before hooks that read camera
  // poses in the same step (a camera blend registers later still).
  static constexpr int kBodyOrder = 500;

  float cameraDistance = 10;
  Vector3 trackedObjectOffset{0, 0, 0};
  float screenX = 0.5f;
  float screenY = 0.5f;
  Vector3 damping{0, 0, 0};
  ECameraUpdateMethod updateMethod = ECameraUpdateMethod::FixedUpdate;
  SNOWROLL_FIELDS(Component, cameraDistance, trackedObjectOffset, screenX, screenY, damping, updateMethod)

  // Where the camera would stand with no damping; its current position when it has nothing to
  // follow (no virtual camera on the object, or no target).
  Vector3 DesiredPosition() const;
  // Moves the camera over `deltaTime` seconds towards DesiredPosition (at once when snapping).
  void UpdatePose(float deltaTime);

  void OnEnable() override { snapNext_ = true; }
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  bool snapNext_ = true;
};

}  // namespace engine
