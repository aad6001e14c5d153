// LocalRatePrompt: the desktop game's and the tests' stand-in for the store's rate prompt.
//
// Like the store's package it keeps its own counters in the key-value store under keys of its
// own ("LocalRatePrompt_..."): the install time (wall clock, first Init), sessions, its custom
// event, the last "Later" and whether the player rated or refused. The launch is the engine's real
// time at Init. Its dialog is a real panel (title, message, up to three buttons) over a backdrop
// that keeps the game from being touched while it is open; every button closes it, so it never
// traps the player. "Rate" opens the store page through the link opener. A headless run's
// scripted player answers it after a short delay.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/object.h"
#include "platform/services/rate_prompt.h"
#include "platform/services/service_outbox.h"

namespace engine {

class GameObject;

enum class ERatePromptAnswer { None, Rate, Later, Reject };

struct LocalRatePromptOptions {
  // What the scripted player taps (None: a player answers).
  ERatePromptAnswer scriptedAnswer = ERatePromptAnswer::None;
  float scriptedDelaySeconds = 1.0f;  // unscaled
  // Seconds since 1970 on the wall clock; replaceable so tests can step days.
  std::function<int64_t()> wallClock;
};

class LocalRatePrompt final : public IRatePrompt {
 public:
  static constexpr const char* kInstallTimeKey = "LocalRatePrompt_InstallTime";
  static constexpr const char* kSessionCountKey = "LocalRatePrompt_SessionCount";
  static constexpr const char* kCustomEventCountKey = "LocalRatePrompt_CustomEventCount";
  static constexpr const char* kPostponedAtKey = "LocalRatePrompt_PostponedAt";
  static constexpr const char* kDoneKey = "LocalRatePrompt_Done";  // rated or refused: never again

  LocalRatePrompt(ServiceOutbox& outbox, const LocalRatePromptOptions& options);
  ~LocalRatePrompt() override;
  LocalRatePrompt(const LocalRatePrompt&) = delete;
  LocalRatePrompt& operator=(const LocalRatePrompt&) = delete;

  std::string StoreUrl(const std::string& appStoreId, const std::string& bundleId) const override;
  void Init(const std::string& storeUrl, const RatePromptConditions& conditions, const RatePromptTexts& texts,
            const RatePromptSettings& settings) override;
  void IncrementCustomEventCount() override;
  bool AreConditionsMet() const override;
  void Show() override;

  // The dialog's answers (its buttons call these).
  void Answer(ERatePromptAnswer answer);
  bool IsDialogOpen() const;
  GameObject* dialog() const { return dialog_.get(); }
  int customEventCount() const;

 private:
  int64_t WallNow() const;
  void BuildDialog();

  ServiceOutbox& outbox_;
  const LocalRatePromptOptions& options_;
  bool initialized_ = false;
  std::string storeUrl_;
  RatePromptConditions conditions_;
  RatePromptTexts texts_;
  double launchRealtime_ = 0;
  Ref<GameObject> dialog_;
};

}  // namespace engine
