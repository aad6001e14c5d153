/*
 * Turns physics contacts into changes of the runner's value and into its death. Doors are found by
 * sweeping a box along the path moved since the last step, and a hit triggers the door's own
 * reaction and then the arithmetic on the value. Obstacles come in as trigger events and are
 * passed to subscribers, one of which kills the runner. The position is also tested against the
 * scene's kill rule, and death in turn sets the value to zero.
 */
#include "level_world/runner/runner_contacts.h"

#include <algorithm>
#include <cstdint>

#include "level_world/runner/runner.h"
#include "level_world/runner/runner_body.h"
#include "level_world/terrain/kill_y.h"
#include "level_world/terrain/terrain_objects.h"
#include "platform/core/event_log.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace Dashline2 {

using engine::Vector3;

void Runner_CastColliderBase::FixedUpdate() {
  const Vector3 position = transform()->position();
  // Sweeping from the last position covers the whole path of the step, so a fast runner cannot
  // jump over a thin collider between two positions.
  const Vector3 delta = position - lastPosition;
  const float length = glm::length(delta);
  const Vector3 direction = length > 0 ? delta / length : Vector3(0);
  engine::Collider* hit = nullptr;
  if (CastCollider(hit, lastPosition, direction, length) && hit) OnHit(*hit);
  lastPosition = position;
}

bool Runner_BoxCastCollider::CastCollider(engine::Collider*& hitCollider, const Vector3& position,
                                          const Vector3& direction, float length) {
  if (!boxCollider) return false;
  // A mirrored object has a negative scale, and abs keeps the extents positive: size 2 at scale
  // -1.5 gives a half size of 1.5.
  const Vector3 halfSize = boxCollider->size() * 0.5f * glm::abs(boxCollider->transform()->lossyScale());
  const auto hits = engine::Physics::BoxCastAll(position, halfSize, direction, transform()->rotation(), length,
                                                layerMask, engine::QueryTriggerInteraction::Collide);
  if (hits.empty()) return false;
  // One collider is reported per sweep, even when the box met several.
  hitCollider = hits.front().collider;
  return true;
}

void Runner_CrossDoor_Collider::OnHit(engine::Collider& other) {
  Door* door = Door_Collider::Of(other);
  if (!door) return;
  if (door->cross) door->cross->Cross();
  if (runner && runner->crossDoor) runner->crossDoor->Cross(*door);
  UniHaptics::HapticFeedbackManager::TriggerHapticFeedback(UniHaptics::EHapticFeedbackType::Light);
}

int Runner_CrossDoor::ComputeCrossResult(int value, const DoorValue& door, int maxValue) {
  // 64 bits hold the product of two ints: 50000 x 50000 is 2.5 billion, too large for a 32-bit int
  // before the clamp.
  const int64_t v = value;
  const int64_t x = door.value;
  int64_t r = v;
  switch (door.operationType) {
    case OperationType::Addition:
      r = door.inverseOperation ? v - x : v + x;
      break;
    case OperationType::Multiplication:
      // Division by zero gives 0, and other quotients drop the fraction, so 7 / 2 is 3.
      r = door.inverseOperation ? (x == 0 ? 0 : v / x) : v * x;
      break;
  }
  // The result stays within 0 and maxValue, so 5 - 8 gives 0. A negative maxValue counts as 0,
  // because clamp needs its lower bound not to exceed the upper one.
  return static_cast<int>(std::clamp<int64_t>(r, 0, std::max(0, maxValue)));
}

void Runner_CrossDoor::Cross(Door& door) {
  const RunnerManager* m = RunnerManager::Instance();
  Avalanche2::ValueCounter_Value* value = runner ? runner->ValuePart() : nullptr;
  // Skipping a dead runner keeps a door from raising the value again after death has set it to
  // zero.
  if (!m || !value || !door.value || runner->IsDead()) return;
  const DoorValue& d = door.value->DoorValue();
  const int before = value->Value();
  const int after = ComputeCrossResult(before, d, m->maxValue);
  engine::EventLog::Record("doorCrossed", {{"operation", OperationUtility::ToString(d.operationType, d.inverseOperation)},
                                           {"operand", d.value},
                                           {"before", before},
                                           {"after", after}});
  value->SetValue(after);
}

void Runner_ObstacleCollider::OnTriggerEnter(engine::Collider& other) {
  if (auto* obstacle = other.GetComponent<Obstacle_Collider>()) onCollideObstacle(obstacle);
}

void Runner_OnCollideObstacle_Base::Awake() {
  Runner_ObstacleCollider* collider = runner ? runner->obstacleCollider.get() : nullptr;
  if (!collider) return;
  subscription_ = collider->onCollideObstacle.Subscribe([this](Obstacle_Collider* o) { OnCollideObstacle(o); });
}

void Runner_OnCollideObstacle_Death::OnCollideObstacle(Obstacle_Collider*) {
  if (runner) runner->Kill("obstacle");
}

void Runner_KillY::FixedUpdate() {
  // A dead runner keeps falling, and without the IsDead test it would be killed again on later
  // steps.
  if (!runner || runner->IsDead() || !runner->body) return;
  if (KillYManager::SceneMustKill(runner->body->Position())) runner->Kill("fall");
}

void Runner_SetValueToZeroOnDeath::OnEnable() {
  if (!runner) return;
  Listen(runner->onDeath, [this] {
    if (Avalanche2::ValueCounter_Value* v = runner ? runner->ValuePart() : nullptr) v->SetValue(0);
  });
}

}  // namespace Dashline2
