// TextLabel: a text drawn in the world (door values, block multipliers, signs), rasterised by the
// text module and shown on a quad in its object's x/y plane, readable from a camera looking
// along +z. `characterSize` is the height of one line in world units; `fontSize` only sets how
// many pixels the glyphs are rasterised with.
#pragma once

#include <string>

#include "platform/render/renderer_component.h"
#include "platform/text/text_rasterizer.h"

namespace engine {

class TextLabel final : public RendererComponent {
  SNOWROLL_COMPONENT("TextLabel")

 public:
  std::string text;
  std::string font;  // empty: the default font
  int fontSize = 64;
  float characterSize = 1;
  Color color = Color::white();
  FontStyle fontStyle = FontStyle::Normal;
  // Where the object's origin sits on the text, and how lines align.
  TextAnchor anchor = TextAnchor::MiddleCenter;
  bool richText = true;
  float lineSpacing = 1;

  // The label's size in world units (before the transform's scale), from the last rasterised text.
  Vector2 size() const { return size_; }

  bool PrepareDraw(const CameraView& view, DrawItem& out) override;
  std::shared_ptr<Material> DefaultMaterial() const override;
  SNOWROLL_FIELDS(RendererComponent, text, font, fontSize, characterSize, color, fontStyle, anchor, richText, lineSpacing)

 private:
  Mesh quad_;
  std::shared_ptr<const Image> image_;
  Vector2 size_{0, 0};
  // What quad_ was built for.
  const Image* builtImage_ = nullptr;
  Color builtColor_ = Color::clear();
  float builtScale_ = 0;
  TextAnchor builtAnchor_ = TextAnchor::MiddleCenter;
};

}  // namespace engine
