/*
 * Writes a blended emissive colour into the property blocks of a group of renderers whenever a
 * glow setting changes. Hooks first record their renderer's colour and material; the controller
 * then sorts them into batches, which fixes the base colour used from then on. LateUpdate detects
 * a change, and Apply computes one colour per batch, writes it to the renderers and passes the
 * percentage to the hooks, which pick the material. A controller started before its hooks would
 * batch them by colours not yet saved.
 */
#include "scene_utilities/emissive_glow.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/core/transform.h"

namespace UniUtilities {

using engine::Color;

namespace {

// Exposes a material to the visitor as its file path and loads it when the visitor writes a
// different one.
void VisitMaterial(engine::FieldVisitor& v, const char* name, std::string& path,
                   std::shared_ptr<engine::Material>& material) {
  std::string p = path;
  v(name, p);
  // An unchanged path leaves the pointer alone, so merely reading the fields neither reloads the
  // material nor replaces one assigned in code.
  if (p == path) return;
  path = p;
  material = p.empty() ? nullptr : engine::Material::Load(p);
}

// Joins property name and colour: (1, 0.5, 0, 1) under the default name gives
// "_EmissionColorRGBA(1.000, 0.500, 0.000, 1.000)". Colours equal to three decimals, such as
// 0.5001 and 0.5004, share a batch and use the colour of the first hook met.
std::string BatchKey(const EmissiveIntensityHook& hook) {
  const Color& c = hook.BaseEmissiveColor();
  char text[96];
  std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(c.r), static_cast<double>(c.g),
                static_cast<double>(c.b), static_cast<double>(c.a));
  return hook.emissionColor_ShaderPropertyName + text;
}

}  // namespace

void EmissiveIntensityHook::SetEmissionPercent(float value) {
  emissionPercent = value;
  // Anything other than exactly 0 counts as glowing, so the swap happens in full at 0.01 already.
  std::shared_ptr<engine::Material> chosen =
      forcedOtherMaterial && emissionPercent != 0 ? forcedOtherMaterial : initialMaterial;
  // Without a saved material (a hook that started glowing) the renderer keeps what it has.
  if (rendererComponent && chosen) rendererComponent->SetSharedMaterial(std::move(chosen));
}

void EmissiveIntensityHook::SaveInitialRendererSettings() {
  if (!rendererComponent) return;
  std::shared_ptr<engine::Material> shared = rendererComponent->sharedMaterial();
  // Without a material or the property the base is all zero, so the glow comes from the additive
  // colour alone.
  baseEmissiveColor = shared && shared->HasProperty(emissionColor_ShaderPropertyName)
                          ? shared->GetColor(emissionColor_ShaderPropertyName)
                          : Color{0, 0, 0, 0};
  // A hook already glowing may be showing the forced material; saving that would make it the one
  // restored at 0.
  if (emissionPercent == 0) initialMaterial = shared;
}

void EmissiveIntensityHook::Start() {
  if (autoSetRendererWhenNull && !rendererComponent) rendererComponent = GetComponent<engine::RendererComponent>();
  SaveInitialRendererSettings();
}

void EmissiveIntensityHook::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, autoSetRendererWhenNull, rendererComponent, hookTag, emissionColor_ShaderPropertyName,
                 forceUseOtherMaterial);
  VisitMaterial(v, "initialMaterial", initialPath_, initialMaterial);
  VisitMaterial(v, "forcedOtherMaterial", forcedPath_, forcedOtherMaterial);
  SNOWROLL_VISIT(v, baseEmissiveColor, emissionPercent);
}

Color EmissiveIntensityController::GlowColor(const Color& base) const {
  const float k = AdditiveEmissiveIntensity();
  const Color bright{base.r * baseColorIntensity + additiveColor.r * k, base.g * baseColorIntensity + additiveColor.g * k,
                     base.b * baseColorIntensity + additiveColor.b * k, base.a * baseColorIntensity + additiveColor.a * k};
  const float p = emissionPercent;
  return {base.r + (bright.r - base.r) * p, base.g + (bright.g - base.g) * p, base.b + (bright.b - base.b) * p,
          base.a + (bright.a - base.a) * p};
}

void EmissiveIntensityController::Start() {
  if (!hooksRoot) return;
  for (EmissiveIntensityHook* hook : hooksRoot->gameObject()->GetComponentsInChildren<EmissiveIntensityHook>(true)) {
    // With the filter on and no tags listed, every hook is skipped.
    if (filterHooksByTags && std::find(hookTags.begin(), hookTags.end(), hook->hookTag) == hookTags.end()) continue;
    hooks.emplace_back(hook);
    const std::string key = BatchKey(*hook);
    // A new key inserts a null pointer, and the reference lets the block below fill it in place,
    // so the dictionary and hookBatches share one batch.
    std::shared_ptr<HookBatch>& batch = hookBatchDictionary[key];
    if (!batch) {
      batch = std::make_shared<HookBatch>();
      batch->baseEmissiveColor = hook->BaseEmissiveColor();
      batch->emissionColor_ShaderPropertyName = hook->emissionColor_ShaderPropertyName;
      hookBatches.push_back(batch);
    }
    batch->hooks.emplace_back(hook);
  }
}

void EmissiveIntensityController::LateUpdate() {
  // Compares the product of intensity and multiplier, so changing both without changing the
  // product applies nothing. With the default settings, the white additive colour differs from the
  // zero last colour, which makes the first call apply.
  if (AdditiveEmissiveIntensity() == lastAdditiveColorIntensity && additiveColor == lastAdditiveColor &&
      baseColorIntensity == lastBaseColorIntensity && emissionPercent == lastEmissionPercent) {
    return;
  }
  Apply();
  lastAdditiveColorIntensity = AdditiveEmissiveIntensity();
  lastAdditiveColor = additiveColor;
  lastBaseColorIntensity = baseColorIntensity;
  lastEmissionPercent = emissionPercent;
}

void EmissiveIntensityController::Apply() {
  for (const auto& batch : hookBatches) {
    const Color colour = GlowColor(batch->baseEmissiveColor);
    for (const auto& hook : batch->hooks) {
      // Hooks or renderers may have been destroyed since Start; their entries stay in the batch
      // and are passed over.
      if (!hook || !hook->rendererComponent) continue;
      engine::RendererComponent& renderer = *hook->rendererComponent;
      // The block is shared by the batch, so it is refilled from this renderer before the colour
      // is set. Otherwise the renderer would lose its other overrides and receive those of the one
      // before it.
      renderer.GetPropertyBlock(batch->materialPropertyBlock);
      batch->materialPropertyBlock.SetColor(batch->emissionColor_ShaderPropertyName, colour);
      hook->SetEmissionPercent(emissionPercent);
      renderer.SetPropertyBlock(batch->materialPropertyBlock);
    }
  }
}

void EmissiveIntensityController::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, hooksRoot, emissionPercent, additiveColor, additiveColorIntensity, baseColorIntensity,
                 filterHooksByTags, hookTags, lastEmissionPercent, lastAdditiveColor, lastBaseColorIntensity,
                 lastAdditiveColorIntensity);
  // The multiplier is private, so it is exposed through its getter and setter; a new value takes
  // effect at the next LateUpdate.
  v.Property("AdditiveColorIntensity_RuntimeMultiplicator", *this,
             &EmissiveIntensityController::AdditiveColorIntensity_RuntimeMultiplicator,
             &EmissiveIntensityController::SetAdditiveColorIntensity_RuntimeMultiplicator);
}

}  // namespace UniUtilities
