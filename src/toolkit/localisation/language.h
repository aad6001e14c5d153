// The language of the run: Language picks it once at start (the player's stored choice, else the
// device's language when the game supports it, else the default language) and changes it only
// on an explicit choice, which is stored. The game's own list of languages, and the one-run
// override of the command line, live here too.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace UniLocalisation {

// The device's languages, as the platform reports them (by ISO 639-1 code).
enum class SystemLanguage {
  Arabic, Chinese, Czech, Danish, Dutch, English, Finnish, French, German, Greek, Hebrew, Hindi, Hungarian,
  Indonesian, Italian, Japanese, Korean, Norwegian, Polish, Portuguese, Romanian, Russian, Spanish, Swedish,
  Thai, Turkish, Ukrainian, Vietnamese, Unknown
};
SNOWROLL_ENUM(SystemLanguage, Arabic, Chinese, Czech, Danish, Dutch, English, Finnish, French, German, Greek, Hebrew,
              Hindi, Hungarian, Indonesian, Italian, Japanese, Korean, Norwegian, Polish, Portuguese, Romanian, Russian,
              Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, Unknown)

// The language of a two-letter code ("fr"), or Unknown.
SystemLanguage SystemLanguageFromCode(std::string_view code);
// The device's language now.
SystemLanguage DeviceSystemLanguage();

struct LanguageDefinition {
  SystemLanguage systemLanguage = SystemLanguage::English;
  std::string languageCode;
  bool rightToLeft = false;  // carried for content; the look-up ignores it
  bool flip = false;         // likewise
  SNOWROLL_RECORD_FIELDS(systemLanguage, languageCode, rightToLeft, flip)
};

// The languages this game ships string tables for. The scenes' Language lists the same ones (a
// test holds them together); the command line checks --lang against it before any scene exists.
inline constexpr std::array<std::string_view, 3> kGameLanguageCodes = {"en", "fr", "ru"};
bool IsGameLanguageCode(std::string_view code);
// "en, fr, ru", for messages.
std::string GameLanguageCodesText();

class Language final : public engine::Component {
  SNOWROLL_COMPONENT("Language")

 public:
  static inline engine::ClassWideEvent<> onLanguageChange;

  // Only an editing tool pretends another device language; the running game never does.
  bool overrideSystemLanguageInEditor = false;
  SystemLanguage editorOverrideSystemLanguage = SystemLanguage::English;
  SystemLanguage defaultSystemLanguage = SystemLanguage::English;
  std::vector<LanguageDefinition> supportedLanguages{LanguageDefinition{SystemLanguage::English, "en"}};
  LanguageDefinition selectedLanguage;
  std::string selectedLanguageCode;
  std::unordered_map<SystemLanguage, LanguageDefinition> languageDefinitionBySystemLanguage;

  static inline const std::string mc_oSelectedLanguageCodeSaveKey = "SelectedLanguageCode";
  static inline const std::string mc_oUndefinedLanguageCode = "Undefined Language Code";
  static inline engine::Ref<Language> ms_oInstance;

  static Language* Instance() { return ms_oInstance.get(); }

  // The code of the default system language's definition (the first supported one when the
  // default is not in the list).
  std::string DefaultLanguageCode() const;
  // The device's language when supported, else the default language.
  std::string InitialLanguageCode() const;
  const std::string& SelectedLanguageCode() const { return selectedLanguageCode; }
  // The player's explicit choice: stored, then applied. A code outside `supportedLanguages` is
  // refused with a log line, and the default language is chosen instead.
  void SetSelectedLanguageCode(const std::string& code);
  // The same, for a hosting page.
  void SetLanguageCodeFromHTML(const std::string& code) { SetSelectedLanguageCode(code); }
  bool IsSupported(const std::string& code) const;

  // For one run of the program (the --lang flag): the language every Language of this process
  // starts with, ahead of the stored choice, and without storing it. The player's explicit
  // choice ends it. Refuses (false) a code outside the game's languages.
  static bool OverrideLanguageForRun(const std::string& code);
  static inline engine::ClassWideValue<std::string> runLanguageOverride{""};

  SNOWROLL_FIELDS(engine::Component, overrideSystemLanguageInEditor, editorOverrideSystemLanguage, defaultSystemLanguage,
                  supportedLanguages)
  void Awake() override;
  void OnDestroy() override;

 private:
  const LanguageDefinition* Definition(const std::string& code) const;
  // Applies a code (no storing); raises onLanguageChange when it differs.
  void ApplyLanguageCode(const std::string& code);
  bool registered_ = false;
};

}  // namespace UniLocalisation
