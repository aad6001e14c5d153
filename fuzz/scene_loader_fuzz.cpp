// Feeds arbitrary bytes to the scene loader as a scene file: it must log and go on, never crash.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/scene/object_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    engine::RegisterCoreComponents();
    engine::Debug::SetPrintLevel(engine::ELogLevel::Error);
    return true;
  }();
  (void)once;
  engine::LogCapture quiet;
  nlohmann::json doc = nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (doc.is_discarded()) return 0;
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
