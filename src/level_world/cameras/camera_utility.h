// Fitting a camera to the screen: the distance at which a given world width fills the screen's
// width, whatever the screen's proportions (a tall phone needs to stand further back than a wide
// one to show the same width of track).
#pragma once

#include "platform/core/component.h"
#include "platform/vcam/framing_follow_body.h"
#include "platform/vcam/virtual_camera.h"

namespace UniCamera {

struct CameraUtility {
  // The horizontal field of view (degrees) of a vertical one on the current screen.
  static float FovHeightToFovWidth(float fovHeight);
  // The distance at which a view `viewHeight` high fills a vertical field of view `fovHeight`.
  static float ComputeCameraDistance_ByHeight(float viewHeight, float fovHeight);
  // The distance at which a view `viewWidth` wide fills the screen's width.
  static float ComputeCameraDistance_ByWidth(float viewWidth, float fovHeight);
};

// At start (in play), puts a camera at the distance that shows `width` world units across the
// screen. A camera kind supplies its field of view and how a distance is applied; a kind that
// cannot find what it needs logs "Adapt Camera is not setuped correctly" and changes nothing.
class AdaptCameraDistanceToEnsureWidth_Base : public engine::Component {
 public:
  float width = 10;
  bool forceUpdateInEditorPlayMode = false;  // an editor option; nothing in the game reads it
  SNOWROLL_FIELDS(engine::Component, width, forceUpdateInEditorPlayMode)

  virtual float FieldOfView() const = 0;
  virtual void ApplyDistance(float distance) = 0;
  virtual bool Setup() = 0;

  float ComputeDistance() const;
  void UpdateDistance() { ApplyDistance(ComputeDistance()); }
  void Start() override;
};

// For a virtual camera with a framing-follow body: the lens's field of view, the body's distance.
class AdaptVirtualCameraDistanceToEnsureWidth final : public AdaptCameraDistanceToEnsureWidth_Base {
  SNOWROLL_COMPONENT("AdaptVirtualCameraDistanceToEnsureWidth")

 public:
  engine::Ref<engine::VirtualCamera> virtualCamera;
  engine::Ref<engine::FramingFollowBody> framingBody;
  SNOWROLL_FIELDS(AdaptCameraDistanceToEnsureWidth_Base, virtualCamera, framingBody)

  float FieldOfView() const override;
  void ApplyDistance(float distance) override;
  // Finds the body on the virtual camera; false when either is missing.
  bool Setup() override;
};

}  // namespace UniCamera
