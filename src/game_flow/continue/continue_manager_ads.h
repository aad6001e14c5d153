// The advertising variant of the continue offer: a continue costs a rewarded advertisement.
#pragma once

#include <string>

#include "game_flow/continue/continue_manager.h"

namespace GameFramework {

// Offers a continue only while a rewarded advertisement can be shown (a scene without an
// AdsManager has none), and continues once the player has watched it to the end.
//
// After the tap the countdown stops only when the advertisement is on its way to the screen:
// when none can show, the countdown goes on and the game over is still confirmed at its end. An
// advertisement that is shown but not completed confirms the game over. An answer that comes
// back after the offer ended (a skip, a load) or after this manager is gone is dropped.
class ContinueManager_Ads final : public ContinueManager {
  SNOWROLL_COMPONENT("ContinueManager_Ads")

 public:
  static inline const std::string continue_rewardedAdId = "continue";

  void NotifyContinueOpportunityStart(ContinueCanBeCalled onContinueCanBeCalled) override;
  void NotifyContinueOpportunityEnd() override;
  void OnAskForContinue() override;

 private:
  void OnRewardedEnd(int offerToken, bool success);

  // The ads entry hears of the placement leaving the screen only if it heard of it arriving (an
  // offer refused for want of an advertisement never showed the placement).
  bool rewardedOpportunityShown_ = false;
};

}  // namespace GameFramework
