/*
 * Turns the two command-line answers into options, keeps one copy for the whole process and writes
 * matching values into the services' options. Parse stores nothing; ApplySdkStartupOptions saves
 * the copy that CurrentSdkStartupOptions returns and fills in the struct it is given, so the
 * services must be built from that struct afterwards.
 */
#include "sdk/core/sdk_startup_options.h"

#include "platform/core/class_wide.h"
#include "sdk/core/brisk_sdk.h"

namespace Brisk {
namespace {
engine::ClassWideValue<SdkStartupOptions>& Current() {
  // Built on first use, so reading the options before any were applied gives the defaults, Watch
  // and Ask.
  static engine::ClassWideValue<SdkStartupOptions> options{SdkStartupOptions{}};
  return options;
}
}  // namespace

std::optional<EConsentAnswer> ParseConsentAnswer(std::string_view text) {
  if (text == "ask") return EConsentAnswer::Ask;
  if (text == "accept") return EConsentAnswer::Accept;
  if (text == "refuse") return EConsentAnswer::Refuse;
  return std::nullopt;
}

std::optional<SdkStartupOptions> SdkStartupOptions::Parse(std::string_view ads, std::string_view consent,
                                                          std::string& error) {
  SdkStartupOptions options;
  // Ads are checked first: when both texts are wrong, the error names only the ads one.
  if (auto a = engine::ParseAdsAnswer(ads)) {
    options.ads = *a;
  } else {
    error = "--ads must be watch, refuse, fail or none, not '" + std::string(ads) + "'";
    return std::nullopt;
  }
  if (auto c = ParseConsentAnswer(consent)) {
    options.consent = *c;
  } else {
    error = "--consent must be accept, refuse or ask, not '" + std::string(consent) + "'";
    return std::nullopt;
  }
  return options;
}

void ApplySdkStartupOptions(const SdkStartupOptions& options, engine::LocalServicesOptions& services, bool interactive) {
  Current() = options;
  services.mediation.answer = options.ads;
  services.mediation.scriptedPlayer = !interactive;
  // A headless run is deterministic: each frame ends once the SDK's callbacks have crossed over.
  services.mediation.settleEachFrame = !interactive;
  // An interactive run keeps the jitter already in the struct; a headless one overwrites it with
  // zero.
  services.mediation.deliveryJitterSeconds = interactive ? services.mediation.deliveryJitterSeconds : 0.0f;
  // Copied at this moment, so a later change to the setting does not reach this struct.
  services.mediation.skipAds = BriskSDK::Settings().skipAdsInEditor;
  // Headless, the analytics service is ready at once, so a short run still sends what it may.
  if (!interactive) services.analyticsReadyDelaySeconds = 0;
  services.ratePrompt.scriptedAnswer = interactive ? engine::ERatePromptAnswer::None : engine::ERatePromptAnswer::Later;
  services.openLinksInSystem = interactive;
}

const SdkStartupOptions& CurrentSdkStartupOptions() { return Current().get(); }

}  // namespace Brisk
