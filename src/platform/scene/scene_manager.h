// Scenes: the JSON files under data/scenes/ ("snowball" is data/scenes/snowball.json).
//
// Loading is requested and applied at the end of the frame: every object not marked with
// DontDestroyOnLoad is destroyed, then the file's objects are created in file order and woken as
// one batch, in (registry order, file position) order, so a hub registered with a low order is
// awake before any behaviour is enabled. Class-wide (static) state is untouched by a load.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/world.h"

namespace engine {

struct SceneManager {
  // Installs the file loader on `world` (the app and scene tests call this once).
  static void Attach(World& world);
  // Requests a load of the named scene at the end of this frame.
  static void LoadScene(std::string_view name);
  // Reloads the active scene at the end of this frame.
  static void ReloadActiveScene();
  static const std::string& ActiveSceneName();
  // Loads a scene into `world` now (start-up and tests); false with a log line on failure.
  static bool LoadNow(World& world, std::string_view name);
};

// Keeps a root object and its children across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
