/*
 * Turns a touch controller's swipes into drags and moves an object along with them. DraggingHandle
 * starts a drag when a swipe begins and ends it when the button is released, announcing both
 * through events. DraggingMover listens for the start, notes how far the touch was from the object
 * on screen, and keeps that offset in LateUpdate.
 */
#include "toolkit/input_mapping/dragging.h"

namespace UniInput {

using engine::Vector2;
using engine::Vector3;

float DraggingHandle::DraggingDistance() const {
  return touchButtonController ? touchButtonController->TouchDistanceFromStart_Pixel() : 0.0f;
}
Vector2 DraggingHandle::DraggingMovement() const {
  if (!touchButtonController) return {0, 0};
  const Vector3 m = touchButtonController->TouchMovementFromStart_Pixel();
  return {m.x, m.y};
}
Vector2 DraggingHandle::DraggingPosition() const {
  return touchButtonController ? touchButtonController->CurrentTouchPosition() : Vector2(0, 0);
}
Vector2 DraggingHandle::DraggingStartPosition() const {
  return touchButtonController ? touchButtonController->StartTouchPosition() : Vector2(0, 0);
}

// Needs both the controller and the button, since a drag begins with one and ends with the other.
// A swipe that stops is ignored: the drag lasts until release.
void DraggingHandle::Start() {
  UniButton::TouchButtonController* controller = touchButtonController.get();
  UniButton::Button* b = button.get();
  if (!controller || !b) return;
  swipe_ = controller->onSwipe.Subscribe([this](bool swiping) {
    if (swiping && !dragging) StartDragging();
  });
  up_ = b->onUp.Subscribe([this] {
    if (dragging) StopDragging();
  });
  // Catches a swipe already under way, whose event came before the subscription.
  if (controller->IsSwiping() && !dragging) StartDragging();
}

void DraggingHandle::StartDragging() {
  // Set before the event, so listeners already see the drag as started.
  dragging = true;
  onStartDragging(*this);
}

void DraggingHandle::StopDragging() {
  dragging = false;
  onStopDragging(*this);
}

// Runs both controller phases once with a minimum distance of 0, so the present touch can count as
// a swipe without moving far. The old distance is then put back, or later touches would swipe too
// easily.
void DraggingHandle::ForceDraggingStart() {
  UniButton::TouchButtonController* controller = touchButtonController.get();
  if (dragging || !controller) return;
  const float distance = controller->swipe.minDistance_centimeter;
  controller->swipe.minDistance_centimeter = 0;
  controller->FirstPhaseUpdate();
  controller->SecondPhaseUpdate();
  controller->swipe.minDistance_centimeter = distance;
}

void DraggingHandle::GiveToTouch(int a_iTouchIndex) {
  if (touchButtonController) touchButtonController->ForceStartTouch(a_iTouchIndex, true);
}

void DraggingMover::Start() {
  if (!draggingMovementCamera) draggingMovementCamera = engine::Camera::main();
  DraggingHandle* handle = draggingHandle.get();
  if (!handle) return;
  start_ = handle->onStartDragging.Subscribe([this](DraggingHandle&) { OnStartDragging(); });
  if (handle->IsDragging()) OnStartDragging();
}

void DraggingMover::OnStartDragging() {
  engine::Camera* camera = draggingMovementCamera.get();
  if (!camera || !transformToDrag || !draggingHandle) return;
  const Vector3 screen = camera->WorldToScreenPoint(transformToDrag->position());
  // A touch starting at (110, 205) on an object at (100, 200) gives (10, 5); when the touch
  // reaches (150, 205), the object goes to (140, 200).
  dragOffset = draggingHandle->DraggingStartPosition() - Vector2(screen.x, screen.y);
}

void DraggingMover::LateUpdate() {
  engine::Camera* camera = draggingMovementCamera.get();
  if (!IsDragging() || !camera || !transformToDrag) return;
  // Taken afresh each frame, so the object keeps its depth from the camera while it moves across
  // the screen.
  const float depth = camera->WorldToScreenPoint(transformToDrag->position()).z;
  const Vector2 p = draggingHandle->DraggingPosition() - dragOffset;
  transformToDrag->SetPosition(camera->ScreenToWorldPoint(Vector3(p, depth)));
}

}  // namespace UniInput
