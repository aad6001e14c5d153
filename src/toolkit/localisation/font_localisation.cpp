/*
 * Maps each font of the reference scheme to the entry at the same position in the current
 * language's scheme, and applies that map to labels. Awake registers the single instance and
 * builds a first table. The static ApplyFontLocalisation works through that instance and rebuilds
 * the table when the selected language has moved on.
 */
#include "toolkit/localisation/font_localisation.h"

#include "platform/core/game_object.h"
#include "platform/scene/scene_manager.h"
#include "toolkit/localisation/language.h"
#include "toolkit/localisation/localisation.h"

namespace UniLocalisation {

const std::vector<LanguageFont>* LanguageFonts::Fonts() const {
  return fontLocalisationScheme ? &fontLocalisationScheme->fonts : nullptr;
}

void FontLocalisation::Awake() {
  // A later duplicate leaves before it registers, so its OnDestroy does not clear the live
  // instance.
  if (instance.Alive() && instance.get() != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
  instance = this;
  registered_ = true;
  fontSchemeByLanguageCode.clear();
  // When a language code is listed twice, the first entry stands.
  for (const LanguageFonts& entry : languageFonts) fontSchemeByLanguageCode.try_emplace(entry.languageCode, entry.fontLocalisationScheme);
  // Without a Language yet, the string service's selected language (the last one chosen) serves.
  Language* language = Language::Instance();
  BuildTable(language ? language->SelectedLanguageCode() : Localisation::SelectedLanguageCode());
}

void FontLocalisation::OnDestroy() {
  if (registered_ && instance.get() == this) instance = nullptr;
}

FontLocalisationScheme* FontLocalisation::Scheme(const std::string& languageCode) const {
  auto it = fontSchemeByLanguageCode.find(languageCode);
  return it == fontSchemeByLanguageCode.end() ? nullptr : it->second.get();
}

void FontLocalisation::BuildTable(const std::string& languageCode) {
  referenceFontToCurrentLanguageFont.clear();
  tableLanguageCode_ = languageCode;
  built_ = true;
  FontLocalisationScheme* reference = Scheme(referenceLanguageCode);
  if (!reference) return;
  // Tries the language's own scheme, then the one listed as "fallback", then the reference itself,
  // which maps each font to its own entry.
  FontLocalisationScheme* current = Scheme(languageCode);
  if (!current) current = Scheme("fallback");
  if (!current) current = reference;
  for (size_t i = 0; i < reference->fonts.size(); ++i) {
    const LanguageFont& own = reference->fonts[i];
    // With three reference fonts and two current ones, the third keeps its own entry. If two roles
    // share a font, the first role decides.
    referenceFontToCurrentLanguageFont.try_emplace(own.font, i < current->fonts.size() ? current->fonts[i] : own);
  }
}

void FontLocalisation::ApplyFontLocalisation(engine::TextLabel& label, const TextLabelFontParameters& initial) {
  FontLocalisation* fonts = Instance();
  Language* language = Language::Instance();
  if (!fonts || !language) return;
  if (!fonts->built_ || fonts->tableLanguageCode_ != language->SelectedLanguageCode()) {
    fonts->BuildTable(language->SelectedLanguageCode());
  }
  auto it = fonts->referenceFontToCurrentLanguageFont.find(initial.font);
  if (it == fonts->referenceFontToCurrentLanguageFont.end()) return;
  const LanguageFont& mapped = it->second;
  label.font = mapped.font;
  // Scales the authored size, not the label's present one, so applying twice does not compound: 2
  // with an offset of 0.1 gives 2.2 each time.
  label.characterSize = initial.characterSize * (1 + mapped.characterScaleOffset);
  label.fontStyle = mapped.fontStyle;
  auto* textCase = label.GetComponent<TextLabelCase>();
  if (!textCase) textCase = label.gameObject()->AddComponent<TextLabelCase>([&](TextLabelCase& c) { c.textLabel = &label; });
  textCase->textCase = mapped.textCase;
}

}  // namespace UniLocalisation
