/*
 * Checks Toggle and ToggleGroup through simulated taps on a canvas. A fixture helper builds each
 * toggle as an image with a checkmark inside it, and logs value events to one list as the toggle's
 * name and new state. The tests compare that list with the toggles' own state, so both the result
 * and the order of events are pinned down.
 */
#include "platform/ui/selectable.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

class ToggleTest : public UiFixture {
 protected:
  ui::Toggle* MakeToggle(Component* parent, const std::string& name, Vector2 at, bool on) {
    RectTransform* rt = Element(parent, name, {0, 0}, at, {80, 80});
    rt->gameObject()->AddComponent<ui::Image>();
    RectTransform* check = Element(rt, name + "_check", {0.5f, 0.5f}, {0, 0}, {40, 40});
    auto* mark = check->gameObject()->AddComponent<ui::Image>();
    // Keeps the mark out of raycasts, so a tap at the centre lands on the toggle's own image.
    mark->raycastTarget = false;
    auto* t = rt->gameObject()->AddComponent<ui::Toggle>();
    t->graphic = mark;
    // The start value is set before anything is subscribed, so it leaves no entry in the list.
    t->SetIsOnWithoutNotify(on);
    t->onValueChanged.SubscribeUntilDestroyed([this, name](bool v) { changes.push_back(name + (v ? ":on" : ":off")); });
    return t;
  }
  std::vector<std::string> changes;
};

TEST_F(ToggleTest, ClickFlipsAndShowsTheCheckmark) {
  Canvas* canvas = MakeCanvas();
  ui::Toggle* t = MakeToggle(canvas, "sound", {100, 100}, true);
  Tap({100, 100});
  EXPECT_FALSE(t->isOn());
  EXPECT_FLOAT_EQ(t->graphic->canvasRenderer()->GetAlpha(), 0.0f);
  Tap({100, 100});
  EXPECT_TRUE(t->isOn());
  EXPECT_FLOAT_EQ(t->graphic->canvasRenderer()->GetAlpha(), 1.0f);
  t->SetIsOn(true);  // no change, no event
  EXPECT_EQ(changes, (std::vector<std::string>{"sound:off", "sound:on"}));
  t->interactable = false;
  Tap({100, 100});
  EXPECT_TRUE(t->isOn());
}

TEST_F(ToggleTest, GroupKeepsExactlyOneOnUnlessSwitchingOffIsAllowed) {
  Canvas* canvas = MakeCanvas();
  auto* group = canvas->gameObject()->AddComponent<ui::ToggleGroup>();
  ui::Toggle* a = MakeToggle(canvas, "a", {100, 100}, true);
  ui::Toggle* b = MakeToggle(canvas, "b", {300, 100}, false);
  a->SetGroup(group);
  b->SetGroup(group);
  // Drops whatever joining the group may have logged, so the next comparison sees the tap alone.
  changes.clear();

  Tap({300, 100});
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  // The toggle that loses its place reports off before the tapped one reports on.
  EXPECT_EQ(changes, (std::vector<std::string>{"a:off", "b:on"}));

  Tap({300, 100});  // the only one on cannot be switched off
  EXPECT_TRUE(b->isOn());
  EXPECT_EQ(group->ActiveToggles(), (std::vector<ui::Toggle*>{b}));

  group->allowSwitchOff = true;
  Tap({300, 100});
  EXPECT_FALSE(group->AnyTogglesOn());

  // A toggle that leaves the group no longer switches its old neighbours.
  a->SetIsOn(true);
  // b leaves while it is off. From here it can be on beside a, and SetAllTogglesOff below reaches
  // only a.
  b->SetGroup(nullptr);
  b->SetIsOn(true);
  EXPECT_TRUE(a->isOn());
  EXPECT_TRUE(b->isOn());
  group->SetAllTogglesOff();
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
}

}  // namespace
}  // namespace engine::ui_test
