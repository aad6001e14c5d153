#include "game_flow/options_toggles.h"

#include "platform/storage/key_value_store.h"
#include "toolkit/localisation/language.h"

namespace GameFramework {

bool SoundToggleButton::Muted() { return engine::PlayerPrefs::GetInt(kMuteKey, 0) != 0; }

void SoundToggleButton::OnAwake() {
  if (button) button->SetIsOnWithoutNotify(!Muted());
}

void SoundToggleButton::OnValueChange(bool value) { engine::PlayerPrefs::SetInt(kMuteKey, value ? 0 : 1); }

void SelectLanguageRadioButton::OnAwake() {
  // Follows choices made elsewhere (another picker, a restart in another language).
  auto show = [this] {
    const auto* language = UniLocalisation::Language::Instance();
    if (button && language) button->SetIsOnWithoutNotify(language->SelectedLanguageCode() == languageCode);
  };
  languageChange_ = UniLocalisation::Language::onLanguageChange.Subscribe(show);
  show();
}

void SelectLanguageRadioButton::OnValueChange(bool value) {
  if (!value) return;
  if (auto* language = UniLocalisation::Language::Instance()) language->SetSelectedLanguageCode(languageCode);
}

void SelectLanguageRadioButton::OnDestroy() {
  languageChange_.Reset();
  ToggleButton::OnDestroy();
}

}  // namespace GameFramework
