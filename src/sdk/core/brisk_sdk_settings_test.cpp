/*
 * Checks how the settings record and the XML configuration are read, above all what happens with
 * missing, malformed or mistyped input, and which log lines reach the engine log. The fixture
 * points the data folder at a temporary one, so a test writes the files it needs, loads them and
 * compares both the values and the captured log. The shipped-data test works without the fixture
 * and therefore reads the real data folder.
 */
#include "sdk/core/brisk_sdk_settings.h"

#include "platform/core/log.h"
#include "platform/scene/resources.h"
#include "sdk/core/brisk_sdk.h"
#include "sdk/core/brisk_sdk_log.h"
#include "sdk/core/sdk_test_support.h"

namespace Brisk {
namespace {

using testing::TempFolder;
using testing::WriteFile;

// Points the data folder at a temporary one for the test's lifetime.
class SettingsTest : public testing::SdkTest {
 protected:
  // The old folder is saved in the initialiser, before the body replaces it. data is declared
  // before previous_, so the temporary folder already exists when its path is used.
  SettingsTest() : previous_(engine::Resources::DataDirectory()) { engine::Resources::SetDataDirectory(data.path.string()); }
  // Runs before the members are destroyed, so the data folder is switched back while the temporary
  // one still exists.
  ~SettingsTest() override { engine::Resources::SetDataDirectory(previous_); }

  void WriteConfig(const std::string& xml) { WriteFile(data.path / "sdk" / "TestConfig.xml", xml); }
  // Sets the file name directly instead of loading a JSON record, so the captured log holds
  // messages about the XML file alone.
  BriskSDKSettings LoadConfig() {
    BriskSDKSettings s;
    s.appConfigFileName = "TestConfig";
    s.LoadAppConfig();
    return s;
  }

  TempFolder data;
  engine::LogCapture log;

 private:
  std::string previous_;
};

TEST_F(SettingsTest, ReadsTheFirstSettingsElementAnywhereInTheDocument) {
  // The first Settings element lies two levels deep and a second one follows closer to the root:
  // document order decides, not depth.
  WriteConfig(R"(<Root>
    <Group>
      <Settings>
        <Infos><BundleID>com.first</BundleID><AppStoreID>123</AppStoreID><PrivacyPolicyLink>https://p</PrivacyPolicyLink></Infos>
        <Analytics><Facebook><AppID>fb-id</AppID><AppName>Snow</AppName></Facebook></Analytics>
        <Mediation><Android><ApplovinBannerID>ban</ApplovinBannerID><ApplovinInterstitialID>int</ApplovinInterstitialID>
          <ApplovinRewardedID>rew</ApplovinRewardedID><AdMobAppID>adm</AdMobAppID></Android></Mediation>
      </Settings>
    </Group>
    <Settings><Infos><BundleID>com.second</BundleID></Infos></Settings>
  </Root>)");
  BriskSDKSettings s = LoadConfig();
  // "com.second" here would mean that the later element had won or been merged in.
  EXPECT_EQ(s.BaseConfig.AppBundleID, "com.first");
  EXPECT_EQ(s.BaseConfig.AppStoreId, "123");
  EXPECT_EQ(s.BaseConfig.PrivacyPolicyLink, "https://p");
  EXPECT_EQ(s.BaseConfig.FacebookAppID, "fb-id");
  EXPECT_EQ(s.BaseConfig.FacebookAppName, "Snow");
  EXPECT_EQ(s.MediationConfig.BannerID, "ban");
  EXPECT_EQ(s.MediationConfig.InterstitialID, "int");
  EXPECT_EQ(s.MediationConfig.RewardedID, "rew");
  EXPECT_EQ(s.MediationConfig.AdmobAppID, "adm");
  // Identifiers are account data: loading them logs none of them.
  for (const auto& e : log.entries) {
    // Searches for the ids inside each log line, so one embedded in a longer message is caught
    // too.
    for (const char* id : {"com.first", "fb-id", "ban", "adm"}) EXPECT_EQ(e.text.find(id), std::string::npos) << e.text;
  }
}

TEST_F(SettingsTest, MissingElementsLeaveTheirValuesEmpty) {
  // The banner id is present but under iOS, so the Android value must stay empty instead of
  // borrowing it.
  WriteConfig("<Settings><Infos><AppStoreID>9</AppStoreID></Infos><Mediation><iOS><ApplovinBannerID>x</ApplovinBannerID></iOS></Mediation></Settings>");
  BriskSDKSettings s = LoadConfig();
  EXPECT_EQ(s.BaseConfig.AppStoreId, "9");
  EXPECT_EQ(s.BaseConfig.AppBundleID, "");
  EXPECT_EQ(s.BaseConfig.FacebookAppID, "");
  EXPECT_EQ(s.MediationConfig.BannerID, "");
  // Absent elements are normal in a well-formed file and log nothing, unlike an absent file.
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(SettingsTest, AMissingOrMalformedResourceLogsOneErrorPerFileAndLeavesEverythingEmpty) {
  // In order: no file at all, a BundleID element that is never closed, and two root elements,
  // which XML does not allow.
  const std::string missing[] = {"", "<Settings><Infos><BundleID>x</Infos></Settings>", "<Settings/><Settings/>"};
  for (const std::string& xml : missing) {
    log.Clear();
    // Removed first so that the empty case really has no file. Removing a file that is not there
    // is not an error.
    std::filesystem::remove(data.path / "sdk" / "TestConfig.xml");
    if (!xml.empty()) WriteConfig(xml);
    BriskSDKSettings s = LoadConfig();
    // The file is read once but reported once per config, hence one error under each name.
    // Malformed files also log warnings, which these counts do not match.
    EXPECT_EQ(log.Count("BriskSDKConfig : No config file with name TestConfig found in resources"), 1) << xml;
    EXPECT_EQ(log.Count("BriskSDKMediationConfig : No config file with name TestConfig found in resources"), 1) << xml;
    EXPECT_EQ(s.BaseConfig.AppBundleID, "");
    EXPECT_EQ(s.MediationConfig.BannerID, "");
  }
}

TEST_F(SettingsTest, ReloadingAfterTheFileWentAwayForgetsTheOldValues) {
  WriteConfig("<Settings><Infos><BundleID>old</BundleID></Infos></Settings>");
  BriskSDKSettings s = LoadConfig();
  ASSERT_EQ(s.BaseConfig.AppBundleID, "old");
  std::filesystem::remove(data.path / "sdk" / "TestConfig.xml");
  // Loads into the same object on purpose: a fresh one would be empty anyway and would not show
  // that "old" is cleared.
  s.LoadAppConfig();
  EXPECT_EQ(s.BaseConfig.AppBundleID, "");
}

TEST_F(SettingsTest, RecordFieldsOverrideDefaultsAndBadFieldsKeepThem) {
  // Mixes good fields with two of the wrong type, the number 1 for a boolean and a word for a
  // count, to show that a bad field does not stop the others from loading.
  WriteFile(data.path / "sdk" / "BriskSDKSettings.json", R"({
    "appConfigFileName": "Other", "delayBetweenInterstitial": 12.5, "enableAbTest": true,
    "abTestType": 0, "abTestVariantAmount": 3, "verboseLogs": 1, "abTestVariantPopulation": "ten",
    "unknownField": 4 })");
  BriskSDKSettings s = BriskSDKSettings::Load();
  EXPECT_EQ(s.appConfigFileName, "Other");
  EXPECT_FLOAT_EQ(s.delayBetweenInterstitial, 12.5f);
  EXPECT_TRUE(s.enableAbTest);
  // 0 differs from the default, Custom, so this shows that the value was really read.
  EXPECT_EQ(s.abTestType, EABTestType::Mediation);
  EXPECT_EQ(s.abTestVariantAmount, 3);
  EXPECT_FALSE(s.verboseLogs);
  EXPECT_EQ(s.abTestVariantPopulation, 5);
  EXPECT_EQ(log.Count("BriskSDKSettings : Load : verboseLogs has the wrong type, the default is kept"), 1);
  // No message is expected for unknownField: the loader looks up the names it knows and does not
  // walk the record.
  EXPECT_EQ(log.Count("BriskSDKSettings : Load : abTestVariantPopulation has the wrong type, the default is kept"), 1);
}

// Numbers that do not fit their field, or values of another JSON type, are typos: converting
// them would give garbage (or undefined behaviour), so the defaults stay.
TEST_F(SettingsTest, ValuesOutOfRangeOrOfAnotherTypeKeepTheDefaults) {
  // Each value fails its own check: 1e30 and 2.5 are not integers, 3000000000 and -3000000000 do
  // not fit an int, 1e300 does not fit a float, and the rest have another JSON type. The null
  // shows that a field present without a value is reported, not treated as absent.
  WriteFile(data.path / "sdk" / "BriskSDKSettings.json", R"({
    "abTestVariantAmount": 1e30, "abTestVariantToForce": 3000000000, "abTestVariantPopulation": -3000000000,
    "abTestType": 2.5, "delayBetweenInterstitial": 1e300, "appConfigFileName": 7, "enableAbTest": "yes",
    "noInterstitialAfterRewarded": null })");
  BriskSDKSettings s = BriskSDKSettings::Load();
  // Compared with an untouched record instead of literals, so the test still holds when a default
  // is changed.
  const BriskSDKSettings defaults;
  EXPECT_EQ(s.abTestVariantAmount, defaults.abTestVariantAmount);
  EXPECT_EQ(s.abTestVariantToForce, defaults.abTestVariantToForce);
  EXPECT_EQ(s.abTestVariantPopulation, defaults.abTestVariantPopulation);
  EXPECT_EQ(s.abTestType, defaults.abTestType);
  EXPECT_EQ(s.delayBetweenInterstitial, defaults.delayBetweenInterstitial);
  EXPECT_EQ(s.appConfigFileName, defaults.appConfigFileName);
  EXPECT_EQ(s.enableAbTest, defaults.enableAbTest);
  EXPECT_EQ(s.noInterstitialAfterRewarded, defaults.noInterstitialAfterRewarded);
  for (const char* field : {"abTestVariantAmount", "abTestVariantToForce", "abTestVariantPopulation", "abTestType",
                            "delayBetweenInterstitial", "appConfigFileName", "enableAbTest", "noInterstitialAfterRewarded"}) {
    EXPECT_EQ(log.Count(std::string("BriskSDKSettings : Load : ") + field + " has the wrong type, the default is kept"), 1)
        << field;
  }
}

TEST_F(SettingsTest, AMissingOrBrokenRecordGivesTheDefaults) {
  // No file, text that does not parse, and valid JSON that is an array instead of an object.
  for (const char* text : {"", "{ not json", "[1, 2]"}) {
    std::filesystem::remove(data.path / "sdk" / "BriskSDKSettings.json");
    // Tests the first character: the empty string stands for the missing file and writes nothing.
    if (*text) WriteFile(data.path / "sdk" / "BriskSDKSettings.json", text);
    log.Clear();
    BriskSDKSettings s = BriskSDKSettings::Load();
    EXPECT_EQ(s.appConfigFileName, "BriskSDKSampleAppConfig") << text;
    EXPECT_EQ(s.abTestType, EABTestType::Custom);
    EXPECT_TRUE(s.noInterstitialAfterRewarded);
    // Exactly one entry: the load stops at the first failure, so no warnings about single fields
    // follow.
    EXPECT_EQ(log.entries.size(), 1u) << text;
    EXPECT_EQ(log.entries.at(0).level, engine::ELogLevel::Error);
  }
}

// The shipped data: the record matches the defaults, and every outside-service id is empty.
TEST(ShippedSettingsTest, RepositoryDataHoldsNoAccountIdentifiers) {
  engine::LogCapture log;
  BriskSDKSettings s = BriskSDKSettings::Load();
  s.LoadAppConfig();
  // The streamed message is evaluated only when the check fails, and then there is a first line to
  // show.
  EXPECT_TRUE(log.entries.empty()) << log.Lines().front();
  EXPECT_EQ(s.appConfigFileName, "BriskSDKSampleAppConfig");
  EXPECT_EQ(s.attributionApiKey, "");
  EXPECT_EQ(s.abTestVariantPopulation, 5);
  for (const std::string* id : {&s.BaseConfig.AppBundleID, &s.BaseConfig.FacebookAppID, &s.BaseConfig.FacebookAppName,
                                &s.MediationConfig.BannerID, &s.MediationConfig.InterstitialID,
                                &s.MediationConfig.RewardedID, &s.MediationConfig.AdmobAppID}) {
    EXPECT_EQ(*id, "");
  }
}

TEST(BriskSDKTest, VersionAndSettingsRecord) {
  EXPECT_EQ(BriskSDK::version, "2.3.2_Applovin_2.3.1");
  // Comparing addresses shows that both calls return the same record, so a change made through
  // Settings() is seen by later calls; the next test relies on that.
  EXPECT_EQ(&BriskSDK::Settings(), &BriskSDK::Settings());
}

// Verbose lines need a debug build and the setting; the other levels always reach the engine log.
TEST_F(SettingsTest, VerboseLinesPassOnlyThroughTheGate) {
  for (bool verbose : {false, true}) {
    BriskSDK::Settings().verboseLogs = verbose;
    log.Clear();
    BriskSDKLog::Verbose("A : B : verbose");
    BriskSDKLog::Log("A : B : info");
    BriskSDKLog::LogWarning("A : B : warning");
    BriskSDKLog::LogError("A : B : error");
#ifdef NDEBUG
    // In a build with NDEBUG the verbose line is dropped even when the setting is on.
    const bool shown = false;
#else
    const bool shown = verbose;
#endif
    EXPECT_EQ(log.Contains("A : B : verbose"), shown);
    EXPECT_EQ(BriskSDKLog::VerboseEnabled(), shown);
    // A fatal check, because the entries are indexed below: four lines when the verbose one
    // passes, three when it does not.
    ASSERT_EQ(log.entries.size(), shown ? 4u : 3u);
    // Skips the verbose entry when there is one, so the same three level checks serve both rounds.
    size_t first = shown ? 1 : 0;
    EXPECT_EQ(log.entries[first].level, engine::ELogLevel::Info);
    EXPECT_EQ(log.entries[first + 1].level, engine::ELogLevel::Warning);
    EXPECT_EQ(log.entries[first + 2].level, engine::ELogLevel::Error);
  }
}

}  // namespace
}  // namespace Brisk
