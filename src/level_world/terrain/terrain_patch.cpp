#include "level_world/terrain/terrain_patch.h"

#include <algorithm>
#include <cmath>

#include "level_world/terrain/terrain_objects.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"

namespace Dashline2 {

namespace {
// A heightmap holds at most 4097 samples per side; a scattering grid more than 257 points per
// side would be a data mistake that costs seconds, not a design.
constexpr int kMaxResolutionPower = 12;
constexpr int kMaxScatteringPower = 8;
}  // namespace

void TerrainPatch::Start() {
  EnsureBuilt();
  StartCoroutine(PlaceObjectsAfterNextPhysicsStep());
}

void TerrainPatch::EnsureBuilt() {
  if (built_) return;
  UpdateTerrain();
}

// The terrain stands at the patch's local z 0 (UpdateTerrain puts it there).
float TerrainPatch::NearZ() const { return transform()->position().z; }

float TerrainPatch::FarZ() const { return NearZ() + size; }

engine::Routine TerrainPatch::PlaceObjectsAfterNextPhysicsStep() {
  co_await engine::WaitForFixedUpdate{};
  if (!furnishOverFrames) {
    GenerateTerrainObjects();
    co_return;
  }
  if (!generateObjects) co_return;
  // Sited now, as the rules say (a few noise reads and ray casts); the copies, which cost the
  // time, come from the next frame on, after the frame that built the patch.
  placedObjects_ = 0;
  queueing_ = true;
  ScatterObjects();
  SpaceOutObjects();
  queueing_ = false;
  for (size_t next = 0; next < pending_.size();) {
    co_await engine::WaitForNextFrame{};
    for (const size_t end = std::min(pending_.size(), next + kObjectsPerFrame); next < end; ++next)
      Spawn(pending_[next]);
  }
  pending_ = {};
  FinishObjects();
}

void TerrainPatch::UpdateTerrain() {
  built_ = true;
  resolution = 1 << std::clamp(resolutionPower, 1, kMaxResolutionPower);
  std::shared_ptr<engine::TerrainData> data = GenerateTerrain();
  if (HeightmapTerrain* t = terrain.get()) {
    t->transform()->SetLocalPosition({-size / 2, -height, 0});
    t->SetTerrainData(data, combinedHeightPatch ? combinedHeightPatch->HeightsWithMargin() : std::vector<float>{});
  } else if (engine::TerrainCollider* c = terrainCollider.get()) {
    c->transform()->SetLocalPosition({-size / 2, -height, 0});
  }
}

std::shared_ptr<engine::TerrainData> TerrainPatch::GenerateTerrain() {
  if (!terrainData_Generated) {
    terrainData_Generated = modelTerrainData ? std::make_shared<engine::TerrainData>(*modelTerrainData)
                                             : std::make_shared<engine::TerrainData>();
    if (terrainCollider) terrainCollider->SetTerrainData(terrainData_Generated);
  }
  engine::TerrainData& d = *terrainData_Generated;
  d.SetHeightmapResolution(resolution);
  d.SetSize({size, height, size});
  GenerateHeightPatches();
  const int samples = resolution + 1;
  d.SetHeights(0, 0, samples, samples, combinedHeightPatch->NormalizedHeights());
  return terrainData_Generated;
}

void TerrainPatch::GenerateHeightPatches() {
  const engine::Vector2 safeZone(1, 1);
  const engine::Vector3 offset3(offset.x, offset.y, 0);
  heightPatches.clear();
  heightPatches.reserve(noiseLayers.size());
  for (const PerlinNoiseLayer& layer : noiseLayers)
    heightPatches.emplace_back(layer, size, height, resolution, safeZone, offset3);
  combinedHeightPatch.emplace(heightPatches, size, height, resolution, safeZone, offset3);
}

const std::vector<float>& TerrainPatch::GetCombinedHeights() const {
  static const std::vector<float> empty;
  return combinedHeightPatch ? combinedHeightPatch->NormalizedHeights() : empty;
}

float TerrainPatch::SampleHeight(const engine::Vector3& position) const {
  const HeightmapTerrain* t = terrain.get();
  if (!t) return position.y;
  return t->transform()->position().y + t->SampleHeight(position);
}

void TerrainPatch::GenerateTerrainObjects() {
  if (!generateObjects) return;
  placedObjects_ = 0;
  ScatterObjects();
  SpaceOutObjects();
  FinishObjects();
}

void TerrainPatch::FinishObjects() {
  terrainObjectsHaveBeenGenerated = true;
  engine::EventLog::Record("terrainObjectsPlaced", {{"index", patchIndex}, {"count", placedObjects_}});
}

void TerrainPatch::Place(const ObjectSpawingBase& rule, const engine::Vector3& localPosition,
                         const engine::Vector3& localNormal, float value) {
  if (queueing_)
    pending_.push_back({rule, localPosition, localNormal, value});
  else
    Spawn({rule, localPosition, localNormal, value});
}

void TerrainPatch::Spawn(const PendingObject& o) {
  if (o.rule.Spawn(*this, o.localPosition, o.localNormal, o.value, terrainObjectsRoot.get())) ++placedObjects_;
}

engine::Vector2 TerrainPatch::IndexToCoordinates(int x, int z, int n, const engine::Vector2& safeZone) const {
  return HeightPatch::IndexToCoordinates(x, z, n, safeZone, offset, size);
}

engine::Vector3 TerrainPatch::IndexToLocalPosition(int x, int z, int n, const engine::Vector2& safeZone) const {
  const float fn = n != 0 ? static_cast<float>(n) : 1.0f;
  return {size * (safeZone.x * x / fn + (1 - safeZone.x) / 2), 0, size * (safeZone.y * z / fn + (1 - safeZone.y) / 2)};
}

void TerrainPatch::SampleTerrainLocalPositionAndNormal(int x, int z, int n, engine::Vector3& localPosition,
                                                       engine::Vector3& localNormal, const engine::Vector2& safeZone,
                                                       bool followNormal) const {
  SampleTerrainLocalPositionAndNormal(IndexToLocalPosition(x, z, n, safeZone), localPosition, localNormal, safeZone,
                                      followNormal);
}

void TerrainPatch::SampleTerrainLocalPositionAndNormal(const engine::Vector3& p, engine::Vector3& localPosition,
                                                       engine::Vector3& localNormal, const engine::Vector2&,
                                                       bool followNormal) const {
  localPosition = p;
  localNormal = {0, 1, 0};
  // Objects live in the root's frame, expected at the terrain's corner; without a root the
  // terrain's own frame stands in.
  const engine::Transform* frame = terrainObjectsRoot ? terrainObjectsRoot.get()
                                   : terrain          ? terrain->transform()
                                                      : transform();
  const engine::Vector3 w = frame->TransformPoint(p);
  if (followNormal) {
    if (!terrainCollider) return;
    engine::RaycastHit hit;
    const engine::Vector3 origin(w.x, transform()->position().y + 1, w.z);
    if (terrainCollider->Raycast(origin, {0, -1, 0}, hit, engine::Mathf::Infinity)) {
      localPosition = frame->InverseTransformPoint(hit.point);
      localNormal = frame->InverseTransformDirection(hit.normal);
    }
    return;
  }
  if (terrain) localPosition.y = terrain->SampleHeight(w);
}

void TerrainPatch::ScatterObjects() {
  for (const ObjectScattering& s : objectsScattering) ScatterObject(s);
}

// Where the spacing rules that keep their surroundings clear put their objects on or near this
// patch, as (local x, local z, radius). The neighbours' objects count too: a jittered one may
// stand a few units over the edge, and the lane before one on the next patch may reach back
// into this one.
std::vector<engine::Vector3> TerrainPatch::ClearAreas() const {
  std::vector<engine::Vector3> areas;
  for (const ObjectSpacing& s : objectsSpacing) {
    if (!(s.clearanceRadius > 0) || !(s.spacingZ > 0)) continue;
    const float reach = s.clearanceRadius + std::fabs(s.spacingZVariationRadius);
    const int first = engine::Mathf::CeilToInt((offset.y - reach - s.startOffsetZ) / s.spacingZ);
    const int last =
        engine::Mathf::FloorToInt((offset.y + size + 2 * s.clearanceRadius + reach - s.startOffsetZ) / s.spacingZ);
    for (int k = first; k <= last; ++k) areas.emplace_back(size / 2, s.JitteredPlace(k) - offset.y, s.clearanceRadius);
  }
  return areas;
}

void TerrainPatch::ScatterObject(const ObjectScattering& s) {
  const int n = 1 << std::clamp(s.resolutionPower, 0, kMaxScatteringPower);
  const std::vector<engine::Vector3> clear = ClearAreas();
  const auto inClearArea = [&clear](const engine::Vector3& p) {
    return std::any_of(clear.begin(), clear.end(), [&p](const engine::Vector3& a) {
      // The distance to the segment from 2 radii before the place up to the place.
      const float dx = p.x - a.x, dz = p.z - std::clamp(p.z, a.y - 2 * a.z, a.y);
      return dx * dx + dz * dz < a.z * a.z;
    });
  };
  for (int x = 0; x <= n; ++x) {
    for (int z = 0; z <= n; ++z) {
      // The noise is read with the patch's heightmap resolution as the divisor (not n): with the
      // defaults the placement noise spans only the first n/resolution of the patch's noise
      // span while the objects spread over the whole grid. Designers tuned the rules that way.
      const engine::Vector2 c = IndexToCoordinates(x, z, resolution, s.safeZone);
      float value = 0;
      if (!s.CheckForSpawnOpportunity(c, value, densityScale)) continue;
      if (inClearArea(IndexToLocalPosition(x, z, n, s.safeZone))) continue;
      engine::Vector3 position, normal;
      SampleTerrainLocalPositionAndNormal(x, z, n, position, normal, s.safeZone, s.followNormal);
      Place(s, position, normal, value);
    }
  }
}

void TerrainPatch::SpaceOutObjects() {
  for (const ObjectSpacing& s : objectsSpacing) SpaceOutObject(s);
}

void TerrainPatch::SpaceOutObject(const ObjectSpacing& s) {
  if (!(s.spacingZ > 0) || !(size > 0)) {
    engine::Debug::LogWarning("TerrainPatch : SpaceOutObject : spacingZ and size must be above 0, rule skipped");
    return;
  }
  const float start = offset.y, end = offset.y + size;
  const int first = engine::Mathf::CeilToInt((start - s.startOffsetZ) / s.spacingZ);
  const int last = engine::Mathf::FloorToInt((end - s.startOffsetZ) / s.spacingZ);
  for (int k = first; k <= last; ++k) {
    const float h = s.Place(k);
    if (h < start || h >= end) continue;
    const float z = s.JitteredPlace(k);
    // Kept as designed: the jitter may carry an object up to spacingZVariationRadius beyond its
    // patch's edge (it is still parented to this patch and goes with it). With followNormal such
    // an object misses the collider and stays at the frame's height 0, upright.
    const engine::Vector3 place(size / 2, 0, z - offset.y);
    engine::Vector3 position, normal;
    SampleTerrainLocalPositionAndNormal(place, position, normal, {1, 1}, s.followNormal);
    Place(s, position, normal, z);
  }
}

void TerrainPatch::DestroyTerrainObject(TerrainObject* terrainObject) {
  if (terrainObject && !terrainObject->IsDestroyRequested()) engine::Object::Destroy(terrainObject->gameObject());
}

}  // namespace Dashline2
