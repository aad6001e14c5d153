/*
 * Adds the door family and the ball's crossing parts to the component registry. The start refresh
 * alone is given an explicit order here, and a lower number starts earlier, so raising it past -50
 * would break the glow's saved material.
 */
#include "snowball/doors/door_components.h"

#include "platform/core/component_registry.h"
#include "snowball/doors/door.h"
#include "snowball/doors/door_features.h"
#include "snowball/doors/snow_ball_cross_door.h"

namespace Dashline2 {

void RegisterDoorComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<Door>();
  r.Add<Door_Value>();
  r.Add<Door_State>();
  r.Add<Door_Cross>();
  r.Add<Door_Collider>();
  r.Add<Door_StateActivator>();
  r.Add<Door_ValueFeature_Text>();
  r.Add<Door_ValueFeature_RendererMaterial>();
  r.Add<Door_ValueFeature_TextMaterial>();
  // Before the glow's hooks (order -50) save the door's material at their start.
  r.Add<Door_ValueFeature_RefreshOnStart>(-100);
  r.Add<Avalanche2::SnowBall_CrossDoor>();
  r.Add<Avalanche2::SnowBall_CrossDoor_Collider>();
}

}  // namespace Dashline2
