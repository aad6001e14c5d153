// The end-of-level money reward: MoneyRewardManager holds the amount offered on the
// level-completed screen, and the screen's pieces show it, multiply it through a rewarded
// advertisement ("multiply_money"), and pay it on claim or refusal.
//
// A completion pays at most once. The manager opens one reward per level completion and closes
// it when it pays (or at the next load): a second tap, two fingers in one frame, or a tap on a
// button that is still fading out after a restart all find the reward closed and do nothing,
// not even a second restart. The multiply applies at most once per reward, taps on the offer
// are ignored while its advertisement is pending, and an advertisement's answer that comes back
// after its offer left the screen (or its scene was reloaded) is dropped.
#pragma once

#include <string>

#include "game_flow/activator.h"
#include "game_flow/game_behaviour.h"
#include "game_flow/menu_button.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace UniMoney {

class MoneyRewardManager final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("MoneyRewardManager")

 public:
  std::string money = "Gem";
  int firstReward = 10;
  int rewardAvailableMultiply = 3;
  float canRefuseRewardDelay = 2;  // real seconds
  int currentReward = 0;

  static MoneyRewardManager* Instance() { return instance_.get(); }
  int CurrentReward() const { return currentReward; }
  const std::string& CurrentMoney() const { return money; }
  int CurrentAvailableMultiply() const { return rewardAvailableMultiply; }
  // True from a level completion until its reward is paid. A reward still open when the game
  // loads again (a restart through another screen, such as the skin reward's) is paid then, as
  // it stands: leaving the screen never forfeits what the level earned.
  bool RewardOpen() const { return rewardOpen_; }
  bool RewardMultiplied() const { return rewardMultiplied_; }

  // currentReward x rewardAvailableMultiply (saturated), once per open reward; false otherwise.
  bool MultiplyCurrentReward();
  // Pays currentReward into `money` and closes the reward; false (paying nothing) when no
  // reward is open or there is no MoneyManager.
  bool GiveReward();

  SNOWROLL_FIELDS(GameFramework::GameBehaviour, money, firstReward, rewardAvailableMultiply, canRefuseRewardDelay)
  void OnAwake() override;
  void OnAwakeEnd() override;
  void OnLoadGame() override;
  void OnLoadGameEnd(bool reloadSceneAfter) override;
  void OnLevelCompleted(bool success) override;

 private:
  static inline engine::Ref<MoneyRewardManager> instance_;
  bool rewardOpen_ = false;
  bool rewardMultiplied_ = false;
};

// Shows CurrentReward when enabled; with a price-tag layout set, rebuilds that layout so the tag
// fits the new number.
class MoneyRewardValueText final : public engine::Component {
  SNOWROLL_COMPONENT("MoneyRewardValueText")

 public:
  engine::Ref<engine::ui::Text> textComponent;  // the one on this object when empty
  engine::Ref<engine::RectTransform> priceTagLayoutTransform;
  bool rebuildInProgress = false;

  SNOWROLL_FIELDS(engine::Component, textComponent, priceTagLayoutTransform)
  void Awake() override;
  void OnEnable() override;
};

// Index 0 (the offer) when shown, index 1 (the claim button) once the reward was obtained.
class ClaimMoneyRewardActivator final : public engine::Component {
  SNOWROLL_COMPONENT("ClaimMoneyRewardActivator")

 public:
  engine::Ref<UniActivation::Activator> activator;  // the one on this object when empty

  void NotifyRewardObtained();
  SNOWROLL_FIELDS(engine::Component, activator)
  void Awake() override;
  void OnEnable() override;
};

// "GET X3": watches the "multiply_money" advertisement; earned, the reward is multiplied and the
// claim button replaces the offer. The offer is greyed out and lets taps through while no
// advertisement can be shown.
class MultiplyMoneyRewardButton final : public GameFramework::MenuButton {
  SNOWROLL_COMPONENT("MultiplyMoneyRewardButton")

 public:
  static inline const std::string multiplyMoney_rewardedAdId = "multiply_money";
  engine::Ref<engine::ui::Text> textComponent;  // the label; the first one below when empty
  engine::Ref<ClaimMoneyRewardActivator> claimMoneyRewardActivator;

  bool AdPending() const { return adPending_; }
  void OnClick() override;
  // The advertisement's answer for the offer that asked (`offer`); later offers ignore it.
  void OnRewardedEnd(int offer, bool success);

  SNOWROLL_FIELDS(GameFramework::MenuButton, textComponent, claimMoneyRewardActivator)
  void OnAwake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ApplyAvailability(bool available);

  int offer_ = 0;  // changes every time the offer shows or hides
  bool adPending_ = false;
};

// Pays the current reward (multiplied or not) and restarts the game.
class ClaimMoneyRewardButton final : public GameFramework::MenuButton {
  SNOWROLL_COMPONENT("ClaimMoneyRewardButton")

 public:
  void OnClick() override;
};

// "No thanks": pays the base reward and restarts the game.
class RefuseMoneyRewardButton final : public GameFramework::MenuButton {
  SNOWROLL_COMPONENT("RefuseMoneyRewardButton")

 public:
  void OnClick() override;
};

// Index 1 while a reward is open (from the level completion until it is paid), else 0. The
// level-completed screen uses it to catch taps beside the reward's buttons, which would
// otherwise reach the full-screen tap surface under the interface and restart without paying,
// and to hide the "tap to continue" hint meanwhile. Without a live reward manager it stays at 0.
class MoneyRewardOpenActivator final : public engine::Component {
  SNOWROLL_COMPONENT("MoneyRewardOpenActivator")

 public:
  engine::Ref<UniActivation::Activator> activator;  // the one on this object when empty

  SNOWROLL_FIELDS(engine::Component, activator)
  void Awake() override;
  void OnEnable() override;
  void Update() override;
};

// Hides the refuse button (index 0) each time the screen shows, and shows it (index 1) after
// canRefuseRewardDelay seconds of real time, paused game or not.
class RefuseMoneyRewardButtonActivator final : public engine::Component {
  SNOWROLL_COMPONENT("RefuseMoneyRewardButtonActivator")

 public:
  engine::Ref<UniActivation::Activator> activator;  // the one on this object when empty

  SNOWROLL_FIELDS(engine::Component, activator)
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine ShowAfterDelay(float seconds);
};

}  // namespace UniMoney
