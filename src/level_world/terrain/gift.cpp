/*
 * Takes a gift from carried to destroyed. On Awake the body turns kinematic and the cleaner is
 * switched off; Throw reverses both, and the cleaner then tests the position in FixedUpdate until
 * it calls Kill.
 */
#include "level_world/terrain/gift.h"

#include "level_world/terrain/infinite_terrain.h"
#include "level_world/terrain/kill_y.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace Dashline2 {

void Gift::Kill() {
  if (isDead) return;
  isDead = true;
  engine::Object::Destroy(gameObject());
}

void Gift_Body::Awake() { SetPhysicalised(false); }

engine::Vector3 Gift_Body::Position() const {
  return rigidbodyComponent ? rigidbodyComponent->position() : transform()->position();
}

void Gift_Body::SetPhysicalised(bool value) {
  if (rigidbodyComponent) rigidbodyComponent->SetIsKinematic(!value);
}

void Gift_Throwing::Awake() {
  if (gift && gift->killWhenOutOfGame) gift->killWhenOutOfGame->SetEnabled(false);
}

void Gift_Throwing::Throw(const engine::Vector3& transmitedVelocity) {
  if (!gift) return;
  // Comes before the body check, so a gift without a body still gets its cleaner.
  if (gift->killWhenOutOfGame) gift->killWhenOutOfGame->SetEnabled(true);
  Gift_Body* body = gift->body.get();
  if (!body) return;
  // Must precede AddForce: a kinematic body does not respond to forces, so the velocity would be
  // lost.
  body->Physicalise();
  if (body->rigidbodyComponent)
    body->rigidbodyComponent->AddForce(transmitedVelocity, engine::ForceMode::VelocityChange);
}

bool Gift_CleanWhenOutOfGame::MustClean() const {
  const Gift_Body* body = gift ? gift->body.get() : nullptr;
  const engine::Vector3 p = body ? body->Position() : transform()->position();
  if (KillYManager::SceneMustKill(p)) return true;
  const InfiniteTerrain* terrain = InfiniteTerrainManager::Terrain();
  const InfiniteTerrain_VisibleZone* zone = terrain ? terrain->visibleZone.get() : nullptr;
  // Without a terrain or a zone this is false, leaving the kill height as the only limit.
  return zone && !zone->IsBetweenFrontAndBack(p);
}

void Gift_CleanWhenOutOfGame::FixedUpdate() {
  if (gift && MustClean()) gift->Kill();
}

}  // namespace Dashline2
