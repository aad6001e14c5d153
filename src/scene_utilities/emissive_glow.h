// Emissive glow: one controller makes a group of renderers glow together. Each hooked renderer's
// own emissive colour is blended toward a brighter one (its colour scaled, plus an additive
// colour) by the controller's emission percentage, and the renderer may swap to another material
// while it glows. Hooks with the same base colour and colour property form one batch sharing a
// property block, so no material is ever duplicated.
//
// Start order: hooks save their renderer's colour when they start and the controller groups them
// when it starts; the hooks are registered to start first.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/renderer_component.h"

namespace UniUtilities {

class EmissiveIntensityHook final : public engine::Component {
  SNOWROLL_COMPONENT("EmissiveIntensityHook")

 public:
  bool autoSetRendererWhenNull = true;
  engine::Ref<engine::RendererComponent> rendererComponent;
  std::string hookTag;
  std::string emissionColor_ShaderPropertyName = "_EmissionColor";
  bool forceUseOtherMaterial = false;  // carried; the swap depends on forcedOtherMaterial alone
  std::shared_ptr<engine::Material> initialMaterial;
  std::shared_ptr<engine::Material> forcedOtherMaterial;  // scene files name material files
  engine::Color baseEmissiveColor{0, 0, 0, 0};
  float emissionPercent = 0;

  float EmissionPercent() const { return emissionPercent; }
  // Stores the percentage and chooses the material: forcedOtherMaterial while glowing (when set),
  // else initialMaterial.
  void SetEmissionPercent(float value);
  const engine::Color& BaseEmissiveColor() const { return baseEmissiveColor; }
  // The base colour from the renderer's shared material, and (while not glowing) that material.
  void SaveInitialRendererSettings();

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  std::string initialPath_, forcedPath_;
};

class EmissiveIntensityController final : public engine::Component {
  SNOWROLL_COMPONENT("EmissiveIntensityController")

 public:
  struct HookBatch {
    engine::MaterialPropertyBlock materialPropertyBlock;
    std::vector<engine::Ref<EmissiveIntensityHook>> hooks;
    engine::Color baseEmissiveColor;
    std::string emissionColor_ShaderPropertyName;
  };

  engine::Ref<engine::Transform> hooksRoot;
  float emissionPercent = 0;
  engine::Color additiveColor = engine::Color::white();
  float additiveColorIntensity = 1;
  float baseColorIntensity = 1;
  bool filterHooksByTags = false;
  std::vector<std::string> hookTags;
  float lastEmissionPercent = 0;
  engine::Color lastAdditiveColor{0, 0, 0, 0};
  float lastBaseColorIntensity = 0;
  float lastAdditiveColorIntensity = 0;
  std::vector<engine::Ref<EmissiveIntensityHook>> hooks;
  std::unordered_map<std::string, std::shared_ptr<HookBatch>> hookBatchDictionary;
  std::vector<std::shared_ptr<HookBatch>> hookBatches;  // in the order first met

  float AdditiveColorIntensity_RuntimeMultiplicator() const { return runtimeMultiplicator_; }
  void SetAdditiveColorIntensity_RuntimeMultiplicator(float value) { runtimeMultiplicator_ = value; }
  float AdditiveEmissiveIntensity() const { return additiveColorIntensity * runtimeMultiplicator_; }
  // base + (base x baseColorIntensity + additive x intensity - base) x emissionPercent, per
  // component, alpha included, not clamped.
  engine::Color GlowColor(const engine::Color& base) const;

  // Collects the hooks under hooksRoot (inactive ones included) and groups them.
  void Start() override;
  // Applies the glow when anything it depends on changed since the last application.
  void LateUpdate() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Apply();
  float runtimeMultiplicator_ = 1;
};

}  // namespace UniUtilities
