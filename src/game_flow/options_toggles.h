// The options panel's language toggles: one radio toggle per language. (The sound switch is the
// audio toolkit's AudioMuteToggleButton, which goes through the AudioManager.)
#pragma once

#include <string>

#include "game_flow/menu_button.h"

namespace GameFramework {

// A radio toggle of one language: on while that language is selected; turning it on chooses it
// (stored, and every localised text follows at once).
class SelectLanguageRadioButton final : public ToggleButton {
  SNOWROLL_COMPONENT("SelectLanguageRadioButton")

 public:
  std::string languageCode;

  void OnAwake() override;
  void OnValueChange(bool value) override;
  SNOWROLL_FIELDS(ToggleButton, languageCode)
  void OnDestroy() override;

 private:
  engine::Subscription languageChange_;
};

}  // namespace GameFramework
