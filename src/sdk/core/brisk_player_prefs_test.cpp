/*
 * Exercises the prefixed key-value wrapper by writing through it and reading the raw store, and
 * the other way round. The later tests build on those stored values to check the consent
 * permissions, then swap or alter the installed device services to check how the limit flag and
 * the advertising identifier are reported. State carries over between the steps inside a test, so
 * the order of writes and checks matters.
 */
#include "sdk/core/brisk_player_prefs.h"

#include "platform/core/log.h"
#include "platform/services/local_services.h"
#include "sdk/core/brisk_android_plugin.h"
#include "sdk/core/brisk_privacy_manager.h"
#include "sdk/core/sdk_test_support.h"

namespace Brisk {
namespace {

using engine::PlayerPrefs;
using P = BriskPlayerPrefs;
using StorageTest = testing::SdkTest;

TEST_F(StorageTest, EveryKindIsStoredUnderThePrefix) {
  P::SetInt("I", 7);
  P::SetFloat("F", 2.5f);
  P::SetString("S", "text");
  P::SetBool("B", true);
  EXPECT_EQ(PlayerPrefs::GetInt("BriskSDK_I"), 7);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("BriskSDK_F"), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("BriskSDK_S"), "text");
  EXPECT_EQ(PlayerPrefs::GetInt("BriskSDK_B"), 1);
  // The bare name must stay free for the game.
  EXPECT_FALSE(PlayerPrefs::HasKey("I"));
  EXPECT_TRUE(P::HasKey("S"));
  P::DeleteKey("S");
  EXPECT_FALSE(PlayerPrefs::HasKey("BriskSDK_S"));
  EXPECT_EQ(P::GetString("S", "gone"), "gone");
}

TEST_F(StorageTest, BooleansAreIntegersAndOnlyOneReadsAsTrue) {
  P::SetBool("B", false);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("BriskSDK_B", -1), 0);
  struct Case {
    int stored;
    bool read;
  };
  // The default passed is true, so a false result must come from the stored number: 2 and -1 are
  // present but are not 1.
  for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    PlayerPrefs::SetInt("BriskSDK_B", c.stored);
    EXPECT_EQ(P::GetBool("B", true), c.read) << c.stored;
  }
  // Absent keys give the default; a key of another kind reads as false.
  EXPECT_TRUE(P::GetBool("Absent", true));
  PlayerPrefs::SetString("BriskSDK_Text", "1");
  EXPECT_FALSE(P::GetBool("Text", true));
}

TEST_F(StorageTest, DeleteAllRemovesTheSdkKeysAndLeavesTheGamesOwn) {
  for (const char* key : P::kAllKeys) P::SetInt(key, 1);
  // "BestScore" is also the bare name of an SDK key. The game's copy must survive while
  // "BriskSDK_BestScore" goes.
  const char* gameKeys[] = {"MoneyManager_Money_Gem", "MoneyManager_Money_Initialized_Gem", "LockActivator_Unlocked_skin3",
                            "SkinRewardManager_CurrentSkinUnlockProgress", "SimpleGame_Level", "BestScore"};
  for (const char* key : gameKeys) PlayerPrefs::SetInt(key, 5);
  PlayerPrefs::SetInt("BriskSDK_SomethingElse", 3);  // not one of the SDK's keys: stays too

  P::DeleteAll();
  for (const char* key : P::kAllKeys) EXPECT_FALSE(P::HasKey(key)) << key;
  for (const char* key : gameKeys) EXPECT_EQ(PlayerPrefs::GetInt(key), 5) << key;
  EXPECT_EQ(PlayerPrefs::GetInt("BriskSDK_SomethingElse"), 3);
}

TEST_F(StorageTest, PermissionsFollowTheConsentsAndTheAgeConfirmation) {
  // The first four fields go in, the last three are expected. In the third row ads and age are on
  // and analytics is off, so tracking is denied while personalised ads are allowed.
  struct Case {
    bool ads, analytics, age, disableGdpr;
    bool track, personalized, ageAllowed;
  };
  const Case cases[] = {
      {false, false, false, false, false, false, false},
      {true, true, false, false, false, false, false},  // no age confirmation: nothing
      {true, false, true, false, false, true, true},
      {false, true, true, false, true, false, true},
      {true, true, true, false, true, true, true},
      {false, false, false, true, true, true, true},  // management off: all granted
  };
  for (const Case& c : cases) {
    // Each pass sets all four inputs, so no row depends on the one before.
    BriskSDK::Settings().disableGDPRManagement = c.disableGdpr;
    BriskPrivacyManager::SetAdsEnabled(c.ads);
    BriskPrivacyManager::SetAnalyticsEnabled(c.analytics);
    BriskPrivacyManager::SetAgeEnabled(c.age);
    EXPECT_EQ(PlayerPrefs::GetInt("BriskSDK_AgeEnabled", -1), c.age ? 1 : 0);
    EXPECT_EQ(BriskPrivacyManager::IsAllowedToTrackData(), c.track);
    EXPECT_EQ(BriskPrivacyManager::IsAllowedToPersonalizedAds(), c.personalized);
    EXPECT_EQ(BriskPrivacyManager::IsAgeAllowed(), c.ageAllowed);
  }
}

TEST_F(StorageTest, ConsentsAreFalseWhenNeverStored) {
  // Nothing is stored beforehand, so these reads show the defaults.
  EXPECT_FALSE(BriskPrivacyManager::AdsEnabled());
  EXPECT_FALSE(BriskPrivacyManager::AnalyticsEnabled());
  EXPECT_FALSE(BriskPrivacyManager::AgeEnabled());
  EXPECT_FALSE(BriskPrivacyManager::IsAllowedToTrackData());
}

TEST_F(StorageTest, AdvertisingIdentifierAndLimitFlagFromTheDevice) {
  const std::string id = "11111111-2222-3333-4444-555555555555";
  engine::LocalServices services({.saveFolder = "", .limitAdTracking = false, .advertisingId = id});
  services.Install();
  engine::LogCapture log;

  EXPECT_FALSE(BriskPrivacyManager::GetLATStatus());
  EXPECT_EQ(BriskPrivacyManager::GetAdIdentifiant(), id);

  // The services are altered in place after installation, so the next query must ask the device
  // again rather than reuse an earlier answer.
  services.options.limitAdTracking = true;
  EXPECT_TRUE(BriskPrivacyManager::GetLATStatus());
  EXPECT_EQ(BriskPrivacyManager::GetAdIdentifiant(), "0000-0000-0000-0000");

  services.options.limitAdTracking = false;
  services.options.advertisingId.clear();  // a device without an identifier
  EXPECT_FALSE(BriskPrivacyManager::GetLATStatus());
  EXPECT_EQ(BriskPrivacyManager::GetAdIdentifiant(), "0000-0000-0000-0000");
  // A limited or missing identifier is an ordinary state and leaves no log entry; the unreachable
  // service below does.
  EXPECT_TRUE(log.entries.empty());

  // When the service cannot be reached the flag reads as limited, the stricter answer.
  services.options.advertisingIdReachable = false;
  EXPECT_TRUE(BriskAndroidPlugin::GetLATStatus());
  EXPECT_EQ(BriskAndroidPlugin::GetGAID(), "0000-0000-0000-0000");
  EXPECT_TRUE(log.Contains("BriskAndroidPlugin : GetLATStatus : Can't access lat status"));
  EXPECT_TRUE(log.Contains("BriskANdroidPlugin : GetLATStatus : Can't access GAID"));
  for (const auto& e : log.entries) EXPECT_EQ(e.text.find(id), std::string::npos);
}

TEST_F(StorageTest, WithoutTheDeviceServiceTrackingCountsAsLimited) {
  // An empty set of services replaces the fixture's, so the queries find no device service to ask.
  engine::OutsideServices::Install({});
  engine::LogCapture log;
  EXPECT_TRUE(BriskPrivacyManager::GetLATStatus());
  EXPECT_EQ(BriskPrivacyManager::GetAdIdentifiant(), "0000-0000-0000-0000");
  EXPECT_EQ(log.entries.size(), 2u);
}

}  // namespace
}  // namespace Brisk
