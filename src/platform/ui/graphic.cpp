#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/layout.h"

namespace engine::ui {
namespace {

Vector2 Uv(const Rect& r, Vector2 p) {
  return {r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? (p.y - r.y) / r.height : 0};
}

// The rectangle of a sprite of `aspect` (width / height) fitted inside `r`, centred.
Rect FitAspect(const Rect& r, float aspect) {
  if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
  if (r.width / r.height > aspect) {
    const float w = r.height * aspect;
    return {r.center().x - w * 0.5f, r.y, w, r.height};
  }
  const float h = r.width / aspect;
  return {r.x, r.center().y - h * 0.5f, r.width, h};
}

// Where a ray from the centre of `r` at `angle` (radians) leaves the rectangle.
Vector2 BorderPoint(const Rect& r, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  float t = std::numeric_limits<float>::max();
  if (std::abs(c) > 1e-6f) t = std::min(t, hw / std::abs(c));
  if (std::abs(s) > 1e-6f) t = std::min(t, hh / std::abs(s));
  return r.center() + Vector2(c, s) * t;
}

// A pie slice of the rectangle: from the origin edge's midpoint, `amount` of a full turn.
void RadialFill(const Rect& r, int origin, bool clockwise, float amount, const Color& color, UiMesh& mesh) {
  constexpr float kTurn = 2 * Mathf::PI;
  const float start = Mathf::PI * 0.5f * (static_cast<float>(Mathf::Clamp(origin, 0, 3)) - 1.0f);  // bottom first
  const float direction = clockwise ? -1.0f : 1.0f;
  const float sweep = amount * kTurn;

  // Corners lie where the slice's outline turns; list those it passes, in sweep order.
  std::vector<float> travelled;  // angle travelled from start to each corner
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  for (Vector2 corner : {Vector2(hw, hh), Vector2(-hw, hh), Vector2(-hw, -hh), Vector2(hw, -hh)}) {
    float d = (std::atan2(corner.y, corner.x) - start) * direction;
    d = std::fmod(std::fmod(d, kTurn) + kTurn, kTurn);
    if (d > 0 && d < sweep) travelled.push_back(d);
  }
  std::sort(travelled.begin(), travelled.end());

  std::vector<Vector2> outline{BorderPoint(r, start)};
  for (float d : travelled) outline.push_back(BorderPoint(r, start + direction * d));
  outline.push_back(BorderPoint(r, start + direction * sweep));

  const Vector2 centre = r.center();
  for (size_t i = 0; i + 1 < outline.size(); ++i) {
    mesh.AddTriangle({centre, Uv(r, centre), color}, {outline[i], Uv(r, outline[i]), color},
                     {outline[i + 1], Uv(r, outline[i + 1]), color});
  }
}

}  // namespace

void UiMesh::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
  triangles.push_back(a);
  triangles.push_back(b);
  triangles.push_back(c);
}

void UiMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& color) {
  const UiVertex bl{min, uvMin, color}, br{{max.x, min.y}, {uvMax.x, uvMin.y}, color};
  const UiVertex tl{{min.x, max.y}, {uvMin.x, uvMax.y}, color}, tr{max, uvMax, color};
  AddTriangle(bl, br, tr);
  AddTriangle(bl, tr, tl);
}

CanvasRenderer* Graphic::canvasRenderer() const {
  if (CanvasRenderer* r = GetComponent<CanvasRenderer>()) return r;
  return gameObject()->AddComponent<CanvasRenderer>();
}

void Graphic::Awake() { canvasRenderer(); }

void Image::Populate(const GraphicContext& context, UiMesh& mesh) const {
  mesh.texture = sprite ? sprite->texture : nullptr;
  // The sprite's own rectangle of its texture; uvAt maps a fraction of that rectangle to texture space.
  const Vector2 uv0 = sprite ? sprite->uvMin() : Vector2(0, 0);
  const Vector2 uv1 = sprite ? sprite->uvMax() : Vector2(1, 1);
  auto uvAt = [&](Vector2 f) { return uv0 + (uv1 - uv0) * f; };
  Rect r = context.rect;
  if (preserveAspect && sprite && sprite->rect.w > 0) r = FitAspect(r, sprite->rect.z / sprite->rect.w);
  if (type == Type::Simple) {
    mesh.AddQuad(r.min(), r.max(), uv0, uv1, context.tint);
    return;
  }
  const float f = Mathf::Clamp01(fillAmount);
  if (f <= 0) return;
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      const bool fromRight = fillOrigin == 1;
      const float x0 = fromRight ? r.xMax() - r.width * f : r.x;
      const float u0 = fromRight ? 1 - f : 0;
      mesh.AddQuad({x0, r.y}, {x0 + r.width * f, r.yMax()}, uvAt({u0, 0}), uvAt({u0 + f, 1}), context.tint);
      break;
    }
    case FillMethod::Vertical: {
      const bool fromTop = fillOrigin == 1;
      const float y0 = fromTop ? r.yMax() - r.height * f : r.y;
      const float v0 = fromTop ? 1 - f : 0;
      mesh.AddQuad({r.x, y0}, {r.xMax(), y0 + r.height * f}, uvAt({0, v0}), uvAt({1, v0 + f}), context.tint);
      break;
    }
    case FillMethod::Radial360: {
      const size_t first = mesh.triangles.size();
      RadialFill(r, fillOrigin, fillClockwise, f, context.tint, mesh);
      for (size_t i = first; i < mesh.triangles.size(); ++i) mesh.triangles[i].uv = uvAt(mesh.triangles[i].uv);
      break;
    }
  }
}

Vector2 Image::PreferredSize(float) const {
  if (!sprite) return {-1, -1};
  return {sprite->rect.z, sprite->rect.w};
}

void Image::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  // Only a sprite that came from a path is named by it; one set from code has no name.
  const std::string current = sprite && sprite == loaded_.lock() ? spritePath_ : std::string();
  std::string path = current;
  v("sprite", path);
  if (path != current) {
    spritePath_ = path;
    sprite = path.empty() ? nullptr : Sprite::Load(path);
    loaded_ = sprite;
  }
  v("type", type);
  v("fillMethod", fillMethod);
  v("fillOrigin", fillOrigin);
  v("fillAmount", fillAmount);
  v("fillClockwise", fillClockwise);
  v("preserveAspect", preserveAspect);
}

void Text::SetText(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

TextStyle Text::StyleAt(float canvasScale, const Color& tint, int wrapWidthPixels) const {
  TextStyle s;
  s.font = font;
  s.fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * canvasScale)));
  // Opacity is applied when drawing, so that a fade does not rasterise the label again.
  s.color = Color(tint.r, tint.g, tint.b, 1);
  s.fontStyle = fontStyle;
  s.alignment = alignment;
  s.richText = richText;
  s.lineSpacing = lineSpacing;
  s.wrapWidth = wrapWidthPixels;
  return s;
}

void Text::Populate(const GraphicContext& context, UiMesh& mesh) const {
  if (text_.empty() || context.canvasScale <= 0) return;
  // Glyphs are rasterised at the canvas's scale; the element's own scale stretches the quad.
  const Vector2 stretch = glm::abs(context.pixelScale) / context.canvasScale;
  if (stretch.x <= 0 || stretch.y <= 0) return;
  const Rect& r = context.rect;
  // The whole line first: it is also what layouts measure, so a label that fits costs one picture.
  std::shared_ptr<const engine::Image> pixels = TextRasterizer::Render(StyleAt(context.canvasScale, context.tint, 0), text_);
  const int width = std::max(1, static_cast<int>(std::floor(r.width / stretch.x)));
  if (horizontalOverflow == HorizontalWrapMode::Wrap && pixels->width > width) {
    pixels = TextRasterizer::Render(StyleAt(context.canvasScale, context.tint, width), text_);
  }
  if (pixels->width == 0 || pixels->height == 0) return;

  const Vector2 size = Vector2(pixels->width, pixels->height) * stretch;
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float x = column == 0 ? r.x : (column == 1 ? r.center().x - size.x * 0.5f : r.xMax() - size.x);
  float y = row == 0 ? r.yMax() - size.y : (row == 1 ? r.center().y - size.y * 0.5f : r.y);
  // Whole pixels keep unscaled glyphs sharp.
  x = std::round(x);
  y = std::round(y);
  mesh.texture = std::move(pixels);
  mesh.AddQuad({x, y}, {x + size.x, y + size.y}, {0, 0}, {1, 1}, Color(1, 1, 1, context.tint.a));
}

Vector2 Text::PreferredSize(float canvasScale) const {
  if (canvasScale <= 0) return {0, 0};
  auto pixels = TextRasterizer::Render(StyleAt(canvasScale, color, 0), text_);
  return Vector2(pixels->width, pixels->height) / canvasScale;
}

void Text::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }
void Text::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

void Text::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v("text", text_);
  v("font", font);
  v("fontSize", fontSize);
  v("fontStyle", fontStyle);
  v("alignment", alignment);
  v("richText", richText);
  v("lineSpacing", lineSpacing);
  v("horizontalOverflow", horizontalOverflow);
}

}  // namespace engine::ui
