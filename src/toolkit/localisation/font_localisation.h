// Font swaps for world-space labels: some languages read better in other fonts (or sizes, or one
// letter case). A FontLocalisationScheme lists fonts by role (title, body, ...); the reference
// language's scheme names the fonts labels are authored with, and each label's authored font is
// swapped for the font in the same role of the current language's scheme.
//
// The swap table follows the language: it is rebuilt whenever it is used under another language
// than the one it was built for, and the localised labels apply it again on every language change.
// Schemes are components; put them under the FontLocalisation object, which outlives scene loads.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/text_label.h"
#include "toolkit/localisation/text_case.h"

namespace UniLocalisation {

// A label's authored look, copied when the label is created: the key of the swap.
struct TextLabelFontParameters {
  std::string font;
  float characterSize = 1;

  static TextLabelFontParameters Of(const engine::TextLabel& label) { return {label.font, label.characterSize}; }
  SNOWROLL_RECORD_FIELDS(font, characterSize)
};

struct LanguageFont {
  std::string font;  // a font file stem; empty is the default font
  float characterScaleOffset = 0;
  ETextCase textCase = ETextCase::Free;
  engine::FontStyle fontStyle = engine::FontStyle::Normal;
  SNOWROLL_RECORD_FIELDS(font, characterScaleOffset, textCase, fontStyle)
};

class FontLocalisationScheme final : public engine::Component {
  SNOWROLL_COMPONENT("FontLocalisationScheme")

 public:
  std::vector<LanguageFont> fonts;  // by role: the position is the role
  SNOWROLL_FIELDS(engine::Component, fonts)
};

struct LanguageFonts {
  std::string languageCode;
  engine::Ref<FontLocalisationScheme> fontLocalisationScheme;

  const std::vector<LanguageFont>* Fonts() const;
  SNOWROLL_RECORD_FIELDS(languageCode, fontLocalisationScheme)
};

class FontLocalisation final : public engine::Component {
  SNOWROLL_COMPONENT("FontLocalisation")

 public:
  std::string referenceLanguageCode = "en";
  std::vector<LanguageFonts> languageFonts;
  std::unordered_map<std::string, engine::Ref<FontLocalisationScheme>> fontSchemeByLanguageCode;
  std::unordered_map<std::string, LanguageFont> referenceFontToCurrentLanguageFont;
  static inline engine::Ref<FontLocalisation> instance;

  static FontLocalisation* Instance() { return instance.get(); }

  // Gives `label` the current language's font for its authored font. Does nothing unless both a
  // FontLocalisation and a Language exist, or when the authored font has no role.
  static void ApplyFontLocalisation(engine::TextLabel& label, const TextLabelFontParameters& initial);

  SNOWROLL_FIELDS(engine::Component, referenceLanguageCode, languageFonts)
  void Awake() override;
  void OnDestroy() override;

 private:
  // Builds the swap table for `languageCode` (the language it is built for is remembered).
  void BuildTable(const std::string& languageCode);
  FontLocalisationScheme* Scheme(const std::string& languageCode) const;
  std::string tableLanguageCode_;
  bool built_ = false;
  bool registered_ = false;
};

}  // namespace UniLocalisation
