/*
 * Delivers values that the base classes have already resolved from skin items to their
 * destinations: component properties, materials, or the score and game mode managers. The base
 * calls one On...Change method, which finds its destination and writes, or drops the value when
 * there is none. Component lookups mostly go through Target, which stores its find in the
 * applicator's own reference, so a colour's reading and writing sides work on the same component.
 * CurrentColor is the reading side, which the base asks before the write when the old alpha is to
 * be kept.
 */
#include "economy/skins/skin_applicators.h"

#include "game_flow/game_mode.h"
#include "game_flow/score_manager.h"

namespace UniSkin {

namespace {
// The reference, or the component of that type on `self`'s object (kept for next time).
template <class T>
T* Target(engine::Component& self, engine::Ref<T>& ref) {
  // A reference that is already set wins over the search. A search that finds nothing leaves it
  // empty, so the next call searches again and can pick up a component added in between.
  if (!ref) ref = self.GetComponent<T>();
  return ref.get();
}
}  // namespace

void SkinItemApplicator_EnableComponent::OnBoolChange(bool value) {
  // Uses the reference alone, without Target: an unset one is not replaced by a component of the
  // own object.
  if (engine::Component* c = component.get()) c->SetEnabled(value);
}

void SkinItemApplicator_Score_SaveBestScore::OnBoolChange(bool value) {
  // Without a ScoreManager the value is dropped, not stored; the next OnSkinChange delivers it
  // again.
  if (auto* score = GameFramework::ScoreManager::Instance()) score->saveBestScore = value;
}

void SkinItemApplicator_ActivatorSelectedIndex::OnIntChange(int value) {
  if (auto* a = Target(*this, activator)) a->SetSelectedIndex(value);
}

void SkinItemApplicator_TransformUniformScale::OnFloatChange(float value) {
  // Built from the unit vector and not from the current scale, so repeated skin changes do not
  // multiply up.
  transform()->SetLocalScale(engine::Vector3(1, 1, 1) * value);
}

void SkinItemApplicator_TransformLocalOffsetScale::OnFloatChange(float value) {
  // Computed from `offset` and not from the current position, so repeated calls do not drift:
  // offset (0, 2, 0) with value 1.5 gives (0, 3, 0) each time.
  transform()->SetLocalPosition(offset * value);
}

void SkinItemApplicator_CameraBackgroundColor::OnColorChange(const engine::Color& value) {
  if (auto* c = Target(*this, targetCamera)) c->backgroundColor = value;
}
engine::Color SkinItemApplicator_CameraBackgroundColor::CurrentColor() {
  auto* c = Target(*this, targetCamera);
  // White only fills in for the alpha the base asks for; without a camera the write that follows
  // does nothing either.
  return c ? c->backgroundColor : engine::Color::white();
}

void SkinItemApplicator_FogColor::OnColorChange(const engine::Color& value) {
  if (auto* r = Target(*this, renderSettings)) r->settings.fogColor = value;
}
engine::Color SkinItemApplicator_FogColor::CurrentColor() {
  auto* r = Target(*this, renderSettings);
  return r ? r->settings.fogColor : engine::Color::white();
}

void SkinItemApplicator_ImageColor::OnColorChange(const engine::Color& value) {
  if (auto* i = Target(*this, image)) i->color = value;
}
engine::Color SkinItemApplicator_ImageColor::CurrentColor() {
  auto* i = Target(*this, image);
  return i ? i->color : engine::Color::white();
}

void SkinItemApplicator_TextColor::OnColorChange(const engine::Color& value) {
  if (auto* t = Target(*this, text)) t->color = value;
}
engine::Color SkinItemApplicator_TextColor::CurrentColor() {
  auto* t = Target(*this, text);
  return t ? t->color : engine::Color::white();
}

void SkinItemApplicator_SpriteRendererColor::OnColorChange(const engine::Color& value) {
  if (auto* s = Target(*this, spriteRenderer)) s->color = value;
}
engine::Color SkinItemApplicator_SpriteRendererColor::CurrentColor() {
  auto* s = Target(*this, spriteRenderer);
  return s ? s->color : engine::Color::white();
}

void SkinItemApplicator_ParticleSystemStartColor::OnColorChange(const engine::Color& value) {
  if (auto* p = Target(*this, particleSystem)) p->startColor = value;
}
engine::Color SkinItemApplicator_ParticleSystemStartColor::CurrentColor() {
  auto* p = Target(*this, particleSystem);
  return p ? p->startColor : engine::Color::white();
}

void SkinItemApplicator_RendererMaterialColor::OnColorChange(const engine::Color& value) {
  if (auto* r = Target(*this, rendererComponent)) r->material()->SetColor(value);
}
engine::Color SkinItemApplicator_RendererMaterialColor::CurrentColor() {
  auto* r = Target(*this, rendererComponent);
  // A missing renderer and a renderer without a shared material both end as null here, so one test
  // covers them.
  std::shared_ptr<engine::Material> shared = r ? r->sharedMaterial() : nullptr;
  return shared ? shared->color() : engine::Color::white();
}

void SkinItemApplicator_SharedMaterialColor::OnColorChange(const engine::Color& value) {
  // The file name is the target, so Target has no part here; an empty name must be caught before
  // Load.
  if (!material.empty()) engine::Material::Load(material)->SetColor(value);
}
engine::Color SkinItemApplicator_SharedMaterialColor::CurrentColor() {
  return material.empty() ? engine::Color::white() : engine::Material::Load(material)->color();
}

MaterialInstance* SkinItemApplicator_MaterialInstance_Color::Instance() { return Target(*this, materialInstance); }

void SkinItemApplicator_MaterialInstance_Color::OnColorChange(const engine::Color& value) {
  if (MaterialInstance* m = Instance()) m->SetColor(value);
}
engine::Color SkinItemApplicator_MaterialInstance_Color::CurrentColor() {
  MaterialInstance* m = Instance();
  return m ? m->Color() : engine::Color::white();
}
void SkinItemApplicator_MaterialInstance_Color::OnColorMissing() {
  // Reached when the current skin has no colour item of this name, so the colour of the previous
  // skin does not linger.
  if (MaterialInstance* m = Instance()) m->ResetToShareMaterial();
}

void SkinItemApplicator_ImageSprite::OnSpriteChange(const SpritePtr& value) {
  // Null is assigned like any other sprite: an item that was found but has no picture clears the
  // image, while a missing item never gets here.
  if (auto* i = Target(*this, image)) i->sprite = value;
}

void SkinItemApplicator_SpriteRendererSprite::OnSpriteChange(const SpritePtr& value) {
  if (auto* s = Target(*this, spriteRenderer)) s->SetSprite(value);
}

void SkinItemApplicator_SetGameMode::OnStringChange(const std::string& value) {
  // The string is handed over unchanged, so the item must hold the mode's name exactly as the
  // manager expects it.
  if (auto* modes = GameFramework::GameModeManager::Instance()) modes->SetGameMode(value);
}

}  // namespace UniSkin
