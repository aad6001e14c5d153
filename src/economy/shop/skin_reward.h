// The reward track: every `levelToCompleteBeforeUnlockingSkin` won levels, a locked skin of the
// shop (one that "CanBeRewarded") is offered against a rewarded advertisement ("get_skin"), or
// can be refused. Stored: "SkinRewardManager_CurrentSkinUnlockProgress" (won levels counted) and
// "SkinRewardManager_CurrentSkinToRewardIndex" (where the search for the next skin starts).
//
// The offer is answered once per scene: a second claim or refusal (a double tap) is ignored, so
// it can never skip a skin. A rewarded answer that arrives after its screen is gone gives nothing.
#pragma once

#include <vector>

#include "economy/shop/shop_screens.h"
#include "economy/skins/skins.h"
#include "game_flow/activator.h"
#include "game_flow/game_behaviour.h"
#include "game_flow/menu_button.h"
#include "platform/core/class_wide.h"
#include "platform/ui/graphic.h"
#include "scene_utilities/fill_bar.h"

namespace UniSkin {

class SkinRewardManager final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("SkinRewardManager")

 public:
  int levelToCompleteBeforeUnlockingSkin = 3;
  float canRefuseRewardDelay = 2;
  float animateSkinUnlockProgressDuration = 0.5f;
  float unlockDelay = 1;
  engine::Ref<SkinSelectorsSpawner> skinSelectorsSpawner;

  // Run-time state, fresh at every scene load.
  int currentSkinUnlockProgress = 0;
  float currentSkinUnlockProgressPercent = 0;
  float lastSkinUnlockProgressPercent = 0;
  bool skinUnlockHasProgressed = false;
  bool skinUnlockHasBeenUnlocked = false;
  engine::Ref<SkinSelector> selectedSkinToRewardSkinSelector;
  bool skinToRewardHasBeenSelected = false;

  static inline engine::ClassWideEvent<> onSkinUnlockProgress;
  static inline engine::ClassWideEvent<> onSkinUnlocked;
  static inline engine::ClassWideEvent<> onSelectSkinToReward;

  static inline const std::string progress_saveKey = "SkinRewardManager_CurrentSkinUnlockProgress";
  static inline const std::string rewardIndex_saveKey = "SkinRewardManager_CurrentSkinToRewardIndex";

  static inline engine::Ref<SkinRewardManager> instance;
  static SkinRewardManager* Instance() { return instance.get(); }

  bool SkinToRewardHasBeenSelected() const { return skinToRewardHasBeenSelected; }
  bool SkinToRewardAvailable() const { return static_cast<bool>(selectedSkinToRewardSkinSelector); }
  SkinSelector* SelectedSkinToRewardSkinSelector() const { return selectedSkinToRewardSkinSelector.get(); }
  float SkinUnlockProgressPercent() const { return currentSkinUnlockProgressPercent; }
  float LastSkinUnlockProgressPercent() const { return lastSkinUnlockProgressPercent; }
  bool SkinUnlockHasProgressed() const { return skinUnlockHasProgressed; }
  bool SkinHasBeenUnlocked() const { return skinUnlockHasBeenUnlocked; }
  bool SkinUnlocked() const { return currentSkinUnlockProgress >= levelToCompleteBeforeUnlockingSkin; }
  int CurrentSkinUnlockProgress() const { return currentSkinUnlockProgress; }
  static int CurrentSkinToRewardIndex();
  // Whether the offer of this scene has been claimed or refused.
  bool RewardAnswered() const { return rewardAnswered_; }

  // Unlocks the offered skin and moves the search past it, then selects it.
  void GiveReward();
  // Moves the search past the offered skin.
  void LoseReward();
  void SelectSkinToReward();
  void IncrementSkinUnlockProgress();
  // progress / level count, within [0, 1].
  float ProgressPercent(int progress) const;

  SNOWROLL_FIELDS(GameFramework::GameBehaviour, levelToCompleteBeforeUnlockingSkin, canRefuseRewardDelay,
                  animateSkinUnlockProgressDuration, unlockDelay, skinSelectorsSpawner)
  void OnAwake() override;
  void OnAwakeEnd() override;
  void OnLevelCompleted(bool success) override;

 private:
  bool rewardAnswered_ = false;
};

// The track's bar: fill images (and, when set, a segmented fill bar with one container per level)
// and a "67%" text; animates from the last to the current progress.
class SkinRewardUnlockProgressBar final : public engine::Component {
  SNOWROLL_COMPONENT("SkinRewardUnlockProgressBar")

 public:
  std::vector<engine::Ref<engine::ui::Image>> fillImages;
  engine::Ref<engine::ui::Text> progressText;
  engine::Ref<UniUtilities::FillBarController> fillBarController;

  void SetProgress(float p);
  // "33%" for one third.
  static std::string ProgressText(float p);
  bool Animating() const { return animating_; }

  SNOWROLL_FIELDS(engine::Component, fillImages, progressText, fillBarController)
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void Animate(float from, float to);
  float shown_ = 0;
  float from_ = 0;
  float to_ = 0;
  float elapsed_ = 0;
  bool animating_ = false;
};

// Index 0, then index 1 (the skin-unlocked screen) `unlockDelay` seconds after the track fills.
class SkinRewardUnlockedScreenActivator final : public engine::Component {
  SNOWROLL_COMPONENT("SkinRewardUnlockedScreenActivator")
 public:
  engine::Ref<UniActivation::Activator> activator;
  SNOWROLL_FIELDS(engine::Component, activator)
  void OnEnable() override;
  void Start() override;

 private:
  void RunSequence();
  bool sequenceStarted_ = false;
};

// The preview on the screen wears the skin to be won.
class SetSkinToReward final : public engine::Component {
  SNOWROLL_COMPONENT("SetSkinToReward")
 public:
  engine::Ref<SkinUserBase> skinUser;
  SNOWROLL_FIELDS(engine::Component, skinUser)
  void OnEnable() override;

 private:
  void Apply();
};

class ClaimSkinRewardActivator final : public engine::Component {
  SNOWROLL_COMPONENT("ClaimSkinRewardActivator")
 public:
  engine::Ref<UniActivation::Activator> activator;
  void NotifyRewardObtained();
  SNOWROLL_FIELDS(engine::Component, activator)
  void Awake() override;
};

// Watch an advertisement for the skin.
class GetSkinRewardButton final : public UniButton::MenuButton {
  SNOWROLL_COMPONENT("GetSkinRewardButton")
 public:
  static inline const std::string rewardedId = "get_skin";
  engine::Ref<ClaimSkinRewardActivator> claimSkinRewardActivator;
  void OnClick() override;
  SNOWROLL_FIELDS(UniButton::MenuButton, claimSkinRewardActivator)
  void OnEnable() override;
  void OnDisable() override;

 private:
  int offer_ = 0;  // bumped whenever the offer opens or closes, so a late answer can tell
};

class ClaimSkinRewardButton final : public UniButton::MenuButton {
  SNOWROLL_COMPONENT("ClaimSkinRewardButton")
 public:
  void OnClick() override;
};

class RefuseSkinRewardButton final : public UniButton::MenuButton {
  SNOWROLL_COMPONENT("RefuseSkinRewardButton")
 public:
  void OnClick() override;
};

// Index 1 (the refuse button) once `canRefuseRewardDelay` seconds of real time have passed.
class RefuseSkinRewardButtonActivator final : public engine::Component {
  SNOWROLL_COMPONENT("RefuseSkinRewardButtonActivator")
 public:
  engine::Ref<UniActivation::Activator> activator;
  SNOWROLL_FIELDS(engine::Component, activator)
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  float remaining_ = 0;
  bool waiting_ = false;
};

// Index 0 while a reward skin is available, 1 when there is none left.
class DeactivateIfNoMoreSkinToRewardActivator final : public engine::Component {
  SNOWROLL_COMPONENT("DeactivateIfNoMoreSkinToRewardActivator")
 public:
  engine::Ref<UniActivation::Activator> activator;
  SNOWROLL_FIELDS(engine::Component, activator)
  void Awake() override;
  void OnEnable() override;

 private:
  void Apply();
};

// Index 1 once the skin has been unlocked in this scene.
class DeactivateIfSkinUnlockedActivator final : public engine::Component {
  SNOWROLL_COMPONENT("DeactivateIfSkinUnlockedActivator")
 public:
  engine::Ref<UniActivation::Activator> activator;
  SNOWROLL_FIELDS(engine::Component, activator)
  void Awake() override;
  void OnEnable() override;
};

}  // namespace UniSkin
