#include "scene_utilities/display_settings.h"

#include <algorithm>

#include "game_flow/singleton.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"

namespace UniUtilities {

void SetScreenResolution::Awake() {
  // The instance persists for the whole process, so each later scene load (a restart reloads the
  // scene) brings a copy that finds it: that copy is expected and gives way without a word. Two
  // copies woken in the same frame are two in one scene, a mistake worth the warning.
  const SetScreenResolution* live = instance.get();
  const bool fromALaterScene = live && live != this && live->awakeFrame_ != engine::Time::frameCount();
  if (!UniSingleton::Claim(instance, this, fromALaterScene ? UniSingleton::EDuplicate::Silent : UniSingleton::EDuplicate::Warn)) {
    return;
  }
  awakeFrame_ = engine::Time::frameCount();
  if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  if (width <= 0 || height <= 0) return;
  oldScreenHeight = static_cast<float>(height);
  screenResolutionChanged = true;
  // Bounds that contradict each other (a scene's mistake) resolve to the lower bound.
  const int h = std::max(minScreenHeight, std::min(maxScreenHeight, static_cast<int>(percent * static_cast<float>(height))));
  const int w = static_cast<int>(static_cast<float>(width) / static_cast<float>(height) * static_cast<float>(h));
  engine::Screen::SetResolution(w, h, engine::Screen::fullScreen());
}

void SetScreenResolution::OnDestroy() { UniSingleton::Release(instance, this); }

float SetScreenResolution::EffectiveScreenScaleDown() const {
  if (!screenResolutionChanged || oldScreenHeight <= 0) return 1;
  return static_cast<float>(engine::Screen::height()) / oldScreenHeight;
}

float SetScreenResolution::DownScalingPercent() {
  const SetScreenResolution* live = Instance();
  return live ? live->EffectiveScreenScaleDown() : 1.0f;
}

void SetApplicationTargetFramerate::Awake() {
  engine::Application::SetTargetFrameRate(Quality::LowEnd() ? lowEndTargetFramerate : highEndTargetFramerate);
}

void DestroyOnLowEnd::Awake() {
  if (Quality::LowEnd()) engine::Object::Destroy(gameObject());
}

}  // namespace UniUtilities
