#include "level_world/terrain/infinite_terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "level_world/terrain/progression_manager.h"
#include "level_world/terrain/terrain_patch.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/scene/resources.h"

namespace Dashline2 {

// --- InfiniteTerrain ---------------------------------------------------------------------------

int InfiniteTerrain::ZPositionToPatchIndex(float zPosition) const {
  if (!(width > 0)) return 0;
  return engine::Mathf::FloorToInt(zPosition / width);
}

bool InfiniteTerrain::ComputeVisiblePatchIndex(int& min, int& max) const {
  if (!visibleZone) return false;
  if (!(width > 0)) {
    if (!reportedWidth_)
      engine::Debug::LogWarning("InfiniteTerrain : ComputeVisiblePatchIndex : width must be above 0");
    reportedWidth_ = true;
    return false;
  }
  min = ZPositionToPatchIndex(visibleZone->LocalBackZ());
  max = ZPositionToPatchIndex(visibleZone->LocalFrontZ());
  // A zone of a few hundred units holds four or five patches; one spanning thousands of patches is
  // a data mistake that would stall the game building them, so the range stops at kMaxPatches.
  if (int64_t{max} - min + 1 > kMaxPatches) {
    if (!reportedLength_) engine::Debug::LogWarning("InfiniteTerrain : ComputeVisiblePatchIndex : zone too long, cut");
    reportedLength_ = true;
    max = min + kMaxPatches - 1;
  }
  return true;
}

void InfiniteTerrain::UpdateVisibility() {
  int min = 0, max = 0;
  if (!ComputeVisiblePatchIndex(min, max)) return;
  // A list that no longer matches its index range (indices edited from outside) is rebuilt
  // rather than trimmed by counts it cannot honour.
  const bool consistent =
      hasBeenGenerated && static_cast<int64_t>(patches.size()) == int64_t{maxPatchIndex} - minPatchIndex + 1;
  if (consistent && maxPatchIndex >= min && max >= minPatchIndex) {
    // A patch joining at an end of the zone is hardly in view yet: it may spread its furnishing
    // over the next frames instead of adding it to the frame that builds it.
    const auto createAtEnd = [this](int i) {
      TerrainPatch* patch = CreatePatch(i);
      if (patch) patch->furnishOverFrames = true;
      return patch;
    };
    if (minPatchIndex < min) {
      RemoveFront(min - minPatchIndex);
    } else if (min < minPatchIndex) {
      for (int i = minPatchIndex - 1; i >= min; --i) patches.insert(patches.begin(), createAtEnd(i));
    }
    if (max < maxPatchIndex) {
      RemoveBack(maxPatchIndex - max);
    } else if (maxPatchIndex < max) {
      for (int i = maxPatchIndex + 1; i <= max; ++i) patches.emplace_back(createAtEnd(i));
    }
  } else {
    if (hasBeenGenerated) ClearPatches();
    for (int i = min; i <= max; ++i) patches.emplace_back(CreatePatch(i));
  }
  minPatchIndex = min;
  maxPatchIndex = max;
  hasBeenGenerated = true;
}

// Never more than the list holds, whatever the indices say.
void InfiniteTerrain::RemoveFront(int count) {
  count = std::min(count, static_cast<int>(patches.size()));
  for (int i = 0; i < count; ++i) DestroyPatch(patches[static_cast<size_t>(i)].get());
  patches.erase(patches.begin(), patches.begin() + count);
}

void InfiniteTerrain::RemoveBack(int count) {
  count = std::min(count, static_cast<int>(patches.size()));
  for (int i = 0; i < count; ++i) DestroyPatch(patches[patches.size() - 1 - static_cast<size_t>(i)].get());
  patches.erase(patches.end() - count, patches.end());
}

TerrainPatch* InfiniteTerrain::CreatePatch(int patchIndex) {
  engine::GameObject* go = engine::Instantiate(terrainPatchPrefab);
  if (!go) return nullptr;  // the loader logged why
  if (patchesRoot) go->transform()->SetParent(patchesRoot.get(), false);
  TerrainPatch* patch = go->GetComponent<TerrainPatch>();
  if (!patch) {
    engine::Debug::LogWarning("InfiniteTerrain : CreatePatch : " + terrainPatchPrefab + " has no TerrainPatch");
    engine::Object::Destroy(go);
    return nullptr;
  }
  SetupPatch(*patch, patchIndex);
  engine::EventLog::Record("terrainPatchCreated", {{"index", patchIndex}});
  return patch;
}

void InfiniteTerrain::SetupPatch(TerrainPatch& patch, int patchIndex) const {
  // In double, then rounded once: with the strip's offset on a fine binary grid (see the
  // randomiser) patch k + 1's offset is exactly patch k's plus the width, which is what makes
  // their shared edge row the same samples bit for bit.
  const double along = static_cast<double>(width) * patchIndex;
  patch.transform()->SetLocalPosition({0, 0, static_cast<float>(along)});
  patch.offset = {offset.x, static_cast<float>(static_cast<double>(offset.y) + along)};
  patch.patchIndex = patchIndex;
  patch.seed = seed;
  patch.size = width;
  patch.height = height;
  patch.resolutionPower = patchResolutionPower;
  patch.noiseLayers = noiseLayers;
  patch.objectsScattering = objectsScattering;
  patch.objectsSpacing = objectsSpacing;
  patch.densityScale = densityScale;
  patch.showTangents = showTangents;
  patch.showNormals = showNormals;
  patch.showFlows = showFlows;
}

void InfiniteTerrain::DestroyPatch(TerrainPatch* patch) {
  if (!patch || patch->IsDestroyRequested()) return;
  engine::EventLog::Record("terrainPatchDestroyed", {{"index", patch->patchIndex}});
  engine::Object::Destroy(patch->gameObject());
}

void InfiniteTerrain::ClearPatches() {
  for (const auto& p : patches) DestroyPatch(p.get());
  patches.clear();
  minPatchIndex = maxPatchIndex = 0;
  hasBeenGenerated = false;
}

void InfiniteTerrain::ForceRegenerate() {
  ClearPatches();
  UpdateVisibility();
}

TerrainPatch* InfiniteTerrain::GetTerrainPatch(const engine::Vector3& worldPosition) const {
  for (const auto& ref : patches) {
    TerrainPatch* p = ref.get();
    if (!p || p->IsDestroyRequested()) continue;
    if (p->NearZ() <= worldPosition.z && worldPosition.z <= p->FarZ()) {
      p->EnsureBuilt();
      return p;
    }
  }
  return nullptr;
}

engine::Vector3 InfiniteTerrain::ProjectOnTerrain(const engine::Vector3& worldPosition) const {
  const TerrainPatch* patch = GetTerrainPatch(worldPosition);
  if (!patch) return worldPosition;
  return {worldPosition.x, patch->SampleHeight(worldPosition), worldPosition.z};
}

InfiniteTerrain* InfiniteTerrainManager::Terrain() {
  const InfiniteTerrainManager* m = Instance();
  return m ? m->infiniteTerrain.get() : nullptr;
}

// --- InfiniteTerrain_VisibleZone ---------------------------------------------------------------

float InfiniteTerrain_VisibleZone::OrderedFront() const {
  if (front < back && !reportedSwap_) {
    reportedSwap_ = true;
    engine::Debug::LogWarning("InfiniteTerrain_VisibleZone : front lies behind back : " + name() + " : read swapped");
  }
  return std::max(front, back);
}
float InfiniteTerrain_VisibleZone::OrderedBack() const {
  OrderedFront();  // reports a swap, once
  return std::min(front, back);
}

float InfiniteTerrain_VisibleZone::LocalFrontZ() const { return transform()->localPosition().z + OrderedFront(); }
float InfiniteTerrain_VisibleZone::LocalBackZ() const { return transform()->localPosition().z + OrderedBack(); }
float InfiniteTerrain_VisibleZone::FrontZ() const { return transform()->position().z + OrderedFront(); }
float InfiniteTerrain_VisibleZone::BackZ() const { return transform()->position().z + OrderedBack(); }
float InfiniteTerrain_VisibleZone::Length() const { return OrderedFront() - OrderedBack(); }
float InfiniteTerrain_VisibleZone::Height() const { return infiniteTerrain ? infiniteTerrain->height : 0.0f; }
float InfiniteTerrain_VisibleZone::Width() const { return infiniteTerrain ? infiniteTerrain->width : 0.0f; }

engine::Vector3 InfiniteTerrain_VisibleZone::Center() const {
  const engine::Vector3 t = infiniteTerrain ? infiniteTerrain->transform()->position() : engine::Vector3(0);
  return {t.x, t.y - Height() / 2, transform()->position().z + OrderedBack() + Length() / 2};
}

engine::Vector3 InfiniteTerrain_VisibleZone::Size() const { return {Width(), Height(), Length()}; }

bool InfiniteTerrain_VisibleZone::Contains(const engine::Vector3& p) const {
  const engine::Vector3 d = glm::abs(p - Center()), half = Size() * 0.5f;
  return d.x <= half.x && d.y <= half.y && d.z <= half.z;
}

bool InfiniteTerrain_VisibleZone::IsBetweenFrontAndBack(const engine::Vector3& p) const {
  return BackZ() <= p.z && p.z <= FrontZ();
}

// --- Randomiser and density ---------------------------------------------------------------------

void InfiniteTerrain_RandomizeTerrainOnAwake::Awake() {
  InfiniteTerrain* t = infiniteTerrain.get();
  if (!t) return;
  // Kept on a 1/256 grid: every patch offset (this plus a multiple of the width) is then exact in
  // float over the whole range, so neighbouring patches share their edge samples exactly.
  auto draw = [] { return std::round(engine::Random::Range(-offsetRange, offsetRange) * 256.0f) / 256.0f; };
  const float x = draw();
  t->offset = {x, draw()};
  t->ClearPatches();
  t->UpdateVisibility();
}

void InfiniteTerrain_DensityProgessionWithRunDistance::Apply() {
  InfiniteTerrain* t = infiniteTerrain.get();
  ProgressionManager* p = ProgressionManager::Instance();
  if (t && p) t->densityScale = p->CurrentTerrainAdditionalDensity();
}

}  // namespace Dashline2
