/*
 * Sets up the installed rate prompt and feeds it with good moments from finished games. Awake
 * registers the one manager and hands the prompt its conditions, texts and store address. After
 * that, NotifyShowRateBoxOpportunity filters the game ends and passes the good ones on as counted
 * events. The prompt is looked up on each use, and both paths cope with none being installed.
 */
#include "sdk/core/brisk_rating_manager.h"

#include "platform/core/application.h"
#include "platform/services/outside_services.h"
#include "platform/services/rate_prompt.h"
#include "sdk/core/brisk_analytics_manager.h"
#include "sdk/core/brisk_sdk.h"
#include "sdk/core/brisk_sdk_log.h"

namespace Brisk {
namespace {

bool DebugValues() {
#ifdef NDEBUG
  return false;
#else
  return BriskSDK::Settings().debugRating;
#endif
}

engine::IRatePrompt* Package() { return engine::OutsideServices::Current().ratePrompt; }

}  // namespace

int BriskRatingManager::minimumGameCountBeforeRating() { return DebugValues() ? 1 : 5; }
double BriskRatingManager::delayAfterLaunchBeforeRatingInSeconds() { return DebugValues() ? 0 : 60; }
double BriskRatingManager::postponeCooldownBeforeRatingInSeconds() { return DebugValues() ? 0 : 86400; }

void BriskRatingManager::Awake() {
  if (!RegisterInstance(this, /*warnOnDuplicate=*/true)) return;
  engine::IRatePrompt* package = Package();
  if (!package) {
    BriskSDKLog::LogWarning("BriskRatingManager : Awake : No rate prompt is installed");
    return;
  }
  const BriskSDKConfig& config = BriskSDK::Settings().BaseConfig;
  // A configured bundle id wins over the running application's own; the store address is built
  // from whichever is chosen.
  const std::string bundleId = config.AppBundleID.empty() ? engine::Application::identifier() : config.AppBundleID;
  engine::RatePromptConditions conditions;
  conditions.minimumSessionCount = 0;
  conditions.minimumCustomEventCount = minimumGameCountBeforeRating();
  conditions.delayAfterInstallSeconds = delayAfterLaunchBeforeRatingInSeconds();
  conditions.delayAfterLaunchSeconds = delayAfterLaunchBeforeRatingInSeconds();
  conditions.postponeCooldownSeconds = postponeCooldownBeforeRatingInSeconds();
  conditions.requireInternetConnection = true;
  engine::RatePromptTexts texts;
  texts.title = "Like the game?";
  texts.rateButton = "Rate";
  texts.rejectButton = "";
  texts.postponeButton = "Later";
  texts.message = "Please take a moment to rate us.";
  engine::RatePromptSettings settings;
  settings.useNativeReviewDialog = true;
  package->Init(package->StoreUrl(config.AppStoreId, bundleId), conditions, texts, settings);
}

void BriskRatingManager::OnDestroy() { UnregisterInstance(this); }

void BriskRatingManager::NotifyShowRateBoxOpportunity(bool bestScoreBeaten, bool success, int level) {
  BriskAnalyticsManager::Track("rating_opportunity");
  // Endless play has no level to win, so only a beaten best score counts there. On a numbered
  // level the score is ignored: level 3 lost with a new best gives false.
  const bool mustShow = level == -1 ? bestScoreBeaten : success;
  BriskSDKLog::Verbose("BriskRatingManager : TryToShowRateBox : mustShowRateBox = " + std::string(mustShow ? "True" : "False"));
  if (!mustShow) return;
  engine::IRatePrompt* package = Package();
  // Counted before AreConditionsMet is asked, so the current try is included and the fifth good
  // game can itself open the prompt.
  if (package) package->IncrementCustomEventCount();
  BriskAnalyticsManager::Track("rating_tryShow");
  if (!package) return;
  if (package->AreConditionsMet()) BriskAnalyticsManager::Track("rating_show");
  package->Show();
}

}  // namespace Brisk
