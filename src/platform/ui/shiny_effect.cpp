#include "platform/ui/shiny_effect.h"

#include <cmath>
#include <vector>

#include "platform/core/field_visitor.h"
#include "platform/core/time.h"

namespace engine::ui {
namespace {

// The part of a convex polygon on one side of the vertical line x = `edge`.
std::vector<Vector2> ClipX(const std::vector<Vector2>& in, float edge, bool keepRight) {
  std::vector<Vector2> out;
  for (size_t i = 0; i < in.size(); ++i) {
    const Vector2 p = in[i], q = in[(i + 1) % in.size()];
    const bool pIn = keepRight ? p.x >= edge : p.x <= edge;
    const bool qIn = keepRight ? q.x >= edge : q.x <= edge;
    if (pIn) out.push_back(p);
    if (pIn != qIn) out.push_back(p + (q - p) * ((edge - p.x) / (q.x - p.x)));
  }
  return out;
}

// Beyond this the band would lie almost flat and its sweep would be endless.
constexpr float kMaxLean = 80;

}  // namespace

ShinyEffect::ShinyEffect() {
  color = Color(1, 1, 1, 0.5f);
  raycastTarget = false;
}

void ShinyEffect::Play() {
  playing_ = true;
  elapsed_ = 0;
}

void ShinyEffect::Stop() {
  playing_ = false;
  elapsed_ = 0;
}

float ShinyEffect::location() const { return duration > 0 ? Mathf::Clamp01(elapsed_ / duration) : 1.0f; }

void ShinyEffect::OnEnable() {
  Graphic::OnEnable();
  if (playOnEnable) Play();
}

void ShinyEffect::Update() {
  if (!playing_) return;
  elapsed_ += Time::deltaTime();
  if (duration <= 0 || elapsed_ >= duration) Stop();
}

void ShinyEffect::Populate(const GraphicContext& context, UiMesh& mesh) const {
  const Rect& r = context.rect;
  const float halfWidth = std::max(0.0f, width) * r.width * 0.5f;
  // At either end of the sweep the band lies just outside the element.
  if (!playing_ || location() <= 0 || location() >= 1 || halfWidth <= 0 || r.height <= 0) return;

  const float lean = std::tan(Mathf::Clamp(rotation, -kMaxLean, kMaxLean) * Mathf::Deg2Rad);
  const float centreY = r.center().y;
  const float reach = halfWidth + std::abs(lean) * r.height * 0.5f;  // half the band's horizontal extent
  const float start = r.x - reach, end = r.xMax() + reach;
  const float centre = start + (end - start) * location();
  // The band's middle at height y.
  auto middle = [&](float y) { return centre + (y - centreY) * lean; };
  const float soft = Mathf::Clamp01(softness);

  // Two halves, so that the light can fade linearly from the middle to either edge.
  for (float side : {-1.0f, 1.0f}) {
    const float a = side < 0 ? -halfWidth : 0, b = side < 0 ? 0 : halfWidth;
    std::vector<Vector2> strip{{middle(r.y) + a, r.y},
                               {middle(r.y) + b, r.y},
                               {middle(r.yMax()) + b, r.yMax()},
                               {middle(r.yMax()) + a, r.yMax()}};
    strip = ClipX(ClipX(strip, r.x, true), r.xMax(), false);
    if (strip.size() < 3) continue;
    auto vertex = [&](Vector2 p) {
      Color c = context.tint;
      c.a *= 1 - soft * Mathf::Clamp01(std::abs(p.x - middle(p.y)) / halfWidth);
      return UiVertex{p, {0.5f, 0.5f}, c};
    };
    for (size_t i = 1; i + 1 < strip.size(); ++i) mesh.AddTriangle(vertex(strip[0]), vertex(strip[i]), vertex(strip[i + 1]));
  }
}

}  // namespace engine::ui
