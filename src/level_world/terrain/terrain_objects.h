// Terrain objects: what the rules place on a patch (obstacles, doors, decoration). Each carries a
// float value; its value features (terrain_object_value_features.h) react to it. TerrainObjectManager
// holds the templates that a rule's objectType indexes and copies them onto patches.
#pragma once

#include <string>
#include <vector>

#include "game_flow/singleton.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/mathf.h"

namespace Dashline2 {

class TerrainPatch;
class TerrainObject;
class TerrainObject_Value;

class TerrainObjectManager final : public UniSingleton::Singleton<TerrainObjectManager> {
  SNOWROLL_COMPONENT("TerrainObjectManager")

 public:
  std::vector<std::string> objectPrefabs;  // template paths of TerrainObject roots
  SNOWROLL_FIELDS(engine::Component, objectPrefabs)

  // Copies objectPrefabs[type] under `parent` at the local place, turned from up onto `normal`,
  // then gives it its patch and value (its features react again). Null, with a log line, for a
  // type outside the list or a template that does not load or has no TerrainObject.
  TerrainObject* SpawnTerrainObject(TerrainPatch& terrainPatch, int type, const engine::Vector3& localPosition,
                                    const engine::Vector3& normal, float value, engine::Transform* parent);
};

class TerrainObject final : public engine::Component {
  SNOWROLL_COMPONENT("TerrainObject")

 public:
  engine::Ref<TerrainPatch> terrainPatch;  // none in a template
  engine::Ref<TerrainObject_Value> value;
  SNOWROLL_FIELDS(engine::Component, terrainPatch, value)
};

class TerrainObject_Value final : public engine::Component {
  SNOWROLL_COMPONENT("TerrainObject_Value")

 public:
  engine::Event<> onValueChange;   // first stage
  engine::Event<> onValueChange2;  // second stage, after every first-stage reaction
  float value = 1;
  SNOWROLL_FIELDS(engine::Component, value)

  float Value() const { return value; }
  void SetValue(float v) {
    value = v;
    OnValueChange();
  }
  void OnValueChange() {
    onValueChange();
    onValueChange2();
  }
};

// The runner's own obstacle marker: a collider carrying it kills the runner on contact.
class Obstacle_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("Dashline2.Obstacle_Collider")
};

}  // namespace Dashline2
