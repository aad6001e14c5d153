/*
 * Adds the snow item classes, the generic absorption classes and the ball's reactions to both to
 * the shared component registry. The absorption classes are added here although they know nothing
 * of snow, because the snow item code builds on them. A new component class for snow items gets
 * its own Add line in this function.
 */
#include "snowball/items/item_components.h"

#include "platform/core/component_registry.h"
#include "snowball/items/absorption.h"
#include "snowball/items/snow_ball_snow_item.h"
#include "snowball/items/snow_item.h"

namespace Avalanche2 {

void RegisterSnowItemComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<SnowItem>();
  r.Add<SnowItem_State>();
  r.Add<SnowItem_StateActivator>();
  r.Add<SnowItem_Attract>();
  r.Add<SnowItem_Body>();
  r.Add<SnowItem_Hit>();
  r.Add<SnowItem_Collider>();
  r.Add<SnowItem_HitObstacle_Collider>();
  r.Add<SnowItem_HitSnowItem_Collider>();
  r.Add<SnowItem_CutOffValueCounterOnAbsorption>();
  r.Add<Absorbable>();
  r.Add<Absorbable_Collider>();
  r.Add<Absorbable_DestroyOnAbsorption>();
  r.Add<Absorber>();
  r.Add<Absorber_Collider>();
  r.Add<SnowBall_AbsorbSnowItem>();
  r.Add<SnowBall_AbsorbSnowItem_AddValue>();
  r.Add<SnowBall_AbsorbSnowItem_Attraction>();
  r.Add<SnowBall_HitSnowItem>();
  r.Add<SnowBall_HitSnowItem_Collider>();
  r.Add<SnowBall_BounceOnHitSnowItem>();
  r.Add<SnowBall_LoseValueOnHitSnowItem>();
}

}  // namespace Avalanche2
