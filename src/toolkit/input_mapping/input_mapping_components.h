// Registers the input mapping's components (see input_mapping.h for what lives in this folder).
#pragma once

namespace UniInput {

// Mappings update first each frame, so key controllers and sticks read this frame's state.
void RegisterInputMappingComponents();

}  // namespace UniInput
