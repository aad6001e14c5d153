/*
 * Adds the gem component classes, both the world objects and the interface sprites, to the
 * engine's one shared component registry, so a new gem component class gets its own Add line in
 * this function.
 */
#include "snowball/gems/gem_components.h"

#include "platform/core/component_registry.h"
#include "snowball/gems/gem.h"
#include "snowball/gems/gem_sprite.h"

namespace Avalanche2 {

void RegisterGemComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<Gem>();
  r.Add<Gem_Body>();
  r.Add<Gem_PickUp>();
  r.Add<Gem_PickUpTrigger>();
  r.Add<Gem_DestroyOnPickedUp>();
  r.Add<Gem_SpawnGemSpriteOnPickedUp>();
  r.Add<SnowBall_PickUpGem_Collider>();
  r.Add<GemManager>();
  r.Add<GemSpritePanel>();
  r.Add<GemSprite>();
  r.Add<GemSprite_Body>();
  r.Add<GemSprite_GoToTarget>();
  r.Add<GemSprite_AddMoneyOnReachTarget>();
  r.Add<GemSprite_DestroyOnReachTarget>();
}

}  // namespace Avalanche2
