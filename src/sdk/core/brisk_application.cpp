/*
 * Forwards the engine's version string, keeping the engine header out of callers.
 */
#include "sdk/core/brisk_application.h"

#include "platform/core/application.h"

namespace Brisk {

std::string BriskApplication::version() { return engine::Application::version(); }

}  // namespace Brisk
