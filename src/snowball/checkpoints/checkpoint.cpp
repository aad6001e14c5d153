#include "snowball/checkpoints/checkpoint.h"

#include "game_flow/game.h"
#include "platform/core/event_log.h"
#include "snowball/ball/snow_ball.h"

namespace Avalanche2 {

Checkpoint::Checkpoint() = default;
Checkpoint::~Checkpoint() = default;

void Checkpoint::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, cross, value, spawnPoint)
}

Checkpoint* Checkpoint_Collider::Of(const engine::Component& collider) {
  const auto* marker = collider.GetComponent<Checkpoint_Collider>();
  return marker ? marker->checkpoint.get() : nullptr;
}

void Checkpoint_Cross::CrossCheckPoint(int value) {
  if (!checkpoint) return;
  CheckpointManager* manager = CheckpointManager::Instance();
  const bool news = !manager || manager->LastCheckpoint() != checkpoint.get() ||
                    (checkpoint->value && checkpoint->value->CrossValue != value);
  if (checkpoint->value) checkpoint->value->CrossValue = value;
  if (manager) manager->NotifyCrossCheckPoint(checkpoint.get());
  // One line per new crossing or new value, not one per physics step spent in the gate.
  if (news) {
    engine::EventLog::Record("checkpointCrossed",
                             {{"checkpoint", checkpoint->name()}, {"z", checkpoint->transform()->position().z}, {"value", value}});
  }
}

engine::Vector3 Checkpoint_SpawnPoint::Position() const {
  return spawnPointTransform ? spawnPointTransform->position() : transform()->position();
}

void CheckpointManager::OnEnable() {
  // A managed restart loads again in place: the checkpoints of the last run no longer count.
  Listen(GameFramework::Game::onLoadGame, [this] { lastCheckpoint_ = nullptr; });
}

void SnowBall_CrossCheckpoint_Collider::OnHit(engine::Collider& other) {
  Checkpoint* checkpoint = Checkpoint_Collider::Of(other);
  if (!checkpoint || !checkpoint->cross || !snowBall || snowBall->IsDead()) return;
  checkpoint->cross->CrossCheckPoint(snowBall->Value());
}

}  // namespace Avalanche2
