// Lighting of the 3D scene: one directional light (the sun) and the scene's environment
// settings: a hemisphere ambient (sky colour from above, ground colour from below) and linear
// distance fog.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mathf.h"

namespace engine {

enum class ELightType { Spot = 0, Directional = 1, Point = 2 };
SNOWROLL_ENUM(ELightType, Spot, Directional, Point)

// A directional light shining along its transform's forward axis. Only directional lights
// light the scene; the first enabled one of the current world is used.
class Light final : public Component {
  SNOWROLL_COMPONENT("Light")

 public:
  ~Light() override;

  ELightType type = ELightType::Directional;
  Color color = Color::white();
  float intensity = 1;

  // The enabled directional light of the current world, or null.
  static Light* Sun();

  void OnEnable() override;
  void OnDisable() override;
  SNOWROLL_FIELDS(Component, type, color, intensity)
};

struct EnvironmentSettings {
  Color ambientSkyColor{0.55f, 0.60f, 0.70f, 1};
  Color ambientGroundColor{0.30f, 0.28f, 0.26f, 1};
  float ambientIntensity = 1;
  bool fog = false;
  Color fogColor{0.75f, 0.80f, 0.88f, 1};
  float fogStartDistance = 20;
  float fogEndDistance = 120;

  void VisitFields(FieldVisitor& v);
};

// The scene's environment settings; one per scene. Without one the defaults above apply.
class RenderSettings final : public Component {
  SNOWROLL_COMPONENT("RenderSettings")

 public:
  ~RenderSettings() override;

  EnvironmentSettings settings;

  // The settings of the enabled RenderSettings of the current world, else the defaults.
  static const EnvironmentSettings& Current();

  void OnEnable() override;
  void OnDisable() override;
  // The settings' fields, listed flat: {"fog": true, "fogColor": "#c0c8e0", ...}.
  void VisitFields(FieldVisitor& v) override { settings.VisitFields(v); }
};

}  // namespace engine
