// Arbitrary bytes as the physics layer settings: a bad file is refused with a log line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/physics/physics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::LogCapture quiet;
  engine::Physics::LoadLayerSettings(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
