/*
 * Drives the virtual stick with simulated fingers and a hand-set axis, one frame at a time, and
 * checks the value it gives. Drags are written in centimetres and turned into pixels, so with the
 * default amplitude of 0.5 cm the expected value is twice the distance before clamping. The later
 * tests cover the handover between axis and finger, the frame in which a reader sees the value,
 * and the on-screen marker.
 */
#include "toolkit/touch/touch_button_controller_stick.h"

#include <gmock/gmock.h>

#include "platform/core/event_log.h"
#include "platform/ui/canvas.h"
#include "toolkit/touch/stick_marker.h"
#include "toolkit/touch/touch_test_support.h"
#include "toolkit/touch/touch_utility.h"

namespace UniButton {
namespace {

using engine::Vector2;
using testing_touch::kPixelsPerCentimeter;

// Moves the stick by hand in tests: a fixed value for the axes.
class FixedAxes final : public StickAxisInput {
  SNOWROLL_COMPONENT("FixedAxes")
 public:
  Vector2 axes{0, 0};
  Vector2 ReadAxes() const override { return axes; }
};

// Reads the stick after all updates, as the steering does.
class Reader final : public engine::Component {
  SNOWROLL_COMPONENT("Reader")
 public:
  TouchButtonController_Stick* stick = nullptr;
  // Starts at a value the drag to the right cannot give, so a reader that never ran would fail the
  // test.
  float seen = -1;
  void LateUpdate() override { seen = stick->Stick.x; }
};

class StickTest : public testing_touch::TouchTest {
 protected:
  // The controller is set inside the initialiser so that Awake can copy its button into the stick;
  // tests rely on that when they log `stick->button`. `init` runs last and may override the
  // defaults.
  TouchButtonController_Stick* MakeStick(std::function<void(TouchButtonController_Stick&)> init = {}) {
    auto pair = MakeController("stick");
    controller = pair.controller;
    return pair.button->gameObject()->AddComponent<TouchButtonController_Stick>([&](auto& s) {
      s.touchButtonController = controller;
      if (init) init(s);
    });
  }
  // Presses at `from` and drags by `centimetres` to the right, frame by frame.
  void DragRight(Vector2 from, float centimetres) {
    // The press gets a frame of its own, so the controller records `from` as the start before the
    // finger moves. A negative distance drags left.
    Press(0, from);
    Step();
    Move(0, from + Vector2(centimetres * kPixelsPerCentimeter, 0));
    Step();
  }
  TouchButtonController* controller = nullptr;
};

TEST_F(StickTest, ValuesForDragDistancesWithTheDefaults) {
  struct Case {
    float centimetres;
    float expected;
  };
  // With 0.5 cm for a full value, 0.1 cm gives 0.2 and -0.4 cm gives -0.8; 2 cm would give 4 and
  // is held at 1.
  const Case cases[] = {{0, 0}, {0.1f, 0.2f}, {0.25f, 0.5f}, {0.5f, 1}, {2, 1}, {-0.4f, -0.8f}};
  auto* stick = MakeStick();
  for (const Case& c : cases) {
    Step();
    DragRight({100, 300}, c.centimetres);
    EXPECT_NEAR(stick->Stick.x, c.expected, 1e-4) << c.centimetres << " cm";
    EXPECT_NEAR(stick->Stick.y, 0, 1e-6);
    Lift(0, {100, 300});
    Step(2);
    EXPECT_EQ(stick->Stick, Vector2(0, 0)) << "no press gives zero";
  }
}

TEST_F(StickTest, ATightStickDragsItsCentreBehindTheFinger) {
  auto* stick = MakeStick();
  DragRight({100, 300}, 2);
  EXPECT_NEAR(stick->Stick.x, 1, 1e-5);
  // A 2 cm drag is 1.5 cm past the amplitude, and the centre has followed by that much.
  EXPECT_NEAR(controller->StartTouchPosition().x, 100 + 1.5f * kPixelsPerCentimeter, 1e-3) << "0.5 cm behind the finger";
  // The finger is now 0.4 cm from the moved centre, hence 0.8. A centre left at the press point
  // would still read 1 here.
  Move(0, {100 + 1.9f * kPixelsPerCentimeter, 300});  // back 0.1 cm
  Step();
  EXPECT_NEAR(stick->Stick.x, 0.8f, 1e-4) << "the value falls at once";
}

TEST_F(StickTest, UnclampedLooseAndSquareSticks) {
  struct Case {
    bool clamp, tight, square;
    Vector2 dragCm;
    Vector2 expected;
  };
  // Columns are clamp, tight, square, the drag in centimetres and the expected value. (3, 4) has
  // length 5 and shrinks to (0.6, 0.8) in the round stick, while the square one turns (3, 0.2)
  // into (1, 0.4), since only x passes its limit.
  const Case cases[] = {
      {false, false, false, {2, 0}, {4, 0}},        // what steering needs: travel / amplitude
      {false, false, false, {-1, 0.5f}, {-2, 1}},
      {true, false, false, {0.3f, 0.4f}, {0.6f, 0.8f}},
      {true, false, false, {3, 4}, {0.6f, 0.8f}},   // length at most 1
      {true, false, true, {3, 0.2f}, {1, 0.4f}},    // each axis on its own
      {true, false, true, {-3, -3}, {-1, -1}},
  };
  for (const Case& c : cases) {
    auto* stick = MakeStick([&](auto& s) {
      s.clampToAmplitude = c.clamp;
      s.keepTightStick = c.tight;
      s.squareStick = c.square;
    });
    Step();
    Press(0, {270, 480});
    Step();
    Move(0, Vector2(270, 480) + c.dragCm * kPixelsPerCentimeter);
    Step();
    EXPECT_NEAR(stick->Stick.x, c.expected.x, 1e-4) << c.dragCm.x << "," << c.dragCm.y;
    EXPECT_NEAR(stick->Stick.y, c.expected.y, 1e-4) << c.dragCm.x << "," << c.dragCm.y;
    EXPECT_EQ(controller->StartTouchPosition(), Vector2(270, 480)) << "a loose stick keeps its centre";
    Lift(0, {270, 480});
    Step(2);
    // Removed at once, so that this case's stick is gone before the next case builds its own.
    engine::Object::DestroyImmediate(stick->gameObject());
  }
}

TEST_F(StickTest, ResetStickRecentresUnderTheFingerAndMoveStickCenterShiftsIt) {
  auto* stick = MakeStick([](auto& s) {
    s.clampToAmplitude = false;
    s.keepTightStick = false;
  });
  testing_touch::ButtonLog log(*stick->button);
  DragRight({100, 300}, 1.5f);
  EXPECT_NEAR(stick->Stick.x, 3, 1e-4);
  // The centre moves one amplitude, 0.5 cm, towards the finger: 1 cm of travel remains, which
  // reads 2 after the next frame.
  stick->MoveStickCenter({1, 0});
  EXPECT_NEAR(controller->StartTouchPosition().x, 100 + 0.5f * kPixelsPerCentimeter, 1e-3);
  Step();
  EXPECT_NEAR(stick->Stick.x, 2, 1e-4) << "the same finger reads one less";

  stick->ResetStick();
  // Checked without a Step, because ResetStick refreshes the value itself.
  EXPECT_EQ(stick->Stick, Vector2(0, 0)) << "at once";
  EXPECT_TRUE(stick->Pressed());
  EXPECT_EQ(controller->StartTouchPosition(), controller->CurrentTouchPosition());
  // The first pair is the original press, the second the cancellation and the third the forced
  // restart. No click appears, as a cancelled press is not a release.
  EXPECT_THAT(log.seen, ::testing::ElementsAre("down", "state", "up", "state canceled", "down", "state"))
      << "the press restarts where the finger is";
  // The finger was at 1.5 cm when the stick was reset, so only the further 0.25 cm counts.
  Move(0, {100 + 1.75f * kPixelsPerCentimeter, 300});
  Step();
  EXPECT_NEAR(stick->Stick.x, 0.5f, 1e-4);

  Lift(0, {0, 0});
  Step(2);
  stick->ResetStick();  // without a finger: nothing to do
  EXPECT_FALSE(stick->Pressed());
}

TEST_F(StickTest, AScreenWithoutADensityIsTakenAt326DotsPerInch) {
  engine::Screen::SetDpi(0);
  EXPECT_FLOAT_EQ(TouchUtility::DPI(), 326);
  const float amplitudePixels = 0.5f * TouchUtility::CentimetersToPixel();
  // 326 / 2.54 is about 128.35 pixels per centimetre, and half of that is one amplitude.
  EXPECT_NEAR(amplitudePixels, 64.17f, 0.01f);
  auto* stick = MakeStick([](auto& s) { s.clampToAmplitude = false; });
  Press(0, {100, 300});
  Step();
  Move(0, {100 + amplitudePixels * 0.5f, 300});
  Step();
  EXPECT_NEAR(stick->Stick.x, 0.5f, 1e-4);
}

TEST_F(StickTest, AnAxisInputStandsForAFingerUntilARealOneComes) {
  auto* stick = MakeStick([](auto& s) {
    s.clampToAmplitude = false;
    s.keepTightStick = false;
    s.axisTravelSpeed_centimeterPerSecond = 3;
  });
  auto* axes = stick->gameObject()->AddComponent<FixedAxes>();
  stick->axisInput = axes;
  testing_touch::ButtonLog log(*stick->button);
  Step(10);
  EXPECT_FALSE(stick->Pressed()) << "an idle axis is no press";

  axes->axes = {1, -0.5f};
  // A step is 1/60 s here. 3 cm over the 0.5 cm amplitude gives 6, and the half-tilted y axis
  // gives -3.
  Step(60);  // one second: 3 cm right, 1.5 cm down
  EXPECT_TRUE(stick->Pressed());
  EXPECT_TRUE(stick->IsAxisDriven());
  EXPECT_NEAR(stick->Stick.x, 6, 1e-3);
  EXPECT_NEAR(stick->Stick.y, -3, 1e-3);
  stick->MoveStickCenter({1, 0});
  Step();
  // 6 - 1 = 5, plus 3 / 60 = 0.05 cm of travel, which adds 0.1.
  EXPECT_NEAR(stick->Stick.x, 5.1f, 1e-3) << "one amplitude less, then a frame of travel";
  stick->ResetStick();
  EXPECT_EQ(stick->Stick, Vector2(0, 0));

  axes->axes = {0, 0};
  Step();
  EXPECT_FALSE(stick->Pressed());
  EXPECT_EQ(stick->Stick, Vector2(0, 0));
  // One press came from the axis and one from ResetStick. The first ended in a cancellation, so
  // only the second gives a click.
  EXPECT_EQ(log.Count("down"), 2);
  EXPECT_EQ(log.Count("click"), 1) << "letting go of the axis is a release";

  // The axis stays held from here to the end, so the finger has to win against a live axis and not
  // an idle one.
  axes->axes = {1, 0};
  Step(5);
  Press(0, {100, 300});
  Step();
  Move(0, {100 + 0.25f * kPixelsPerCentimeter, 300});
  Step();
  EXPECT_FALSE(stick->IsAxisDriven()) << "the finger wins";
  EXPECT_NEAR(stick->Stick.x, 0.5f, 1e-4);
  Lift(0, {0, 0});
  Step(2);
  EXPECT_TRUE(stick->IsAxisDriven()) << "the held axis takes the stick back once the finger lifts";
}

TEST_F(StickTest, SteeringSeesTheValueOfTheSameFrame) {
  auto* stick = MakeStick();
  auto* reader = engine::GameObject::Create("reader")->AddComponent<Reader>([&](Reader& r) { r.stick = stick; });
  // The last frame both moves the finger and reads the stick. A stick updated before its
  // controller would still show 0 from the frame of the press.
  DragRight({100, 300}, 0.25f);
  EXPECT_NEAR(reader->seen, 0.5f, 1e-4);
}

TEST_F(StickTest, TheMarkerShowsTheValueAroundTheCentre) {
  // Created before the marker so that it captures what the marker records.
  engine::EventCapture events;
  auto* stick = MakeStick();
  auto* canvas = engine::GameObject::Create("canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  auto element = [&](const char* name, Vector2 at) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(canvas->transform(), false);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetAnchoredPosition(at);
    return rect;
  };
  auto* center = element("center", {400, 200});
  // Placed away from the centre, so the idle check below proves that the marker moved it.
  auto* knob = element("knob", {0, 0});
  auto* label = center->gameObject()->AddComponent<engine::ui::Text>();
  auto* marker = stick->gameObject()->AddComponent<StickMarker>([&](StickMarker& m) {
    m.stick = stick;
    m.center = center;
    m.knob = knob;
    m.label = label;
  });
  Step();
  EXPECT_EQ(marker->KnobScreenPosition(), Vector2(400, 200)) << "idle: both markers rest where the centre was placed";
  DragRight({100, 300}, 0.2f);
  EXPECT_EQ(marker->CenterScreenPosition(), Vector2(100, 300));
  // The knob sits at value times amplitude from the centre: 0.4 * 0.5 = 0.2 cm, right under the
  // finger.
  EXPECT_NEAR(engine::RectTransformUtility::PivotScreenPoint(*knob).x, 100 + 0.4f * 0.5f * kPixelsPerCentimeter, 1e-3);
  EXPECT_EQ(label->text(), "x 0.40   y 0.00");
  const engine::EventRecord* last = events.Last("stickMarker");
  // Stops the test here on failure, as the next lines dereference the record.
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(*last->Find("stick"), engine::EventValue("stick"));
  EXPECT_EQ(*last->Find("pressed"), engine::EventValue(true));
  const int recorded = events.Count("stickMarker");
  // The finger is still down but at rest, so these frames must add no record.
  Step(3);
  EXPECT_EQ(events.Count("stickMarker"), recorded) << "nothing moved: nothing recorded";
}

}  // namespace
}  // namespace UniButton
