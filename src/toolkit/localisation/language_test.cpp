// The language of the run: the selection order at start, explicit choices, the one-run override
// and the single instance.
#include "toolkit/localisation/language.h"

#include <gtest/gtest.h>

#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "toolkit/localisation/localisation.h"
#include "toolkit/localisation/localisation_test_support.h"

namespace UniLocalisation::testing {
namespace {

std::vector<LanguageDefinition> GameLanguages() {
  return {{SystemLanguage::English, "en"}, {SystemLanguage::French, "fr"}, {SystemLanguage::Russian, "ru"}};
}

class LanguageTest : public LocalisationTest {
 protected:
  Language* MakeLanguage() {
    // The list is set in the init callback because Awake reads it while the component is being
    // added; setting it afterwards would be too late for the choice at start.
    return engine::GameObject::Create("Language")->AddComponent<Language>([](Language& l) { l.supportedLanguages = GameLanguages(); });
  }
  engine::World world;
};

TEST_F(LanguageTest, StartPicksTheStoredChoiceThenTheDeviceLanguageThenTheDefault) {
  struct Case {
    const char* stored;  // null: nothing stored
    const char* device;
    const char* expected;
  };
  // In the last case "de" is both stored and the device's language, but the game does not support
  // it, so both steps fail and the default "en" is left.
  const Case cases[] = {
      {"ru", "fr_FR.UTF-8", "ru"},                       // the player's choice wins
      {nullptr, "fr_FR.UTF-8", "fr"},                    // else the device's language
      {nullptr, "de_DE.UTF-8", "en"},                    // unsupported device language: the default
      {"Undefined Language Code", "ru_RU.UTF-8", "ru"},  // the "no choice" marker
      {"../../etc", "ru_RU.UTF-8", "ru"},                // a tampered store chooses as a fresh install
      {"de", "de_DE.UTF-8", "en"},
  };
  for (const Case& c : cases) {
    // Class-wide values and the store outlive a single Language, so both are reset to keep one
    // case from deciding the next.
    engine::ClassWide::ResetAll();
    store->DeleteAll();
    if (c.stored) store->SetString("SelectedLanguageCode", c.stored);
    // Must be in place before MakeLanguage, since Awake asks for the device's language.
    DeviceLanguage device(c.device);
    Language* language = MakeLanguage();
    EXPECT_EQ(language->SelectedLanguageCode(), c.expected) << (c.stored ? c.stored : "(none)") << ", " << c.device;
    EXPECT_EQ(Localisation::SelectedLanguageCode(), c.expected);
    EXPECT_EQ(Localisation::DefaultLanguageCode(), "en");
    EXPECT_EQ(store->HasKey("SelectedLanguageCode"), c.stored != nullptr);  // choosing at start stores nothing
    // Removed at once, because a Language still alive in the next round would make the new one a
    // duplicate that destroys itself.
    engine::Object::DestroyImmediate(language->gameObject());
  }
}

TEST_F(LanguageTest, TheDefaultIsTheDefaultSystemLanguagesDefinition) {
  // Japanese is not among the supported languages, so the device cannot decide and the default
  // must.
  DeviceLanguage device("ja_JP.UTF-8");
  auto* language = engine::GameObject::Create("Language")->AddComponent<Language>([](Language& l) {
    l.supportedLanguages = GameLanguages();
    // French is second in the list, which tells the configured default apart from the fallback to
    // the first supported language.
    l.defaultSystemLanguage = SystemLanguage::French;
  });
  EXPECT_EQ(language->DefaultLanguageCode(), "fr");
  EXPECT_EQ(language->SelectedLanguageCode(), "fr");
  EXPECT_EQ(Localisation::DefaultLanguageCode(), "fr");
}

TEST_F(LanguageTest, AnExplicitChoiceIsStoredAppliedAndAnnouncedOnce) {
  DeviceLanguage device("en_GB.UTF-8");
  Language* language = MakeLanguage();
  int changes = 0;
  // Subscribed after the Language is made, so the announcement of "en" at start is not counted.
  auto heard = Language::onLanguageChange.Subscribe([&] { ++changes; });
  engine::EventCapture events;
  language->SetSelectedLanguageCode("fr");
  ASSERT_EQ(events.Count("onLanguageChange"), 1);  // the game's record
  EXPECT_EQ(*events.Last("onLanguageChange")->Find("languageCode"), engine::EventValue("fr"));
  EXPECT_EQ(language->SelectedLanguageCode(), "fr");
  EXPECT_EQ(language->selectedLanguage.systemLanguage, SystemLanguage::French);
  EXPECT_EQ(Localisation::SelectedLanguageCode(), "fr");
  EXPECT_EQ(store->GetString("SelectedLanguageCode"), "fr");
  EXPECT_EQ(changes, 1);
  language->SetSelectedLanguageCode("fr");  // the same code: stored again, nothing to announce
  EXPECT_EQ(changes, 1);
}

TEST_F(LanguageTest, AnUnsupportedChoiceFallsBackToTheDefaultLanguage) {
  // A Russian device makes the start language "ru", so the "en" below can only come from the
  // default and not from the device or the previous selection.
  DeviceLanguage device("ru_RU.UTF-8");
  Language* language = MakeLanguage();
  engine::LogCapture log;
  language->SetSelectedLanguageCode("../de");
  EXPECT_EQ(language->SelectedLanguageCode(), "en");
  // The store receives the replacement, not the refused code.
  EXPECT_EQ(store->GetString("SelectedLanguageCode"), "en");
  EXPECT_TRUE(log.ContainsPart("Language : SetSelectedLanguageCode : unsupported language code"));
}

TEST_F(LanguageTest, TheRunOverrideBeatsTheStoredChoiceUntilThePlayerChooses) {
  store->SetString("SelectedLanguageCode", "fr");
  // Refused codes leave the override as it was; only "ru" below takes hold.
  EXPECT_FALSE(Language::OverrideLanguageForRun("de"));
  EXPECT_FALSE(Language::OverrideLanguageForRun("../fr"));
  ASSERT_TRUE(Language::OverrideLanguageForRun("ru"));
  Language* language = MakeLanguage();
  EXPECT_EQ(language->SelectedLanguageCode(), "ru");
  EXPECT_EQ(store->GetString("SelectedLanguageCode"), "fr");  // the override is not stored

  // A scene reload makes a new Language: the override still holds...
  engine::Object::DestroyImmediate(language->gameObject());
  EXPECT_EQ(MakeLanguage()->SelectedLanguageCode(), "ru");
  // ...until the player picks a language, which then survives the next reload.
  Language::Instance()->SetSelectedLanguageCode("en");
  // The explicit choice has both ended the override and replaced the stored "fr", so the new
  // Language finds "en" in the store.
  engine::Object::DestroyImmediate(Language::Instance()->gameObject());
  EXPECT_EQ(MakeLanguage()->SelectedLanguageCode(), "en");
}

TEST_F(LanguageTest, OneInstanceWhichIsClearedWhenDestroyed) {
  Language* first = MakeLanguage();
  Language* second = MakeLanguage();
  EXPECT_EQ(Language::Instance(), first);
  // Destroy only marks the object; it is gone after the next world step, and its OnDestroy has run
  // by then.
  EXPECT_TRUE(second->gameObject()->IsDestroyRequested());
  world.Step();
  EXPECT_EQ(Language::Instance(), first);  // the duplicate's end does not clear the live one
  // This time the registered instance ends, so the static reference must become null.
  engine::Object::Destroy(first->gameObject());
  world.Step();
  EXPECT_EQ(Language::Instance(), nullptr);
}

TEST_F(LanguageTest, ASecondDefinitionForOneSystemLanguageIsAContentError) {
  engine::LogCapture log;
  auto* language = engine::GameObject::Create("Language")->AddComponent<Language>([](Language& l) {
    l.supportedLanguages = {{SystemLanguage::English, "en"}, {SystemLanguage::English, "en-US"}};
  });
  // The map keeps "en", the definition listed first, and the second is reported in the log.
  EXPECT_EQ(language->languageDefinitionBySystemLanguage.at(SystemLanguage::English).languageCode, "en");
  EXPECT_TRUE(log.Contains("Language : Awake : a second definition for English is ignored"));
}

// These functions work on fixed tables, so the test needs neither the fixture nor a world.
TEST(GameLanguagesTest, TheCommandLineListAndTheSystemLanguageCodes) {
  EXPECT_TRUE(IsGameLanguageCode("fr"));
  // Codes are compared exactly: upper case and the empty string are both refused.
  EXPECT_FALSE(IsGameLanguageCode("FR"));
  EXPECT_FALSE(IsGameLanguageCode(""));
  EXPECT_EQ(GameLanguageCodesText(), "en, fr, ru");
  EXPECT_EQ(SystemLanguageFromCode("ru"), SystemLanguage::Russian);
  EXPECT_EQ(SystemLanguageFromCode("xx"), SystemLanguage::Unknown);
}

}  // namespace
}  // namespace UniLocalisation::testing
