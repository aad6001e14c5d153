/*
 * Asks for a picture of the text on each draw and fits a quad to it, rebuilding the quad only when
 * the picture, colour, scale or anchor differs from the last build.
 */
#include "platform/render/text_label.h"

#include "platform/core/transform.h"

namespace engine {

std::shared_ptr<Material> TextLabel::DefaultMaterial() const {
  static const std::shared_ptr<Material> material = Material::Create("Text", "Text");
  return material;
}

bool TextLabel::PrepareDraw(const CameraView&, DrawItem& out) {
  if (text.empty() || fontSize <= 0) return false;
  TextStyle style;
  style.font = font;
  style.fontSize = fontSize;
  style.fontStyle = fontStyle;
  style.alignment = anchor;
  style.richText = richText;
  style.lineSpacing = lineSpacing;
  // Glyphs are rasterised white and tinted when drawn, so a colour change costs no new picture.
  image_ = TextRasterizer::Render(style, text);
  if (image_->width <= 0 || image_->height <= 0) return false;
  // With characterSize 1 and fontSize 64, a picture 128 pixels wide becomes 2 units wide.
  const float scale = characterSize / static_cast<float>(fontSize);  // world units per pixel
  if (builtImage_ != image_.get() || builtColor_ != color || builtScale_ != scale || builtAnchor_ != anchor) {
    builtImage_ = image_.get();
    builtColor_ = color;
    builtScale_ = scale;
    builtAnchor_ = anchor;
    size_ = Vector2(image_->width * scale, image_->height * scale);
    // Relies on the enum running row by row from the upper left, three to a row: value 0 gives fx
    // 0 and fy 1, so the quad extends right and down from the origin.
    const int a = static_cast<int>(anchor);
    const float fx = (a % 3) * 0.5f;        // left, centre, right
    const float fy = 1.0f - (a / 3) * 0.5f;  // upper, middle, lower
    Vector2 lo(-fx * size_.x, -fy * size_.y), hi = lo + size_;
    quad_.vertices.clear();
    quad_.indices.clear();
    quad_.AddQuad({Vector3(lo.x, lo.y, 0), Vector3(hi.x, lo.y, 0), Vector3(hi.x, hi.y, 0), Vector3(lo.x, hi.y, 0)},
                  {0, 0, -1}, color);
    quad_.MarkChanged();
  }
  // Points into this label, which must outlive the use of the draw item.
  out.mesh = &quad_;
  out.model = transform()->localToWorldMatrix();
  out.texture = image_;
  out.doubleSided = true;
  return true;
}

}  // namespace engine
