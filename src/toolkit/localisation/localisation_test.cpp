// The string service: look-ups and their fallbacks, the table format and its error lines, and
// codes that must never reach the resource system.
#include "toolkit/localisation/localisation.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "toolkit/localisation/localisation_test_support.h"

namespace UniLocalisation::testing {
namespace {

// Gives English both ids and French only "Play", so a French "Level" has to come from the default
// language. The base fixture has already reset the class-wide state, so no table from an earlier
// test is still loaded when these files are written.
class StringTableTest : public LocalisationTest {
 protected:
  StringTableTest() {
    tables.Write("en", "strings.xml", Table(R"(<String id="Play">Tap to play</String><String id="Level">Level</String>)"));
    tables.Write("fr", "strings.xml", Table(R"(<String id="Play">Touchez pour jouer</String>)"));
    Localisation::SetDefaultLanguageCode("en");
    Localisation::SetSupportedLanguageCodes({"en", "fr"});
  }
};

TEST_F(StringTableTest, LooksUpTheLanguageThenTheDefaultThenReturnsTheId) {
  struct Case {
    const char* id;
    const char* language;
    const char* expected;
  };
  const Case cases[] = {
      {"Play", "fr", "Touchez pour jouer"},  // the language's own text
      {"Level", "fr", "Level"},              // missing in French: the default language's
      {"Play", "en", "Tap to play"},
      {"Nowhere", "fr", "Nowhere"},          // missing everywhere: the id itself
      {"Nowhere", "en", "Nowhere"},
  };
  for (const Case& c : cases) EXPECT_EQ(Localisation::GetString(c.id, c.language), c.expected) << c.id << " in " << c.language;
  // The loop above passed its codes explicitly; the one-argument form depends on this selection.
  Localisation::SetSelectedLanguageCode("fr");
  EXPECT_EQ(Localisation::GetString("Play"), "Touchez pour jouer");
}

TEST_F(StringTableTest, BeforeAnyLanguageTheBuiltInDefaultTablesServe) {
  // Drops the fixture's default and supported list, leaving "en-GB" as both the selected and the
  // default code. It is loadable as the default, without being listed.
  engine::ClassWide::ResetAll();
  tables.Write("en-GB", "strings.xml", Table(R"(<String id="Play">Tap to play, mate</String>)"));
  EXPECT_EQ(Localisation::SelectedLanguageCode(), "en-GB");
  EXPECT_EQ(Localisation::GetString("Play"), "Tap to play, mate");
}

TEST_F(StringTableTest, ReadsNestedElementsAndEveryFileOfTheFolderInNameOrder) {
  tables.Write("ru", "a_menu.xml", Table(R"(<Group><String id="Play">Играть</String></Group><String id="Tab"> a	b </String>)"));
  tables.Write("ru", "b_more.xml", Table(R"(<String id="Rich">Уровень <b>7</b></String>)"));
  // Parsing this would log an error, so the empty log at the end shows that the extension filter
  // skipped it.
  tables.Write("ru", "notes.txt", "not a table");
  // Replaces the whole list, so the earlier codes are repeated beside the new one.
  Localisation::SetSupportedLanguageCodes({"en", "fr", "ru"});
  engine::LogCapture log;
  EXPECT_EQ(Localisation::GetString("Play", "ru"), "Играть");
  EXPECT_EQ(Localisation::GetString("Tab", "ru"), " a\tb ");        // whitespace kept
  EXPECT_EQ(Localisation::GetString("Rich", "ru"), "Уровень 7");    // markup removed
  EXPECT_TRUE(log.entries.empty()) << log.Lines().front();
}

TEST_F(StringTableTest, ARepeatedIdKeepsItsFirstTextAndNamesBothInTheError) {
  // Sorts after strings.xml, which makes the fixture's text the first one read and "Jouez" the
  // repeat.
  tables.Write("fr", "z_again.xml", Table(R"(<String id="Play">Jouez</String>)"));
  // The capture has to exist before the first French look-up, since the tables load, and log,
  // inside GetString.
  engine::LogCapture log;
  EXPECT_EQ(Localisation::GetString("Play", "fr"), "Touchez pour jouer");
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].level, engine::ELogLevel::Error);
  EXPECT_EQ(log.entries[0].text,
            "The translation for Play in fr Already exist : Touchez pour jouer\nThe new translation : Jouez will be ignored.");
}

TEST_F(StringTableTest, AFileThatDoesNotParseIsReportedAndTheNextOneStillLoads) {
  // The String element is never closed, so parsing fails. The name sorts before strings.xml, so
  // the good table is reached only if the loader carries on after the failure.
  tables.Write("fr", "a_broken.xml", "<Strings><String id=\"Level\">Niveau</Strings>");
  engine::LogCapture log;
  EXPECT_EQ(Localisation::GetString("Play", "fr"), "Touchez pour jouer");  // from strings.xml
  // French has no other "Level", so this text comes from English; "Niveau" would mean the broken
  // file had been used.
  EXPECT_EQ(Localisation::GetString("Level", "fr"), "Level");              // the broken file's text is not used
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].level, engine::ELogLevel::Error);
  EXPECT_TRUE(log.entries[0].text.starts_with("Error parsing : fr/a_broken.xmlMsg : ")) << log.entries[0].text;
}

TEST_F(StringTableTest, TablesLoadOnceForTheProcess) {
  EXPECT_EQ(Localisation::GetString("Play", "fr"), "Touchez pour jouer");
  // Overwrites the file on disk, but the second look-up finds "fr" already in the map and does not
  // read the folder again.
  tables.Write("fr", "strings.xml", Table(R"(<String id="Play">Changed</String>)"));
  EXPECT_EQ(Localisation::GetString("Play", "fr"), "Touchez pour jouer");
}

// A code names a folder: whatever a caller passes, only the supported codes and the default are
// ever looked up, so no text of another folder (or outside the data folder) can be read.
TEST_F(StringTableTest, CodesOutsideTheSupportedListReadAsTheDefaultLanguage) {
  // This folder and its table really exist, so only the missing entry in the supported list keeps
  // the text out.
  tables.Write("de", "strings.xml", Table(R"(<String id="Play">Tippen</String>)"));
  std::filesystem::create_directories(tables.path() / "fr" / "sub");
  tables.Write("fr/sub", "strings.xml", Table(R"(<String id="Play">wrong folder</String>)"));
  engine::LogCapture log;
  // "de" and "FR" pass the character test but are not listed, as matching is case-sensitive. The
  // empty code fails the length test, and the others contain a dot, a slash or a backslash.
  for (const char* code : {"de", "../fr", "fr/sub", "", "en/../fr", "fr\\sub", "FR"}) {
    EXPECT_EQ(Localisation::GetString("Play", code), "Tap to play") << code;
  }
  EXPECT_FALSE(log.ContainsPart("refused path"));  // the resource system never saw them
  // The one loaded language is "en"; a rejected code leaves no entry behind, not even an empty
  // one.
  EXPECT_EQ(Localisation::languageByLanguageCode.get().size(), 1u);
}

TEST_F(StringTableTest, AnUnsafeDefaultLanguageReturnsIdsWithoutReadingAnything) {
  // This code equals the default and would count as loadable by that rule alone, but the character
  // test refuses it. GetString then has no language left and returns the id.
  Localisation::SetDefaultLanguageCode("../..");
  engine::LogCapture log;
  EXPECT_EQ(Localisation::GetString("Play", "../.."), "Play");
  // "fr" is still listed, so a malformed default does not stop a supported language from being
  // served.
  EXPECT_EQ(Localisation::GetString("Play", "fr"), "Touchez pour jouer");
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(StringTableTest, ALocalisedStringReadsTheSelectedLanguage) {
  Localisation::SetSelectedLanguageCode("fr");
  EXPECT_EQ(LocalisedString{"Play"}.Value(), "Touchez pour jouer");
  // No table holds the empty id, so the look-up falls through both languages and returns the id,
  // which is empty.
  EXPECT_EQ(LocalisedString{}.Value(), "");
}

}  // namespace
}  // namespace UniLocalisation::testing
