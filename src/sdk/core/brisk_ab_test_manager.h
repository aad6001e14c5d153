// BriskABTestManager: A/B test cohorts.
//
// A new installation draws its cohort once, at its first launch, and keeps it while it runs the
// version it installed; players who arrive through an update, or whose first recorded version
// differs from the running one, are outside every test (cohort -1). Cohorts 0 (the control
// group) to abTestVariantAmount each receive P percent of new installations, where P is
// abTestVariantPopulation when overriding the defaults (at most 20) and 5 otherwise.
//
// The draw uses the engine's random generator under a seed of its own and restores the
// generator afterwards, so the game's random sequence is the same with or without a draw.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "sdk/core/brisk_single_instance.h"

namespace Brisk {

class BriskABTestManager final : public engine::Component, public BriskSingleInstance<BriskABTestManager> {
  SNOWROLL_COMPONENT("BriskABTestManager")

 public:
  int currentCohortIndex = -1;
  SNOWROLL_FIELDS(engine::Component, currentCohortIndex)

  int CohortIndex() const { return currentCohortIndex; }

  // Draws a cohort for a new installation: -1 when the test is off or the draw falls outside it.
  int GetCohortIndex() const;
  // The cohort a uniform draw v in [0, 1] selects under the current settings.
  static int CohortForDraw(float v);
  // "Mediation: <version>" / "Custom: <version>" while the test is on, else "None".
  static std::string AbTestName();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Brisk
