/*
 * Turns a string id and a language code into text, reading a language's XML tables from its data
 * folder at the first look-up and keeping them in class-wide state. GetString settles on a
 * loadable code, has Find fetch or load that language, then tries the default language and at last
 * gives back the id. The loadable check comes before Find because the code becomes part of a
 * resource path. The supported list has to be set before look-ups in a language other than the
 * default, or they read as the default.
 */
#include "toolkit/localisation/localisation.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/scene/resources.h"
#include "platform/xml/xml_document.h"

namespace UniLocalisation {

namespace {

constexpr size_t kMaxLanguageCodeLength = 32;

// Dots and slashes fail here, so "../fr" and "fr/sub" cannot become paths, while "en-GB" passes.
// The length limit itself still counts as allowed.
bool IsSafeCode(const std::string& code) {
  if (code.empty() || code.size() > kMaxLanguageCodeLength) return false;
  return std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// The table files of one language folder, by name, so every run reads them in the same order.
std::vector<std::string> TableFiles(const std::string& languageCode) {
  std::vector<std::string> names;
  auto folder = engine::Resources::Resolve(languageCode);
  if (!folder) return names;
  std::error_code error;
  // The error_code overloads end the loop when the folder cannot be read, instead of throwing;
  // names found so far are kept.
  for (std::filesystem::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && it->path().extension() == ".xml") names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified, and the read order decides which file wins a repeated id.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

void LocalisedLanguage::Load() {
  stringById.clear();
  for (const std::string& file : TableFiles(languageCode)) {
    const std::string resource = languageCode + "/" + file;
    auto text = engine::Resources::LoadText(resource);
    if (!text) continue;
    std::string message;
    auto document = engine::XmlDocument::Parse(*text, &message);
    if (!document) {
      engine::Debug::LogError("Error parsing : " + resource + "Msg : " + message);
      continue;
    }
    for (const engine::XmlElement& element : document->FindAll("String")) {
      std::string id = element.Attribute("id");
      std::string value = element.InnerText();
      // try_emplace leaves an existing entry alone, so on a repeat the iterator points at the
      // first text, which the error line quotes.
      auto [it, added] = stringById.try_emplace(id, value);
      if (!added) {
        engine::Debug::LogError("The translation for " + id + " in " + languageCode + " Already exist : " + it->second +
                                "\nThe new translation : " + value + " will be ignored.");
      }
    }
  }
}

std::string LocalisedString::Value() const { return Localisation::GetString(localisationID); }

std::string Localisation::GetString(const std::string& stringId) { return GetString(stringId, SelectedLanguageCode()); }

std::string Localisation::GetString(const std::string& stringId, const std::string& languageCode) {
  const std::string fallback = DefaultLanguageCode();
  const std::string code = IsLoadableLanguageCode(languageCode) ? languageCode : fallback;
  // Fails when the default itself is malformed, such as "../..", so nothing is read.
  if (!IsLoadableLanguageCode(code)) return stringId;
  const LocalisedLanguage& language = Find(code);
  if (auto it = language.stringById.find(stringId); it != language.stringById.end()) return it->second;
  if (code != fallback && IsLoadableLanguageCode(fallback)) {
    const LocalisedLanguage& byDefault = Find(fallback);
    if (auto it = byDefault.stringById.find(stringId); it != byDefault.stringById.end()) return it->second;
  }
  return stringId;
}

const LocalisedLanguage& Localisation::Find(const std::string& languageCode) {
  auto& languages = languageByLanguageCode.get();
  auto it = languages.find(languageCode);
  if (it != languages.end()) return it->second;
  LocalisedLanguage language;
  language.languageCode = languageCode;
  language.Load();
  // An empty result is stored too, so a missing folder is not searched again. References to
  // unordered_map elements survive later insertions.
  return languages.emplace(languageCode, std::move(language)).first->second;
}

std::string Localisation::DefaultLanguageCode() {
  return defaultLanguageCodeOverrided ? overridedDefaultLanguageCode.get() : defaultLanguageCode.get();
}

void Localisation::SetDefaultLanguageCode(const std::string& code) {
  defaultLanguageCodeOverrided = true;
  overridedDefaultLanguageCode = code;
}

std::string Localisation::SelectedLanguageCode() {
  // Ignores an overridden default: with "en" written there and nothing selected, this still gives
  // "en-GB", which GetString reads as "en" unless "en-GB" is supported.
  return languageCodeSelected ? selectedLanguageCode.get() : defaultLanguageCode.get();
}

void Localisation::SetSelectedLanguageCode(const std::string& code) {
  languageCodeSelected = true;
  selectedLanguageCode = code;
}

void Localisation::SetSupportedLanguageCodes(const std::vector<std::string>& codes) {
  supportedLanguageCodes = std::unordered_set<std::string>(codes.begin(), codes.end());
}

bool Localisation::IsLoadableLanguageCode(const std::string& code) {
  // Comes first so that even a listed code or the default must pass the character test.
  if (!IsSafeCode(code)) return false;
  return code == DefaultLanguageCode() || supportedLanguageCodes.get().contains(code);
}

}  // namespace UniLocalisation
