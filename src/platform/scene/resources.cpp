#include "platform/scene/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/object_tree.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The data folder when nothing says otherwise: $SNOWROLL_DATA_DIR, else the nearest "data" folder
// beside the program or above it (a build tree sits inside the repository), or an installed
// share/snowroll folder above it (bin/snowroll beside share/snowroll).
std::string FindDefaultDataDirectory() {
  if (const char* env = std::getenv("SNOWROLL_DATA_DIR"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  for (fs::path dir = ec ? fs::current_path(ec) : exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "data" / "scenes", ec)) return (dir / "data").string();
    if (fs::is_directory(dir / "share" / "snowroll" / "scenes", ec)) return (dir / "share" / "snowroll").string();
    if (dir == dir.parent_path()) break;
  }
  return "data";
}

std::string& DataDir() {
  static std::string dir = FindDefaultDataDirectory();
  return dir;
}

bool Refused(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos) {
    return true;
  }
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == "..") return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

void Resources::SetDataDirectory(std::string path) {
  DataDir() = std::move(path);
  ClearJsonResources();
}

const std::string& Resources::DataDirectory() { return DataDir(); }

std::optional<std::string> Resources::Resolve(std::string_view path) {
  if (Refused(path)) {
    Debug::LogError("Resources : Load : refused path '" + std::string(path) + "' (paths stay inside the data folder)");
    return std::nullopt;
  }
  return DataDir() + "/" + std::string(path);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto full = Resolve(path);
  if (!full) return std::nullopt;
  std::error_code kind;
  if (fs::exists(*full, kind) && !fs::is_regular_file(*full, kind)) {
    // A folder reads as nothing, a pipe never ends.
    Debug::LogError("Resources : Load : '" + std::string(path) + "' is not a file");
    return std::nullopt;
  }
  std::ifstream in(*full, std::ios::binary);
  if (!in) {
    // Every file is missing when the folder is: say so, rather than name the first file asked for.
    std::error_code ec;
    const bool folder = fs::is_directory(DataDir(), ec);
    Debug::LogError("Resources : Load : missing resource '" + std::string(path) + "'" +
                    (folder ? "" : " (the data folder '" + DataDir() + "' does not exist)"));
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Resources::Exists(std::string_view path) {
  if (Refused(path)) return false;
  std::error_code ec;
  return fs::is_regular_file(DataDir() + "/" + std::string(path), ec);
}

namespace {

GameObject* BuildTemplate(std::string_view templatePath, Transform* parent) {
  World* world = World::Current();
  if (!world) {
    Debug::LogError("Resources : Instantiate : no world is running");
    return nullptr;
  }
  GameObject* go = nullptr;
  {
    ObjectTreeBuilder builder(*world, std::string(templatePath));
    go = builder.Build(nlohmann::json{{"template", std::string(templatePath)}}, parent);
    builder.ResolveReferences();
  }
  return go;
}

GameObject* Copy(const GameObject* original, Transform* parent) {
  World* world = original ? original->world() : nullptr;
  if (!world) return nullptr;
  nlohmann::json node = CaptureObjectTree(*original);
  node["name"] = original->name + "(Clone)";
  GameObject* go = nullptr;
  {
    ObjectTreeBuilder builder(*world, original->name);
    go = builder.Build(node, parent);
    builder.ResolveReferences();
  }
  return go;
}

void Place(GameObject* go, const Vector3& position, const Quaternion& rotation) {
  if (!go) return;
  go->transform()->SetPosition(position);
  go->transform()->SetRotation(rotation);
}

}  // namespace

GameObject* Instantiate(std::string_view templatePath) { return BuildTemplate(templatePath, nullptr); }

GameObject* Instantiate(std::string_view templatePath, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  GameObject* go = BuildTemplate(templatePath, parent);
  Place(go, position, rotation);
  return go;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) { return Copy(original, parent); }

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  GameObject* go = Copy(original, parent);
  Place(go, position, rotation);
  return go;
}

}  // namespace engine
