// Resources: files of the game's data folder, addressed by a relative path ("templates/ball.json").
//
// Only paths inside the data folder are served: an absolute path, a ".." segment or a backslash
// is refused with one log line, so data naming data can never reach the rest of the disk.
// Templates are JSON object trees (see docs/scene-format.md); Instantiate copies one into the
// current world, or copies a live object with its children, remapping references inside the copy.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/mathf.h"

namespace engine {

struct Resources {
  // The data folder: --data-dir, else $SNOWROLL_DATA_DIR, else ./data next to the program.
  static void SetDataDirectory(std::string path);
  static const std::string& DataDirectory();

  // The full file path for a data path, or nothing (with a log line) when the path is refused.
  static std::optional<std::string> Resolve(std::string_view path);
  // A text file's contents; nothing (with a log line) when missing or refused.
  static std::optional<std::string> LoadText(std::string_view path);
  static bool Exists(std::string_view path);
};

// Copies a template file (built once, then cached) as a new root object of the current world.
// Null with a log line when the template is missing or malformed.
GameObject* Instantiate(std::string_view templatePath);
GameObject* Instantiate(std::string_view templatePath, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Copies a live object and its children; references into the copied subtree are remapped to the
// copy, references outside it are kept.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
