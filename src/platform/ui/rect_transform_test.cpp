/*
 * These tests pin down how anchors, pivot, size, scale and nesting turn into window pixels. A
 * table covers single elements on an unscaled canvas; the other tests cover nested parents, canvas
 * scaling, sizing against anchors and conversions to and from screen points. Rectangles are
 * computed on demand, so the tests change a property and read the result at once, without stepping
 * the world.
 */
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

// One row of the table. The size field is the sizeDelta, so it equals the element's size only
// where both anchors coincide.
struct RectCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, position, size;
  Vector3 scale;
  Rect expected;  // window pixels on a 540 x 960 canvas
};

class RectTable : public UiFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectTable, WorldRectFollowsAnchorsPivotPositionSizeAndScale) {
  const RectCase& c = GetParam();
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = Element(canvas, "e", c.anchorMin, c.position, c.size);
  // Element takes a single anchor, so the far anchor of stretched rows is set separately.
  rt->SetAnchorMax(c.anchorMax);
  rt->SetPivot(c.pivot);
  rt->transform()->SetLocalScale(c.scale);
  const Rect r = rt->WorldRect();
  EXPECT_FLOAT_EQ(r.x, c.expected.x);
  EXPECT_FLOAT_EQ(r.y, c.expected.y);
  EXPECT_FLOAT_EQ(r.width, c.expected.width);
  EXPECT_FLOAT_EQ(r.height, c.expected.height);
  EXPECT_EQ(ui.Raycast(r.center()), nullptr);  // no graphic: not a hit target
}

// Worked rows: centred starts at 540 / 2 - 50 = 220 and 960 / 2 - 25 = 455. top_right_pivot ends
// 10 and 20 short of the corner, so it starts at 540 - 10 - 100 = 430 and 960 - 20 - 50 = 890.
// top_bar hangs 100 down from the top edge, 960 - 100 = 860. scaled_about_pivot keeps its corner
// at the window's centre and doubles away from it. Row names become test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectTable,
    ::testing::Values(
        RectCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1, 1}, {220, 455, 100, 50}},
        RectCase{"bottom_left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1, 1}, {10, 20, 100, 50}},
        RectCase{"top_right_pivot", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1, 1, 1}, {430, 890, 100, 50}},
        RectCase{"stretched_with_margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {1, 1, 1}, {10, 20, 520, 920}},
        RectCase{"top_bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {1, 1, 1}, {0, 860, 540, 100}},
        RectCase{"scaled_about_pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {2, 2, 1}, {270, 480, 200, 200}},
        RectCase{"mirrored_stays_well_formed", {0, 0}, {0, 0}, {0, 0}, {200, 200}, {100, 50}, {-1, 1, 1}, {100, 200, 100, 50}}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

class RectTransformTest : public UiFixture {};

TEST_F(RectTransformTest, ChildrenLiveInsideTheirParentsRectangle) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = Element(canvas, "panel", {0, 0}, {100, 50}, {200, 100});  // (0,0)-(200,100)
  RectTransform* child = Element(panel, "child", {0, 0}, {5, 0}, {0, 0});
  child->SetAnchorMax({1, 1});
  const Rect r = child->WorldRect();
  // With anchors 0 to 1 and no sizeDelta the child takes the panel's full 200 x 100, shifted by
  // its position of 5. In its own space the centred pivot is the origin, hence -100 and -50 below.
  EXPECT_EQ(r, (Rect{5, 0, 200, 100}));
  EXPECT_EQ(child->rect(), (Rect{-100, -50, 200, 100}));

  // The anchored position is the Transform's local position: moving either moves the element.
  child->transform()->SetLocalPosition({15, 10, 0});
  EXPECT_EQ(child->anchoredPosition(), Vector2(15, 10));
  EXPECT_EQ(child->WorldRect(), (Rect{15, 10, 200, 100}));

  // A plain transform between them stretches over its parent.
  GameObject* plain = world.CreateGameObject("plain");
  plain->transform()->SetParent(panel->transform(), false);
  child->transform()->SetParent(plain->transform(), false);
  // The plain object has the panel's size and sits centred on it, so the extra level changes
  // nothing as long as the child keeps its local position (15, 10) through both reparentings.
  EXPECT_EQ(child->WorldRect(), (Rect{15, 10, 200, 100}));
}

TEST_F(RectTransformTest, CanvasScalerMapsCanvasUnitsToPixels) {
  Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  scaler->matchWidthOrHeight = 0;
  // A match of 0 uses the width ratio alone: 540 / 1080 = 0.5.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  RectTransform* rt = Element(canvas, "e", {0, 0}, {100, 100}, {200, 200});
  // 200 units become 100 pixels and the centre at 100 units lands on pixel 50, while the canvas
  // itself measures 540 / 0.5 by 960 / 0.5 units.
  EXPECT_EQ(rt->WorldRect(), (Rect{0, 0, 100, 100}));
  EXPECT_EQ(canvas->GetComponent<RectTransform>()->rect(), (Rect{0, 0, 1080, 1920}));

  // Matching the height on a wider screen: log-space blend of the two ratios.
  Screen::SetSize(1080, 1080);
  scaler->matchWidthOrHeight = 0.5f;
  // The ratios are 1080 / 1080 = 1 and 1080 / 1920 = 0.5625; halfway between them in log space is
  // their geometric mean, 0.75.
  EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(1.0f * 1080.0f / 1920.0f), 1e-5f);
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 2;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndScreenPointConversions) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = Element(canvas, "bar", {0, 0}, {0, 0}, {0, 40});
  rt->SetAnchorMax({0.5f, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  EXPECT_FLOAT_EQ(rt->WorldRect().width, 300.0f);
  EXPECT_FLOAT_EQ(rt->sizeDelta().x, 30.0f);  // 300 - 0.5 x 540

  // The bar covers x from 0 up to but not including 300, so 299 hits and 300 misses.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {299, 39}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {300, 10}));
  const Vector2 local = RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {150, 20});
  // The pivot is at the window's corner and the scale is 1, so local and window coordinates agree.
  EXPECT_EQ(local, Vector2(150, 20));
}

TEST_F(RectTransformTest, PivotMovesToAScreenPointAcrossScaledParents) {
  Canvas* canvas = MakeCanvas();
  canvas->gameObject()->AddComponent<CanvasScaler>()->scaleFactor = 2;
  RectTransform* counter = Element(canvas, "counter", {1, 1}, {-40, -40}, {30, 30});
  RectTransform* panel = Element(canvas, "panel", {0.5f, 0.5f}, {0, 0}, {100, 100});
  panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
  RectTransform* sprite = Element(panel, "sprite", {0, 0}, {7, 7}, {10, 10});

  const Vector2 target = RectTransformUtility::PivotScreenPoint(*counter);
  // The counter's offset of -40 units doubles to -80 pixels under the canvas scale of 2.
  EXPECT_EQ(target, Vector2(540 - 80, 960 - 80));
  // The two elements have parents of different scale, 2 for the counter and 2 x 0.5 = 1 for the
  // sprite, so copying the anchored position across would miss the target.
  RectTransformUtility::MovePivotToScreenPoint(*sprite, target);
  EXPECT_NEAR(RectTransformUtility::PivotScreenPoint(*sprite).x, target.x, 1e-3f);
  EXPECT_NEAR(RectTransformUtility::PivotScreenPoint(*sprite).y, target.y, 1e-3f);
}

}  // namespace
}  // namespace engine::ui_test
