/*
 * Checks the triangles and draw commands that graphics produce, at two levels. The geometry tests
 * call Populate directly with a hand-made context, then reduce the mesh through Measure to an
 * area, a centroid and bounds, so they hold whichever way the shape is cut into triangles. The
 * GraphicDrawing tests build a hierarchy under a canvas, run ui.Build and read the resulting list,
 * where vertex colours, batch counts, clip rectangles and label textures show how parents,
 * canvases and scale affect each element.
 */
#include "platform/ui/graphic.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

// The bounds start inside out, so the first vertex replaces them; an empty mesh leaves them that
// way with area and centroid at zero.
struct Shape {
  float area = 0;
  Vector2 centroid{0, 0};
  Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
  Vector2 uvMin{1e9f, 1e9f}, uvMax{-1e9f, -1e9f};
};

// Averages the triangle centroids weighted by area, which gives the centroid of the whole shape.
// Overlapping triangles would count twice, so an area match also shows that the pieces do not
// overlap.
Shape Measure(const ui::UiMesh& mesh) {
  Shape s;
  Vector2 weighted(0, 0);
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    const Vector2 a = mesh.triangles[i].position, b = mesh.triangles[i + 1].position, c = mesh.triangles[i + 2].position;
    // Half the cross product of two edges; the absolute value makes the winding irrelevant.
    const float area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    s.area += area;
    weighted += (a + b + c) / 3.0f * area;
  }
  for (const UiVertex& v : mesh.triangles) {
    s.min = glm::min(s.min, v.position);
    s.max = glm::max(s.max, v.position);
    s.uvMin = glm::min(s.uvMin, v.uv);
    s.uvMax = glm::max(s.uvMax, v.uv);
  }
  if (s.area > 0) s.centroid = weighted / s.area;
  return s;
}

struct FillCase {
  const char* name;
  ui::Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float area;           // of a 100 x 100 square at the origin
  Vector2 centroidSide;  // sign of (centroid - centre) per axis, 0 for centred
};

class FillGeometry : public ::testing::TestWithParam<FillCase> {};

// Fills a 100 x 100 square at the origin, so the expected area is the clamped amount times 10000.
TEST_P(FillGeometry, CoversTheExpectedPartOfTheRectangle) {
  const FillCase& c = GetParam();
  ui::Image image;
  image.type = ui::Image::Type::Filled;
  image.fillMethod = c.method;
  image.fillOrigin = c.origin;
  image.fillClockwise = c.clockwise;
  image.fillAmount = c.amount;
  ui::UiMesh mesh;
  image.Populate({{0, 0, 100, 100}, Color::white(), {1, 1}, 1}, mesh);
  const Shape s = Measure(mesh);
  EXPECT_NEAR(s.area, c.area, 0.05f);
  // With no triangles the centroid stays at (0, 0), which would read as an offset of -50 and fail
  // the centred checks.
  if (s.area == 0) return;
  for (int axis = 0; axis < 2; ++axis) {
    // The left quarter, for example, has its centroid at x = 12.5: the offset is -37.5, and times
    // the expected sign -1 it gives 37.5, well over 1.
    const float offset = s.centroid[axis] - 50;
    if (c.centroidSide[axis] == 0) EXPECT_NEAR(offset, 0, 0.05f) << "axis " << axis;
    else EXPECT_GT(offset * c.centroidSide[axis], 1) << "axis " << axis;
  }
  EXPECT_GE(s.min.x, -1e-3f);
  EXPECT_LE(s.max.x, 100 + 1e-3f);
  EXPECT_GE(s.min.y, -1e-3f);
  EXPECT_LE(s.max.y, 100 + 1e-3f);
}

using M = ui::Image::FillMethod;
// Y grows upwards, so a negative second sign means the lower half. A clockwise radial fill from
// the bottom therefore enters the left side first, and one from the left passes over the top. The
// clockwise eighth from the top is the triangle (50,50), (50,100), (100,100): area 1250, centroid
// up and to the right.
INSTANTIATE_TEST_SUITE_P(
    Table, FillGeometry,
    ::testing::Values(
        FillCase{"horizontal_left_quarter", M::Horizontal, 0, true, 0.25f, 2500, {-1, 0}},
        FillCase{"horizontal_right_quarter", M::Horizontal, 1, true, 0.25f, 2500, {1, 0}},
        FillCase{"vertical_bottom_half", M::Vertical, 0, true, 0.5f, 5000, {0, -1}},
        FillCase{"vertical_top_half", M::Vertical, 1, true, 0.5f, 5000, {0, 1}},
        FillCase{"empty", M::Horizontal, 0, true, 0, 0, {0, 0}},
        FillCase{"over_full_is_clamped", M::Vertical, 0, true, 3, 10000, {0, 0}},
        FillCase{"radial_bottom_clockwise_quarter", M::Radial360, 0, true, 0.25f, 2500, {-1, -1}},
        FillCase{"radial_bottom_counter_quarter", M::Radial360, 0, false, 0.25f, 2500, {1, -1}},
        FillCase{"radial_top_clockwise_eighth", M::Radial360, 2, true, 0.125f, 1250, {1, 1}},
        FillCase{"radial_left_clockwise_half", M::Radial360, 3, true, 0.5f, 5000, {0, 1}},
        FillCase{"radial_right_counter_half", M::Radial360, 1, false, 0.5f, 5000, {0, 1}},
        FillCase{"radial_full", M::Radial360, 0, true, 1, 10000, {0, 0}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// The filled image has no sprite and keeps the default horizontal fill from the left, so texture
// coordinates are expected even for a plain colour.
TEST(ImageGeometry, FillKeepsTheSpriteInPlaceAndSimpleCoversTheRect) {
  ui::Image image;
  image.type = ui::Image::Type::Filled;
  image.fillAmount = 0.25f;
  ui::UiMesh mesh;
  image.Populate({{10, 10, 200, 100}, Color::red(), {1, 1}, 1}, mesh);
  Shape s = Measure(mesh);
  EXPECT_FLOAT_EQ(s.uvMax.x, 0.25f);  // the texture is cut, not squeezed
  // The left edge at 10 plus a quarter of the width 200.
  EXPECT_FLOAT_EQ(s.max.x, 60.0f);
  EXPECT_EQ(mesh.triangles[0].color, Color::red());

  ui::Image simple;
  auto texture = std::make_shared<engine::Image>();
  texture->width = 50;
  texture->height = 100;
  simple.sprite = Sprite::Create(texture, {0, 0, 50, 100});
  simple.preserveAspect = true;
  ui::UiMesh sm;
  simple.Populate({{0, 0, 200, 100}, Color::white(), {1, 1}, 1}, sm);
  s = Measure(sm);
  EXPECT_EQ(sm.texture, texture);
  // Fitting 50 x 100 into 200 x 100 without distortion leaves it at its own size, centred: (200 -
  // 50) / 2 = 75 on each side.
  EXPECT_EQ(s.min, Vector2(75, 0));
  EXPECT_EQ(s.max, Vector2(125, 100));
}

// A sprite that is one rectangle of a larger texture (an atlas) shows only that rectangle, keeps
// its own proportions and asks a layout for its own size.
TEST(ImageMesh, SpriteRectangleOfAnAtlas) {
  auto atlas = std::make_shared<engine::Image>();
  atlas->width = 200;
  atlas->height = 100;
  ui::Image image;
  image.sprite = Sprite::Create(atlas, {100, 50, 100, 25});  // the top right quarter: 4:1
  EXPECT_EQ(image.PreferredSize(1), Vector2(100, 25));

  image.preserveAspect = true;
  ui::UiMesh mesh;
  image.Populate({{0, 0, 100, 100}, Color::white(), {1, 1}, 1}, mesh);
  Shape s = Measure(mesh);
  EXPECT_EQ(mesh.texture, atlas);
  // A 4:1 picture as wide as the square is 25 high, which leaves (100 - 25) / 2 = 37.5 below and
  // above.
  EXPECT_EQ(s.min, Vector2(0, 37.5f));
  EXPECT_EQ(s.max, Vector2(100, 62.5f));
  // Pixels divided by the atlas size: 100/200 and 50/100 at the low corner, 200/200 and 75/100 at
  // the high one.
  EXPECT_EQ(s.uvMin, Vector2(0.5f, 0.5f));
  EXPECT_EQ(s.uvMax, Vector2(1.0f, 0.75f));

  // Filled: the fraction is taken of the sprite's rectangle, not of the whole texture.
  image.preserveAspect = false;
  image.type = ui::Image::Type::Filled;
  image.fillMethod = ui::Image::FillMethod::Horizontal;
  image.fillAmount = 0.5f;
  ui::UiMesh half;
  image.Populate({{0, 0, 100, 100}, Color::white(), {1, 1}, 1}, half);
  s = Measure(half);
  // Half of the sprite's u range 0.5 to 1 ends at 0.75, while v keeps its full range.
  EXPECT_EQ(s.uvMin, Vector2(0.5f, 0.5f));
  EXPECT_EQ(s.uvMax, Vector2(0.75f, 0.75f));

  // A full radial fill must reach the same texture corners as a plain quad, though it is built
  // around a centre.
  image.fillMethod = ui::Image::FillMethod::Radial360;
  image.fillAmount = 1;
  ui::UiMesh round;
  image.Populate({{0, 0, 100, 100}, Color::white(), {1, 1}, 1}, round);
  s = Measure(round);
  EXPECT_EQ(s.uvMin, Vector2(0.5f, 0.5f));
  EXPECT_EQ(s.uvMax, Vector2(1.0f, 0.75f));
}

class GraphicDrawing : public UiFixture {
 protected:
  // Adds a 100 x 100 panel without a sprite and returns its image, which can serve as the parent
  // of further panels.
  ui::Image* Panel(Component* parent, const std::string& name, Color color) {
    RectTransform* rt = Element(parent, name, {0, 0}, {100, 100}, {100, 100});
    auto* image = rt->gameObject()->AddComponent<ui::Image>();
    image->color = color;
    return image;
  }
};

// The list is reused between builds; the count of 6 at the end holds only if Build drops the
// earlier contents.
TEST_F(GraphicDrawing, CanvasGroupAlphaMultipliesDownTheHierarchy) {
  Canvas* canvas = MakeCanvas();
  ui::Image* outer = Panel(canvas, "outer", Color{1, 1, 1, 0.8f});
  ui::Image* inner = Panel(outer, "inner", Color::white());
  outer->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  CanvasGroup* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
  innerGroup->alpha = 0.5f;
  inner->canvasRenderer()->SetAlpha(0.5f);

  UiDrawList list;
  ui.Build(list);
  ASSERT_EQ(list.commands.size(), 1u);  // same texture (none): one batch
  // Two quads of six vertices, parent first: index 0 belongs to outer and index 6 to inner.
  ASSERT_EQ(list.commands[0].triangles.size(), 12u);
  EXPECT_FLOAT_EQ(list.commands[0].triangles[0].color.a, 0.8f * 0.5f);
  // Colour alpha 1, outer group, inner group and the renderer's own alpha multiply to 0.125. The
  // inherited alpha checked next covers the two groups alone, hence 0.25.
  EXPECT_FLOAT_EQ(list.commands[0].triangles[6].color.a, 1.0f * 0.5f * 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(inner->canvasRenderer()->GetInheritedAlpha(), 0.25f);

  // A group on the canvas itself, and one above the canvas, count once each.
  canvas->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* holder = world.CreateGameObject("holder");
  holder->AddComponent<CanvasGroup>()->alpha = 0.5f;
  canvas->transform()->SetParent(holder->transform(), false);
  ui.Build(list);
  EXPECT_FLOAT_EQ(list.commands[0].triangles[0].color.a, 0.8f * 0.5f * 0.25f);
  EXPECT_FLOAT_EQ(inner->canvasRenderer()->GetInheritedAlpha(), 0.25f * 0.25f);

  innerGroup->ignoreParentGroups = true;
  // Ignoring parent groups leaves just the element's own 0.5. This is read before another Build,
  // so the value has to follow the hierarchy as it stands at the call.
  EXPECT_FLOAT_EQ(inner->canvasRenderer()->GetInheritedAlpha(), 0.5f);
  innerGroup->alpha = 0;
  ui.Build(list);
  EXPECT_EQ(list.commands[0].triangles.size(), 6u);  // a transparent element is not drawn
}

// The canvas with the higher order is created first, and b before a_child, so creation order alone
// would give a different result.
TEST_F(GraphicDrawing, DrawOrderFollowsCanvasOrderThenHierarchy) {
  Canvas* top = MakeCanvas("top", 1);
  Canvas* bottom = MakeCanvas("bottom", 0);
  Panel(top, "t", Color::blue());
  ui::Image* a = Panel(bottom, "a", Color::red());
  Panel(bottom, "b", Color::green());
  Panel(a, "a_child", Color::white());
  UiDrawList list;
  ui.Build(list);
  ASSERT_EQ(list.commands.size(), 1u);
  std::vector<Color> order;
  // Each panel is one quad of a single colour, so every sixth vertex names the next panel drawn.
  for (size_t i = 0; i < list.commands[0].triangles.size(); i += 6) order.push_back(list.commands[0].triangles[i].color);
  EXPECT_EQ(order, (std::vector<Color>{Color::red(), Color::white(), Color::green(), Color::blue()}));

  // A mask splits the batch: its children carry the clip rectangle.
  a->gameObject()->AddComponent<RectMask2D>();
  ui.Build(list);
  // The masked panel itself, its clipped child, then b and t together without a clip.
  ASSERT_EQ(list.commands.size(), 3u);
  EXPECT_TRUE(list.commands[1].clip);
  // The panel is centred on (100, 100) and 100 wide, so its edges lie at 50 and 150.
  EXPECT_EQ(list.commands[1].clipMin, Vector2(50, 50));
  EXPECT_EQ(list.commands[1].clipMax, Vector2(150, 150));
}

TEST_F(GraphicDrawing, TextLabelDrawsItsColourInsideItsRectangle) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = Element(canvas, "label", {0, 0}, {270, 100}, {300, 80});
  auto* text = rt->gameObject()->AddComponent<ui::RichText>();
  text->SetText("Level <b>12</b>");
  text->fontSize = 30;
  text->color = Color{0, 1, 0, 0.5f};
  text->alignment = TextAnchor::MiddleCenter;
  UiDrawList list;
  ui.Build(list);
  ASSERT_EQ(list.commands.size(), 1u);
  const UiDrawCommand& cmd = list.commands[0];
  ASSERT_NE(cmd.texture, nullptr);
  int green = 0;
  for (size_t i = 0; i + 3 < cmd.texture->rgba.size(); i += 4) {
    // Only texels that are more than half opaque are compared, which passes over faint glyph
    // edges. The count afterwards makes sure the loop met real glyphs.
    if (cmd.texture->rgba[i + 3] > 128) {
      EXPECT_EQ(cmd.texture->rgba[i + 1], 255);
      ++green;
    }
  }
  EXPECT_GT(green, 100);
  EXPECT_FLOAT_EQ(cmd.triangles[0].color.a, 0.5f);  // opacity rides on the vertices
  Vector2 lo(1e9f), hi(-1e9f);
  for (const UiVertex& v : cmd.triangles) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // The label is 300 wide around x = 270, hence 120 to 420. The centre checks allow one pixel for
  // rounding.
  EXPECT_GE(lo.x, 120);
  EXPECT_LE(hi.x, 420);
  EXPECT_NEAR((lo.x + hi.x) * 0.5f, 270, 1.0f);
  EXPECT_NEAR((lo.y + hi.y) * 0.5f, 100, 1.0f);
  EXPECT_EQ(static_cast<int>(hi.x - lo.x), cmd.texture->width);  // one texel per pixel
}

// The text is too long for one line of 120 units, and wrapping is the default.
TEST_F(GraphicDrawing, TextScalesWithTheCanvasAndWrapsInItsWidth) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = Element(canvas, "label", {0, 0}, {270, 480}, {120, 400});
  auto* text = rt->gameObject()->AddComponent<ui::Text>();
  text->SetText("snow snow snow snow");
  UiDrawList list;
  ui.Build(list);
  ASSERT_EQ(list.commands.size(), 1u);
  const int oneScaleHeight = list.commands[0].texture->height;
  EXPECT_LE(list.commands[0].texture->width, 120);

  // At scale 2 both the glyphs and the wrap width double, so the lines should break alike and the
  // picture be about twice as high; two pixels are allowed for rounding.
  canvas->gameObject()->AddComponent<CanvasScaler>()->scaleFactor = 2;
  ui.Build(list);
  EXPECT_GE(list.commands[0].texture->height, oneScaleHeight * 2 - 2);
  EXPECT_LE(list.commands[0].texture->width, 240);
}

}  // namespace
}  // namespace engine::ui_test
