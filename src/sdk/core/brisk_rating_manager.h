// BriskRatingManager: asks for a store rating after good moments.
//
// Every reported game end is an opportunity; a won level (or, in endless play, a beaten best
// score) makes the manager try. Whether the dialog actually appears is the rate-prompt package's
// call: it counts the tries and shows nothing before the fifth, before 60 s have passed since the
// install and since the launch, while offline, or for a day after "Later". A debug build with the
// setting `debugRating` uses 1, 0, 0 and 0 instead.
#pragma once

#include "platform/core/component.h"
#include "sdk/core/brisk_single_instance.h"

namespace Brisk {

class BriskRatingManager final : public engine::Component, public BriskSingleInstance<BriskRatingManager> {
  SNOWROLL_COMPONENT("BriskRatingManager")

 public:
  static int minimumGameCountBeforeRating();
  static double delayAfterLaunchBeforeRatingInSeconds();
  static double postponeCooldownBeforeRatingInSeconds();

  // From the facade at every reported game end; `level` is -1 in endless play.
  void NotifyShowRateBoxOpportunity(bool bestScoreBeaten, bool success, int level);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Brisk
