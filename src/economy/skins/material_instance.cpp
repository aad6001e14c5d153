/*
 * Recolours one renderer without changing the material it shares with others. SetColor stores the
 * colour, and UpdateMaterial decides whether the renderer draws with the shared material or with a
 * private copy that later colours reuse.
 */
#include "economy/skins/material_instance.h"

namespace UniSkin {

engine::RendererComponent* MaterialInstance::Renderer() {
  if (!rendererComponent) rendererComponent = GetComponent<engine::RendererComponent>();
  return rendererComponent.get();
}

void MaterialInstance::Awake() {
  engine::RendererComponent* renderer = Renderer();
  if (renderer && !sharedMaterial) sharedMaterial = renderer->drawnMaterial();
}

void MaterialInstance::SetColor(const engine::Color& value) {
  if (value == color) return;
  color = value;
  UpdateMaterial();
}

void MaterialInstance::UpdateMaterial() {
  engine::RendererComponent* renderer = Renderer();
  if (!renderer) return;
  if (!sharedMaterial) sharedMaterial = renderer->drawnMaterial();
  if (color == sharedMaterial->color()) {
    RestoreSharedMaterial();
    return;
  }
  // Another material has been put on the renderer since, so the copy is no longer in use; it is
  // dropped and the work starts again from the shared one.
  if (instanciatedMaterial && renderer->sharedMaterial() != instanciatedMaterial) instanciatedMaterial.reset();
  if (!instanciatedMaterial) renderer->SetSharedMaterial(sharedMaterial);
  if (color != renderer->drawnMaterial()->color()) {
    if (!instanciatedMaterial) {
      instanciatedMaterial = std::make_shared<engine::Material>(*sharedMaterial);
      instanciatedMaterial->name = sharedMaterial->name + " (Instance)";
      renderer->SetSharedMaterial(instanciatedMaterial);
    }
    instanciatedMaterial->SetColor(color);
  }
}

void MaterialInstance::RestoreSharedMaterial() {
  engine::RendererComponent* renderer = Renderer();
  if (renderer && sharedMaterial) renderer->SetSharedMaterial(sharedMaterial);
  instanciatedMaterial.reset();
}

void MaterialInstance::ResetToShareMaterial() {
  RestoreSharedMaterial();
  // Without this, a later SetColor with the old colour would look like no change and be ignored.
  if (sharedMaterial) color = sharedMaterial->color();
}

}  // namespace UniSkin
