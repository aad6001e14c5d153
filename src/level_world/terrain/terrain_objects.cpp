/*
 * Creates a terrain object from its template and sets it up in a fixed order: parent, local place,
 * rotation, patch, value. The value comes last because announcing it makes the features react, and
 * they read what was set before.
 */
#include "level_world/terrain/terrain_objects.h"

#include <cmath>

#include "level_world/terrain/terrain_patch.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/scene/resources.h"

namespace Dashline2 {

namespace {

// The shortest rotation that takes up onto `normal` (a half turn about x for straight down).
engine::Quaternion UpTo(const engine::Vector3& normal) {
  const float len = glm::length(normal);
  // Written as a negation so that a NaN length also ends here, with no rotation.
  if (!(len > 0)) return engine::Quaternion(1, 0, 0, 0);
  const engine::Vector3 n = normal / len, up(0, 1, 0);
  const float d = glm::dot(up, n);
  // Close to straight down, both 1 + d and the cross product approach zero, leaving nothing to
  // normalize.
  if (d < -0.999999f) return engine::Quaternion(0, 1, 0, 0);  // w, x, y, z: 180 degrees about x
  const engine::Vector3 axis = glm::cross(up, n);
  // Adding 1 to the cosine halves the angle once normalized: for normal (1, 0, 0) this is (1, 0,
  // 0, -1) before scaling, a turn of -90 degrees about z.
  return glm::normalize(engine::Quaternion(1 + d, axis.x, axis.y, axis.z));
}

}  // namespace

TerrainObject* TerrainObjectManager::SpawnTerrainObject(TerrainPatch& terrainPatch, int type,
                                                        const engine::Vector3& localPosition,
                                                        const engine::Vector3& normal, float value,
                                                        engine::Transform* parent) {
  if (type < 0 || type >= static_cast<int>(objectPrefabs.size())) {
    engine::Debug::LogWarning("TerrainObjectManager : SpawnTerrainObject : no template for type " +
                              std::to_string(type));
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(objectPrefabs[static_cast<size_t>(type)]);
  if (!go) return nullptr;  // the loader logged why
  TerrainObject* object = go->GetComponent<TerrainObject>();
  if (!object) {
    engine::Debug::LogWarning("TerrainObjectManager : SpawnTerrainObject : " +
                              objectPrefabs[static_cast<size_t>(type)] + " has no TerrainObject");
    engine::Object::Destroy(go);
    return nullptr;
  }
  if (parent) go->transform()->SetParent(parent, false);
  go->transform()->SetLocalPosition(localPosition);
  go->transform()->SetLocalRotation(UpTo(normal));
  // Must precede the value's notification: TerrainDoor_PositionOnGround returns early while the
  // object has no patch.
  object->terrainPatch = &terrainPatch;
  if (TerrainObject_Value* v = object->value.get()) {
    v->value = value;
    v->OnValueChange();
  }
  return object;
}

}  // namespace Dashline2
