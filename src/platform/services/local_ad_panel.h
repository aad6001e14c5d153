// LocalAdPanel: one advertisement of the local mediation stand-in on screen.
//
//   banner        a strip at the bottom centre, 320 x 50 dp on phones and 728 x 90 dp on tablets
//   interstitial  a full-screen page with a close button
//   rewarded      a full-screen page with a countdown (a fill bar from full to empty); closing it
//                 before the countdown ends asks "Close the video?" and, confirmed, gives no reward
//
// Full-screen pages slide up from one screen height below over 0.5 s while their opacity rises
// from 0.7 to 1; from the moment one opens until it closes, no tap reaches the game beneath (a
// still, clear shield under the sliding page takes them). Everything runs on the unscaled clock, so a paused game cannot freeze an ad and
// trap the player behind it. A scripted player (headless runs) presses the buttons a player
// would, after a short delay.
#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/services/mediation_sdk.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace engine {

enum class EScriptedAdAnswer { None, Watch, Refuse };

class LocalAdPanel final : public Component {
  SNOWROLL_COMPONENT("LocalAdPanel")

 public:
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr float kStartAlpha = 0.7f;

  // Builds a panel of `format` on a new overlay object. Buttons and timers report through the
  // callbacks below.
  static LocalAdPanel* Create(EMediationAdFormat format, float countdownSeconds);

  EMediationAdFormat format = EMediationAdFormat::Interstitial;
  float countdownSeconds = 0;
  EScriptedAdAnswer scriptedAnswer = EScriptedAdAnswer::None;
  float scriptedDelaySeconds = 0.5f;

  std::function<void()> onCountdownDone;
  // `watched`: the countdown had ended (always true for an interstitial).
  std::function<void(bool watched)> onClose;
  std::function<void()> onClick;

  // Shows the panel (a full-screen page slides in; its countdown starts) / hides it.
  void Open(const std::string& caption);
  void Hide();
  bool IsOpen() const;

  // What the player's taps do.
  void PressClose();
  void ConfirmQuit();
  void Resume();
  void PressContent();

  bool countdownDone() const { return remaining_ <= 0; }
  float remainingSeconds() const { return remaining_; }
  bool quitPromptOpen() const;

  void OnEnable() override;
  void Update() override;

 private:
  void Layout();
  void Finish(bool watched);

  Ref<RectTransform> sheet_;
  Ref<CanvasGroup> group_;
  Ref<ui::Image> fill_;
  Ref<ui::Text> caption_;
  Ref<ui::Text> countdownLabel_;
  Ref<GameObject> quitPrompt_;
  Ref<ui::Button> closeButton_, contentButton_, quitButton_, resumeButton_;
  float shownFor_ = 0;
  float remaining_ = 0;
  float scriptClock_ = 0;
  bool countdownReported_ = false;
  Vector2 laidOutFor_{-1, -1};
};

}  // namespace engine
