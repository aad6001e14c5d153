/*
 * Enters the value counter's concrete component types in the engine's shared component registry.
 */
#include "snowball/value_counter/value_counter_components.h"

#include "platform/core/component_registry.h"
#include "snowball/value_counter/value_counter.h"
#include "snowball/value_counter/value_counter_button_control.h"
#include "snowball/value_counter/value_counter_features.h"

namespace Avalanche2 {

// A new component of this family needs its own line here. ValueCounter_ValueFeature_Base is left
// out because it is abstract and cannot be created.
void RegisterValueCounterComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<ValueCounter>();
  r.Add<ValueCounter_Value>();
  r.Add<ValueCounter_State>();
  r.Add<ValueCounter_ColorDefinition>();
  r.Add<ValueCounter_Animator>();
  r.Add<ValueCounter_ValueFeature_BumpAnimation>();
  r.Add<ValueCounter_ValueFeature_Color>();
  r.Add<ValueCounter_ValueFeature_Scale>();
  r.Add<ValueCounter_ValueFeature_Text>();
  r.Add<ValueCounter_Animation_CutOff>();
  r.Add<ValueCounter_ButtonControl>();
}

}  // namespace Avalanche2
