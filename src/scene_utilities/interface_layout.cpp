/*
 * Small components that keep interface objects in step with the screen, the camera or one another.
 * Most of them copy a value from a source to its targets in LateUpdate and do nothing while a
 * reference is unset. The others fit a scale to the screen, size a rounded sprite to its parent,
 * and play shine effects in turn after random delays.
 */
#include "scene_utilities/interface_layout.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace UniUtilities {

float ScaleToMatchInferiorRatio::ScaleFor(int screenWidth, int screenHeight) const {
  if (screenHeight <= 0 || referenceWidth <= 0) return 1;
  const float ratio = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  // Shrinks on screens narrower than the reference and never enlarges. For a reference of 1080 ×
  // 1920, a 1080 × 2400 screen has a ratio of 0.45 and gives 0.45 × 1920 / 1080 = 0.8.
  return std::min(1.0f, ratio * static_cast<float>(referenceHeight) / static_cast<float>(referenceWidth));
}

void ScaleToMatchInferiorRatio::Apply() {
  const float s = ScaleFor(engine::Screen::width(), engine::Screen::height());
  transform()->SetLocalScale({s, s, 1});
}

void LookAtCamera::LateUpdate() {
  // Takes the camera's direction reversed, not the direction to its position, so all objects using
  // it stay parallel to one another wherever they stand.
  if (const engine::Camera* camera = engine::Camera::main()) transform()->SetForward(-camera->transform()->forward());
}

void CanvasRendererSlave::Awake() { slave = GetComponent<engine::CanvasRenderer>(); }

void CanvasRendererSlave::LateUpdate() {
  if (master && slave) slave->SetColor(master->GetColor());
}

namespace {

// The alpha of the renderer's own material copy, its colour kept.
void SetMaterialAlpha(engine::RendererComponent& renderer, float alpha) {
  std::shared_ptr<engine::Material> material = renderer.material();
  engine::Color color = material->color();
  color.a = alpha;
  material->SetColor(color);
}

}  // namespace

void LinkCanvasGroupAlphaToRendererMaterialAlpha::LateUpdate() {
  if (!canvasGroupFrom) return;
  for (auto& renderer : renderers) {
    if (renderer) SetMaterialAlpha(*renderer, canvasGroupFrom->alpha);
  }
}

void LinkCanvasRendererAlphaToCanvasGroupAlpha::LateUpdate() {
  // The scale weakens the fade, not the alpha: a source at 0.5 with scale 0.5 gives 0.75, and a
  // source at 1 gives 1 for any scale.
  if (canvasFrom && canvasGroupTo) canvasGroupTo->alpha = 1 - (1 - canvasFrom->GetAlpha()) * scale;
}

void LinkCanvasRendererAlphaToRendererMaterialAlpha::LateUpdate() {
  if (!canvasRendererFrom) return;
  const float alpha = canvasRendererFrom->GetInheritedAlpha() * canvasRendererFrom->GetAlpha();
  for (auto& renderer : renderers) {
    if (renderer) SetMaterialAlpha(*renderer, alpha);
  }
}

// Scales the sprite so that its native size covers a square of side m, then enlarges the rect by
// the inverse so that it still fills the parent. For a 200 × 100 parent, roundedScale 0.5 and a
// 100 × 100 sprite, m is 50, the scale 0.5 and the size 400 × 200.
void RoundedSquareImage::UpdateScale() {
  if (!sprite) return;
  if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
  if (!rectTransform || !parentRectTransform) return;
  const engine::Vector2 parent = parentRectTransform->rect().size();
  // A parent without size would give a scale of 0 and then 0 / 0 as the size.
  if (parent.x == 0 || parent.y == 0) return;
  const float w = sprite->rect.z;
  const float h = sprite->rect.w;
  if (w <= 0 || h <= 0) return;
  const float m = std::min(parent.x, parent.y) * roundedScale;
  engine::Transform* t = rectTransform->transform();
  const engine::Vector3 scale{m / w, m / h, t->localScale().z};
  t->SetLocalScale(scale);
  rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, parent.x / scale.x);
  rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, parent.y / scale.y);
}

void RoundedSquareImage::VisitFields(engine::FieldVisitor& v) {
  engine::Component::VisitFields(v);
  SNOWROLL_VISIT(v, parentRectTransform, rectTransform);
  std::string path = spritePath_;
  v("sprite", path);
  // The visitor may have replaced the local copy; the sprite is loaded again only when the path
  // really differs, and an empty path clears it.
  if (path != spritePath_) {
    spritePath_ = path;
    sprite = path.empty() ? nullptr : engine::Sprite::Load(path);
  }
  SNOWROLL_VISIT(v, roundedScale);
}

void UIShinyEffectRandomiser::Start() { remainingTimeBeforeNextPlay = engine::Random::Range(loopDelayMin, loopDelayMax); }

void UIShinyEffectRandomiser::Update() {
  remainingTimeBeforeNextPlay -= engine::Time::deltaTime();
  if (remainingTimeBeforeNextPlay > 0) return;
  Play();
  // Counted from the start of the play, not from its end.
  remainingTimeBeforeNextPlay = engine::Random::Range(loopDelayMin, loopDelayMax);
}

void UIShinyEffectRandomiser::Play() {
  currentPlayDuration = engine::Random::Range(durationMin, durationMax);
  std::vector<engine::Ref<engine::ui::ShinyEffect>> effects;
  for (auto& effect : uiShinyEffects) {
    if (!effect) continue;
    effect->duration = currentPlayDuration;
    effects.push_back(effect);
  }
  // The delay is a factor of the duration: 2 seconds × 0.25 starts an effect every 0.5 seconds.
  StartCoroutine(Pass(std::move(effects), currentPlayDuration * delayBetweenEffectsInDurationPercent));
}

// The parameters are taken by value because the coroutine outlives the Play() call that started
// it.
engine::Routine UIShinyEffectRandomiser::Pass(std::vector<engine::Ref<engine::ui::ShinyEffect>> effects, float wait) {
  for (auto& effect : effects) {
    // Checked again because an effect may be destroyed during the waits; its wait still passes, so
    // the others keep their timing.
    if (effect) effect->Play();
    co_await engine::WaitForSeconds{wait};
  }
}

}  // namespace UniUtilities
