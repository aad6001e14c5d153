/*
 * Checks which links the opener accepts and what it records of them, then drives the rate prompt
 * through short player stories. The rate tests share a fixture with an in-memory store, a
 * simulated world and two clocks: a wall clock the test owns and the engine's real time. A test
 * calls Init, adds events, lets time pass and then asks AreConditionsMet or calls Show. The
 * counters live in the store rather than in the prompt, so replacing the services stands for a new
 * run of the game.
 */
#include "platform/services/local_rate_prompt.h"

#include <gtest/gtest.h>

#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/services/local_services.h"
#include "platform/services/services_test_support.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace engine {
namespace {

using services_test::ReadLines;
using services_test::TempFolder;

// Each link goes through both IsOpenableUrl and OpenUrl, so the check and the opener cannot drift
// apart. The rows include an upper-case scheme, schemes with nothing behind them, foreign schemes,
// a space and a line break.
TEST(UrlOpenerTest, OnlyWebAndMailLinksOpen) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.com/privacy", true}, {"http://example.com", true},  {"mailto:dpo@example.com", true},
      {"HTTPS://EXAMPLE.COM", true},         {"https://", false},          {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},         {"intent://scan/#Intent", false}, {"https://a b.com", false},
      {"https://a.com/\nX-Header: 1", false}, {"", false},                 {"mailto:", false},
  };
  TempFolder dir;
  LocalServicesOptions options{.saveFolder = dir.path.string()};
  LocalServices services(options);
  LogCapture log;
  size_t opened = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(IsOpenableUrl(c.url), c.opens) << c.url;
    EXPECT_EQ(services.urlOpener.OpenUrl(c.url), c.opens) << c.url;
    // The bool adds 0 or 1, so the sum ends at the four accepted rows. A refused link that was
    // recorded anyway would make the sizes differ.
    opened += c.opens;
  }
  EXPECT_EQ(services.urlOpener.opened().size(), opened);
}

TEST(UrlOpenerTest, TheOutboxKeepsTheLinkWithoutItsQuery) {
  TempFolder dir;
  LocalServices services({.saveFolder = dir.path.string()});
  services.urlOpener.OpenUrl("mailto:dpo@example.com?subject=Hi&body=My%20id%3A%20abc-123");
  auto lines = ReadLines(services.outbox.filePath());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["scheme"], "mailto");
  EXPECT_EQ(lines[0]["target"], "mailto:dpo@example.com");
  EXPECT_EQ(services.urlOpener.opened().back(), "mailto:dpo@example.com?subject=Hi&body=My%20id%3A%20abc-123");
}

// The package with five-game conditions, a wall clock the test moves, and the engine's real time
// for the launch.
class RatePromptTest : public ::testing::Test {
 protected:
  RatePromptTest() {
    ClassWide::ResetAll();
    PlayerPrefs::SetStore(store.get());
    // The lambda reads wallNow through this on each call, so the copy of the options inside
    // LocalServices still follows the clock that Pass moves.
    options.ratePrompt.wallClock = [this] { return wallNow; };
    services = std::make_unique<LocalServices>(options);
    services->Install();
  }
  // The services go first, while the store is still attached. PlayerPrefs holds a raw pointer, so
  // it must be cleared before the members, and the store with them, are destroyed.
  ~RatePromptTest() override {
    services.reset();
    PlayerPrefs::SetStore(nullptr);
  }

  static RatePromptConditions Conditions() {
    return {.minimumSessionCount = 0,
            .minimumCustomEventCount = 5,
            .delayAfterInstallSeconds = 60,
            .delayAfterLaunchSeconds = 60,
            .postponeCooldownSeconds = 86400,
            .requireInternetConnection = true};
  }
  // The third text is left empty on purpose: it is the button title whose absence the dialog test
  // checks.
  static RatePromptTexts Texts() { return {"Like the game?", "Rate", "", "Later", "Please take a moment to rate us."}; }
  LocalRatePrompt& prompt() { return services->ratePrompt; }
  void Init() { prompt().Init("https://store.example/game", Conditions(), Texts(), {}); }
  void Events(int n) {
    for (int i = 0; i < n; ++i) prompt().IncrementCustomEventCount();
  }
  // Moves both clocks: the wall clock and the engine's real time.
  void Pass(double seconds) {
    // The cast drops fractions of a second, so the two clocks stay in step only for whole seconds.
    // The engine's time moves in a single frame.
    wallNow += static_cast<int64_t>(seconds);
    world.Frame(seconds);
  }
  // Needs an existing dialog, since dialog() is dereferenced unchecked; a button that was not
  // built gives null.
  ui::Button* DialogButton(const std::string& name) {
    Transform* t = prompt().dialog()->transform()->Find("Card/" + name);
    return t ? t->GetComponent<ui::Button>() : nullptr;
  }

  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  World world;
  LocalServicesOptions options;
  std::unique_ptr<LocalServices> services;
  int64_t wallNow = 1'700'000'000;
};

// Makes one condition fail at a time. After 61 seconds both 60-second delays are over, so four
// events are the only obstacle, and the fifth clears it.
TEST_F(RatePromptTest, ConditionsWaitForTheFifthEventAMinuteAfterInstallAndLaunchAndTheNetwork) {
  Init();
  Events(4);
  Pass(61);
  EXPECT_FALSE(prompt().AreConditionsMet()) << "four events";
  Events(1);
  EXPECT_TRUE(prompt().AreConditionsMet());
  // Changes the options inside the services, because the fixture's own options were copied when
  // the services were built.
  services->options.reachability = ENetworkReachability::NotReachable;
  EXPECT_FALSE(prompt().AreConditionsMet()) << "offline";
  services->options.reachability = ENetworkReachability::ReachableViaCarrierDataNetwork;
  EXPECT_TRUE(prompt().AreConditionsMet());
}

TEST_F(RatePromptTest, TheLaunchCountsAfreshEachRunAndTheInstallOnlyOnce) {
  Init();
  Events(5);
  Pass(120);
  ASSERT_TRUE(prompt().AreConditionsMet());
  // The next run: same store, a new package; the install is old, the launch is new.
  services = std::make_unique<LocalServices>(options);
  services->Install();
  Init();
  EXPECT_FALSE(prompt().AreConditionsMet()) << "launched just now";
  // Exactly 60 seconds is enough: the launch delay includes its limit.
  Pass(60);
  EXPECT_TRUE(prompt().AreConditionsMet());
  EXPECT_EQ(PlayerPrefs::GetInt(LocalRatePrompt::kSessionCountKey), 2);
}

TEST_F(RatePromptTest, LaterKeepsTheDialogAwayForADayAndRateForGood) {
  Init();
  Events(5);
  Pass(61);
  prompt().Show();
  ASSERT_TRUE(prompt().IsDialogOpen());
  // Time, events and network still allow a prompt here, so the open dialog alone turns the answer
  // to false.
  EXPECT_FALSE(prompt().AreConditionsMet()) << "not twice at once";
  ASSERT_NE(DialogButton("Later"), nullptr);
  DialogButton("Later")->onClick.Invoke();
  EXPECT_FALSE(prompt().IsDialogOpen());
  // One second short of the 86400-second cooldown. The next Pass(1) reaches it exactly, which
  // already counts as over.
  Pass(86399);
  EXPECT_FALSE(prompt().AreConditionsMet());
  Pass(1);
  ASSERT_TRUE(prompt().AreConditionsMet());

  prompt().Show();
  world.Step();  // the closed dialog is gone
  DialogButton("Rate")->onClick.Invoke();
  EXPECT_EQ(services->urlOpener.opened(), std::vector<std::string>{"https://store.example/game"});
  // Thirty days outlast the cooldown, so a false answer now comes from the rating and not from a
  // postponement.
  Pass(86400 * 30);
  EXPECT_FALSE(prompt().AreConditionsMet());
}

TEST_F(RatePromptTest, TheDialogShowsTheTextsAndLeavesOutAButtonWithoutTitle) {
  Init();
  Events(5);
  Pass(61);
  prompt().Show();
  std::vector<std::string> texts;
  for (auto* t : prompt().dialog()->GetComponentsInChildren<ui::Text>()) texts.push_back(t->text());
  EXPECT_EQ(texts, (std::vector<std::string>{"Like the game?", "Please take a moment to rate us.", "Rate", "Later"}));
  EXPECT_EQ(prompt().dialog()->GetComponentsInChildren<ui::Button>().size(), 2u);
}

TEST_F(RatePromptTest, ShowDoesNothingWhileTheConditionsAreNotMet) {
  Init();
  // Enough events but no time passed, so the delays after install and launch still hold the dialog
  // back.
  Events(5);
  prompt().Show();
  EXPECT_FALSE(prompt().IsDialogOpen());
}

TEST_F(RatePromptTest, AScriptedPlayerAnswersLaterAfterItsDelay) {
  options.ratePrompt.scriptedAnswer = ERatePromptAnswer::Later;
  options.ratePrompt.scriptedDelaySeconds = 1;
  // The services copied the options when they were built, so the scripted answer reaches the
  // prompt only through a new set.
  services = std::make_unique<LocalServices>(options);
  services->Install();
  Init();
  Events(5);
  Pass(61);
  prompt().Show();
  // Thirty frames of 0.02 make 0.6 seconds, short of the one-second delay; the second thirty bring
  // it to 1.2 and past it.
  for (int i = 0; i < 30; ++i) world.Frame(0.02);
  EXPECT_TRUE(prompt().IsDialogOpen());
  for (int i = 0; i < 30; ++i) world.Frame(0.02);
  EXPECT_FALSE(prompt().IsDialogOpen());
  // The stored key tells a real "Later" from a dialog that merely closed.
  EXPECT_TRUE(PlayerPrefs::HasKey(LocalRatePrompt::kPostponedAtKey));
}

}  // namespace
}  // namespace engine
