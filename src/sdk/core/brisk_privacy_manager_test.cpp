/*
 * Drives the consent flow from launch to data request, mostly by tapping the pop-ups' own controls
 * with injected pointers. The fixture puts a full-screen game button behind the SDK's screens and
 * counts its taps, which shows whether the input mask is up. A test first sets stored consents,
 * settings or service options, then starts the SDK, either through StartSdk or by adding the
 * manager itself so that a template path can be changed before the first frame. Results are read
 * from the stored record, the services' recorded calls, the captured events and the log.
 */
#include "sdk/core/brisk_privacy_manager.h"

#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/event_log.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "sdk/core/brisk_ads_manager.h"
#include "sdk/core/brisk_analytics_manager.h"
#include "sdk/core/privacy_pop_ups.h"
#include "sdk/core/sdk_startup_options.h"
#include "sdk/core/sdk_test_support.h"

namespace Brisk {
namespace {

using engine::ui::Button;
using engine::ui::Toggle;
using P = BriskPlayerPrefs;

constexpr const char* kAdvertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d";

// The SDK tree on a 540 x 960 screen whose interface a test can tap, with a game button behind
// the SDK's screens.
class PrivacyTest : public testing::SdkTreeTest {
 protected:
  PrivacyTest() {
    engine::Screen::SetSize(540, 960);
    // Only injected pointers count, so a real mouse or touch cannot disturb a test.
    ui.readDeviceInput = false;
    world.AddSystem(&ui);
    serviceOptions.advertisingId = kAdvertisingId;

    engine::GameObject* canvas = engine::GameObject::Create("GameCanvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* tap = engine::GameObject::Create("GameScreenButton");
    tap->transform()->SetParent(canvas->transform(), false);
    auto* rect = tap->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    tap->AddComponent<engine::ui::Image>();
    gameButton = tap->AddComponent<Button>();
    // The handler writes to this fixture, so the subscription is kept as a member beside the
    // counter.
    gameTaps = gameButton->onClick.Subscribe([this] { ++taps; });
  }

  // Injects a press and a release, then runs one frame so the interface can act on them.
  void TapAt(engine::Vector2 at) {
    ui.InjectPointer(0, at, true);
    ui.InjectPointer(0, at, false);
    Frame();
  }
  void Tap(const engine::Ref<Button>& button) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->gameObject()->activeInHierarchy()) << button->name();
    TapAt(button->GetComponent<engine::RectTransform>()->WorldRect().center());
  }
  void Tap(const engine::Ref<Toggle>& toggle) {
    ASSERT_TRUE(toggle);
    TapAt(toggle->GetComponent<engine::RectTransform>()->WorldRect().center());
  }
  // Null when no welcome pop-up exists or it is of another type, so tests assert the result before
  // use.
  template <class T>
  T* WelcomeAs() {
    return dynamic_cast<T*>(Welcome());
  }
  template <class T>
  T* SettingsAs() {
    BriskPrivacyManager* privacy = BriskPrivacyManager::Instance();
    return privacy ? dynamic_cast<T*>(privacy->settingsPopUp.get()) : nullptr;
  }
  int CallsOf(const std::string& service) {
    int n = 0;
    // rfind at position 0 is a starts-with test, and the dot keeps one service's name from
    // matching a longer one.
    for (const std::string& call : Calls()) n += call.rfind(service + ".", 0) == 0;
    return n;
  }

  engine::UiSystem ui{world};
  Button* gameButton = nullptr;
  engine::Subscription gameTaps;
  int taps = 0;
  engine::EventCapture capture;
};

TEST_F(PrivacyTest, AFirstLaunchBlocksTheGameAndStartsNothingUntilTheWelcomeIsAccepted) {
  StartSdk();
  auto* welcome = WelcomeAs<WelcomePrivacySettingsPopUpV1>();
  ASSERT_NE(welcome, nullptr);
  EXPECT_TRUE(welcome->IsOpen());
  EXPECT_EQ(welcome->titleText->text(), engine::Application::productName() + " GDPR");
  EXPECT_EQ(capture.Count("privacyPopUpOpened"), 1);
  // The point lies over the full-screen game button, so a tap count of 0 means something above it
  // took the tap.
  TapAt({270, 900});
  Run(10);
  EXPECT_EQ(taps, 0) << "the game behind cannot be touched";
  // Counts cannot be negative, so a sum of 0 means none of the three was called.
  EXPECT_EQ(CallsOf("mediation") + CallsOf("attribution") + CallsOf("social"), 0);
  EXPECT_EQ(CountCalls("analytics.log_event"), 0);
  EXPECT_FALSE(BriskAdsManager::Instance()->IsInitialized());

  Tap(welcome->acceptButton);
  EXPECT_TRUE(P::GetBool(P::HAS_BEEN_WELCOMED));
  EXPECT_TRUE(BriskPrivacyManager::IsAllowedToTrackData());
  EXPECT_TRUE(BriskPrivacyManager::IsAllowedToPersonalizedAds());
  ASSERT_EQ(capture.Count("privacy_settings"), 1);
  for (const char* field : {"analyticsEnabled", "adsEnabled", "ageEnabled"}) {
    EXPECT_EQ(*capture.Last("privacy_settings")->Find(field), engine::EventValue(true)) << field;
  }
  EXPECT_EQ(*capture.Last("privacy_settings")->Find("firstIntention"), engine::EventValue(false));
  Run(2);
  // Advertisements first, then analytics; the welcome's own event reached no service.
  const std::vector<std::string> calls = Calls();
  // Position of the first such call, or the list's size when there is none.
  auto first = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  EXPECT_LT(first("mediation.initialize"), first("social.init"));
  // The privacy_settings event was tracked before analytics started, so the first event to reach
  // the service must be the session start.
  EXPECT_EQ(AnalyticsEventNames().front(), "brisksdk_session_start");
  TapAt({270, 900});
  EXPECT_EQ(taps, 1) << "the mask is gone";
}

TEST_F(PrivacyTest, ALaterLaunchShowsNoPopUpAndStartsEverythingAtOnce) {
  // Ads and age accepted, analytics refused: start-up depends on having answered, not on the
  // answers.
  Welcomed(true, false, true);
  StartSdk();
  EXPECT_EQ(Welcome(), nullptr);
  EXPECT_TRUE(BriskPrivacyManager::Instance()->IsInitializationOver());
  EXPECT_TRUE(BriskAdsManager::Instance()->IsInitialized());
  EXPECT_FALSE(BriskPrivacyManager::Instance()->inputMask.Alive());
  EXPECT_NE(SettingsAs<UpdatePrivacySettingsPopUpV1>(), nullptr);
  EXPECT_FALSE(SettingsAs<UpdatePrivacySettingsPopUpV1>()->IsOpen());
  TapAt({270, 900});
  EXPECT_EQ(taps, 1);
}

TEST_F(PrivacyTest, WithGdprManagementDisabledEverythingIsAllowedAndNoPopUpExists) {
  // Must precede StartSdk, because the manager reads the setting while it initializes.
  BriskSDK::Settings().disableGDPRManagement = true;
  StartSdk();
  EXPECT_EQ(Welcome(), nullptr);
  EXPECT_EQ(BriskPrivacyManager::Instance()->settingsPopUp.get(), nullptr);
  EXPECT_TRUE(BriskPrivacyManager::IsAllowedToTrackData());
  EXPECT_TRUE(BriskPrivacyManager::IsAllowedToPersonalizedAds());
  EXPECT_TRUE(BriskPrivacyManager::IsAgeAllowed());
  EXPECT_TRUE(BriskAdsManager::Instance()->IsInitialized());
  BriskSDK::ShowPrivacySettings();
  EXPECT_FALSE(log.ContainsPart("ShowPrivacySettings :")) << "it does nothing, silently";
}

TEST_F(PrivacyTest, RefusingTheAgeInTheSettingsPageWithdrawsTrackingAndPersonalisedAds) {
  StartSdk();
  auto* welcome = WelcomeAs<WelcomePrivacySettingsPopUpV1>();
  ASSERT_NE(welcome, nullptr);
  Tap(welcome->settingsButton);
  EXPECT_EQ(welcome->CurrentPage(), 1);
  // The age toggle is left untouched, and that alone withholds both permissions although ads and
  // analytics are stored as accepted.
  Tap(welcome->adsToggle);
  Tap(welcome->analyticsToggle);
  EXPECT_TRUE(welcome->adsToggle->isOn());
  EXPECT_FALSE(welcome->ageToggle->isOn());
  Tap(welcome->settingsAcceptButton);
  EXPECT_TRUE(BriskPrivacyManager::AdsEnabled());
  EXPECT_TRUE(BriskPrivacyManager::AnalyticsEnabled());
  EXPECT_FALSE(BriskPrivacyManager::IsAllowedToTrackData());
  EXPECT_FALSE(BriskPrivacyManager::IsAllowedToPersonalizedAds());
  EXPECT_TRUE(BriskAdsManager::Instance()->IsInitialized()) << "ads start, without personal data";
  Run(1);
  // The refused age reaches mediation as both missing consent and an age restriction.
  EXPECT_EQ(services->mediation.hasUserConsent(), false);
  EXPECT_EQ(services->mediation.isAgeRestrictedUser(), true);
}

TEST_F(PrivacyTest, TheFirstWelcomesPagesLeadOnAndBackAndListThePartners) {
  StartSdk();
  auto* welcome = WelcomeAs<WelcomePrivacySettingsPopUpV1>();
  ASSERT_NE(welcome, nullptr);
  Tap(welcome->settingsButton);
  Tap(welcome->partnersButton);
  EXPECT_EQ(welcome->CurrentPage(), 2);
  const auto links = welcome->partnerHolder->gameObject()->GetComponentsInChildren<Button_PartnerPrivacyPolicyLink>();
  const PrivacyPartners& partners = PrivacyPartners::Get();
  ASSERT_EQ(links.size(), partners.analytics.size() + partners.advertisement.size());
  // Analytics partners are listed before advertisement partners, so the first and last links check
  // both ends of the order.
  EXPECT_EQ(links.front()->url, partners.analytics.front());
  EXPECT_EQ(links.back()->url, partners.advertisement.back());
  EXPECT_EQ(links.front()->label->text(), partners.analytics.front()) << "a link shows its address";
  // Invoked directly rather than tapped, so the link's place on the screen does not matter.
  links.front()->button->onClick.Invoke();
  EXPECT_EQ(services->urlOpener.opened().back(), partners.analytics.front());
  Tap(welcome->partnersBackButton);
  Tap(welcome->backButton);
  EXPECT_EQ(welcome->CurrentPage(), 0);
  Tap(welcome->acceptButton);
  EXPECT_TRUE(BriskPrivacyManager::HasBeenWelcomed());
}

TEST_F(PrivacyTest, TheSecondWelcomeAcceptsOnlyOnceAllThreeTogglesAreOn) {
  BriskSDKManager* manager = nullptr;
  StartServices();
  engine::GameObject* root = engine::GameObject::Create("BriskSDK");
  manager = root->AddComponent<BriskSDKManager>();
  // Adding the manager has already registered the privacy manager, but its Start runs in the
  // coming frame, so the template can still be replaced here.
  BriskPrivacyManager::Instance()->firstOpenPopUpPrefab = "sdk/privacy/WelcomePrivacySettingsPopUpV2.json";
  Frame();
  ASSERT_NE(manager, nullptr);
  auto* welcome = WelcomeAs<WelcomePrivacySettingsPopUpV2>();
  ASSERT_NE(welcome, nullptr);
  EXPECT_EQ(welcome->titleText->text(), "Thanks for downloading\n" + engine::Application::productName());
  const engine::Ref<Toggle> toggles[] = {welcome->adsToggle, welcome->analyticsToggle, welcome->ageToggle};
  for (int mask = 0; mask < 8; ++mask) {
    // Bit 0 is ads, bit 1 analytics, bit 2 age: mask 5 sets ads and age but not analytics and must
    // keep the button disabled. Only 7, all three bits, enables it.
    for (int i = 0; i < 3; ++i) toggles[i]->SetIsOn((mask >> i) & 1);
    EXPECT_EQ(welcome->acceptButton->IsInteractable(), mask == 7) << mask;
  }
  // The loop ends with all three on; switching one off disables the button again.
  toggles[1]->SetIsOn(false);
  Tap(welcome->acceptButton);
  EXPECT_FALSE(BriskPrivacyManager::HasBeenWelcomed()) << "a disabled accept does nothing";
  Tap(toggles[1]);
  Tap(welcome->acceptButton);
  EXPECT_TRUE(BriskPrivacyManager::HasBeenWelcomed());
  EXPECT_TRUE(BriskPrivacyManager::IsAllowedToTrackData());
}

TEST_F(PrivacyTest, TheSecondWelcomesPartnerPageHeadsTheAdvertisementPartnersWithACopyOfItsHeading) {
  StartServices();
  engine::GameObject::Create("BriskSDK")->AddComponent<BriskSDKManager>();
  BriskPrivacyManager::Instance()->firstOpenPopUpPrefab = "sdk/privacy/WelcomePrivacySettingsPopUpV2.json";
  Frame();
  auto* welcome = WelcomeAs<WelcomePrivacySettingsPopUpV2>();
  ASSERT_NE(welcome, nullptr);
  engine::Transform* holder = welcome->partnerHolder->transform();
  const PrivacyPartners& partners = PrivacyPartners::Get();
  // The 2 are the headings: the holder's own at index 0 and the copy between the two partner
  // groups.
  ASSERT_EQ(holder->childCount(), static_cast<int>(2 + partners.analytics.size() + partners.advertisement.size()));
  // The heading is at 0, then come the analytics links: with 3 of them they take indices 1 to 3
  // and the divider stands at 4.
  const auto* divider = holder->GetChild(1 + static_cast<int>(partners.analytics.size()))->GetComponent<engine::ui::Text>();
  ASSERT_NE(divider, nullptr);
  EXPECT_EQ(divider->text(), "\n\nAdvertisement");
}

TEST_F(PrivacyTest, TheSettingsPopUpShowsTheStoredConsentsAndSavesOnlyOnAccept) {
  Welcomed(true, false, true);
  StartSdk();
  auto* settings = SettingsAs<UpdatePrivacySettingsPopUpV1>();
  ASSERT_NE(settings, nullptr);
  BriskSDK::ShowPrivacySettings();
  ASSERT_TRUE(settings->IsOpen());
  EXPECT_TRUE(settings->adsToggle->isOn());
  EXPECT_FALSE(settings->analyticsToggle->isOn());
  EXPECT_EQ(settings->advertisingIdText->text(), kAdvertisingId);
  EXPECT_TRUE(settings->manageDataButton->gameObject()->activeSelf());

  // Changes the toggle only; leaving by the back button must drop the change.
  Tap(settings->analyticsToggle);
  Tap(settings->backButton);
  EXPECT_FALSE(settings->IsOpen());
  EXPECT_FALSE(BriskPrivacyManager::AnalyticsEnabled()) << "back does not save";

  BriskSDK::ShowPrivacySettings();
  EXPECT_FALSE(settings->analyticsToggle->isOn()) << "reopened from the stored record";
  Tap(settings->analyticsToggle);
  Tap(settings->acceptButton);
  EXPECT_TRUE(BriskPrivacyManager::AnalyticsEnabled());
  // Only the accepted change is tracked, neither the opening nor the abandoned edit.
  EXPECT_EQ(capture.Count("privacy_settings"), 1);
  EXPECT_TRUE(services->analytics.collectionEnabled()) << "the change reached analytics";
}

TEST_F(PrivacyTest, WithAdTrackingLimitedTheSettingsHideDataManagementAndShowTheZeroIdentifier) {
  // The limit flag has two effects: the real identifier is withheld and the button for data
  // requests disappears.
  serviceOptions.limitAdTracking = true;
  Welcomed();
  StartSdk();
  auto* settings = SettingsAs<UpdatePrivacySettingsPopUpV1>();
  BriskSDK::ShowPrivacySettings();
  EXPECT_EQ(settings->advertisingIdText->text(), "0000-0000-0000-0000");
  EXPECT_FALSE(settings->manageDataButton->gameObject()->activeSelf());
}

TEST_F(PrivacyTest, TheSecondSettingsPopUpSavesAdsAndAnalyticsAndConfirmsTheAge) {
  // An earlier launch answered no to everything, so each consent found true below was set by this
  // pop-up.
  Welcomed(false, false, false);
  StartServices();
  engine::GameObject::Create("BriskSDK")->AddComponent<BriskSDKManager>();
  BriskPrivacyManager::Instance()->settingsPopUpPrefab = "sdk/privacy/UpdatePrivacySettingsPopUpV2.json";
  Frame();
  auto* settings = SettingsAs<UpdatePrivacySettingsPopUpV2>();
  ASSERT_NE(settings, nullptr);
  BriskSDK::ShowPrivacySettings();
  Tap(settings->adsToggle);
  Tap(settings->closeButton);
  EXPECT_FALSE(settings->IsOpen());
  EXPECT_TRUE(BriskPrivacyManager::AdsEnabled());
  EXPECT_FALSE(BriskPrivacyManager::AnalyticsEnabled());
  // No age control was touched: closing this pop-up saves the toggles and confirms the age with
  // them.
  EXPECT_TRUE(BriskPrivacyManager::AgeEnabled());
}

TEST_F(PrivacyTest, TheDataRequestsAreExactMailLinksThatNeverReachTheLog) {
  Welcomed();
  StartSdk();
  // The publisher's build fills the mailbox into the configuration that start-up read.
  BriskSDK::Settings().BaseConfig.DataProtectionEmail = "privacy@brisk.example";
  auto* settings = SettingsAs<UpdatePrivacySettingsPopUpV1>();
  BriskSDK::ShowPrivacySettings();
  // Tap insists on an active button, so the data page is opened before its two requests are
  // pressed.
  Tap(settings->manageDataButton);
  Tap(settings->deleteDataButton);
  Tap(settings->accessDataButton);
  // The address stays as written while subject and body are escaped byte by byte: '!' is 0x21 and
  // becomes %21, a line break %0A, '/' %2F and ':' %3A.
  const std::string start = "mailto:privacy@brisk.example?subject=GDPR%20data%20management%20request&body=Hello%20Brisk%21%0A";
  const std::string end = "%0A%0AMy%20IDFA%2FGAID%3A%2038400000-8cf0-11bd-b23e-10b96e40000d%0A%0AHave%20a%20nice%20day%21";
  EXPECT_EQ(services->urlOpener.opened(),
            (std::vector<std::string>{
                start + "I%20want%20you%20to%20remove%20my%20personal%20data%20from%20your%20database." + end,
                start + "I%20want%20to%20access%20the%20data%20you%20have%20about%20me." + end}));
  // The identifier belongs in the links alone, so neither the log nor the outbox may hold it.
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(kAdvertisingId), std::string::npos) << line;
  for (const testing::json& line : Outbox()) EXPECT_EQ(line.dump().find(kAdvertisingId), std::string::npos) << line;
}

TEST_F(PrivacyTest, AMailboxThatIsNotAPlainAddressIsNeverOpened) {
  // The empty text and "no-at-sign" lack an '@', "a@b@c" has two, and the others hold a character
  // outside the permitted set: '?', '&', ':', a line break or a space.
  for (const char* address : {"", "dpo@x.com?cc=attacker@evil.com", "dpo@x.com&body=spoof", "no-at-sign", "a@b@c",
                              "dpo@x.com%0ABcc:evil@evil.com\n", "dpo @x.com"}) {
    BriskSDK::Settings().BaseConfig.DataProtectionEmail = address;
    EXPECT_EQ(BriskPrivacyManager::MailLink(true), "") << address;
  }
}

TEST(UriEscapeTest, UnreservedCharactersStayAndEverythingElseIsPercentEncoded) {
  EXPECT_EQ(BriskPrivacyManager::EscapeUri("Az09-._~"), "Az09-._~");
  EXPECT_EQ(BriskPrivacyManager::EscapeUri("a b\nc&d=e?/:"), "a%20b%0Ac%26d%3De%3F%2F%3A");
  // One two-byte UTF-8 character: each byte is escaped on its own.
  EXPECT_EQ(BriskPrivacyManager::EscapeUri("\xC3\xA9"), "%C3%A9");
}

TEST_F(PrivacyTest, WithoutAWelcomePopUpThePlayerIsNotTrappedAndNothingStarts) {
  StartServices();
  engine::GameObject::Create("BriskSDK")->AddComponent<BriskSDKManager>();
  // No such template exists, so the manager gets no welcome pop-up, removes its mask and returns
  // without starting the services.
  BriskPrivacyManager::Instance()->firstOpenPopUpPrefab = "sdk/privacy/Missing.json";
  Frame();
  Run(1);
  TapAt({270, 900});
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(BriskAdsManager::Instance()->IsInitialized());
  EXPECT_EQ(CallsOf("mediation") + CallsOf("social") + CallsOf("attribution"), 0);
  EXPECT_FALSE(BriskPrivacyManager::HasBeenWelcomed());
}

// welcomed says that an answer was stored, allowed that it permits tracking; a stored refusal
// gives true and false.
struct ConsentCase {
  const char* popUp;
  EConsentAnswer answer;
  bool welcomed, allowed;
};

class ConsentAnswerTest : public PrivacyTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentAnswerTest, TheStartUpOptionsAnswerTheWelcomeAfterAShortDelay) {
  const ConsentCase& c = GetParam();
  // Applied before start-up, since the manager reads the answer when it opens the pop-up.
  ApplySdkStartupOptions({.consent = c.answer}, serviceOptions, /*interactive=*/true);
  StartServices();
  engine::GameObject::Create("BriskSDK")->AddComponent<BriskSDKManager>();
  BriskPrivacyManager::Instance()->firstOpenPopUpPrefab = c.popUp;
  Frame();
  ASSERT_NE(Welcome(), nullptr);
  // A quarter second is inside the 0.5 s delay; the further 1 below brings the total to 1.25 and
  // passes it.
  Run(0.25);
  EXPECT_TRUE(Welcome()->IsOpen()) << "not before its delay";
  Run(1);
  EXPECT_EQ(BriskPrivacyManager::HasBeenWelcomed(), c.welcomed);
  EXPECT_EQ(BriskPrivacyManager::IsAllowedToTrackData(), c.allowed);
  // Ads follow the answer itself, not its content: after a stored refusal they start as well.
  EXPECT_EQ(BriskAdsManager::Instance()->IsInitialized(), c.welcomed);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConsentAnswerTest,
    ::testing::Values(ConsentCase{"sdk/privacy/WelcomePrivacySettingsPopUpV1.json", EConsentAnswer::Accept, true, true},
                      ConsentCase{"sdk/privacy/WelcomePrivacySettingsPopUpV1.json", EConsentAnswer::Refuse, true, false},
                      ConsentCase{"sdk/privacy/WelcomePrivacySettingsPopUpV2.json", EConsentAnswer::Accept, true, true},
                      // The second welcome offers no refusal: it keeps waiting.
                      ConsentCase{"sdk/privacy/WelcomePrivacySettingsPopUpV2.json", EConsentAnswer::Refuse, false, false},
                      ConsentCase{"sdk/privacy/WelcomePrivacySettingsPopUpV1.json", EConsentAnswer::Ask, false, false}));

TEST_F(PrivacyTest, TheSettingsWaitWhileTheWelcomeIsOpen) {
  // No consent is stored, so this launch has the welcome open and the request for the settings
  // must be turned away.
  StartSdk();
  BriskSDK::ShowPrivacySettings();
  EXPECT_FALSE(SettingsAs<UpdatePrivacySettingsPopUpV1>()->IsOpen());
  EXPECT_TRUE(log.Contains("BriskPrivacyManager : ShowPrivacySettings : The welcome pop-up is still open"));
}

TEST(ToggleVisualTest, ShowsTheHandleOfTheStateAndColoursTheBackground) {
  engine::World world;
  engine::GameObject* go = engine::GameObject::Create("Toggle");
  go->AddComponent<engine::RectTransform>();
  auto* background = go->AddComponent<engine::ui::Image>();
  auto* toggle = go->AddComponent<Toggle>();
  engine::GameObject* on = engine::GameObject::Create("On");
  engine::GameObject* off = engine::GameObject::Create("Off");
  // The callback fills in the handles and background while the component is being added. The
  // checks that follow run without a frame in between, so the first state must be shown by then.
  auto* visual = go->AddComponent<BriskToggleVisual>([&](BriskToggleVisual& v) {
    v.onHandle = on;
    v.offHandle = off;
    v.background = background;
  });
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  EXPECT_EQ(background->color, visual->onColor);
  // The visual follows the toggle's change at once, again with no frame run.
  toggle->SetIsOn(false);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  EXPECT_EQ(background->color, visual->offColor);
}

}  // namespace
}  // namespace Brisk
