// The skip-level button: a rewarded advertisement watched to the end completes the current
// level successfully (the level number advances), from play or from the game-over screen.
#pragma once

#include <string>

#include "game_flow/activator.h"
#include "game_flow/menu_button.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace GameFramework {

// On click, asks for the "skip_button" rewarded advertisement; a reward skips the level. An
// answer that comes back after a load (a restart while the advertisement ran) or once the level
// is already over is dropped: it belongs to a run that has ended.
class SkipButton final : public MenuButton {
  SNOWROLL_COMPONENT("SkipButton")

 public:
  static inline const std::string skipButton_rewardedAdId = "skip_button";

  void OnClick() override;
  void OnAwake() override;
  void OnAwakeEnd() override { load_.Reset(); }

 private:
  void OnRewardedEnd(int loadToken, bool success);

  int loadToken_ = 0;  // changes with every load
  engine::Subscription load_;
};

// Shows the skip button (group 1 of its activator) only while a rewarded advertisement is
// available, and tells the ads layer while the offer is on screen.
class SkipButtonActivator final : public engine::Component {
  SNOWROLL_COMPONENT("SkipButtonActivator")

 public:
  engine::Ref<UniActivation::Activator> activator;  // the one on this object when empty

  SNOWROLL_FIELDS(engine::Component, activator)
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnRewardedAvailable(bool available);
};

}  // namespace GameFramework
