#include "platform/fx/fx_system.h"

#include "platform/core/component_registry.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/trail_renderer.h"

namespace engine {
namespace {

// A stop action or a stop handler may disable or destroy systems while we walk, so walk a copy
// of weak references.
template <class T, class F>
void ForEachInWorld(World* world, F&& step) {
  std::vector<Ref<T>> snapshot;
  for (T* item : T::Enabled()) {
    if (item->world() == world) snapshot.emplace_back(item);
  }
  for (const Ref<T>& item : snapshot) {
    if (item && item->isActiveAndEnabled()) step(*item);
  }
}

}  // namespace

void FxSystem::Animate(float deltaTime) {
  World* world = World::Current();
  ForEachInWorld<ParticleSystem>(world, [&](ParticleSystem& p) { p.Simulate(deltaTime); });
  ForEachInWorld<TrailRenderer>(world, [&](TrailRenderer& t) { t.Sample(deltaTime); });
}

void RegisterFxComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Add<ParticleSystem>();
  registry.Add<TrailRenderer>();
}

}  // namespace engine
