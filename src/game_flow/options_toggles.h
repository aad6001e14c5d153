// The options panel's toggles: sound on or off (stored as the audio layer's "Mute" key) and one
// radio toggle per language.
#pragma once

#include <string>

#include "game_flow/menu_button.h"

namespace GameFramework {

// On while the game's sound is on. The player's choice is stored under "Mute" (1 muted, absent or
// 0 not), the key the audio layer reads at start.
class SoundToggleButton final : public ToggleButton {
  SNOWROLL_COMPONENT("SoundToggleButton")

 public:
  static inline const std::string kMuteKey = "Mute";
  static bool Muted();

  void OnAwake() override;
  void OnValueChange(bool value) override;
};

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
