// The store's rate prompt: a package that keeps its own counters (sessions, its custom event,
// install and launch times, postponements) and shows the "rate this game" dialog only when the
// conditions it was given are met. Main thread only. The local stand-in is local_rate_prompt.h.
#pragma once

#include <string>

namespace engine {

struct RatePromptConditions {
  int minimumSessionCount = 0;
  int minimumCustomEventCount = 0;
  double delayAfterInstallSeconds = 0;
  double delayAfterLaunchSeconds = 0;
  // After "Later", the dialog stays away this long.
  double postponeCooldownSeconds = 0;
  bool requireInternetConnection = true;
};

// An empty button title leaves that button out.
struct RatePromptTexts {
  std::string title;
  std::string rateButton;
  std::string rejectButton;
  std::string postponeButton;
  std::string message;
};

struct RatePromptSettings {
  // On platforms whose store offers its own in-app review dialog, use it instead.
  bool useNativeReviewDialog = true;
};

class IRatePrompt {
 public:
  virtual ~IRatePrompt() = default;

  // The store page of a game: the store's id of the game and its bundle identifier.
  virtual std::string StoreUrl(const std::string& appStoreId, const std::string& bundleId) const = 0;
  // Counts a session and remembers the launch; call once per run.
  virtual void Init(const std::string& storeUrl, const RatePromptConditions& conditions, const RatePromptTexts& texts,
                    const RatePromptSettings& settings) = 0;
  virtual void IncrementCustomEventCount() = 0;
  virtual bool AreConditionsMet() const = 0;
  // Shows the dialog when the conditions are met; otherwise does nothing.
  virtual void Show() = 0;
};

}  // namespace engine
