/*
 * Fills labels with localised text and gives world-space labels the font of the current language.
 * Each component finds its target in Awake and writes it once, then OnEnable subscribes it to
 * language changes. The language last written is remembered, so an enable rewrites the label only
 * if the language has changed since.
 */
#include "toolkit/localisation/localised_text.h"

#include "platform/core/game_object.h"
#include "toolkit/localisation/language.h"

namespace UniLocalisation {

namespace {

std::string CurrentLanguage() { return Localisation::SelectedLanguageCode(); }

}  // namespace

std::string LocalisedTextBase::ComposeText() const {
  // The case applies to the joined string, so prefix and suffix change too: "Level" with suffix "
  // x" in upper case gives "LEVEL X".
  const std::string text = prefix + localisedText.Value() + suffixe;
  switch (caseMode) {
    case ECaseMode::ForceUpperCase:
      return ToUpperCase(text);
    case ECaseMode::ForceLowerCase:
      return ToLowerCase(text);
    case ECaseMode::None:
      break;
  }
  return text;
}

void LocalisedTextBase::Refresh() {
  shownLanguage_ = CurrentLanguage();
  SetText(ComposeText());
}

void LocalisedTextBase::Awake() {
  FetchComponent();
  Refresh();
}

void LocalisedTextBase::OnEnable() {
  Listen(Language::onLanguageChange, [this] { Refresh(); });
  // A change made while this was disabled was not heard, so the remembered code is compared to
  // catch up.
  if (shownLanguage_ != CurrentLanguage()) Refresh();
}

void LocalisedRichText::FetchComponent() {
  if (!text) text = GetComponent<engine::ui::RichText>();
}

void LocalisedRichText::SetText(const std::string& value) {
  if (text) text->SetText(value);
}

void LocalisedUIText::FetchComponent() {
  if (!text) text = GetComponent<engine::ui::Text>();
}

void LocalisedUIText::SetText(const std::string& value) {
  if (text) text->SetText(value);
}

void LocalisedTextLabel::Awake() {
  if (!textLabel) textLabel = GetComponent<engine::TextLabel>();
  // Must come before Refresh, which may swap the font; taken later, the snapshot would hold a
  // swapped look as the authored one.
  if (textLabel) initialTextLabelFontParameters = TextLabelFontParameters::Of(*textLabel);
  Refresh();
}

void LocalisedTextLabel::Refresh() {
  shownLanguage_ = CurrentLanguage();
  if (!textLabel) return;
  const std::string text = prefix + localisedText.Value() + suffixe;
  textLabel->text = forceUpper ? ToUpperCase(text) : text;
  FontLocalisation::ApplyFontLocalisation(*textLabel, initialTextLabelFontParameters);
}

void LocalisedTextLabel::OnEnable() {
  Listen(Language::onLanguageChange, [this] { Refresh(); });
  if (shownLanguage_ != CurrentLanguage()) Refresh();
}

void LocalisedTextLabelFont::Awake() {
  if (!textLabel) textLabel = GetComponent<engine::TextLabel>();
  // Taken before the first swap, so that each later language starts from the authored look.
  if (textLabel) initialTextLabelFontParameters = TextLabelFontParameters::Of(*textLabel);
  UpdateFont();
}

void LocalisedTextLabelFont::UpdateFont() {
  shownLanguage_ = CurrentLanguage();
  if (textLabel) FontLocalisation::ApplyFontLocalisation(*textLabel, initialTextLabelFontParameters);
}

void LocalisedTextLabelFont::OnEnable() {
  Listen(Language::onLanguageChange, [this] { UpdateFont(); });
  if (shownLanguage_ != CurrentLanguage()) UpdateFont();
}

}  // namespace UniLocalisation
