/*
 * Tests Button by itself, with no touches involved: which events each operation raises and in what
 * order, when a hold fires, how a repeat button clicks and what disabling does to a press. The
 * operations are called straight on the button, ButtonLog collects the events as strings, and Step
 * advances time where a delay matters.
 */
#include "toolkit/touch/button.h"

#include <gmock/gmock.h>

#include "toolkit/touch/touch_test_support.h"

namespace UniButton {
namespace {

using testing_touch::ButtonLog;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class ButtonTest : public testing_touch::TouchTest {
 protected:
  // Type and extra settings are applied inside AddComponent's callback. An empty init is skipped,
  // because calling an empty std::function throws.
  Button* Make(EButtonType type, std::function<void(Button&)> init = {}) {
    return engine::GameObject::Create("button")->AddComponent<Button>([&](Button& b) {
      b.buttonType = type;
      if (init) init(b);
    });
  }
};

TEST_F(ButtonTest, OperationsRaiseTheirEventsInOrder) {
  struct Case {
    EButtonType type;
    std::function<void(Button&)> act;
    std::vector<std::string> expected;
  };
  // The table pins down that click comes before up, that a repeated Press on a click button and a
  // Release or Cancel on an idle one raise nothing, and that a toggle button switches off on the
  // second Press and ignores Release.
  const Case cases[] = {
      {EButtonType::ClickButton, [](Button& b) { b.Press(); }, {"down", "state"}},
      {EButtonType::ClickButton, [](Button& b) { b.Press(); b.Press(); }, {"down", "state"}},
      {EButtonType::ClickButton, [](Button& b) { b.Press(); b.Release(); }, {"down", "state", "click", "up", "state"}},
      {EButtonType::ClickButton, [](Button& b) { b.Release(); }, {}},
      {EButtonType::ClickButton, [](Button& b) { b.Press(); b.Cancel(); }, {"down", "state", "up", "state canceled"}},
      {EButtonType::ClickButton, [](Button& b) { b.Cancel(); }, {}},
      {EButtonType::ToggleButton, [](Button& b) { b.Press(); }, {"down", "toggle on", "state"}},
      {EButtonType::ToggleButton, [](Button& b) { b.Press(); b.Press(); },
       {"down", "toggle on", "state", "up", "toggle off", "state"}},
      {EButtonType::ToggleButton, [](Button& b) { b.Press(); b.Release(); }, {"down", "toggle on", "state"}},
      {EButtonType::ToggleButton, [](Button& b) { b.Toggle(); b.Toggle(); },
       {"down", "toggle on", "state", "up", "toggle off", "state"}},
      {EButtonType::ToggleButton, [](Button& b) { b.Toggle(true); b.Cancel(); },
       {"down", "toggle on", "state", "up", "toggle off", "state canceled"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A new button and log for each case, so no pressed state or event carries over.
    Button* b = Make(cases[i].type);
    ButtonLog log(*b);
    cases[i].act(*b);
    EXPECT_THAT(log.seen, ElementsAreArray(cases[i].expected)) << "case " << i;
  }
}

TEST_F(ButtonTest, HoldFiresOnceAtTheHoldDelay) {
  Button* b = Make(EButtonType::ClickButton);
  ButtonLog log(*b);
  b->Press();
  Step(29);  // 0.483 s
  EXPECT_FALSE(b->hold.IsHeld());
  // Frame 30 itself is not checked: the hold has to fire between 29 frames (0.483 s) and 31 frames
  // (0.517 s), so rounding in the summed frame times cannot decide the result.
  Step(2);
  EXPECT_TRUE(b->hold.IsHeld());
  Step(30);
  EXPECT_EQ(log.Count("hold"), 1);
  EXPECT_TRUE(b->Pressed());
  // 29 + 2 + 30 frames since the press.
  EXPECT_NEAR(b->PressedTime(), 61 / 60.0f, 1e-4);
  b->Release();
  EXPECT_FALSE(b->hold.IsHeld());
}

TEST_F(ButtonTest, HoldCancelsThePressWhenAsked) {
  Button* b = Make(EButtonType::ClickButton, [](Button& x) { x.cancel.onHold = true; });
  ButtonLog log(*b);
  b->Press();
  Step(40);
  EXPECT_FALSE(b->Pressed());
  // The press is cancelled before the hold event goes out, so a hold listener finds the button
  // already up, and no click is raised.
  EXPECT_THAT(log.seen, ElementsAre("down", "state", "up", "state canceled", "hold"));
}

TEST_F(ButtonTest, RepeatButtonHeldClicksAtTheFirstDelayThenEveryPeriod) {
  Button* b = Make(EButtonType::ClickButton, [](Button& x) { x.repeat.repeatButton = true; });
  std::vector<float> clicks;
  float held = 0;
  auto sub = b->onClick.Subscribe([&] { clicks.push_back(held); });
  b->Press();
  for (int frame = 0; frame < 20; ++frame) {  // 0.333 s
    Step();
    // Added after Step, so a click raised inside a frame records the time up to the frame before;
    // the tolerance of one frame below allows for that.
    held += 1 / 60.0f;
  }
  // Clicks fall at 0.25 s and 0.30 s; the next, at 0.35 s, lies beyond the 0.333 s simulated, and
  // the press itself gives none.
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_NEAR(clicks[0], 0.25f, 1 / 60.0f + 1e-4f);
  EXPECT_NEAR(clicks[1], 0.30f, 1 / 60.0f + 1e-4f);
  EXPECT_TRUE(b->Pressed());
}

TEST_F(ButtonTest, DisablingCancelsOnlyWhenAsked) {
  Button* keeps = Make(EButtonType::ClickButton);
  Button* cancels = Make(EButtonType::ClickButton, [](Button& x) { x.cancel.onDisable = true; });
  int enables = 0;
  // Subscribed after the button was created, so only the later SetEnabled(true) is counted.
  auto sub = cancels->onEnable.Subscribe([&] { ++enables; });
  keeps->Press();
  cancels->Press();
  keeps->SetEnabled(false);
  cancels->SetEnabled(false);
  EXPECT_TRUE(keeps->Pressed());
  EXPECT_FALSE(cancels->Pressed());
  cancels->SetEnabled(true);
  EXPECT_EQ(enables, 1);
}

}  // namespace
}  // namespace UniButton
