// Display settings: the rendering resolution lowered to a share of the screen's height once per
// process, the target frame rate, and the process-wide low-end flag.
#pragma once

#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace UniUtilities {

// The low-end flag: nothing in the game sets it, so the high-end values apply.
struct Quality {
  static inline engine::ClassWideValue<bool> lowEndOverride{false};
  static bool LowEnd() { return lowEndOverride; }
  static void SetLowEnd(bool value) { lowEndOverride = value; }
  static bool HighEnd() { return !lowEndOverride; }
  static void SetHighEnd(bool value) { lowEndOverride = !value; }
};

// Renders at `percent` of the screen's height (within [minScreenHeight, maxScreenHeight]) and the
// screen's proportions, once per process: the first one persists across scene loads and the copy
// every later scene brings gives way silently (two copies in one scene still warn).
class SetScreenResolution final : public engine::Component {
  SNOWROLL_COMPONENT("SetScreenResolution")

 public:
  float percent = 0.75f;
  int maxScreenHeight = 1920;
  int minScreenHeight = 480;
  float oldScreenHeight = 0;
  bool screenResolutionChanged = false;
  static inline engine::Ref<SetScreenResolution> instance;

  static SetScreenResolution* Instance() { return instance.get(); }
  // The rendering height over the screen's height before the change; 1 without a change.
  static float DownScalingPercent();
  float EffectiveScreenScaleDown() const;
  float Percent() const { return percent; }

  SNOWROLL_FIELDS(engine::Component, percent, maxScreenHeight, minScreenHeight)
  void Awake() override;
  void OnDestroy() override;

 private:
  int awakeFrame_ = -1;  // the frame the instance woke in: copies woken later came with a later scene
};

class SetApplicationTargetFramerate final : public engine::Component {
  SNOWROLL_COMPONENT("SetApplicationTargetFramerate")

 public:
  int highEndTargetFramerate = 60;
  int lowEndTargetFramerate = 60;
  SNOWROLL_FIELDS(engine::Component, highEndTargetFramerate, lowEndTargetFramerate)
  void Awake() override;
};

// Removes its object on a low-end device.
class DestroyOnLowEnd final : public engine::Component {
  SNOWROLL_COMPONENT("DestroyOnLowEnd")

 public:
  void Awake() override;
};

}  // namespace UniUtilities
