#include "platform/render/light.h"

#include <algorithm>
#include <vector>

#include "platform/core/world.h"

namespace engine {
namespace {

// Enabled components of one kind, in enabling order; the first one of the current world wins.
template <class T>
std::vector<T*>& Enabled() {
  static std::vector<T*> list;
  return list;
}

template <class T>
void Forget(T* item) {
  auto& list = Enabled<T>();
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <class T, class Pred>
T* FirstInCurrentWorld(Pred&& accept) {
  World* world = World::Current();
  for (T* item : Enabled<T>()) {
    if (item->world() == world && item->isActiveAndEnabled() && accept(*item)) return item;
  }
  return nullptr;
}

}  // namespace

Light::~Light() { Forget(this); }
void Light::OnEnable() { Enabled<Light>().push_back(this); }
void Light::OnDisable() { Forget(this); }

Light* Light::Sun() {
  return FirstInCurrentWorld<Light>([](const Light& l) { return l.type == ELightType::Directional; });
}

void Light::VisitFields(FieldVisitor& v) {
  v("type", type);
  v("color", color);
  v("intensity", intensity);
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

RenderSettings::~RenderSettings() { Forget(this); }
void RenderSettings::OnEnable() { Enabled<RenderSettings>().push_back(this); }
void RenderSettings::OnDisable() { Forget(this); }

const EnvironmentSettings& RenderSettings::Current() {
  static const EnvironmentSettings defaults;
  RenderSettings* active = FirstInCurrentWorld<RenderSettings>([](const RenderSettings&) { return true; });
  return active ? active->settings : defaults;
}

}  // namespace engine
