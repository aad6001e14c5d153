/*
 * Chooses the language at start, keeps it in step with Localisation, and announces changes. Awake
 * indexes the supported definitions, passes the default and the supported codes to Localisation,
 * then picks a code from the run override, the stored choice or the device. Both Awake and
 * SetSelectedLanguageCode end in ApplyLanguageCode, which updates the state and raises the event;
 * only SetSelectedLanguageCode writes to the store.
 */
#include "toolkit/localisation/language.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"
#include "toolkit/localisation/localisation.h"

namespace UniLocalisation {

namespace {

struct CodeOf {
  std::string_view code;
  SystemLanguage language;
};
// Norwegian has two codes, "nb" and "no"; both lead to the same language.
constexpr CodeOf kCodes[] = {
    {"ar", SystemLanguage::Arabic},     {"zh", SystemLanguage::Chinese},    {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},
    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},     {"hi", SystemLanguage::Hindi},
    {"hu", SystemLanguage::Hungarian},  {"id", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},     {"nb", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},    {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
};

}  // namespace

SystemLanguage SystemLanguageFromCode(std::string_view code) {
  for (const CodeOf& c : kCodes) {
    if (c.code == code) return c.language;
  }
  return SystemLanguage::Unknown;
}

SystemLanguage DeviceSystemLanguage() { return SystemLanguageFromCode(engine::Application::systemLanguage()); }

// The match is exact, so "FR" is not accepted for "fr".
bool IsGameLanguageCode(std::string_view code) {
  return std::find(kGameLanguageCodes.begin(), kGameLanguageCodes.end(), code) != kGameLanguageCodes.end();
}

std::string GameLanguageCodesText() {
  std::string text;
  for (std::string_view code : kGameLanguageCodes) {
    if (!text.empty()) text += ", ";
    text += code;
  }
  return text;
}

bool Language::OverrideLanguageForRun(const std::string& code) {
  // Checks the fixed list of the game, not `supportedLanguages`, because no Language need exist
  // yet.
  if (!IsGameLanguageCode(code)) return false;
  runLanguageOverride = code;
  return true;
}

void Language::Awake() {
  if (ms_oInstance.Alive() && ms_oInstance.get() != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  ms_oInstance = this;
  registered_ = true;

  languageDefinitionBySystemLanguage.clear();
  std::vector<std::string> codes;
  for (const LanguageDefinition& definition : supportedLanguages) {
    codes.push_back(definition.languageCode);
    // The first definition keeps the system language. The second one's code is still in `codes`
    // and `supportedLanguages`, so it can be selected by code.
    if (!languageDefinitionBySystemLanguage.try_emplace(definition.systemLanguage, definition).second) {
      engine::Debug::LogError(std::string("Language : Awake : a second definition for ") +
                              engine::EnumNameOf(definition.systemLanguage) + " is ignored");
    }
  }
  // DefaultLanguageCode reads the map filled above, so this has to follow the loop.
  Localisation::SetDefaultLanguageCode(DefaultLanguageCode());
  Localisation::SetSupportedLanguageCodes(codes);

  const std::string& forRun = runLanguageOverride.get();
  // An override that this component does not support is passed over, and the choice goes on with
  // the stored code.
  if (!forRun.empty() && IsSupported(forRun)) {
    ApplyLanguageCode(forRun);
    return;
  }
  std::string code = engine::PlayerPrefs::GetString(mc_oSelectedLanguageCodeSaveKey, mc_oUndefinedLanguageCode);
  if (code != mc_oUndefinedLanguageCode && !IsSupported(code)) {
    // A store edited by hand (or by an older build) must not pick a folder: start as a fresh
    // installation would.
    engine::Debug::LogWarning("Language : Awake : the stored language is not supported; choosing again");
    code = mc_oUndefinedLanguageCode;
  }
  if (code == mc_oUndefinedLanguageCode) code = InitialLanguageCode();
  ApplyLanguageCode(code);
}

void Language::OnDestroy() {
  // A duplicate that ended itself in Awake must not clear the live instance.
  if (registered_ && ms_oInstance.get() == this) ms_oInstance = nullptr;
}

// The pointer leads into `supportedLanguages` and holds only as long as that vector is not
// changed.
const LanguageDefinition* Language::Definition(const std::string& code) const {
  auto it = std::find_if(supportedLanguages.begin(), supportedLanguages.end(),
                         [&](const LanguageDefinition& d) { return d.languageCode == code; });
  return it == supportedLanguages.end() ? nullptr : &*it;
}

bool Language::IsSupported(const std::string& code) const { return Definition(code) != nullptr; }

std::string Language::DefaultLanguageCode() const {
  auto it = languageDefinitionBySystemLanguage.find(defaultSystemLanguage);
  if (it != languageDefinitionBySystemLanguage.end()) return it->second.languageCode;
  // Without a definition for the default system language the first supported one serves; with an
  // empty list, Localisation's own default does.
  return supportedLanguages.empty() ? Localisation::defaultLanguageCode.get() : supportedLanguages.front().languageCode;
}

std::string Language::InitialLanguageCode() const {
  auto it = languageDefinitionBySystemLanguage.find(DeviceSystemLanguage());
  if (it != languageDefinitionBySystemLanguage.end()) return it->second.languageCode;
  return DefaultLanguageCode();
}

void Language::SetSelectedLanguageCode(const std::string& code) {
  std::string chosen = code;
  if (!IsSupported(chosen)) {
    engine::Debug::LogWarning("Language : SetSelectedLanguageCode : unsupported language code; the default language is used");
    chosen = DefaultLanguageCode();
  }
  // Ends the run override, even when the requested code was refused and replaced by the default;
  // otherwise the next Language would start with the override again.
  runLanguageOverride = "";
  engine::PlayerPrefs::SetString(mc_oSelectedLanguageCodeSaveKey, chosen);
  ApplyLanguageCode(chosen);
}

void Language::ApplyLanguageCode(const std::string& code) {
  // Choosing the current language again raises no event. At start the selected code is empty, so
  // the first language applied does raise one.
  if (code == selectedLanguageCode) return;
  selectedLanguageCode = code;
  if (const LanguageDefinition* definition = Definition(code)) selectedLanguage = *definition;
  // Localisation and the fields are up to date before the event goes out, so listeners can already
  // read the new language.
  Localisation::SetSelectedLanguageCode(code);
  engine::EventLog::Record("onLanguageChange", {{"languageCode", code}});
  onLanguageChange();
}

}  // namespace UniLocalisation
