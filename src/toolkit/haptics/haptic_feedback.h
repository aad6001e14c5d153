// Haptic feedback: short vibrations for the game's events, through one entry point.
//
// HapticFeedbackManager::TriggerHapticFeedback applies three switches (the designer's
// `hapticFeedbackEnabled`, the player's stored choice "HapticFeedbackUserEnable", and device
// support) and plays one of the platform haptics service's seven patterns: a controller's rumble
// on a desktop, a recorded no-op without one. Each feedback played also joins the game's event
// log as "hapticFeedback" with its "type", so a scenario can check the feel without a motor.
//
// The small components that trigger feedback from buttons, toggles, animations, collisions,
// timers and game-state changes, and the player's toggle, are in haptic_triggers.h.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace UniHaptics {

enum class EHapticFeedbackType { SelectionChange = 0, Light = 1, Medium = 2, Heavy = 3, Success = 4, Warning = 5, Failure = 6, None = 7 };
SNOWROLL_ENUM(EHapticFeedbackType, SelectionChange, Light, Medium, Heavy, Success, Warning, Failure, None)

// A preview-only override of device support; it changes nothing on a device or here.
enum class ForceHapticFeedbackSupportMode { DontForce = 0, ForceSupported = 1, ForceNotSupported = 2 };
SNOWROLL_ENUM(ForceHapticFeedbackSupportMode, DontForce, ForceSupported, ForceNotSupported)

class HapticFeedbackManager final : public engine::Component {
  SNOWROLL_COMPONENT("HapticFeedbackManager")

 public:
  bool hapticFeedbackEnabled = true;  // the designer's master switch
  bool debug_logEnabled = true;       // log every feedback triggered
  // Device support on this platform: feedback is played only when it is set.
  bool simulateHapticWithVibrationOnAndroid = false;
  ForceHapticFeedbackSupportMode editor_forceHapticSupportMode = ForceHapticFeedbackSupportMode::ForceSupported;
  static inline engine::Ref<HapticFeedbackManager> instance;
  static inline const std::string hapticFeedbackUserEnable_savekey = "HapticFeedbackUserEnable";

  static HapticFeedbackManager* Instance() { return instance.get(); }
  static void TriggerHapticFeedback(EHapticFeedbackType type);

  // The player's choice: the stored integer equals 1 (a fresh installation reads as on).
  static bool UserHapticFeedbackEnable();
  static void SetUserHapticFeedbackEnable(bool value);
  // A live, active and enabled manager whose three switches are all on.
  static bool HapticFeedbackEnabled();
  static void SetHapticFeedbackEnabled(bool value);
  static bool Debug_LogEnabled();
  bool HapticFeedbackSupported() const { return simulateHapticWithVibrationOnAndroid; }

  void Awake() override;
  void OnDestroy() override;
  SNOWROLL_FIELDS(engine::Component, hapticFeedbackEnabled, debug_logEnabled, simulateHapticWithVibrationOnAndroid,
                  editor_forceHapticSupportMode)

 private:
  static bool Live();
};

}  // namespace UniHaptics
