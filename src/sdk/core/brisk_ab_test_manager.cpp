/*
 * Gives a new installation its test cohort and keeps it in the player preferences. Awake compares
 * the first recorded version with the running one to decide whether to draw, clear or keep, then
 * reads the stored value into the field. GetCohortIndex supplies the random number and
 * CohortForDraw maps it to a cohort.
 */
#include "sdk/core/brisk_ab_test_manager.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/random.h"
#include "sdk/core/brisk_application.h"
#include "sdk/core/brisk_clock.h"
#include "sdk/core/brisk_player_prefs.h"
#include "sdk/core/brisk_sdk.h"
#include "sdk/core/brisk_sdk_log.h"

namespace Brisk {

int BriskABTestManager::CohortForDraw(float v) {
  const BriskSDKSettings& s = BriskSDK::Settings();
  int population = s.overrideDefaultAbTestParameters ? s.abTestVariantPopulation : 5;
  float p = static_cast<float>(std::clamp(population, 0, BriskSDKSettings::ABTESTMAXPOPULATION)) / 100.0f;
  // An empty share selects nobody; without this a huge variant amount would be walked to the end.
  if (p <= 0) return -1;
  for (int i = 0; i <= s.abTestVariantAmount; ++i) {
    // With a share of 0.1 and a variant amount of 3, the upper bounds are 0.1 to 0.4: a draw of
    // 0.25 gives 2, and 0.4 itself falls outside. A negative amount skips the loop and gives -1.
    if (v < p * static_cast<float>(i + 1)) return i;
  }
  return -1;
}

int BriskABTestManager::GetCohortIndex() const {
  if (!BriskSDK::Settings().enableAbTest) return -1;
  engine::Random::State saved = engine::Random::state();
  auto ticks = static_cast<uint64_t>(BriskClock::LocalNowTicks());
  engine::Random::InitState(static_cast<int32_t>(static_cast<uint32_t>(ticks)));
  float v = engine::Random::value();
  engine::Random::SetState(saved);
  return CohortForDraw(v);
}

std::string BriskABTestManager::AbTestName() {
  const BriskSDKSettings& s = BriskSDK::Settings();
  if (!s.enableAbTest) return "None";
  return std::string(s.abTestType == EABTestType::Mediation ? "Mediation" : "Custom") + ": " +
         BriskApplication::version();
}

void BriskABTestManager::Awake() {
  if (!RegisterInstance(this)) return;
  std::string firstVersion = BriskPlayerPrefs::GetString(BriskPlayerPrefs::FIRST_INSTALL_APP_VERSION, "undefined");
  // As long as no first version is recorded, another Awake draws again and replaces the stored
  // cohort.
  if (firstVersion == "undefined") {
    // No session recorded yet: this launch still counts as the first one.
    BriskPlayerPrefs::SetInt(BriskPlayerPrefs::COHORT_INDEX, GetCohortIndex());
  } else if (firstVersion != BriskApplication::version()) {
    // This overwrites the stored cohort, so returning to the first version does not bring it back.
    BriskPlayerPrefs::SetInt(BriskPlayerPrefs::COHORT_INDEX, -1);
  }
  currentCohortIndex = BriskPlayerPrefs::GetInt(BriskPlayerPrefs::COHORT_INDEX, -1);
  BriskSDKLog::Log("BriskABTestManager : Awake : Cohort index = " + std::to_string(currentCohortIndex));
}

void BriskABTestManager::OnDestroy() { UnregisterInstance(this); }

}  // namespace Brisk
