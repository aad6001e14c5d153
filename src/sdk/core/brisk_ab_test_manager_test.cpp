/*
 * Pins down how cohorts are selected, stored, dropped and named. Configure writes the shared
 * settings and Create adds a manager whose Awake reads them and the preferences, so both must be
 * prepared before Create. The mapping is checked with fixed draws, the real draw only by its
 * range, because its seed comes from the clock.
 */
#include "sdk/core/brisk_ab_test_manager.h"

#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "sdk/core/brisk_application.h"
#include "sdk/core/brisk_player_prefs.h"
#include "sdk/core/sdk_test_support.h"

namespace Brisk {
namespace {

using P = BriskPlayerPrefs;

class ABTestTest : public testing::SdkTest {
 protected:
  // The population counts only while overrideDefaults is true. Rows that pass false with a
  // population of 10 still get the default share of 5 percent.
  void Configure(bool enabled, int variants, bool overrideDefaults, int population) {
    auto& s = BriskSDK::Settings();
    s.enableAbTest = enabled;
    s.abTestVariantAmount = variants;
    s.overrideDefaultAbTestParameters = overrideDefaults;
    s.abTestVariantPopulation = population;
  }
  BriskABTestManager* Create() { return engine::GameObject::Create("BriskABTestManager")->AddComponent<BriskABTestManager>(); }
};

TEST_F(ABTestTest, DrawsSelectCohortsByPopulationShare) {
  struct Case {
    int variants;
    bool overrideDefaults;
    int population;
    float draw;
    int cohort;
  };
  // With the default 5 percent and one variant the bounds are 0.05 and 0.1. A population of 50 is
  // cut to 20, so cohort 4 covers 0.8 up to but not including 1.0. The rows with the largest int
  // check that the walk ends early: at once for an empty share, at index 4 for a share of 20.
  const Case cases[] = {
      {3, true, 10, 0.25f, 2},   {3, true, 10, 0.45f, -1}, {3, true, 10, 0.0f, 0},   {3, true, 10, 0.3999f, 3},
      {3, true, 10, 0.4f, -1},   {1, false, 10, 0.049f, 0}, {1, false, 10, 0.05f, 1}, {1, false, 10, 0.099f, 1},
      {1, false, 10, 0.1f, -1},  {1, false, 10, 1.0f, -1}, {0, true, 20, 0.19f, 0},   {0, true, 20, 0.2f, -1},
      {4, true, 50, 0.95f, 4},   {4, true, 50, 0.99f, 4},  {4, true, 50, 1.0f, -1},   {2, true, 0, 0.0f, -1},
      {std::numeric_limits<int>::max(), true, 0, 0.5f, -1}, {std::numeric_limits<int>::max(), true, 20, 0.99f, 4},
      {-1, true, 20, 0.0f, -1},
  };
  for (const Case& c : cases) {
    Configure(true, c.variants, c.overrideDefaults, c.population);
    EXPECT_EQ(BriskABTestManager::CohortForDraw(c.draw), c.cohort)
        << "N=" << c.variants << " override=" << c.overrideDefaults << " P=" << c.population << " v=" << c.draw;
  }
}

TEST_F(ABTestTest, ADrawLeavesTheGamesRandomSequenceUnchanged) {
  Configure(true, 1, true, 20);
  engine::Random::InitState(1234);
  std::vector<uint32_t> expected;
  for (int i = 0; i < 5; ++i) expected.push_back(engine::Random::NextUInt());

  // The same seed again: the first pass recorded the undisturbed sequence, and this one has a draw
  // in between. Create may draw in Awake as well, so that draw is covered too.
  engine::Random::InitState(1234);
  Create()->GetCohortIndex();
  std::vector<uint32_t> got;
  for (int i = 0; i < 5; ++i) got.push_back(engine::Random::NextUInt());
  EXPECT_EQ(got, expected);
}

TEST_F(ABTestTest, DisabledTestMeansNoCohortAndNoName) {
  Configure(false, 1, true, 20);
  EXPECT_EQ(Create()->GetCohortIndex(), -1);
  EXPECT_EQ(BriskABTestManager::AbTestName(), "None");
  EXPECT_EQ(BriskABTestManager::Instance()->CohortIndex(), -1);
}

TEST_F(ABTestTest, TestNameNamesTheTypeAndTheVersion) {
  Configure(true, 1, false, 5);
  BriskSDK::Settings().abTestType = EABTestType::Mediation;
  EXPECT_EQ(BriskABTestManager::AbTestName(), "Mediation: " + BriskApplication::version());
  BriskSDK::Settings().abTestType = EABTestType::Custom;
  EXPECT_EQ(BriskABTestManager::AbTestName(), "Custom: " + BriskApplication::version());
}

TEST_F(ABTestTest, AFirstLaunchDrawsAndStoresItsCohort) {
  // With every share at its maximum and N = 4, every draw lands in a cohort.
  Configure(true, 4, true, 20);
  BriskABTestManager* m = Create();
  // The default of -7 is no possible cohort, so a missing entry fails the range check instead of
  // passing for a stored -1.
  int stored = P::GetInt(P::COHORT_INDEX, -7);
  EXPECT_GE(stored, 0);
  EXPECT_LE(stored, 4);
  EXPECT_EQ(m->CohortIndex(), stored);
}

TEST_F(ABTestTest, TheStoredCohortIsKeptOnTheInstalledVersionAndDroppedOnAnother) {
  Configure(true, 4, true, 20);
  struct Case {
    std::string firstVersion;
    int expected;
  };
  // The matching version keeps the 3 set below. The other one must turn into -1 both in the
  // manager and in the preferences.
  for (const Case& c : {Case{BriskApplication::version(), 3}, Case{"0.0.1-older", -1}}) {
    P::SetString(P::FIRST_INSTALL_APP_VERSION, c.firstVersion);
    P::SetInt(P::COHORT_INDEX, 3);
    // Each case has its own world, gone at the end of the pass, so the second manager is not taken
    // for a duplicate of the first.
    engine::World w;
    BriskABTestManager* m = Create();
    EXPECT_EQ(m->CohortIndex(), c.expected) << c.firstVersion;
    EXPECT_EQ(P::GetInt(P::COHORT_INDEX, -7), c.expected) << c.firstVersion;
  }
}

TEST_F(ABTestTest, ASecondManagerDestroysItsOwnObject) {
  BriskABTestManager* first = Create();
  BriskABTestManager* second = Create();
  // A Ref can be asked whether the object still exists after the step, which a plain pointer could
  // not tell.
  engine::Ref<engine::GameObject> secondObject(second->gameObject());
  world.Step();
  EXPECT_EQ(BriskABTestManager::Instance(), first);
  EXPECT_FALSE(secondObject);
}

}  // namespace
}  // namespace Brisk
