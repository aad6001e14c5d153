// Things the interface draws: Graphic (the base: a colour, a rectangle, a hit target), Image
// (a sprite or a plain colour, whole or filled by an amount), Text and RichText (labels through
// the text rasteriser) and NonDrawingGraphic (an invisible hit target, e.g. a full-screen tap
// surface). Each graphic turns itself into triangles when the UiSystem builds the draw list.
// Names: engine::Image is a picture in memory (a sprite, a glyph run); engine::ui::Image is the
// component that shows one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/sprite.h"
#include "platform/render/ui_draw_list.h"
#include "platform/text/text_rasterizer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine::ui {

// What one graphic hands to the draw list: triangles over one texture (or none).
struct UiMesh {
  std::shared_ptr<const engine::Image> texture;
  std::vector<UiVertex> triangles;

  void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
  // An axis-aligned quad; uv runs from uvMin at `min` to uvMax at `max`.
  void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& color);
};

// How a graphic is to be drawn this frame.
struct GraphicContext {
  Rect rect;              // window pixels
  Color tint;             // colour x renderer colour, alpha x inherited alpha
  Vector2 pixelScale;     // window pixels per local unit (canvas scale x local scales)
  float canvasScale = 1;  // window pixels per canvas unit
};

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  // The element's renderer, added on first use when the object has none.
  CanvasRenderer* canvasRenderer() const;

  // Appends what this graphic shows; nothing by default.
  virtual void Populate(const GraphicContext& /*context*/, UiMesh& /*mesh*/) const {}
  // Size in canvas units that a layout would give it, or negative components for "no opinion".
  virtual Vector2 PreferredSize(float /*canvasScale*/) const { return {-1, -1}; }

  void Awake() override;
  SNOWROLL_FIELDS(Component, color, raycastTarget)
};

class Image final : public Graphic {
  SNOWROLL_COMPONENT("Image")

 public:
  enum class Type { Simple = 0, Filled = 1 };
  SNOWROLL_MEMBER_ENUM(Type, Simple, Filled)
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
  SNOWROLL_MEMBER_ENUM(FillMethod, Horizontal, Vertical, Radial360)
  // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
  // Radial360 0 bottom, 1 right, 2 top, 3 left.

  // The same sprites sprite renderers draw (a rectangle of a texture); null: a plain colour.
  std::shared_ptr<const Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;

  void Populate(const GraphicContext& context, UiMesh& mesh) const override;
  Vector2 PreferredSize(float canvasScale) const override;
  // Scene files name the sprite by its data path ("sprite": "textures/gem.png"); a missing file
  // shows the placeholder picture. A sprite set from code has no path, so copies do not carry it.
  void VisitFields(FieldVisitor& v) override;

 private:
  std::string spritePath_;
  std::weak_ptr<const Sprite> loaded_;  // the sprite spritePath_ gave
};

class Text : public Graphic {
  SNOWROLL_COMPONENT("Text")

 public:
  enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
  SNOWROLL_MEMBER_ENUM(HorizontalWrapMode, Wrap, Overflow)

  std::string font;  // file stem; empty for the default font
  int fontSize = 14;  // canvas units
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

  const std::string& text() const { return text_; }
  // Also asks the surrounding layout to fit the new text.
  void SetText(std::string value);

  // The style the label is rasterised with at a given canvas scale.
  TextStyle StyleAt(float canvasScale, const Color& tint, int wrapWidthPixels) const;
  void Populate(const GraphicContext& context, UiMesh& mesh) const override;
  Vector2 PreferredSize(float canvasScale) const override;

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  std::string text_;
};

// The rich-text label the game's counters and indicators write into: a Text whose tags are on.
class RichText final : public Text {
  SNOWROLL_COMPONENT("RichText")
};

// A hit target that draws nothing.
class NonDrawingGraphic final : public Graphic {
  SNOWROLL_COMPONENT("NonDrawingGraphic")
};

}  // namespace engine::ui
