// A strip built in code for the terrain's tests: a terrain with the real patch template, a
// visible zone at the origin, one physics step per frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "level_world/terrain/infinite_terrain.h"
#include "level_world/terrain/terrain_components.h"
#include "level_world/terrain/terrain_patch.h"
#include "platform/core/class_wide.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer_component.h"
#include "snowball/doors/door_components.h"

namespace Dashline2::testing {

inline engine::WorldOptions OneStepPerFrame() {
  engine::WorldOptions o;
  o.fixedFrameTime = 0.02;
  o.fixedDeltaTime = 0.02f;
  return o;
}

inline PerlinNoiseLayer Layer(int noiseType, float frequency, float amplitude, float phase = 0) {
  PerlinNoiseLayer l;
  l.noiseType = noiseType;
  l.frequencyX = l.frequencyY = frequency;
  l.amplitude = amplitude;
  l.phaseX = phase;
  l.phaseY = phase * 0.5f;
  return l;
}

// Three layers of both kinds, summing to hills well inside the heightmap's range.
inline std::vector<PerlinNoiseLayer> HillLayers() {
  return {Layer(0, 1.1f, 0.55f), Layer(1, 2.7f, 0.3f, 17.3f), Layer(0, 7, 0.07f, 3.7f)};
}

// Registers what the patch and object templates use.
inline void RegisterForTerrainTests() {
  engine::RegisterCoreComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  RegisterDoorComponents();
  RegisterTerrainComponents();
}

// A strip in the current world: a terrain of `width` with the real patch template and its zone
// object at z 0 (back -20, front 200), not yet generated.
struct Strip {
  InfiniteTerrain* terrain = nullptr;
  InfiniteTerrain_VisibleZone* zone = nullptr;
  engine::GameObject* zoneObject = nullptr;
};
inline Strip MakeStrip(std::vector<PerlinNoiseLayer> layers = HillLayers(), float width = 72) {
  Strip s;
  engine::GameObject* root = engine::GameObject::Create("Terrain");
  engine::GameObject* patches = engine::GameObject::Create("Patches");
  patches->transform()->SetParent(root->transform(), false);
  s.zoneObject = engine::GameObject::Create("Zone");
  s.terrain = root->AddComponent<InfiniteTerrain>([&](InfiniteTerrain& t) {
    t.width = width;
    t.noiseLayers = std::move(layers);
    t.terrainPatchPrefab = "templates/terrain/patch.json";
    t.patchesRoot = patches->transform();
  });
  s.zone = s.zoneObject->AddComponent<InfiniteTerrain_VisibleZone>(
      [&](InfiniteTerrain_VisibleZone& z) { z.infiniteTerrain = s.terrain; });
  s.terrain->visibleZone = s.zone;
  root->AddComponent<InfiniteTerrainManager>([&](InfiniteTerrainManager& m) { m.infiniteTerrain = s.terrain; });
  return s;
}

class TerrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ClassWide::ResetAll();
    RegisterForTerrainTests();
    world = std::make_unique<engine::World>(OneStepPerFrame());
  }
  void TearDown() override { world.reset(); }

  // A terrain of `width` with the zone at z 0 (back -20, front 200), not yet generated.
  InfiniteTerrain* MakeTerrain(std::vector<PerlinNoiseLayer> layers = HillLayers(), float width = 72) {
    const Strip strip = MakeStrip(std::move(layers), width);
    terrain = strip.terrain;
    zone = strip.zone;
    zoneObject = strip.zoneObject;
    return terrain;
  }

  std::vector<int> LiveIndices() const {
    std::vector<int> out;
    for (const auto& p : terrain->patches) out.push_back(p ? p->patchIndex : -9999);
    return out;
  }

  std::unique_ptr<engine::World> world;
  InfiniteTerrain* terrain = nullptr;
  InfiniteTerrain_VisibleZone* zone = nullptr;
  engine::GameObject* zoneObject = nullptr;
};

}  // namespace Dashline2::testing
