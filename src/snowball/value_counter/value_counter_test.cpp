/*
 * Drives a counter's value, state, display features and button control inside a small engine world
 * and checks what they show or raise. The fixture builds one counter object with a child display,
 * wires the components to each other and records value changes in `changes`. A test writes to the
 * value or state, then reads back the recorded changes, the label, image and scale, or the name of
 * the animator state. Animator results need a world step before they can be read, whereas text,
 * colour and scale are checked straight after the write.
 */
#include "snowball/value_counter/value_counter.h"

#include <gmock/gmock.h>

#include <limits>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/class_wide.h"
#include "platform/core/world.h"
#include "platform/render/text_label.h"
#include "platform/ui/graphic.h"
#include "snowball/value_counter/value_counter_button_control.h"
#include "snowball/value_counter/value_counter_components.h"
#include "snowball/value_counter/value_counter_features.h"

namespace Avalanche2 {
namespace {

using engine::Color;
using ::testing::ElementsAre;

// The two ends of int, where the difference between the new and the old value may not fit in an
// int itself: going from kMin to 0 is a change of 2^31, one more than kMax.
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

// A display that shows which trigger it got, and a cut-off clip that ends with "CutOffEnd".
constexpr const char* kDisplayController = R"({
  "parameters": [{"name": "Bump", "type": "Trigger"}, {"name": "Decrease", "type": "Trigger"},
                 {"name": "CutOff", "type": "Trigger"}],
  "clips": {"CutOff": {"length": 0.2, "events": [{"time": 0.2, "function": "CutOffEnd"}]}},
  "layers": [{"name": "Base", "defaultState": "Idle",
    "anyState": [{"to": "Bump", "conditions": [{"parameter": "Bump"}], "canTransitionToSelf": true},
                 {"to": "Decrease", "conditions": [{"parameter": "Decrease"}], "canTransitionToSelf": true},
                 {"to": "CutOff", "conditions": [{"parameter": "CutOff"}]}],
    "states": [{"name": "Idle"}, {"name": "Bump"}, {"name": "Decrease"}, {"name": "CutOff", "clip": "CutOff"}]}]
})";

// A fresh counter for each test, starting at value 1 and not disabled; several expected numbers
// below rest on that start.
class ValueCounterTest : public ::testing::Test {
 protected:
  // The component types are registered and the animation system is in the world before the first
  // object is created. The counter takes its parts in the initialiser, so those are built first.
  ValueCounterTest() {
    engine::ClassWide::ResetAll();
    RegisterValueCounterComponents();
    world.AdoptSystem(std::make_unique<engine::AnimationSystem>());
    root = engine::GameObject::Create("counter");
    value = root->AddComponent<ValueCounter_Value>();
    state = root->AddComponent<ValueCounter_State>();
    colors = root->AddComponent<ValueCounter_ColorDefinition>();
    display = engine::GameObject::Create("display");
    display->transform()->SetParent(root->transform());
    animatorComponent = display->AddComponent<engine::Animator>();
    animatorComponent->SetController(engine::AnimatorController::Parse(kDisplayController, "test display"));
    animator = display->AddComponent<ValueCounter_Animator>([&](auto& a) { a.animator = animatorComponent; });
    counter = root->AddComponent<ValueCounter>([&](auto& c) {
      c.value = value;
      c.state = state;
      c.colorDefinition = colors;
      c.animator = animator;
    });
    // The link back can only be set now, because the counter did not exist when the display's
    // animator component was added.
    animator->valueCounter = counter;
    changesSubscription = value->onValueChange.Subscribe([this](int change) { changes.push_back(change); });
  }
  // Adds a display feature with its counter set before the test's own fields. Both are filled in
  // the initialiser because enabling the feature already uses them: the text feature shows "1" as
  // soon as it has been added.
  template <class F, class Init>
  F* Feature(Init&& init) {
    return display->AddComponent<F>([&](F& f) {
      f.valueCounter = counter;
      init(f);
    });
  }
  // Steps the world once so that triggers set earlier can take effect, then names the current
  // state of layer 0. Each call therefore moves the animation on by a frame.
  std::string Playing() {
    world.Step();
    return animatorComponent->GetCurrentAnimatorStateInfo(0).name;
  }

  engine::World world;
  engine::GameObject* root;
  engine::GameObject* display;
  ValueCounter_Value* value;
  ValueCounter_State* state;
  ValueCounter_ColorDefinition* colors;
  engine::Animator* animatorComponent;
  ValueCounter_Animator* animator;
  ValueCounter* counter;
  std::vector<int> changes;
  // Declared after `changes` and `world`, so it is destroyed before the vector its callback writes
  // to.
  engine::Subscription changesSubscription;
};

TEST_F(ValueCounterTest, EveryWriteRaisesTheRealChange) {
  struct Case {
    int start;
    std::function<void(ValueCounter_Value&)> write;
    // What the value holds afterwards. It is listed apart from the change because each can
    // saturate by itself: from kMax to kMin the value is stored exactly, while the true change of
    // -(2^32 - 1) is reported as kMin.
    int stored;
    int change;
  };
  const Case cases[] = {
      {5, [](auto& v) { v.SetValue(5); }, 5, 0},  // an unchanged write still raises
      {5, [](auto& v) { v.SetValue(-3); }, -3, -8},
      {0, [](auto& v) { v.SubtractValueClamped(5, 1); }, 1, 1},  // the floor can raise the value
      {10, [](auto& v) { v.SubtractValueClamped(3, 0); }, 7, -3},
      {kMin + 2, [](auto& v) { v.SubtractValueClamped(5, kMin); }, kMin, -2},  // saturates at the bottom
      {kMax - 1, [](auto& v) { v.SubtractValueClamped(-10, 0); }, kMax, 1},   // and at the top
      {kMin, [](auto& v) { v.SubtractValueClamped(kMin, kMin); }, 0, kMax},   // +2^31 does not fit: the change saturates
      {kMax, [](auto& v) { v.SetValue(kMin); }, kMin, kMin},
  };
  for (const Case& c : cases) {
    // Writing the field directly sets the start without raising a change. ElementsAre with one
    // number then demands exactly one event for the write under test.
    value->value = c.start;
    changes.clear();
    c.write(*value);
    EXPECT_EQ(value->Value(), c.stored) << c.start;
    EXPECT_THAT(changes, ElementsAre(c.change)) << c.start;
  }
}

TEST_F(ValueCounterTest, DisabledRaisesOnlyOnAChange) {
  // The counter starts enabled, so this write changes nothing and raises nothing, unlike SetValue,
  // which raises even for an equal value. Of the two writes of true below only the first counts,
  // and it reports a change of 0 because the number stayed the same.
  value->SetDisabled(false);
  EXPECT_TRUE(changes.empty());
  value->SetDisabled(true);
  value->SetDisabled(true);
  EXPECT_THAT(changes, ElementsAre(0));
}

TEST_F(ValueCounterTest, FeaturesShowTheValue) {
  auto* label = display->AddComponent<engine::TextLabel>();
  auto* image = display->AddComponent<engine::ui::Image>();
  Feature<ValueCounter_ValueFeature_Text>([&](auto& f) { f.text = label; });
  Feature<ValueCounter_ValueFeature_Color>([&](auto& f) { f.image = image; });
  auto* scale = Feature<ValueCounter_ValueFeature_Scale>([&](auto& f) { f.scaleTransform = root->transform(); });
  // Cyan stands for zero and above, red for negative values, and grey replaces both while the
  // counter is disabled, whatever the sign.
  const Color cyan{0, 1, 1, 1}, red{1, 0, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  EXPECT_EQ(label->text, "1") << "enabling shows the current value";
  struct Case {
    int value;
    bool disabled;
    const char* text;
    Color color;
    float scale;
  };
  // The scales follow the magnitude: 1 + (|value| - 1) / 999, held between 1 and 2. So -42 gives 1
  // + 41/999 = 1.041041, 0 stays at 1 and 1500 stops at 2. The kMin row matters because its
  // magnitude does not fit in an int.
  const Case cases[] = {
      {-42, false, "-42", red, 1.041041f}, {1500, false, "1500", cyan, 2}, {0, false, "0", cyan, 1},
      {-1, false, "-1", red, 1},          {300, false, "300", cyan, 1.299299f}, {-300, false, "-300", red, 1.299299f},
      {500, false, "500", cyan, 1.4995f}, {-7, true, "-7", grey, 1.006006f},   {7, true, "7", grey, 1.006006f},
      {kMin, false, "-2147483648", red, 2},
  };
  for (const Case& c : cases) {
    value->SetDisabled(c.disabled);
    // This write comes last, so even a row that leaves the disabled flag alone has its display
    // refreshed.
    value->SetValue(c.value);
    EXPECT_EQ(label->text, c.text);
    EXPECT_EQ(label->color, Color::white()) << "the colour goes to the image";
    EXPECT_EQ(image->color, c.color) << c.value;
    EXPECT_NEAR(root->transform()->localScale().x, c.scale, 1e-4) << c.value;
    EXPECT_NEAR(scale->ComputeScaleFromValue(c.value), c.scale, 1e-4);
  }
}

TEST_F(ValueCounterTest, TheScaleCurveShapesTheProgression) {
  // A constant curve makes the value irrelevant to the progress: 0.25 of the way from 2 to 4 is
  // 2.5.
  auto* scale = Feature<ValueCounter_ValueFeature_Scale>([](auto& f) {
    f.scaleProgressionCurve = engine::AnimationCurve::Constant(0, 1, 0.25f);
    f.scaleMin = 2;
    f.scaleMax = 4;
  });
  EXPECT_FLOAT_EQ(scale->ComputeScaleFromValue(700), 2.5f);
  scale->scaleProgressionCurve = engine::AnimationCurve::Constant(0, 1, 3);
  EXPECT_FLOAT_EQ(scale->ComputeScaleFromValue(700), 4) << "the curve is clamped to [0, 1]";
  // With equal bounds the range has zero width, so the progress cannot be found by dividing by it.
  scale->valueMin = scale->valueMax = 10;
  scale->scaleProgressionCurve = {};
  EXPECT_FLOAT_EQ(scale->ComputeScaleFromValue(700), 2) << "equal bounds: scaleMin";
}

TEST_F(ValueCounterTest, BumpFollowsTheSignOfTheChange) {
  Feature<ValueCounter_ValueFeature_BumpAnimation>([](auto&) {});
  EXPECT_EQ(Playing(), "Idle") << "enabling reacts with a change of 0: no animation";
  // The value is already 1, so the event carries a change of 0 and must not start an animation.
  // The step to 4 is a change of +3.
  value->SetValue(1);
  EXPECT_EQ(Playing(), "Idle");
  value->SetValue(4);
  EXPECT_EQ(Playing(), "Bump");
  // 4 - 10 is floored at 0, so the change is -4 and the decrease trigger is expected.
  value->SubtractValueClamped(10, 0);
  EXPECT_EQ(Playing(), "Decrease");
}

TEST_F(ValueCounterTest, AFeatureIsSilentWhileDisabledAndResyncsWhenEnabled) {
  auto* label = display->AddComponent<engine::TextLabel>();
  auto* text = Feature<ValueCounter_ValueFeature_Text>([&](auto& f) { f.text = label; });
  EXPECT_TRUE(text->listeningToValueChange);
  text->SetEnabled(false);
  EXPECT_FALSE(text->listeningToValueChange);
  // The write happens while nobody listens, so the label keeps its old text until enabling reads
  // the current value again.
  value->SetValue(99);
  EXPECT_EQ(label->text, "1");
  text->SetEnabled(true);
  EXPECT_EQ(label->text, "99");
  label->text = "stale";
  value->SetValue(99);
  EXPECT_EQ(label->text, "99") << "an unchanged write refreshes the text";

  // Added without the Feature helper, so it has no counter to listen to.
  auto* orphan = display->AddComponent<ValueCounter_ValueFeature_Text>([&](auto& f) { f.text = label; });
  EXPECT_FALSE(orphan->listeningToValueChange) << "no counter: inert";
}

TEST_F(ValueCounterTest, CutOffFiresOnceAndItsClipDestroysTheCounter) {
  display->AddComponent<ValueCounter_Animation_CutOff>([&](auto& c) { c.valueCounter = counter; });
  int stateChanges = 0;
  // The subscription is held in a local, so it lasts as long as the `stateChanges` it counts into.
  auto sub = state->onStateChange.Subscribe([&] { ++stateChanges; });
  state->SetState(ValueCounterState::CutOff);
  state->SetState(ValueCounterState::CutOff);
  EXPECT_EQ(stateChanges, 1);
  EXPECT_EQ(Playing(), "CutOff");
  value->SetValue(3);  // a counter in CutOff keeps working until it is gone
  EXPECT_EQ(value->Value(), 3);
  // The step has to run past the 0.2 s clip, whose event sits at its very end. The counter is then
  // looked up by name, since `root` points at the object that should be gone.
  world.Step(20);
  EXPECT_EQ(world.FindObject("counter"), nullptr) << "the clip's last event killed it";
}

TEST_F(ValueCounterTest, AButtonChangesTheCounter) {
  auto* button = root->AddComponent<UniButton::Button>();
  auto* control = root->AddComponent<ValueCounter_ButtonControl>([&](auto& c) {
    c.valueCounter = counter;
    c.change = 10;
  });
  // A press followed by a release makes a click: 1 + 10 = 11.
  button->Press();
  button->Release();
  EXPECT_EQ(value->Value(), 11);
  // 11 + kMax would overflow, so the value has to stop at kMax.
  control->change = kMax;
  button->Press();
  button->Release();
  EXPECT_EQ(value->Value(), kMax) << "saturates";
  // With a change of 0 the click has only the disabled flag left to switch.
  control->change = 0;
  control->toggleDisabled = true;
  button->Press();
  button->Cancel();
  EXPECT_FALSE(value->Disabled()) << "a cancelled press is no click";
  button->Press();
  button->Release();
  EXPECT_TRUE(value->Disabled());
}

}  // namespace
}  // namespace Avalanche2
