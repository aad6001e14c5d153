/*
 * These tests build groups of known size under a canvas, rebuild them through LayoutRebuilder and
 * compare the children's window rectangles with values worked out by hand. Most rebuilds are
 * forced, so results can be read straight away; the last test also lets a world step perform a
 * queued rebuild. It goes on to show that a change in text only queues the work, while a forced
 * call applies it before returning.
 */
#include "platform/ui/layout.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

// Asymmetric padding (4 on top, 3 on the left, nothing right or below) makes a mixed-up side
// visible in the expected numbers. The group's pivot is its centre, so position (100, 100) with
// size 200 spans 0 to 200 on both axes.
class LayoutTest : public UiFixture {
 protected:
  // A 200 x 200 group at the canvas's bottom-left corner.
  template <class Group>
  Group* MakeGroup(Component* parent) {
    RectTransform* rt = Element(parent, "group", {0, 0}, {100, 100}, {200, 200});
    auto* g = rt->gameObject()->template AddComponent<Group>();
    g->padding.top = 4;
    g->padding.left = 3;
    g->spacing = 5;
    return g;
  }
};

// The group does not control sizes here, so the children keep their own and are only placed.
// UpperLeft stacks down from the top: 200 - 4 - 10 = 186, then 186 - 5 - 20 = 161, then 161 - 5 -
// 30 = 126.
TEST_F(LayoutTest, VerticalGroupStacksChildrenByAlignment) {
  Canvas* canvas = MakeCanvas();
  auto* group = MakeGroup<ui::VerticalLayoutGroup>(canvas);
  std::vector<RectTransform*> kids = {Element(group, "a", {0.5f, 0.5f}, {0, 0}, {50, 10}),
                                      Element(group, "b", {0.5f, 0.5f}, {0, 0}, {60, 20}),
                                      Element(group, "c", {0.5f, 0.5f}, {0, 0}, {70, 30})};
  struct Case {
    TextAnchor alignment;
    std::vector<Rect> expected;
  };
  // Centring uses the 197 units right of the left padding: 3 + (197 - 50) / 2 = 76.5. LowerRight
  // puts the last child at 0, and the others follow upwards at 30 + 5 = 35 and 35 + 20 + 5 = 60.
  const std::vector<Case> cases = {
      {TextAnchor::UpperLeft, {{3, 186, 50, 10}, {3, 161, 60, 20}, {3, 126, 70, 30}}},
      {TextAnchor::UpperCenter, {{76.5f, 186, 50, 10}, {71.5f, 161, 60, 20}, {66.5f, 126, 70, 30}}},
      {TextAnchor::LowerRight, {{150, 60, 50, 10}, {140, 35, 60, 20}, {130, 0, 70, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    group->childAlignment = c.alignment;
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(kids[1]);  // any member rebuilds the whole layout
    for (size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(kids[i]->WorldRect(), c.expected[i]) << i;
  }
  // Across the stack the widest child counts, 3 + 70 = 73; along it the heights add up to 60, plus
  // two gaps of 5 and the top padding.
  EXPECT_EQ(ui::LayoutUtility::GetPreferredSize(*group->GetComponent<RectTransform>()), Vector2(73, 4 + 60 + 10));
}

TEST_F(LayoutTest, ControlledChildrenTakePreferredSizesAndExpand) {
  Canvas* canvas = MakeCanvas();
  auto* group = MakeGroup<ui::HorizontalLayoutGroup>(canvas);
  group->childControlWidth = true;
  group->childControlHeight = true;
  group->childForceExpandHeight = true;
  RectTransform* fixed = Element(group, "fixed", {0, 0}, {0, 0}, {10, 10});
  fixed->gameObject()->AddComponent<ui::LayoutElement>()->preferredWidth = 40;
  RectTransform* ignored = Element(group, "ignored", {0, 0}, {0, 0}, {10, 10});
  ignored->gameObject()->AddComponent<ui::LayoutElement>()->ignoreLayout = true;
  RectTransform* flexible = Element(group, "flex", {0, 0}, {0, 0}, {25, 10});
  ui::LayoutRebuilder::ForceRebuildLayoutImmediate(group->GetComponent<RectTransform>());
  // The height fills 200 - 4 = 196. The next child starts at 3 + 40 + 5 = 48, so the ignored
  // element between them takes neither a slot nor a gap.
  EXPECT_EQ(fixed->WorldRect(), (Rect{3, 0, 40, 196}));
  EXPECT_EQ(flexible->WorldRect(), (Rect{48, 0, 25, 196}));  // no opinion: keeps its width
  EXPECT_EQ(ignored->WorldRect(), (Rect{-5, -5, 10, 10}));  // left where it was

  group->childForceExpandWidth = true;  // the free width is shared out
  ui::LayoutRebuilder::ForceRebuildLayoutImmediate(group->GetComponent<RectTransform>());
  // Of the 197 units inside the padding, one gap of 5 and the preferred 40 + 25 are taken; the
  // remaining 127 are split evenly, 63.5 each. The second child then ends exactly at the group's
  // right edge, 200.
  const float share = (197 - 5 - 65) / 2.0f;
  EXPECT_FLOAT_EQ(fixed->WorldRect().width, 40 + share);
  EXPECT_FLOAT_EQ(flexible->WorldRect().xMax(), 200);
}

TEST_F(LayoutTest, PriceTagFitsItsTextOnTheNextFrameOrAtOnceWhenForced) {
  Canvas* canvas = MakeCanvas();
  RectTransform* tag = Element(canvas, "tag", {0, 0}, {100, 100}, {10, 10});
  auto* group = tag->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
  group->childControlWidth = group->childControlHeight = true;
  group->padding = {5, 5, 2, 2};
  auto* fitter = tag->gameObject()->AddComponent<ui::ContentSizeFitter>();
  fitter->horizontalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
  fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
  auto* label = Element(tag, "price", {0, 0}, {0, 0}, {0, 0})->gameObject()->AddComponent<ui::Text>();
  label->SetText("10");
  RectTransform* icon = Element(tag, "gem", {0, 0}, {0, 0}, {20, 20});
  // Only the width is set; the negative preferredHeight leaves the icon's height to its current
  // rectangle.
  icon->gameObject()->AddComponent<ui::LayoutElement>()->preferredWidth = 20;

  world.Step();
  const Vector2 textSize = label->PreferredSize(1);
  ASSERT_GT(textSize.x, 0);
  EXPECT_FLOAT_EQ(tag->rect().width, 5 + textSize.x + 20 + 5);
  EXPECT_FLOAT_EQ(tag->rect().height, 2 + std::max(textSize.y, 20.0f) + 2);  // the icon keeps its 20

  label->SetText("1000");  // marks the layout; nothing moves until it is rebuilt
  const float before = tag->rect().width;
  EXPECT_TRUE(ui::LayoutRebuilder::HasPending());
  world.Step();
  EXPECT_GT(tag->rect().width, before);
  EXPECT_FALSE(ui::LayoutRebuilder::HasPending());

  // A plain child switched off behind the layout's back: forcing the rebuild refits at once.
  icon->gameObject()->SetActive(false);
  ui::LayoutRebuilder::ForceRebuildLayoutImmediate(tag);
  // With the icon inactive, neither its 20 units nor its height count any more, and the width is
  // the text plus both side paddings.
  EXPECT_FLOAT_EQ(tag->rect().width, 5 + label->PreferredSize(1).x + 5);
}

}  // namespace
}  // namespace engine::ui_test
