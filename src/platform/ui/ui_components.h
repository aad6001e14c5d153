// Registers every interface component type with the component registry, so scene files can name them.
#pragma once

namespace engine {

void RegisterUiComponents();

}  // namespace engine
