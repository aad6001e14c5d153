/*
 * Drives the components that sit beside a Button on the same object and turn its state into
 * something else: trigger events, a fading colour, object activation, a standard interface button,
 * a log line or an animator trigger. Each test adds one adapter or a few to the fixture's button,
 * operates it with Press, Release and Cancel, and checks the effect. Where a test does not call
 * Step, the effect must follow within the call itself. Step moves time by frames of 1/60 s, from
 * which the fade expectations are computed.
 */
#include "toolkit/touch/button_adapters.h"

#include <gtest/gtest.h>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/log.h"
#include "toolkit/touch/touch_test_support.h"

namespace UniButton {
namespace {

using engine::Color;

class AdapterTest : public testing_touch::TouchTest {
 protected:
  engine::GameObject* go = engine::GameObject::Create("button");
  // Must stay declared after go, since members are initialised in declaration order and this one
  // uses go.
  Button* button = go->AddComponent<Button>();
};

TEST_F(AdapterTest, ActionTriggersFollowTheirOwnEvent) {
  int clicks = 0, downs = 0, holds = 0, ups = 0;
  auto c = go->AddComponent<ButtonActionTrigger_OnClick>()->onEvent.Subscribe([&] { ++clicks; });
  auto d = go->AddComponent<ButtonActionTrigger_OnDown>()->onEvent.Subscribe([&] { ++downs; });
  auto h = go->AddComponent<ButtonActionTrigger_OnHold>()->onEvent.Subscribe([&] { ++holds; });
  auto u = go->AddComponent<ButtonActionTrigger_OnUp>()->onEvent.Subscribe([&] { ++ups; });
  // A cancelled press gives a down and an up but no click, which is why the totals below are two
  // downs and two ups but one click.
  button->Press();
  button->Cancel();
  EXPECT_EQ(clicks, 0);
  button->Press();
  // 40 frames are about 0.67 s, enough for the hold to fire during the second press; the first
  // press was cancelled before a frame ran.
  Step(40);
  button->Release();
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(AdapterTest, ColourFadesTowardTheStateOverTheFadeDuration) {
  // The starting colour matches neither colorUp nor colorDown, so the first check passes only if
  // the renderer wrote the image.
  auto* image = go->AddComponent<engine::ui::Image>([](auto& i) { i.color = Color(0.2f, 0.2f, 0.2f, 0.5f); });
  auto* renderer = go->AddComponent<ButtonRenderer_ImageColor>([](auto& r) {
    r.colorUp = Color(1, 1, 1, 1);
    r.colorDown = Color(0, 0, 0, 1);
    r.fadeDuration = 0.1f;
  });
  EXPECT_EQ(image->color, Color(1, 1, 1, 1)) << "enabling shows the current state";
  Step();
  button->Press();  // the frame of the press counts: one frame of 1/60 s out of 0.1 s
  EXPECT_NEAR(renderer->fadePercent, 1 / 6.0f, 1e-4);
  // Three frames of 1/60 s out of 0.1 s make 0.5, halfway from white to black, so red is 0.5 as
  // well.
  Step(2);
  EXPECT_NEAR(renderer->fadePercent, 3 / 6.0f, 1e-4);
  EXPECT_NEAR(image->color.r, 0.5f, 1e-4);
  button->Release();  // turns back from where it is
  EXPECT_NEAR(renderer->fadePercent, 2 / 6.0f, 1e-4);
  Step(1);
  EXPECT_NEAR(renderer->fadePercent, 1 / 6.0f, 1e-4);
  // One frame would bring 1/6 down to 0; the other four check that the fade stops at exactly 0
  // instead of running below it.
  Step(5);
  EXPECT_EQ(renderer->fadePercent, 0);
  EXPECT_EQ(image->color, Color(1, 1, 1, 1));

  renderer->fadeDuration = 0;
  renderer->dontControlAlpha = true;
  image->color.a = 0.25f;
  button->Press();
  // Red, green and blue come from colorDown, while its alpha of 1 is ignored and the image keeps
  // 0.25.
  EXPECT_EQ(image->color, Color(0, 0, 0, 0.25f)) << "no fade time jumps; the alpha is the target's";
}

TEST_F(AdapterTest, ObjectActivationSwapsTheTwoLists) {
  auto* up = engine::GameObject::Create("up");
  auto* down = engine::GameObject::Create("down");
  go->AddComponent<ButtonRenderer_ObjectActivation>([&](auto& r) {
    r.activateOnUp = {up};
    // The null entry checks that an empty slot in a list is tolerated.
    r.activateOnDown = {down, nullptr};
  });
  EXPECT_TRUE(up->activeSelf());
  EXPECT_FALSE(down->activeSelf());
  button->Press();
  EXPECT_FALSE(up->activeSelf());
  EXPECT_TRUE(down->activeSelf());
  // Cancel leaves the pressed state without a click and must bring the first list back too.
  button->Cancel();
  EXPECT_TRUE(up->activeSelf());
}

TEST_F(AdapterTest, ADisabledRendererStopsFollowing) {
  auto* up = engine::GameObject::Create("up");
  auto* renderer = go->AddComponent<ButtonRenderer_ObjectActivation>([&](auto& r) { r.activateOnUp = {up}; });
  renderer->SetEnabled(false);
  button->Press();
  EXPECT_TRUE(up->activeSelf());
  // The press happened while the renderer was disabled and no further event follows, so it has to
  // read the button's state on being enabled.
  renderer->SetEnabled(true);
  EXPECT_FALSE(up->activeSelf()) << "enabled again, it shows the button as it is";
}

TEST_F(AdapterTest, AUniButtonDrivesAStandardInterfaceButton) {
  auto* ui = go->AddComponent<engine::ui::Button>();
  go->AddComponent<ControlUIButtonWithUniButton>();
  int clicks = 0;
  auto sub = ui->onClick.Subscribe([&] { ++clicks; });
  button->Press();
  EXPECT_TRUE(ui->isPointerDown());
  EXPECT_TRUE(ui->isPointerInside());
  // Cancel must lift the interface button's pointer without a click; only the press ended by
  // Release below is counted.
  button->Cancel();
  EXPECT_FALSE(ui->isPointerDown());
  EXPECT_EQ(clicks, 0);
  button->Press();
  button->Release();
  EXPECT_EQ(clicks, 1);
}

TEST_F(AdapterTest, DebugClickLogsItself) {
  engine::LogCapture log;
  go->AddComponent<uniButton_Debug_OnClick>();
  button->Press();
  button->Release();
  EXPECT_TRUE(log.Contains("On Click : button (uniButton_Debug_OnClick)"));
}

TEST_F(AdapterTest, ANonInteractableButtonIsHeldInItsDisabledLook) {
  world.AdoptSystem(std::make_unique<engine::AnimationSystem>());
  auto* ui = go->AddComponent<engine::ui::Button>();
  auto* animator = go->AddComponent<engine::Animator>();
  // Each state is left only on the trigger named after the other one, so the current state tells
  // which trigger took effect last.
  animator->SetController(engine::AnimatorController::Parse(R"({
    "parameters": [{"name": "Disabled", "type": "Trigger"}, {"name": "Normal", "type": "Trigger"}],
    "layers": [{"name": "Base", "defaultState": "Normal", "states": [
      {"name": "Normal", "transitions": [{"to": "Disabled", "conditions": [{"parameter": "Disabled"}]}]},
      {"name": "Disabled", "transitions": [{"to": "Normal", "conditions": [{"parameter": "Normal"}]}]}]}]
  })", "test button"));
  go->AddComponent<EnforceDeactivateStateWhenButtonNotInteractable>();
  // While the interface button is interactable the animator has to be left alone.
  Step(2);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Normal"));
  ui->interactable = false;
  Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Disabled")) << "in the same frame";
  animator->SetTrigger("Normal");  // something else tries to show it normal
  // Two frames leave room for the Normal trigger to take effect and for the component to push the
  // animator back.
  Step(2);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Disabled"));
}

}  // namespace
}  // namespace UniButton
