/*
 * Picks the sun and the environment settings that apply in the current world. Lights and settings
 * put themselves on a list while enabled, and both lookups walk their list in enabling order and
 * take the first match. Nothing is remembered between calls, so when the chosen one is disabled
 * the next call finds its successor.
 */
#include "platform/render/light.h"

#include "platform/core/world.h"
#include "platform/render/enabled_list.h"

namespace engine {
namespace {

// The first enabled one of the current world wins.
template <class T, class Pred>
T* FirstInCurrentWorld(Pred&& accept) {
  World* world = World::Current();
  for (T* item : EnabledComponents<T>()) {
    if (item->world() == world && item->isActiveAndEnabled() && accept(*item)) return item;
  }
  return nullptr;
}

}  // namespace

Light::~Light() { ForgetEnabled(this); }
void Light::OnEnable() { EnabledComponents<Light>().push_back(this); }
void Light::OnDisable() { ForgetEnabled(this); }

Light* Light::Sun() {
  // Spot and point lights are passed over even if they were enabled earlier.
  return FirstInCurrentWorld<Light>([](const Light& l) { return l.type == ELightType::Directional; });
}

void EnvironmentSettings::VisitFields(FieldVisitor& v) {
  v("ambientSkyColor", ambientSkyColor);
  v("ambientGroundColor", ambientGroundColor);
  v("ambientIntensity", ambientIntensity);
  v("fog", fog);
  v("fogColor", fogColor);
  v("fogStartDistance", fogStartDistance);
  v("fogEndDistance", fogEndDistance);
}

RenderSettings::~RenderSettings() { ForgetEnabled(this); }
void RenderSettings::OnEnable() { EnabledComponents<RenderSettings>().push_back(this); }
void RenderSettings::OnDisable() { ForgetEnabled(this); }

const EnvironmentSettings& RenderSettings::Current() {
  // The result refers either to these lasting defaults or into the active component, so callers
  // should not keep it beyond that component's life.
  static const EnvironmentSettings defaults;
  RenderSettings* active = FirstInCurrentWorld<RenderSettings>([](const RenderSettings&) { return true; });
  return active ? active->settings : defaults;
}

}  // namespace engine
