#include "platform/scene/scene_manager.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/object_tree.h"
#include "platform/scene/resources.h"

namespace engine {
namespace {

bool Load(World& world, const std::string& name) {
  const std::string path = "scenes/" + name + ".json";
  auto text = Resources::LoadText(path);
  if (!text) return false;
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError("SceneManager : LoadScene : " + path + " is not valid JSON");
    return false;
  }
  world.SetActiveSceneName(name);
  if (auto it = doc.find("fixedDeltaTime"); it != doc.end() && it->is_number() && it->get<double>() > 0) {
    world.clock().fixedDeltaTime = it->get<float>();
  }
  auto objects = doc.find("objects");
  if (objects == doc.end()) {
    Debug::LogWarning("SceneManager : LoadScene : " + path + " has no \"objects\"");
    return true;
  }
  ObjectTreeBuilder builder(world, path);
  builder.BuildAll(*objects);
  builder.ResolveReferences();
  return true;
}

}  // namespace

void SceneManager::Attach(World& world) {
  world.SetSceneLoader([](World& w, const std::string& name) { Load(w, name); });
}

void SceneManager::LoadScene(std::string_view name) {
  if (World* w = World::Current()) w->RequestSceneLoad(std::string(name));
}

void SceneManager::ReloadActiveScene() {
  if (World* w = World::Current()) w->RequestSceneLoad(w->activeSceneName());
}

const std::string& SceneManager::ActiveSceneName() {
  static const std::string none;
  World* w = World::Current();
  return w ? w->activeSceneName() : none;
}

bool SceneManager::LoadNow(World& world, std::string_view name) { return Load(world, std::string(name)); }

void DontDestroyOnLoad(GameObject* object) {
  if (object) object->world()->DontDestroyOnLoad(object);
}

}  // namespace engine
