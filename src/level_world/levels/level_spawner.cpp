/*
 * Builds a level from pattern files and places its end. The randomiser fills the spawner's
 * patternIndices in Awake; the spawner's Start then turns them into templates through the
 * process-wide cache, copies each template to the end of the copy before it, and moves the level
 * end to the last copy's end. A LevelEndProxy inside a pattern can override that place one frame
 * later. Templates stay inactive and outlive the scene, while the copies hang under the spawner.
 */
#include "level_world/levels/level_spawner.h"

#include <algorithm>
#include <unordered_set>

#include "game_flow/level_manager.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/scene/object_tree.h"

#include <nlohmann/json.hpp>
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"

namespace Avalanche2 {

namespace {

// Builds the pattern file as an inactive object kept across scene loads: nothing in it wakes, is
// drawn or collides until a copy is made. Null (with a log line) when the file is not a pattern.
LevelPattern* LoadPatternTemplate(const std::string& path) {
  engine::World* world = engine::World::Current();
  if (!world || !engine::LoadJsonResource(path)) return nullptr;
  engine::GameObject* go = nullptr;
  {
    engine::ObjectTreeBuilder builder(*world, path);
    nlohmann::json node = nlohmann::json::object();
    // The node names the file as its template and sets active to false itself, so the object is
    // built inactive whatever the file says.
    node["template"] = path;
    node["active"] = false;
    go = builder.Build(node, nullptr);
    // References are resolved after the whole tree is built, since a root's patternEnd may name a
    // child that comes later in the file.
    builder.ResolveReferences();
  }
  if (!go) return nullptr;
  auto* pattern = go->GetComponent<LevelPattern>();
  if (!pattern) {
    engine::Debug::LogError("LevelSpawner : LoadPatternPrefabs : '" + path + "' has no LevelPattern on its root");
    // The object is already in the world at this point, so a rejected file must have its object
    // destroyed here.
    engine::Object::Destroy(go);
    return nullptr;
  }
  engine::DontDestroyOnLoad(go);
  return pattern;
}

}  // namespace

std::string PatternList::GetPatternAssetPath(int patternIndex) const {
  // This test must come before the clamp, whose upper bound would be -1 for an empty list. With
  // two patterns, index 7 gives the second and index -3 the first.
  if (patterns.empty()) return {};
  return patterns[static_cast<size_t>(std::clamp(patternIndex, 0, static_cast<int>(patterns.size()) - 1))];
}

std::string LevelList::GetPatternReference(int listIndex, int patternIndex) const {
  if (patternLists.empty()) return {};
  const int slot = std::clamp(listIndex, 0, static_cast<int>(patternLists.size()) - 1);
  return patternLists[static_cast<size_t>(slot)].GetPatternAssetPath(patternIndex);
}

engine::Vector3 PatternEnd::Position() const { return transform()->position(); }

engine::Vector3 LevelPattern::EndPosition() const {
  return patternEnd ? patternEnd->Position() : transform()->position();
}

void LevelSpawner::Start() {
  LoadPatternPrefabsAndUnloadLastLevelUnusedOne();
  SpawnPatterns();
}

// Loads for the new level first and releases afterwards, so a template that both levels use is
// never reloaded. If the last level used a and b and this one uses b and c, b comes from the
// cache, c is loaded and a is destroyed. A slot without a usable pattern adds no entry, so the
// patterns after it close up without a gap.
void LevelSpawner::LoadPatternPrefabsAndUnloadLastLevelUnusedOne() {
  auto& cache = loadedPatternPrefabByAssetPath;
  std::vector<std::string> usedPaths;
  std::unordered_set<std::string> used;
  loadedPatternPrefabs.clear();
  for (size_t i = 0; i < patternIndices.size(); ++i) {
    const std::string path = levelList ? levelList->GetPatternReference(static_cast<int>(i), patternIndices[i]) : "";
    if (path.empty()) continue;
    LevelPattern* prefab = nullptr;
    // An entry can outlive its template when the world that loaded it is gone; the empty reference
    // then counts as a miss and the file is loaded again.
    if (auto it = cache.find(path); it != cache.end() && it->second) {
      prefab = it->second.get();
    } else if ((prefab = LoadPatternTemplate(path))) {
      cache[path] = prefab;
    } else {
      cache.erase(path);  // tried again next level
    }
    if (!prefab) continue;
    loadedPatternPrefabs.emplace_back(prefab);
    usedPaths.push_back(path);
    used.insert(path);
  }
  for (const std::string& path : lastLevelLoadedPatternPrefabAssetPaths) {
    if (used.count(path)) continue;
    auto it = cache.find(path);
    // A path appears once per slot in the last level's list, so a repeated one may already have
    // been erased by an earlier turn of this loop.
    if (it == cache.end()) continue;
    // Nothing else holds the template: dropping the cache's hold releases it.
    if (it->second) engine::Object::Destroy(it->second->gameObject());
    cache.erase(it);
  }
  lastLevelLoadedPatternPrefabAssetPaths = std::move(usedPaths);
}

// Each copy must be in place before the next is made, because its end is read in world space.
// Patterns 10 and 20 long start at z = 0 and 10, and the level end goes to z = 30.
void LevelSpawner::SpawnPatterns() {
  LevelPattern* previous = nullptr;
  spawned_.clear();
  for (const auto& prefab : loadedPatternPrefabs) {
    previous = SpawnPattern(prefab.get(), previous);
    if (previous) spawned_.emplace_back(previous);
  }
  PositionLevelEnd(previous);
}

LevelPattern* LevelSpawner::SpawnPattern(LevelPattern* patternPrefab, LevelPattern* previousPattern) {
  if (!patternPrefab) return nullptr;
  const engine::Vector3 at = previousPattern ? previousPattern->EndPosition() : engine::Vector3(0);
  engine::GameObject* copy =
      engine::Instantiate(patternPrefab->gameObject(), at, engine::Quaternion(1, 0, 0, 0), SpawnedLevelRoot());
  if (!copy) return nullptr;
  copy->name = patternPrefab->gameObject()->name;
  // The spawner's own pose must not shift the level: the copy is placed in world space.
  copy->transform()->SetPositionAndRotation(at, engine::Quaternion(1, 0, 0, 0));
  // Activation comes last, so components that react to being enabled find the copy already at its
  // final pose.
  copy->SetActive(true);
  return copy->GetComponent<LevelPattern>();
}

void LevelSpawner::PositionLevelEnd(LevelPattern* lastPattern) {
  LevelEndManager* manager = LevelEndManager::Instance();
  if (!lastPattern || !manager || !manager->levelEnd) return;
  manager->levelEnd->SetPosition(lastPattern->EndPosition());
}

void LevelSpawner::ClearTemplateCache() {
  for (auto& [path, prefab] : loadedPatternPrefabByAssetPath) {
    // The reference is empty for a template whose world is gone, and there is nothing left to
    // destroy.
    if (prefab) engine::Object::Destroy(prefab->gameObject());
  }
  loadedPatternPrefabByAssetPath.clear();
  lastLevelLoadedPatternPrefabAssetPaths.clear();
}

void LevelSpawner_RandomizePatterns::Awake() { SetCurrentIndices(); }

void LevelSpawner_RandomizePatterns::SetCurrentIndices() {
  if (!levelSpawner) return;
  const int level = GameFramework::LevelManager::LevelIndex_LoopedAndSkipped();
  auto& indices = levelSpawner->patternIndices;
  // Clearing first lets a repeated call replace the indices instead of adding more slots.
  indices.clear();
  for (const auto& mapping : mappings) indices.push_back(mapping.GetMappedIndex(level, firstRandomLevelIndex));
}

void LevelEnd::SetPosition(const engine::Vector3& position) { transform()->SetPosition(position); }

void LevelEnd::UpdateToMatch(const LevelEndProxy& proxy) { SetPosition(proxy.Position()); }

engine::Vector3 LevelEndProxy::Position() const { return transform()->position(); }

void LevelEndProxy::UpdateRealLevelEnd() {
  LevelEndManager* manager = LevelEndManager::Instance();
  if (manager && manager->levelEnd) manager->levelEnd->UpdateToMatch(*this);
}

namespace {
// The routine holds its own reference and tests it after the wait, since the proxy may be
// destroyed in between. The wait itself is needed because the proxy is enabled while patterns are
// still being spawned, before PositionLevelEnd runs.
engine::Routine UpdateNextFrame(engine::Ref<LevelEndProxy> proxy) {
  co_await engine::WaitForNextFrame{};
  if (proxy) proxy->UpdateRealLevelEnd();
}
}  // namespace

void LevelEndProxy::OnEnable() { StartCoroutine(UpdateNextFrame(this)); }

void RegisterLevelComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Add<LevelList>();
  registry.Add<PatternEnd>();
  registry.Add<LevelPattern>();
  registry.Add<LevelEndManager>(-600);
  registry.Add<LevelEnd>();
  registry.Add<LevelEndProxy>();
  // Wakes after the level manager (the level must be known) and sets the indices at creation.
  registry.Add<LevelSpawner_RandomizePatterns>(-100);
  registry.Add<LevelSpawner>();
  registry.Add<Rail_Editor_Length>();
  registry.Add<Rail_Editor_Width>();
}

}  // namespace Avalanche2
