// TouchButtonController: decides which finger (or mouse button) belongs to one Button, follows it
// and decides how it ends.
//
// A controller runs two phases a frame. The first ages the click count and, while idle, looks for
// a touch that may start (zones, start mode, exclusive use by others, click count). The second
// follows the touch it holds and ends it (release, swipe, hold, cancellation). A scheduler, when
// the scene has one, runs every controller's second phase before any first phase, highest
// priority first, so the most important controller claims a new finger before the others look at
// it; without one each controller runs both phases in its own Update.
//
// `touchIndex` holds a finger id or a mouse button index in the same integer (on a desktop the
// mouse is also finger 0): the usage registry keys on that integer alone, so a finger and the
// mouse button that stands in for it can never be claimed by two exclusive controllers.
//
// `buttonEnabled` gates both phases. Every cancellation clears it, and the enabled-state tracking
// at the start of the next phase re-arms the controller through its enable step.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "toolkit/touch/button.h"
#include "toolkit/touch/touch_zones.h"

namespace UniButton {

enum class ETouchInstigator { Mouse = 0, Finger = 1 };
SNOWROLL_ENUM(ETouchInstigator, Mouse, Finger)
enum class ETouchStartMode { MustTap = 0, DontNeedToTap = 1, MustTapButDontNeedToOnEnable = 2, MustTapButDontNeedToOnStart = 3 };
SNOWROLL_ENUM(ETouchStartMode, MustTap, DontNeedToTap, MustTapButDontNeedToOnEnable, MustTapButDontNeedToOnStart)
enum class ETouchUsageMode { UseTouchExclusively = 0, DontUseTouchExclusively = 1 };
SNOWROLL_ENUM(ETouchUsageMode, UseTouchExclusively, DontUseTouchExclusively)
enum class ETouchEndMode { EndOnRelease = 0, EndOnSwipe = 1, EndOnSwipeOrOnRelease = 2, EndOnHold = 3 };
SNOWROLL_ENUM(ETouchEndMode, EndOnRelease, EndOnSwipe, EndOnSwipeOrOnRelease, EndOnHold)
enum class ETouchCancelationMode {
  CancelWhenReleaseOutOfZone = 0,
  CancelWhenCursorOutOfZone = 1,
  CancelWhenSwiped = 2,
  NeverCancel = 3,
  CancelWhenHold = 4,
  CancelWhenHoldAndSwipe = 5
};
SNOWROLL_ENUM(ETouchCancelationMode, CancelWhenReleaseOutOfZone, CancelWhenCursorOutOfZone, CancelWhenSwiped,
              NeverCancel, CancelWhenHold, CancelWhenHoldAndSwipe)
enum class EOtherTouchCancelMode { DontCancel = 0, CancelAllOtherTouchesOnRelease = 1, CancelLesserPriorityTouchOnRelease = 2 };
SNOWROLL_ENUM(EOtherTouchCancelMode, DontCancel, CancelAllOtherTouchesOnRelease, CancelLesserPriorityTouchOnRelease)
enum class ETouchTransfertMode { SelectAnOtherValidTouchOnTouchEnd = 0, DontTransfertTouch = 1 };
SNOWROLL_ENUM(ETouchTransfertMode, SelectAnOtherValidTouchOnTouchEnd, DontTransfertTouch)
enum class ETouchEndType { Release = 0, Swipe = 1, Hold = 2 };
SNOWROLL_ENUM(ETouchEndType, Release, Swipe, Hold)

// The touch a controller follows. Positions are screen pixels.
struct TouchInfos {
  ETouchInstigator touchInstigator = ETouchInstigator::Mouse;
  int touchIndex = -1;
  engine::Vector2 touchPosition{0, 0};
  engine::Vector2 startTouchPosition{0, 0};  // the stick's centre
  SNOWROLL_RECORD_FIELDS(touchInstigator, touchIndex, touchPosition, startTouchPosition)
};

class TouchButtonController final : public engine::Component {
  SNOWROLL_COMPONENT("TouchButtonController")

 public:
  struct SwipeParameters {
    float minDistance_centimeter = 3;
    SNOWROLL_RECORD_FIELDS(minDistance_centimeter)
  };
  struct HoldParameters {
    float minimumHoldDuration = 0.5f;
    float holdDuration = 0;
    SNOWROLL_RECORD_FIELDS(minimumHoldDuration, holdDuration)
  };
  struct ClickCountRules {
    int numberOfClickNeeded = 1;
    float clickRemanenceDuration = 0.1f;
    SNOWROLL_RECORD_FIELDS(numberOfClickNeeded, clickRemanenceDuration)
  };
  struct ClickFilter {
    std::vector<int> mouseButtons{0};  // the mouse buttons that count
    SNOWROLL_RECORD_FIELDS(mouseButtons)
  };

  engine::Event<bool> onSwipe;  // the swiping flag changed
  engine::Event<> afterUpdate;  // end of every second phase
  std::string touchSortingLayerName;
  int touchSortingOrder = 0;  // priority inside the layer, higher first
  engine::Ref<Button> controlledButton;
  ETouchStartMode touchStartMode = ETouchStartMode::MustTap;
  ETouchUsageMode touchUsageMode = ETouchUsageMode::UseTouchExclusively;
  ETouchEndMode touchEndMode = ETouchEndMode::EndOnRelease;
  ETouchCancelationMode touchCancelationMode = ETouchCancelationMode::CancelWhenReleaseOutOfZone;
  EOtherTouchCancelMode otherTouchCancelMode = EOtherTouchCancelMode::DontCancel;
  ETouchTransfertMode touchTransfertMode = ETouchTransfertMode::SelectAnOtherValidTouchOnTouchEnd;
  SwipeParameters swipe;
  HoldParameters hold;
  ClickCountRules clickCountRules;
  ClickFilter clickFilter;
  std::vector<engine::Ref<TouchZoneBase>> touchZones;          // empty: the whole screen
  std::vector<engine::Ref<TouchZoneBase>> touchZonesExcluded;  // empty: nothing excluded
  bool touched = false;
  TouchInfos currentTouchInfos;
  int numberOfClick = 0;
  float timeSinceLastClick = 0;
  bool touchHasBeenCanceled = false;
  ETouchEndType touchEndType = ETouchEndType::Release;
  bool buttonEnabled = false;
  bool useCurrentTouch = false;
  bool manageByScheduler = false;
  bool swiping = false;
  int touchSortingLayerID = -1;

  // Properties.
  bool IsTouched() const { return touched; }
  bool IsSwiping() const { return swiping; }
  int CurrentTouchIndex() const { return currentTouchInfos.touchIndex; }
  engine::Vector2 StartTouchPosition() const { return currentTouchInfos.startTouchPosition; }
  void SetStartTouchPosition(engine::Vector2 position) { currentTouchInfos.startTouchPosition = position; }
  engine::Vector2 CurrentTouchPosition() const { return currentTouchInfos.touchPosition; }
  float TouchDistanceFromStart_Pixel() const;
  engine::Vector3 TouchMovementFromStart_Pixel() const;
  float TouchDistanceFromStart_Centimeter() const;
  engine::Vector3 TouchMovementFromStart_Centimeter() const;
  const std::string& TouchSortingLayerName() const { return touchSortingLayerName; }
  void SetTouchSortingLayerName(const std::string& name);
  int TouchSortingLayerID() const { return touchSortingLayerID; }
  void SetTouchSortingLayerID(int id);
  int TouchSortingOrder() const { return touchSortingOrder; }
  void SetTouchSortingOrder(int order);

  // The two phases (the scheduler runs them; ForceUpdateController runs both at once).
  void FirstPhaseUpdate();
  void SecondPhaseUpdate();
  void ForceUpdateController();
  void ForceStartTouch(int a_iTouchIndex, bool a_bForceSwipe);
  void CancelTouch();
  void SendSwipeEvent(int a_iTouchIndex);
  bool IsInTheTouchZone(engine::Vector2 a_f2TouchPosition) const;

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  SNOWROLL_FIELDS(engine::Component, touchSortingLayerName, touchSortingOrder, controlledButton, touchStartMode,
                  touchUsageMode, touchEndMode, touchCancelationMode, otherTouchCancelMode, touchTransfertMode, swipe,
                  hold, clickCountRules, clickFilter, touchZones, touchZonesExcluded, touched, currentTouchInfos,
                  numberOfClick, timeSinceLastClick, touchHasBeenCanceled, touchEndType, buttonEnabled,
                  useCurrentTouch, manageByScheduler, swiping, touchSortingLayerID)

 private:
  enum class ESearch { Beginning, Held };
  void TrackEnabledState();
  void EnableStep();
  // The first finger (then mouse button) that may start here; false when there is none.
  bool FindTouch(ESearch search, TouchInfos& found) const;
  bool PassesZoneTest(engine::Vector2 position, int index) const;
  // Counts the tap; starts the touch once enough taps came. Returns whether it started.
  bool ClickCount(const TouchInfos& candidate);
  void StartTouch(const TouchInfos& touch);
  // Reads the followed touch again; true when the touch is over.
  bool FollowTouch();
  void UpdateSwiping();
  void EndTouch();
  void SetSwiping(bool value);
};

}  // namespace UniButton
