/*
 * Registers the folder's concrete components with the engine's registry; the abstract bases are
 * left out.
 */
#include "toolkit/input_mapping/input_mapping_components.h"

#include "platform/core/component_registry.h"
#include "toolkit/input_mapping/dragging.h"
#include "toolkit/input_mapping/input_mapping.h"
#include "toolkit/input_mapping/key_driven_buttons.h"

namespace UniInput {

void RegisterInputMappingComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  // The mappings' -50 puts them ahead of KeyButtonController's -25: the controller reads repeats
  // and axis edges that the mappings' Update has to compute first, or it would see the previous
  // frame's.
  r.Add<InputButtonMapping_Axis>(-50);
  r.Add<InputButtonMapping_Button>(-50);
  r.Add<InputButtonMapping_KeyCode>(-50);
  r.Add<InputButtonMappingList>();
  r.Add<InputMappingScheme>();
  r.Add<InputManager>(-60);
  r.Add<InputMappingSchemeSelector_Always>();
  r.Add<InputMappingSchemeSelector_ByRuntimePlatform>();
  r.Add<KeyButtonController>(-25);
  r.Add<ButtonHubController>();
  r.Add<InputMappingStickAxes>();
  r.Add<DraggingHandle>();
  r.Add<DraggingMover>();
}

}  // namespace UniInput
