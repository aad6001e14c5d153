// The options panel's on/off switches show their check mark only while on: a tap turns the mark
// off with the switch, another brings it back, and the next load shows the stored state (a mark
// left on a greyed switch reads as "still on").
#include <gtest/gtest.h>

#include <string>

#include "game_flow/screens_test_support.h"
#include "platform/host/host.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/local_services.h"
#include "platform/ui/selectable.h"

namespace {

using namespace GameFramework::testing;

bool MarkShown(const std::string& row) {
  engine::GameObject* mark = Find("Interface/Options/Panel/Card/" + row + "/Switch/Mark");
  return mark && mark->activeSelf();
}

bool SwitchOn(const std::string& row) {
  engine::GameObject* go = Find("Interface/Options/Panel/Card/" + row + "/Switch");
  auto* toggle = go ? go->GetComponent<engine::ui::Toggle>() : nullptr;
  return toggle && toggle->isOn();
}

class OptionsSwitchesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OptionsSwitchesTest, TheCheckMarkFollowsTheSwitchAndItsStoredState) {
  const std::string row = GetParam();
  ResetAndRegisterEverything();
  engine::LocalServices services(engine::LocalServicesOptions{});
  services.Install();
  engine::Host host(engine::HostOptions{});
  AsAPlayerWhoHasConsented();
  engine::SceneManager::Attach(host.world());
  ASSERT_TRUE(engine::SceneManager::LoadNow(host.world(), "snowball"));
  host.Step(40);
  Tap(host, "Options/Gear Switch/Gear");
  host.Step(30);

  ASSERT_TRUE(SwitchOn(row));
  EXPECT_TRUE(MarkShown(row));
  Tap(host, "Options/Panel/Card/" + row + "/Switch");
  ASSERT_FALSE(SwitchOn(row));
  EXPECT_FALSE(MarkShown(row)) << "a switched-off " << row << " still shows its check mark";
  Tap(host, "Options/Panel/Card/" + row + "/Switch");
  ASSERT_TRUE(SwitchOn(row));
  EXPECT_TRUE(MarkShown(row));
  Tap(host, "Options/Panel/Card/" + row + "/Switch");

  // Stored off: the next load opens the panel with the switch and its mark off.
  ASSERT_TRUE(engine::SceneManager::LoadNow(host.world(), "snowball"));
  host.Step(5);
  Tap(host, "Options/Gear Switch/Gear");
  host.Step(30);
  ASSERT_FALSE(SwitchOn(row));
  EXPECT_FALSE(MarkShown(row)) << row << " was stored off but its mark came back on at the load";
  services.analytics.WaitForAnswers();
}

INSTANTIATE_TEST_SUITE_P(Rows, OptionsSwitchesTest, ::testing::Values("Sound Row", "Vibration Row"),
                         [](const auto& info) { return std::string(info.param).substr(0, std::string(info.param).find(' ')); });

}  // namespace
