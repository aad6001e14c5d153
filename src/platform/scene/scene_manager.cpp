#include "platform/scene/scene_manager.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/object_tree.h"
#include "platform/scene/resources.h"

namespace engine {
namespace {

constexpr double kMinFixedDeltaTime = 0.0001;
constexpr double kMaxFixedDeltaTime = 1.0;

bool Load(World& world, const std::string& name) {
  const std::string path = "scenes/" + name + ".json";
  auto text = Resources::LoadText(path);
  if (!text) return false;
  nlohmann::json doc;
  if (!ParseJsonText(*text, path, doc)) return false;
  if (!doc.is_object()) {
    Debug::LogError("SceneManager : LoadScene : " + path + " is JSON but not a scene (expected {\"objects\": [...]})");
    return false;
  }
  world.SetActiveSceneName(name);
  if (auto it = doc.find("fixedDeltaTime"); it != doc.end()) {
    // A step so small that the frame never gets through its steps is refused like a wrong type.
    if (it->is_number() && it->get<double>() >= kMinFixedDeltaTime && it->get<double>() <= kMaxFixedDeltaTime) {
      world.clock().fixedDeltaTime = it->get<float>();
    } else {
      Debug::LogWarning("SceneManager : LoadScene : " + path + " : \"fixedDeltaTime\" must be seconds from 0.0001 to 1; "
                        "the default is kept");
    }
  }
  for (const auto& [key, value] : doc.items()) {
    if (key != "objects" && key != "fixedDeltaTime") {
      Debug::LogWarning("SceneManager : LoadScene : " + path + " : no field named '" + key + "'");
    }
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
