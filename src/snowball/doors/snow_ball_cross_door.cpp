/*
 * Turns a detector hit into a crossing: the door is found from the hit collider and marked
 * crossed, then its operation is applied to the ball's value. A collider without a door marker is
 * ignored, haptic pulse included.
 */
#include "snowball/doors/snow_ball_cross_door.h"

#include "platform/core/event_log.h"
#include "snowball/ball/snow_ball.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace Avalanche2 {

using Dashline2::OperationUtility;

void SnowBall_CrossDoor::Cross(Dashline2::Door& door) {
  ValueCounter_Value* value = snowBall && snowBall->valueCounter ? snowBall->valueCounter->value.get() : nullptr;
  if (!value || !door.value) return;
  const Dashline2::DoorValue& d = door.value->DoorValue();
  const int before = value->Value();
  const int after = OperationUtility::ComputeOperation(before, d.value, d.operationType, d.inverseOperation);
  // Recorded before the write, so the crossing comes ahead of whatever the new value sets off,
  // such as the ball's death.
  engine::EventLog::Record("gateCrossed", {{"operation", OperationUtility::ToString(d.operationType, d.inverseOperation)},
                                           {"operand", d.value},
                                           {"before", before},
                                           {"after", after}});
  value->SetValue(after);
}

void SnowBall_CrossDoor_Collider::OnHit(engine::Collider& other) {
  Dashline2::Door* door = Dashline2::Door_Collider::Of(other);
  if (!door) return;
  // The state changes before the value, so listeners of the value already find the door crossed.
  if (door->cross) door->cross->Cross();
  if (snowBall && snowBall->crossDoor) snowBall->crossDoor->Cross(*door);
  UniHaptics::HapticFeedbackManager::TriggerHapticFeedback(UniHaptics::EHapticFeedbackType::Light);
}

}  // namespace Avalanche2
