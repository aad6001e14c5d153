// Shared by the screens' tests: every component registered as the program does, finding scene
// objects by path, reading their texts, taps on interface elements, and the device's language.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/debug_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/class_wide.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/host/host.h"
#include "platform/input/input_events.h"
#include "platform/input/input_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scene_utilities/scene_utilities_components.h"
#include "sdk/core/brisk_player_prefs.h"
#include "toolkit/haptics/haptics_components.h"
#include "toolkit/localisation/localisation_components.h"
#include "toolkit/localisation/localisation_test_support.h"
#include "umbrella/all_components.h"

namespace GameFramework::testing {

// A fresh process: class-wide state reset, every component type registered.
inline void ResetAndRegisterEverything() {
  engine::ClassWide::ResetAll();
  snowroll::RegisterAllComponents();
  engine::RegisterAnimComponents();
  UniLocalisation::RegisterLocalisationComponents();
  UniUtilities::RegisterSceneUtilitiesComponents();
  UniHaptics::RegisterHapticsComponents();
}

// The player answered the first launch's consent pop-up long ago, so it does not cover the screens.
// Call it once the host (and its store) exists, before the scene loads.
inline void AsAPlayerWhoHasConsented() {
  using Prefs = Brisk::BriskPlayerPrefs;
  for (const char* key : {Prefs::HAS_BEEN_WELCOMED, Prefs::ANALYTICS_ENABLED, Prefs::ADS_ENABLED, Prefs::AGE_ENABLED}) {
    Prefs::SetBool(key, true);
  }
}

// "Root/Child/Grandchild" among the current world's objects; null when missing.
inline engine::GameObject* Find(const std::string& path) {
  const size_t slash = path.find('/');
  engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
  if (!root || slash == std::string::npos) return root;
  engine::Transform* t = root->transform()->Find(path.substr(slash + 1));
  return t ? t->gameObject() : nullptr;
}

inline std::string TextOf(const std::string& path) {
  engine::GameObject* go = Find(path);
  auto* text = go ? go->GetComponent<engine::ui::Text>() : nullptr;
  return text ? text->text() : "(no text at " + path + ")";
}

// The screens that are on, in the screens' order.
inline std::vector<std::string> ShownScreens() {
  std::vector<std::string> shown;
  for (const char* name : {"Title Screen", "Play Screen", "Interlude Screen", "Game Over Screen", "Level Completed Screen"}) {
    engine::GameObject* go = Find(std::string("Interface/Screens/") + name);
    if (go && go->activeInHierarchy()) shown.push_back(name);
  }
  return shown;
}

// A finger press and release on the middle of an interface element.
inline void Tap(engine::Host& host, const std::string& path) {
  engine::GameObject* go = Find(path);
  if (!go) go = Find("Interface/" + path);
  ASSERT_NE(go, nullptr) << path;
  const engine::Vector2 at = go->GetComponent<engine::RectTransform>()->WorldRect().center();
  host.input().Inject({engine::InputEvent::EType::Press, engine::InputEvent::EDevice::Mouse, 0, 0, at});
  host.Step();
  host.input().Inject({engine::InputEvent::EType::Release, engine::InputEvent::EDevice::Mouse, 0, 0, at});
  host.Step();
}

using UniLocalisation::testing::DeviceLanguage;

}  // namespace GameFramework::testing
