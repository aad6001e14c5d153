/*
 * Turns a skin's string into a table id, looks that id up in the current language and passes the
 * text on to a label. The raw string is remembered, not the id or the text. A language change or a
 * new enabling can therefore repeat the lookup.
 */
#include "toolkit/localisation/skin_texts/localised_skin_text.h"

#include "platform/core/component_registry.h"
#include "toolkit/localisation/language.h"
#include "toolkit/localisation/localisation.h"

namespace UniLocalisation {

// Inserted values are not scanned again, so a value holding "XXX" stays whole. The search resumes
// after each match: "XXXX" with "b" gives "bX".
std::string SkinItemApplicator_LocalisedStringBase::LocalisationID(const std::string& value) const {
  static const std::string placeholder = "XXX";
  std::string id;
  size_t from = 0;
  for (size_t at = localisationItemIDFormat.find(placeholder); at != std::string::npos;
       at = localisationItemIDFormat.find(placeholder, from)) {
    id.append(localisationItemIDFormat, from, at - from).append(value);
    from = at + placeholder.size();
  }
  id.append(localisationItemIDFormat, from, std::string::npos);
  return id;
}

void SkinItemApplicator_LocalisedStringBase::OnStringChange(const std::string& value) {
  lastValue_ = value;
  hasValue_ = true;
  OnLocalisedStringChange(Localisation::GetString(LocalisationID(value)));
}

void SkinItemApplicator_LocalisedStringBase::OnEnable() {
  // The game's other texts switch with the language; a skin's text does the same.
  Listen(Language::onLanguageChange, [this] {
    if (hasValue_) OnLocalisedStringChange(Localisation::GetString(LocalisationID(lastValue_)));
  });
  // Catches up with a language switched while disabled; hasValue_ lets an empty skin string count
  // as received.
  if (hasValue_) OnLocalisedStringChange(Localisation::GetString(LocalisationID(lastValue_)));
}

void SkinItemApplicator_LocalisedText::OnLocalisedStringChange(const std::string& value) {
  if (!textComponent) textComponent = GetComponent<engine::ui::Text>();
  if (engine::ui::Text* text = textComponent.get()) text->SetText(value);
}

void RegisterLocalisedSkinTextComponents() {
  engine::ComponentRegistry::Instance().Add<SkinItemApplicator_LocalisedText>();
}

}  // namespace UniLocalisation
