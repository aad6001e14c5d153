/*
 * Turns fingers and mouse buttons into presses of a Button. FindTouch picks a candidate,
 * ClickCount counts it as a tap and calls StartTouch once enough have come; FollowTouch then
 * watches the touch until EndTouch releases the button, cancels it or hands over to another
 * finger. The first phase claims touches and the second follows them, run by the scheduler or by
 * the controller's own Update. Three flags carry the state between calls: touched while a touch is
 * followed, useCurrentTouch while it is entered in the usage registry, and buttonEnabled for the
 * enabled state last seen. CancelTouch clears all three.
 */
#include "toolkit/touch/touch_button_controller.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "toolkit/touch/touch_arbitration.h"
#include "toolkit/touch/touch_utility.h"
#include "toolkit/touch/touch_zones.h"

namespace UniButton {
namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

// A finger can still be listed with one of these phases, but it counts as gone.
bool Live(TouchPhase phase) { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }

Vector2 MousePosition() {
  const engine::Vector3 p = Input::mousePosition();
  return {p.x, p.y};
}

// Where the touch `index` of that kind is now, if it is still down.
bool ReadLiveTouch(ETouchInstigator instigator, int index, Vector2& position) {
  // For the mouse the index is a button number and the position is the cursor's.
  if (instigator == ETouchInstigator::Mouse) {
    if (!Input::GetMouseButton(index)) return false;
    position = MousePosition();
    return true;
  }
  if (!TouchUtility::MultiTouchEnabled()) return false;
  for (int i = 0; i < Input::touchCount(); ++i) {
    const engine::Touch t = Input::GetTouch(i);
    if (t.fingerId == index && Live(t.phase)) {
      position = t.position;
      return true;
    }
  }
  return false;
}

bool InZoneList(const std::vector<engine::Ref<TouchZoneBase>>& zones, Vector2 p) {
  // A missing entry counts as containing every point.
  return std::any_of(zones.begin(), zones.end(), [&](const auto& zone) { return !zone || zone->ContainsScreenPoint(p); });
}

}  // namespace

float TouchButtonController::TouchDistanceFromStart_Pixel() const {
  return glm::length(currentTouchInfos.touchPosition - currentTouchInfos.startTouchPosition);
}

engine::Vector3 TouchButtonController::TouchMovementFromStart_Pixel() const {
  const Vector2 m = currentTouchInfos.touchPosition - currentTouchInfos.startTouchPosition;
  return {m.x, m.y, 0};
}

float TouchButtonController::TouchDistanceFromStart_Centimeter() const {
  return TouchDistanceFromStart_Pixel() * TouchUtility::PixelToCentimeter();
}

engine::Vector3 TouchButtonController::TouchMovementFromStart_Centimeter() const {
  return TouchMovementFromStart_Pixel() * TouchUtility::PixelToCentimeter();
}

void TouchButtonController::SetTouchSortingLayerName(const std::string& name) {
  touchSortingLayerName = name;
  // A name that is not registered gives -1, which sorts behind the registered layers, whose ids
  // start at 0.
  touchSortingLayerID = TouchLayer::TouchLayerNameToID(name);
  TouchControllerScheduler::OnUpdateSorting();
}

void TouchButtonController::SetTouchSortingLayerID(int id) {
  touchSortingLayerID = id;
  touchSortingLayerName = TouchLayer::TouchLayerIDToName(id);
  TouchControllerScheduler::OnUpdateSorting();
}

void TouchButtonController::SetTouchSortingOrder(int order) {
  touchSortingOrder = order;
  // The scheduler sorts only when marked dirty and would otherwise keep the old order.
  TouchControllerScheduler::OnUpdateSorting();
}

// ---- lifecycle -------------------------------------------------------------------------------------

void TouchButtonController::Start() {
  // Resolved before registering, because the scheduler's next sort reads the id.
  touchSortingLayerID = TouchLayer::TouchLayerNameToID(touchSortingLayerName);
  manageByScheduler = TouchControllerScheduler::TryToRegister(*this);
  TouchInfos found;
  // In this mode a finger already down counts as a tap, though it did not begin in this frame.
  if (touchStartMode == ETouchStartMode::MustTapButDontNeedToOnStart && !touched && FindTouch(ESearch::Held, found)) {
    ClickCount(found);
  }
}

void TouchButtonController::Update() {
  // A scheduler that went away leaves its controllers to update themselves.
  if (manageByScheduler && !TouchControllerScheduler::Instance()) manageByScheduler = false;
  // A scheduler runs both phases itself; running them here as well would add the frame time to the
  // hold and the click timer twice.
  if (!manageByScheduler) ForceUpdateController();
}

void TouchButtonController::OnEnable() { EnableStep(); }

void TouchButtonController::OnDisable() { CancelTouch(); }

void TouchButtonController::OnDestroy() {
  if (manageByScheduler) TouchControllerScheduler::TryToUnregister(*this);
}

// ---- the two phases --------------------------------------------------------------------------------

void TouchButtonController::TrackEnabledState() {
  // Compares the button's enabled state with the one last seen, so the work for a change runs
  // once. With no button assigned the controller counts as enabled.
  if (Button* button = controlledButton.get()) {
    const bool enabledNow = button->isActiveAndEnabled();
    if (!enabledNow && buttonEnabled) {
      CancelTouch();
    } else if (enabledNow && !buttonEnabled) {
      // Also reached after a CancelTouch while the button stayed enabled, since that clears
      // buttonEnabled.
      EnableStep();
    }
  } else if (!buttonEnabled) {
    EnableStep();
  }
}

void TouchButtonController::EnableStep() {
  // A controller that already follows a finger keeps it: starting another one here would leave
  // the first registered in the usage registry for good.
  TouchInfos found;
  if (touchStartMode == ETouchStartMode::MustTapButDontNeedToOnEnable && !touched && FindTouch(ESearch::Held, found)) {
    ClickCount(found);
  }
  buttonEnabled = true;
}

void TouchButtonController::FirstPhaseUpdate() {
  TrackEnabledState();
  if (!buttonEnabled) return;
  const float dt = engine::Time::deltaTime();
  // Taps are forgotten once this time has passed since the last one. With two taps needed and 0.3
  // s, a second tap after 0.2 s starts the touch, while one after 0.5 s counts as the first again.
  if (timeSinceLastClick >= clickCountRules.clickRemanenceDuration) {
    numberOfClick = 0;
  } else {
    timeSinceLastClick += dt;
  }
  if (touched) {
    // The frame that starts a touch adds nothing, as StartTouch sets the duration to 0 further
    // down. FollowTouch compares the sum with minimumHoldDuration.
    hold.holdDuration += dt;
    return;
  }
  TouchInfos found;
  // DontNeedToTap also takes a finger that was already down and slid into the zone; the other
  // modes need one that begins in this frame.
  const ESearch search = touchStartMode == ETouchStartMode::DontNeedToTap ? ESearch::Held : ESearch::Beginning;
  if (FindTouch(search, found)) ClickCount(found);
}

void TouchButtonController::SecondPhaseUpdate() {
  TrackEnabledState();
  if (buttonEnabled && touched) {
    // FollowTouch reads the swiping flag left by the previous second phase. A swipe first measured
    // in this frame therefore raises onSwipe now and can end or cancel the touch only in the next
    // one.
    const bool over = FollowTouch();
    UpdateSwiping();
    if (over) EndTouch();
  }
  // Runs in each second phase, even with no touch or with the button disabled.
  afterUpdate();
}

// The order is the reverse of the scheduler's sweep, so a touch claimed here is followed within
// the same call.
void TouchButtonController::ForceUpdateController() {
  FirstPhaseUpdate();
  SecondPhaseUpdate();
}

// ---- finding a touch -------------------------------------------------------------------------------

bool TouchButtonController::PassesZoneTest(Vector2 position, int index) const {
  return IsInTheTouchZone(position) && !TouchUsageManager::IsTouchUsedExclusively(index);
}

bool TouchButtonController::FindTouch(ESearch search, TouchInfos& found) const {
  auto take = [&](ETouchInstigator instigator, int index, Vector2 position) {
    found.touchInstigator = instigator;
    found.touchIndex = index;
    found.touchPosition = found.startTouchPosition = position;
    return true;
  };
  if (TouchUtility::MultiTouchEnabled()) {
    for (int i = 0; i < Input::touchCount(); ++i) {
      const engine::Touch t = Input::GetTouch(i);
      // Held leaves out Began, so in DontNeedToTap mode a new finger is taken only once its phase
      // is Moved or Stationary.
      const bool candidate = search == ESearch::Beginning
                                 ? t.phase == TouchPhase::Began
                                 : t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
      if (candidate && PassesZoneTest(t.position, t.fingerId)) return take(ETouchInstigator::Finger, t.fingerId, t.position);
    }
  }
  // Fingers go first; the mouse is tried only when none of them fits, and only with the buttons
  // listed in clickFilter.
  for (int button : clickFilter.mouseButtons) {
    const bool candidate = search == ESearch::Beginning ? Input::GetMouseButtonDown(button) : Input::GetMouseButton(button);
    if (candidate && PassesZoneTest(MousePosition(), button)) return take(ETouchInstigator::Mouse, button, MousePosition());
  }
  return false;
}

bool TouchButtonController::IsInTheTouchZone(Vector2 a_f2TouchPosition) const {
  // An empty touchZones list accepts the whole screen. Exclusion wins for a point in both lists,
  // and a missing entry among the excluded zones rules out every point.
  if (!touchZones.empty() && !InZoneList(touchZones, a_f2TouchPosition)) return false;
  return touchZonesExcluded.empty() || !InZoneList(touchZonesExcluded, a_f2TouchPosition);
}

// ---- starting, following, ending -------------------------------------------------------------------

bool TouchButtonController::ClickCount(const TouchInfos& candidate) {
  // Returns true only if this tap started the touch. The count is not reset on success: with two
  // taps needed, a third within clickRemanenceDuration of the second starts a touch straight away,
  // unless CancelTouch came in between.
  numberOfClick += 1;
  timeSinceLastClick = 0;
  if (numberOfClick < clickCountRules.numberOfClickNeeded) return false;
  StartTouch(candidate);
  return true;
}

void TouchButtonController::StartTouch(const TouchInfos& touch) {
  currentTouchInfos = touch;
  TouchUsageManager::StartUseTouch(touch.touchIndex, *this, touchUsageMode == ETouchUsageMode::UseTouchExclusively);
  useCurrentTouch = true;
  hold.holdDuration = 0;
  touched = true;
  touchHasBeenCanceled = false;
  // Press comes last, so its listeners see the finished touch state and can cancel it completely.
  if (Button* button = controlledButton.get()) button->Press();
}

// Returns true when the touch is over, leaving the reason in touchEndType and touchHasBeenCanceled
// for EndTouch. The cancelation mode is tested before the end mode, so a cancel wins when both
// apply in one frame.
bool TouchButtonController::FollowTouch() {
  Vector2 position;
  // On a lift touchPosition keeps the last live position, which EndTouch uses for its test of the
  // release point.
  if (!ReadLiveTouch(currentTouchInfos.touchInstigator, currentTouchInfos.touchIndex, position)) {
    touchEndType = ETouchEndType::Release;
    return true;
  }
  currentTouchInfos.touchPosition = position;
  const bool heldLongEnough = hold.holdDuration >= hold.minimumHoldDuration;
  auto cancelAs = [&](ETouchEndType type) {
    touchEndType = type;
    touchHasBeenCanceled = true;
    return true;
  };
  switch (touchCancelationMode) {
    case ETouchCancelationMode::CancelWhenCursorOutOfZone:
      // The type is Release although this is a cancel, because EndTouch hands over to another
      // finger only for that type. If none takes over, touchHasBeenCanceled makes it cancel the
      // button.
      if (!IsInTheTouchZone(position)) return cancelAs(ETouchEndType::Release);
      break;
    case ETouchCancelationMode::CancelWhenSwiped:
      if (swiping) return cancelAs(ETouchEndType::Swipe);
      break;
    case ETouchCancelationMode::CancelWhenHold:
      if (heldLongEnough) return cancelAs(ETouchEndType::Hold);
      break;
    case ETouchCancelationMode::CancelWhenHoldAndSwipe:
      if (swiping) return cancelAs(ETouchEndType::Swipe);
      if (heldLongEnough) return cancelAs(ETouchEndType::Hold);
      break;
    // Neither mode acts while the touch is down; the release point is judged in EndTouch.
    case ETouchCancelationMode::CancelWhenReleaseOutOfZone:
    case ETouchCancelationMode::NeverCancel:
      break;
  }
  switch (touchEndMode) {
    // A swipe ends both modes alike. They differ in EndTouch, where a plain lift succeeds only for
    // EndOnSwipeOrOnRelease.
    case ETouchEndMode::EndOnSwipe:
    case ETouchEndMode::EndOnSwipeOrOnRelease:
      if (swiping) {
        touchEndType = ETouchEndType::Swipe;
        return true;
      }
      break;
    case ETouchEndMode::EndOnHold:
      if (heldLongEnough) {
        touchEndType = ETouchEndType::Hold;
        return true;
      }
      break;
    case ETouchEndMode::EndOnRelease:
      break;
  }
  return false;
}

void TouchButtonController::UpdateSwiping() {
  const Vector2 m = (currentTouchInfos.touchPosition - currentTouchInfos.startTouchPosition) * TouchUtility::PixelToCentimeter();
  const float minimum = swipe.minDistance_centimeter;
  // Squared lengths save the root: a move of 0.3 and 0.5 cm gives 0.34, which passes a minimum of
  // 0.5 cm (0.25). Moving back inside the distance turns swiping off again.
  SetSwiping(glm::dot(m, m) >= minimum * minimum);
}

void TouchButtonController::SetSwiping(bool value) {
  if (swiping == value) return;
  swiping = value;
  onSwipe(swiping);
}

void TouchButtonController::EndTouch() {
  const int index = currentTouchInfos.touchIndex;
  if (useCurrentTouch) {
    TouchUsageManager::StopUseTouch(index, *this);
    useCurrentTouch = false;
  }
  touched = false;

  // Another finger still in the zone takes over: the button stays down.
  TouchInfos other;
  // Only a Release hands over. If ClickCount needs more taps it returns false, and the old touch
  // goes on to end below.
  if (touchTransfertMode == ETouchTransfertMode::SelectAnOtherValidTouchOnTouchEnd &&
      touchEndType == ETouchEndType::Release && FindTouch(ESearch::Held, other) && ClickCount(other)) {
    return;
  }

  // Stays false after a cancel or when the touch ended in another way than touchEndMode asks: with
  // EndOnHold, a finger lifted early ends as Release and the button is cancelled.
  bool success = false;
  if (!touchHasBeenCanceled) {
    switch (touchEndMode) {
      case ETouchEndMode::EndOnSwipe: success = touchEndType == ETouchEndType::Swipe; break;
      case ETouchEndMode::EndOnHold: success = touchEndType == ETouchEndType::Hold; break;
      case ETouchEndMode::EndOnRelease:
      case ETouchEndMode::EndOnSwipeOrOnRelease:
        success = touchCancelationMode != ETouchCancelationMode::CancelWhenReleaseOutOfZone ||
                  IsInTheTouchZone(currentTouchInfos.touchPosition);
        break;
    }
  }
  if (!success) {
    if (Button* button = controlledButton.get()) button->Cancel();
  } else {
    // The other controllers are cancelled before the Release below, so click listeners find them
    // already up. This controller has left the registry by then.
    if (otherTouchCancelMode == EOtherTouchCancelMode::CancelAllOtherTouchesOnRelease) {
      TouchUsageManager::CancelOtherUsedTouches(index, *this, false);
    } else if (otherTouchCancelMode == EOtherTouchCancelMode::CancelLesserPriorityTouchOnRelease) {
      TouchUsageManager::CancelOtherUsedTouches(index, *this, true);
    }
    Button* button = controlledButton.get();
    // A toggle button changed on Press and is left as it is. Pressed() covers a button that
    // something else has let up during the touch.
    if (button && button->buttonType == EButtonType::ClickButton && button->Pressed()) button->Release();
  }
  // Cleared after the button calls, so their listeners can still see that the touch was a swipe.
  SetSwiping(false);
}

// Also runs when no touch is followed: Cancel raises nothing on an idle click button, but it
// switches off a toggle button that is on.
void TouchButtonController::CancelTouch() {
  if (useCurrentTouch) {
    TouchUsageManager::StopUseTouch(currentTouchInfos.touchIndex, *this);
    useCurrentTouch = false;
  }
  touched = false;
  if (Button* button = controlledButton.get()) button->Cancel();
  SetSwiping(false);
  numberOfClick = 0;
  timeSinceLastClick = 0;
  // Makes the next TrackEnabledState run EnableStep if the button is enabled, or if there is none.
  buttonEnabled = false;
}

// Takes over a finger or mouse button that is already down, without testing zones, tap count or
// exclusive use. The current touch is cancelled first, so if nothing is down at that index the
// controller is left without a touch.
void TouchButtonController::ForceStartTouch(int a_iTouchIndex, bool a_bForceSwipe) {
  CancelTouch();
  TouchInfos found;
  found.touchIndex = a_iTouchIndex;
  Vector2 position;
  if (ReadLiveTouch(ETouchInstigator::Finger, a_iTouchIndex, position)) {
    found.touchInstigator = ETouchInstigator::Finger;
  } else if (std::find(clickFilter.mouseButtons.begin(), clickFilter.mouseButtons.end(), a_iTouchIndex) !=
                 clickFilter.mouseButtons.end() &&
             ReadLiveTouch(ETouchInstigator::Mouse, a_iTouchIndex, position)) {
    found.touchInstigator = ETouchInstigator::Mouse;
  } else {
    return;
  }
  found.touchPosition = found.startTouchPosition = position;
  // Other users give up the finger whatever their priority, before this controller enters the
  // registry.
  TouchUsageManager::CancelOtherUsedTouches(a_iTouchIndex, *this, false);
  // buttonEnabled is still false from CancelTouch; the next phase sets it through EnableStep,
  // which keeps a touch already started.
  StartTouch(found);
  // The next FollowTouch sees this flag before UpdateSwiping measures the distance again.
  if (a_bForceSwipe) SetSwiping(true);
}

void TouchButtonController::SendSwipeEvent(int a_iTouchIndex) {
  currentTouchInfos.touchIndex = a_iTouchIndex;
  // Raised directly because SetSwiping stays silent when the value has not changed.
  onSwipe(swiping);
}

}  // namespace UniButton
