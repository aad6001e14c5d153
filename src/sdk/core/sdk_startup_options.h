// What the program's command line tells the SDK before the first scene loads: how the consent
// pop-up is answered (--consent accept|refuse|ask) and how the local advertisement stand-in
// answers (--ads watch|refuse|fail|none).
//
//   auto options = Brisk::SdkStartupOptions::Parse(adsText, consentText, error);   // exit 2 if none
//   Brisk::ApplySdkStartupOptions(*options, serviceOptions, interactive);           // before LocalServices
//
// "ask" (the default) lets the welcome pop-up wait for a player; "accept" and "refuse" press its
// buttons after a short delay on the unscaled clock. The ads answer sets up the stand-ins: in an
// interactive window the player watches or closes the ads, headless the scripted player does
// ("watch" or "refuse"), "fail" makes every load fail and "none" leaves the ads SDK out. The
// setting `skipAdsInEditor` makes shown ads close at once, as watched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services/local_services.h"

namespace Brisk {

enum class EConsentAnswer { Ask, Accept, Refuse };
// "ask", "accept", "refuse"; nothing for any other text.
std::optional<EConsentAnswer> ParseConsentAnswer(std::string_view text);

struct SdkStartupOptions {
  engine::EAdsAnswer ads = engine::EAdsAnswer::Watch;
  EConsentAnswer consent = EConsentAnswer::Ask;

  // Nothing, with `error` set to a one-line message, when a value is not one of the above.
  static std::optional<SdkStartupOptions> Parse(std::string_view ads, std::string_view consent, std::string& error);
};

// Keeps the options for the SDK and sets the local stand-ins up for them. `interactive`: a
// player sits at a real window (links open in the system, ads and the rate dialog wait for taps);
// otherwise the run is headless (scripted answers, every frame settles the SDK's callbacks).
void ApplySdkStartupOptions(const SdkStartupOptions& options, engine::LocalServicesOptions& services, bool interactive);
const SdkStartupOptions& CurrentSdkStartupOptions();

}  // namespace Brisk
