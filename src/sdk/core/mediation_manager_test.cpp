#include "sdk/core/mediation_manager.h"

#include <gtest/gtest.h>

#include "sdk/core/brisk_ads_manager.h"
#include "sdk/core/sdk_test_support.h"

namespace Brisk {
namespace {

class MediationTest : public testing::SdkTreeTest {};

TEST_F(MediationTest, TheConsentRecordMapsOntoTheMediationFlags) {
  struct Case {
    bool ads, analytics, age;
    bool userConsent, ageRestricted, doNotSell, limitedDataUse;
  };
  // Consent needs ads and age, do-not-sell follows from missing analytics or age, and limited data
  // use from missing ads or age. The second row, ads off with the other two on, therefore gives no
  // consent and limited data use, but no do-not-sell.
  const Case cases[] = {
      {true, true, true, true, false, false, false},
      {false, true, true, false, false, false, true},
      {true, false, true, true, false, true, false},
      {true, true, false, false, true, true, true},  // an unconfirmed age withdraws everything
      {false, false, false, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ads << c.analytics << c.age);
    Welcomed(c.ads, c.analytics, c.age);
    StartServices();
    auto* manager = engine::GameObject::Create("MediationManager")->AddComponent<MediationManager>();
    manager->UpdatePrivacySettings();
    const engine::LocalMediationSdk& sdk = services->mediation;
    EXPECT_EQ(sdk.hasUserConsent(), c.userConsent);
    EXPECT_EQ(sdk.isAgeRestrictedUser(), c.ageRestricted);
    EXPECT_EQ(sdk.doNotSell(), c.doNotSell);
    EXPECT_EQ(sdk.dataProcessingOptions(), c.limitedDataUse ? std::vector<std::string>{"LDU"} : std::vector<std::string>{});
    // Destroyed inside the loop, so that the next case does not run beside this case's manager.
    engine::Object::DestroyImmediate(manager->gameObject());
  }
  // The options' country and state codes.
  const testing::json last = Outbox().back();
  EXPECT_EQ(last["call"], "set_data_processing_options");
  EXPECT_EQ(last["country"], 1);
  EXPECT_EQ(last["state"], 1000);
}

TEST_F(MediationTest, ConsentReachesTheSdkBeforeItInitialisesAndAgainOnceItHas) {
  Welcomed(false, true, true);
  StartSdk();
  Run(1);
  std::vector<std::string> calls;
  // With a start position of 0, rfind matches only at the beginning, so this is a prefix test.
  for (const std::string& call : Calls()) {
    // (The banner wished from the start may be asked for at any point: it is not consent.)
    if (call.rfind("mediation.", 0) == 0 && call != "mediation.show_banner") calls.push_back(call);
  }
  const std::vector<std::string> consent = {"mediation.set_has_user_consent", "mediation.set_is_age_restricted_user",
                                            "mediation.set_do_not_sell", "mediation.set_data_processing_options"};
  // Four consent calls, the key, the initialisation, the same four again and the banner make
  // eleven entries. Only that prefix is compared; later calls are free to vary.
  std::vector<std::string> expected = consent;
  expected.push_back("mediation.set_sdk_key");
  expected.push_back("mediation.initialize");
  expected.insert(expected.end(), consent.begin(), consent.end());
  expected.push_back("mediation.create_banner");
  // An assertion rather than an expectation, since the iterator range below would run past the end
  // of a shorter list.
  ASSERT_GE(calls.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(MediationTest, TheKeyAndUnitIdsNeverReachTheLogOrTheOutbox) {
  BriskSDKSettings& s = BriskSDK::Settings();
  // 43 and 43 characters make the 86 a valid key needs, so the adapter gets past its key check and
  // really uses the key.
  s.mediationSdkKey = std::string(43, 'A') + std::string(43, '_');
  Welcomed();
  StartServices();
  BriskSDKManager* manager = engine::GameObject::Create("BriskSDK")->AddComponent<BriskSDKManager>();
  ASSERT_NE(manager, nullptr);
  // Start-up read the configuration; the publisher's build would have filled in the units.
  s.MediationConfig.InterstitialID = "interstitial-unit-0xC0FFEE";
  s.MediationConfig.RewardedID = "rewarded-unit-0xC0FFEE";
  s.MediationConfig.BannerID = "banner-unit-0xC0FFEE";
  s.verboseLogs = true;
  Run(5);
  // Proves that a rewarded unit was in use; without it the searches below could pass merely
  // because nothing had loaded.
  ASSERT_TRUE(BriskSDK::IsRewardedAvailable());
  EXPECT_TRUE(MediationManager::IsValidSdkKey(s.mediationSdkKey));
  EXPECT_FALSE(log.ContainsPart("The SDK key is missing"));
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("0xC0FFEE"), std::string::npos) << line;
    EXPECT_EQ(line.find(s.mediationSdkKey), std::string::npos) << line;
  }
  const std::string outbox = [&] {
    std::string all;
    for (const testing::json& line : Outbox()) all += line.dump();
    return all;
  }();
  EXPECT_EQ(outbox.find("0xC0FFEE"), std::string::npos);
  EXPECT_EQ(outbox.find(s.mediationSdkKey), std::string::npos);
}

TEST(MediationKeyTest, AKeyIs86UrlSafeBase64Characters) {
  // 80 characters plus these six make 86, and the six cover both special characters, digits and
  // capitals. The "+" case below also has 86 characters, so only the alphabet can reject it.
  EXPECT_TRUE(MediationManager::IsValidSdkKey(std::string(80, 'a') + "-_09ZZ"));
  EXPECT_FALSE(MediationManager::IsValidSdkKey(std::string(85, 'a')));
  EXPECT_FALSE(MediationManager::IsValidSdkKey(std::string(85, 'a') + "+"));
  EXPECT_FALSE(MediationManager::IsValidSdkKey(""));
}

TEST_F(MediationTest, WithoutAMediationSdkTheGameRunsOnWithoutAds) {
  serviceOptions.mediation.answer = engine::EAdsAnswer::None;
  Welcomed();
  StartSdk();
  Run(5);
  EXPECT_TRUE(log.Contains("MediationManager : InitializeAdsManager : No mediation SDK is installed"));
  bool called = false;
  BriskSDK::ShowRewarded("continue", [&](bool) { called = true; });
  BriskSDK::NotifyInterstitialOpportunity();
  // Leaves time for a late answer: the callback must stay uncalled, not just be delayed.
  Run(1);
  EXPECT_FALSE(called);
  EXPECT_FALSE(BriskSDK::IsRewardedAvailable());
}

}  // namespace
}  // namespace Brisk
