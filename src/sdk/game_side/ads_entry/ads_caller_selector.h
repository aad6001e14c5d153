// Selectors: components placed next to an AdsCaller that decide, when they are created, whether
// that caller becomes the AdsManager's. The last selector to say yes wins.
#pragma once

#include <vector>

#include "platform/core/application.h"
#include "platform/core/component.h"

namespace UniAds {

class AdsCallerSelector : public engine::Component {
  SNOWROLL_COMPONENT("AdsCallerSelector")

 public:
  virtual bool ShouldSelect() const { return false; }
  // Selects the AdsCaller on this object when ShouldSelect says so and a manager exists.
  void Awake() override;
};

class AdsCallerSelector_Always final : public AdsCallerSelector {
  SNOWROLL_COMPONENT("AdsCallerSelector_Always")

 public:
  bool ShouldSelect() const override { return true; }
};

class AdsCallerSelector_ByRuntimePlatform final : public AdsCallerSelector {
  SNOWROLL_COMPONENT("AdsCallerSelector_ByRuntimePlatform")

 public:
  std::vector<engine::ERuntimePlatform> runtimePlatforms;  // LinuxPlayer = 0, Android = 1
  bool invert = false;
  SNOWROLL_FIELDS(AdsCallerSelector, runtimePlatforms, invert)

  bool ShouldSelect() const override { return ShouldSelectOn(engine::Application::platform()); }
  // True when `running` is listed, inverted by `invert`.
  bool ShouldSelectOn(engine::ERuntimePlatform running) const;
};

}  // namespace UniAds
