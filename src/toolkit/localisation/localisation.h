// Localised texts: every text the player reads can come from per-language string tables.
//
// What lives here:
//   localisation.h        the string service (Localisation) and its tables (LocalisedLanguage)
//   language.h            the language choice of the run (Language) and the game's languages
//   localised_text.h      components that fill a label from one string id
//   text_case.h           letter case for UTF-8 texts, and the label that keeps one case
//   font_localisation.h   font swaps of world-space labels for languages that need other fonts
//
// String tables are XML files in a data folder named after the language code ("fr/strings.xml"):
//   <Strings><String id="TapToPlay">Touchez pour jouer</String>...</Strings>
// Every "String" element anywhere in a file counts; its text is the element's inner text with
// markup removed and whitespace kept. A language's tables load on its first look-up and stay for
// the process.
//
// A language code names a folder, so it is outside input as far as paths go: only the codes of
// the game's supported languages (and the default language) ever reach the resource system;
// any other code reads as the default language.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/class_wide.h"
#include "platform/core/field_table.h"

namespace UniLocalisation {

// One language's strings by id.
struct LocalisedLanguage {
  std::string languageCode;
  std::unordered_map<std::string, std::string> stringById;

  // Reads every table of the language's folder (file name order). A file that does not parse is
  // logged and skipped; a repeated id keeps its first text and is logged.
  void Load();
};

// An id in a scene's fields; Value() is its text in the selected language.
struct LocalisedString {
  std::string localisationID;

  std::string Value() const;
  SNOWROLL_RECORD_FIELDS(localisationID)
};

class Localisation {
 public:
  // The text of `stringId` in the selected language, else in the default language, else the id
  // itself.
  static std::string GetString(const std::string& stringId);
  static std::string GetString(const std::string& stringId, const std::string& languageCode);

  // The overridden default when one was written, else `defaultLanguageCode`.
  static std::string DefaultLanguageCode();
  static void SetDefaultLanguageCode(const std::string& code);
  // The selected code when one was written, else the field `defaultLanguageCode` ("en-GB").
  static std::string SelectedLanguageCode();
  static void SetSelectedLanguageCode(const std::string& code);

  // The codes whose folders may be read, besides the default language (the live Language gives
  // its supported list at start).
  static void SetSupportedLanguageCodes(const std::vector<std::string>& codes);
  // Whether `code` may name a folder: a supported code or the default, made of letters, digits,
  // '-' and '_' only.
  static bool IsLoadableLanguageCode(const std::string& code);

  static inline engine::ClassWideValue<std::string> defaultLanguageCode{"en-GB"};
  static inline engine::ClassWideValue<bool> defaultLanguageCodeOverrided{false};
  static inline engine::ClassWideValue<std::string> overridedDefaultLanguageCode{""};
  static inline engine::ClassWideValue<bool> languageCodeSelected{false};
  static inline engine::ClassWideValue<std::string> selectedLanguageCode{""};
  // Loaded tables for the whole process.
  static inline engine::ClassWideValue<std::unordered_map<std::string, LocalisedLanguage>> languageByLanguageCode{};
  static inline engine::ClassWideValue<std::unordered_set<std::string>> supportedLanguageCodes{};

 private:
  // The loaded (or now loaded) language of a loadable code.
  static const LocalisedLanguage& Find(const std::string& languageCode);
};

}  // namespace UniLocalisation
