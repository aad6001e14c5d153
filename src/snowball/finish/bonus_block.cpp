/*
 * Drives the bonus blocks at the finish: a block's index yields its value and color, which feature
 * parts then show as label text and renderer color, alongside the look of its activation.
 * Properties raise an event only on a change, and the parts draw once on enable and again on each
 * event. A live ball activates a block through its trigger, while the perfect collider also
 * notifies the level finish and kills the ball.
 */
#include "snowball/finish/bonus_block.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/event_log.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/finish/level_finish.h"

namespace Avalanche2 {

using engine::Color;

namespace {

const BonusBlockManager& Tuning() {
  // Stands in when there is no manager instance, so the formulas work with the manager's default
  // settings.
  static const BonusBlockManager defaults;
  const BonusBlockManager* m = BonusBlockManager::Instance();
  return m ? *m : defaults;
}

struct Hsv {
  float h, s, v;
};

// The standard model, hue in [0, 1).
Hsv ToHsv(const Color& c) {
  const float max = std::max({c.r, c.g, c.b}), min = std::min({c.r, c.g, c.b});
  const float d = max - min;
  // Black has a max of 0 and gets saturation 0 instead of a division by zero. Greys leave at the
  // next line with hue 0, as d would be the divisor below.
  Hsv out{0, max > 0 ? d / max : 0, max};
  if (d <= 0) return out;
  if (max == c.r) {
    out.h = (c.g - c.b) / d;
  } else if (max == c.g) {
    out.h = 2 + (c.b - c.r) / d;
  } else {
    out.h = 4 + (c.r - c.g) / d;
  }
  out.h /= 6;
  // Only the red branch can go negative: (1, 0, 0.5) gives -0.5, then -0.083 after the division,
  // and wraps to 0.917.
  if (out.h < 0) out.h += 1;
  return out;
}

Color FromHsv(const Hsv& x, float alpha) {
  // The whole part is dropped, so hue 1 equals hue 0. Hue 0.5 at full saturation and value gives h
  // = 3 and f = 0, hence sector 3 with p = 0 and q = 1: cyan.
  const float h = (x.h - std::floor(x.h)) * 6;
  // The remainder covers a tiny negative hue whose fraction rounds up to 1: h is then 6 and must
  // count as sector 0.
  const int sector = static_cast<int>(h) % 6;
  const float f = h - std::floor(h);
  const float p = x.v * (1 - x.s), q = x.v * (1 - x.s * f), t = x.v * (1 - x.s * (1 - f));
  // These starting values are sector 0, which is why the switch has no case for it.
  float r = x.v, g = t, b = p;
  switch (sector) {
    case 1: r = q, g = x.v, b = p; break;
    case 2: r = p, g = x.v, b = t; break;
    case 3: r = p, g = q, b = x.v; break;
    case 4: r = t, g = p, b = x.v; break;
    case 5: r = x.v, g = p, b = q; break;
    default: break;
  }
  auto c01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  return {c01(r), c01(g), c01(b), alpha};
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Reads the renderer's block first, so its other overrides survive.
void SetRendererColor(engine::RendererComponent* renderer, engine::MaterialPropertyBlock& block,
                      const std::string& property, const Color& color) {
  if (!renderer) return;
  renderer->GetPropertyBlock(block);
  block.SetColor(property, color);
  renderer->SetPropertyBlock(block);
}

}  // namespace

float BonusBlockManager::GetIndexPercent(int index) const {
  // A single block would divide by zero below, and it counts as the last one. With 5 blocks, index
  // 2 gives 2 / 4 = 0.5, and indices outside the row are clamped.
  if (bonusBlockCount == 1) return 1;
  return engine::Mathf::Clamp01(static_cast<float>(index) / static_cast<float>(bonusBlockCount - 1));
}

void BonusBlock_Index::SetIndex(int value) {
  if (index == value) return;
  index = value;
  onIndexChange();
}

void BonusBlock_Value::SetValue(float v) {
  if (value == v) return;
  value = v;
  onValueChange();
}

void BonusBlock_Color::SetColor(const engine::Color& c) {
  const float dr = c.r - color.r, dg = c.g - color.g, db = c.b - color.b, da = c.a - color.a;
  // The distance is taken over all four channels, so rounding noise raises no event. The stored
  // color then stays as it was.
  if (std::sqrt(dr * dr + dg * dg + db * db + da * da) <= 0.00001f) return;
  color = c;
  onColorChange();
}

void BonusBlock_Activation::SetActive(bool value) {
  if (active == value) return;
  active = value;
  onActivationChange();
}

void BonusBlock::Activate() {
  // An active block returns here, so repeated contacts log and announce it once until it is made
  // inactive again.
  if (!activation || activation->Active()) return;
  engine::EventLog::Record("bonusBlockReached", {{"index", index ? index->Index() : 0}});
  activation->SetActive(true);
}

void BonusBlock_IndexFeature_Base::OnEnable() {
  if (!bonusBlock || !bonusBlock->index) return;
  // Drawing at once catches index changes missed while the part was disabled; the other three
  // bases follow the same pattern.
  OnIndexChange();
  Listen(bonusBlock->index->onIndexChange, [this] { OnIndexChange(); });
  listeningToIndexChange = true;
}

void BonusBlock_ValueFeature_Base::OnEnable() {
  if (!bonusBlock || !bonusBlock->value) return;
  OnValueChange();
  Listen(bonusBlock->value->onValueChange, [this] { OnValueChange(); });
  listeningToValueChange = true;
}

void BonusBlock_ColorFeature_Base::OnEnable() {
  if (!bonusBlock || !bonusBlock->color) return;
  OnColorChange();
  Listen(bonusBlock->color->onColorChange, [this] { OnColorChange(); });
  listeningToColorChange = true;
}

void BonusBlock_ActivationFeature_Base::OnEnable() {
  if (!bonusBlock || !bonusBlock->activation) return;
  OnActivationChange();
  Listen(bonusBlock->activation->onActivationChange, [this] { OnActivationChange(); });
  listeningToActivationChange = true;
}

float BonusBlock_IndexFeature_Value::ComputeValue(int index) {
  // Linear in the index: a start of 1 and a step of 0.2 would give index 3 the value 1.6.
  return Tuning().valueStart + Tuning().valueStepByIndex * static_cast<float>(index);
}

void BonusBlock_IndexFeature_Value::OnIndexChange() {
  if (bonusBlock && bonusBlock->index && bonusBlock->value) {
    bonusBlock->value->SetValue(ComputeValue(bonusBlock->index->Index()));
  }
}

Color BonusBlock_IndexFeature_Color::ComputeColor(int index) {
  const BonusBlockManager& m = Tuning();
  const float p = m.GetIndexPercent(index);
  const Hsv a = ToHsv(m.colorStart), b = ToHsv(m.colorEnd);
  // Hue is blended as a plain number, not the short way round the wheel: from 0.9 to 0.1 the
  // halfway point is 0.5. The alpha is blended separately.
  return FromHsv({Lerp(a.h, b.h, p), Lerp(a.s, b.s, p), Lerp(a.v, b.v, p)}, Lerp(m.colorStart.a, m.colorEnd.a, p));
}

void BonusBlock_IndexFeature_Color::OnIndexChange() {
  if (bonusBlock && bonusBlock->index && bonusBlock->color) {
    bonusBlock->color->SetColor(ComputeColor(bonusBlock->index->Index()));
  }
}

void BonusBlock_ValueFeature_Text::OnValueChange() {
  if (!text || !bonusBlock || !bonusBlock->value) return;
  char buffer[32];
  // One decimal is always shown, so 2 reads x2.0; snprintf cuts a longer text to fit the buffer.
  std::snprintf(buffer, sizeof buffer, "x%.1f", static_cast<double>(bonusBlock->value->Value()));
  text->text = buffer;
}

void BonusBlock_ColorFeature_MeshRenderer::OnColorChange() {
  if (bonusBlock && bonusBlock->color) {
    SetRendererColor(meshRenderer.get(), materialPropertyBlock, color_ShaderPropertyName, bonusBlock->color->Color());
  }
}

void BonusBlock_ActivationFeature_MeshRenderer::OnActivationChange() {
  if (!bonusBlock || !bonusBlock->activation) return;
  SetRendererColor(meshRenderer.get(), materialPropertyBlock, color_ShaderPropertyName,
                   bonusBlock->activation->Active() ? activeColor : inactiveColor);
}

void BonusBlock_ActivationFeature_TextColor::OnActivationChange() {
  if (text && bonusBlock && bonusBlock->activation) {
    text->color = bonusBlock->activation->Active() ? activeColor : inactiveColor;
  }
}

void BonusBlock_ActivationTrigger::OnTriggerEnter(engine::Collider& other) {
  const SnowBall* ball = SnowBall_Collider::Of(other);
  // A dead ball still rolling through lights no blocks.
  if (bonusBlock && ball && !ball->IsDead()) bonusBlock->Activate();
}

void BonusBlock_Perfect_Collider::OnCollisionEnter(const engine::Collision& collision) {
  SnowBall* ball = collision.collider() ? SnowBall_Collider::Of(*collision.collider()) : nullptr;
  // A ball whose run is over (melted away) rolls on as debris; it is not a perfect finish.
  if (!ball || ball->IsDead()) return;
  if (bonusBlock) bonusBlock->Activate();
  // The finish hears of the perfect hit before the kill, so it knows of it when the death is
  // handled. After the kill, further contacts stop at the IsDead check above.
  if (ball->levelFinish) ball->levelFinish->NotifyPerfect();
  ball->Kill(true, 0);
}

}  // namespace Avalanche2
