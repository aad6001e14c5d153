/*
 * Tests positions against a height read from the kill object's transform at each call, so moving
 * that object moves the limit at once.
 */
#include "level_world/terrain/kill_y.h"

#include "platform/core/transform.h"

namespace Dashline2 {

bool KillY::MustKill(const engine::Vector3& position) const { return position.y <= transform()->position().y; }

bool KillYManager::SceneMustKill(const engine::Vector3& position) {
  const KillYManager* m = Instance();
  const KillY* k = m ? m->killY.get() : nullptr;
  return k && k->MustKill(position);
}

}  // namespace Dashline2
