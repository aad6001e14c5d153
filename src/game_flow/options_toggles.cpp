/*
 * Keeps a language toggle and the selected language in step: a language change redraws the toggle,
 * and turning the toggle on selects its language.
 */
#include "game_flow/options_toggles.h"

#include "toolkit/localisation/language.h"

namespace GameFramework {

void SelectLanguageRadioButton::OnAwake() {
  // Follows choices made elsewhere (another picker, a restart in another language).
  auto show = [this] {
    const auto* language = UniLocalisation::Language::Instance();
    // Set without notifying, so that redrawing does not run OnValueChange and select the language
    // again.
    if (button && language) button->SetIsOnWithoutNotify(language->SelectedLanguageCode() == languageCode);
  };
  languageChange_ = UniLocalisation::Language::onLanguageChange.Subscribe(show);
  show();
}

void SelectLanguageRadioButton::OnValueChange(bool value) {
  // Going off chooses nothing; the toggle that goes on makes the choice.
  if (!value) return;
  if (auto* language = UniLocalisation::Language::Instance()) language->SetSelectedLanguageCode(languageCode);
}

void SelectLanguageRadioButton::OnDestroy() {
  languageChange_.Reset();
  ToggleButton::OnDestroy();
}

}  // namespace GameFramework
