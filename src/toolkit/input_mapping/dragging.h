// Dragging a scene object with the touch a TouchButtonController follows.
//
// DraggingHandle turns the controller's swipe into a drag: the drag starts when the touch has
// moved the controller's swipe distance and ends when the button goes up. DraggingMover moves an
// object with the drag, keeping the offset at which it was grabbed and its distance from the
// camera.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/render/camera.h"
#include "toolkit/touch/button.h"
#include "toolkit/touch/touch_button_controller.h"

namespace UniInput {

class DraggingHandle final : public engine::Component {
  SNOWROLL_COMPONENT("DraggingHandle")

 public:
  engine::Event<DraggingHandle&> onStartDragging;
  engine::Event<DraggingHandle&> onStopDragging;
  engine::Ref<UniButton::Button> button;
  engine::Ref<UniButton::TouchButtonController> touchButtonController;
  bool dragging = false;

  bool IsDragging() const { return dragging; }
  // Screen pixels, read from the controller.
  float DraggingDistance() const;
  engine::Vector2 DraggingMovement() const;
  engine::Vector2 DraggingPosition() const;
  engine::Vector2 DraggingStartPosition() const;
  // Starts a drag with the touch the controller holds or finds now, as if it had already swiped.
  void ForceDraggingStart();
  // Hands the finger to the controller, dragging at once.
  void GiveToTouch(int a_iTouchIndex);

  void Start() override;
  SNOWROLL_FIELDS(engine::Component, button, touchButtonController, dragging)

 private:
  void StartDragging();
  void StopDragging();
  engine::Subscription swipe_, up_;
};

class DraggingMover final : public engine::Component {
  SNOWROLL_COMPONENT("DraggingMover")

 public:
  engine::Ref<DraggingHandle> draggingHandle;
  engine::Ref<engine::Transform> transformToDrag;
  engine::Ref<engine::Camera> draggingMovementCamera;  // the main camera when empty
  engine::Vector2 dragOffset{0, 0};  // pixels from the object's screen point to the grab point

  engine::Camera* DraggingMovementCamera() const { return draggingMovementCamera.get(); }
  bool IsDragging() const { return draggingHandle && draggingHandle->IsDragging(); }

  void Start() override;
  void LateUpdate() override;
  SNOWROLL_FIELDS(engine::Component, draggingHandle, transformToDrag, draggingMovementCamera, dragOffset)

 private:
  void OnStartDragging();
  engine::Subscription start_;
};

}  // namespace UniInput
