// MaterialInstance: a renderer's colour that costs a material copy only while it differs from
// the shared material. Many balls and blocks share one material; a skin that recolours one of
// them takes a private copy, and a colour equal to the shared one gives the copy back.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/renderer_component.h"

namespace UniSkin {

class MaterialInstance final : public engine::Component {
  SNOWROLL_COMPONENT("MaterialInstance")

 public:
  engine::Ref<engine::RendererComponent> rendererComponent;  // the renderer on this object when unset
  engine::Color color = engine::Color::white();
  // The renderer's own shared material, taken when first needed.
  std::shared_ptr<engine::Material> sharedMaterial;
  // The private copy, alive only while `color` differs from the shared material's.
  std::shared_ptr<engine::Material> instanciatedMaterial;

  engine::Color Color() const { return color; }
  void SetColor(const engine::Color& value);
  // Puts the shared material back, drops the copy and takes the shared colour as the colour.
  void ResetToShareMaterial();
  // Puts the shared material back on the renderer and drops the copy; the colour stays.
  void RestoreSharedMaterial();

  SNOWROLL_FIELDS(engine::Component, rendererComponent, color)
  void Awake() override;

 private:
  engine::RendererComponent* Renderer();
  void UpdateMaterial();
};

}  // namespace UniSkin
