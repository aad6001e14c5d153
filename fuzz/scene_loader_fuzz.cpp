// Feeds arbitrary bytes to the scene loader as a scene file: it must log and go on, never crash,
// and stay bounded. Its data folder holds templates that include themselves (a chain and a pair
// of chains), and the corpus holds deep nesting and wide fan-out, so the limits get exercised.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/scene/object_tree.h"
#include "platform/scene/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    engine::RegisterCoreComponents();
    engine::Debug::SetPrintLevel(engine::ELogLevel::Error);
    const auto dir = std::filesystem::temp_directory_path() / ("snowroll_fuzz_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates/loop.json") << R"({"root": {"id": 1, "name": "L", "children": [{"template": "templates/loop.json"}]}})";
    std::ofstream(dir / "templates/pair.json")
        << R"({"root": {"name": "P", "children": [{"template": "templates/loop.json"}, {"template": "templates/loop.json"}]}})";
    engine::Resources::SetDataDirectory(dir.string());
    return true;
  }();
  (void)once;
  engine::LogCapture quiet;
  nlohmann::json doc;
  if (!engine::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", doc)) return 0;
  engine::World world;
  {
    engine::ObjectTreeBuilder builder(world, "fuzz");
    if (doc.is_object() && doc.contains("objects")) {
      builder.BuildAll(doc["objects"]);
    } else {
      builder.Build(doc, nullptr);
    }
    builder.ResolveReferences();
  }
  world.Step(2);
  return 0;
}
