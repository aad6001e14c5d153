/*
 * Plays a haptic pattern for a feedback type if a live manager, its own switch, the player's
 * stored choice and the device all allow it. The manager is reached through one shared instance,
 * claimed in Awake and released in OnDestroy. The player's choice is kept in PlayerPrefs, so it
 * can be read and set without a manager.
 */
#include "toolkit/haptics/haptic_feedback.h"

#include "game_flow/singleton.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/haptics/haptics.h"
#include "platform/storage/key_value_store.h"

namespace UniHaptics {
namespace {

// On false the pattern is left unset, so the caller must check the result before using it.
bool PatternOf(EHapticFeedbackType type, engine::EHapticPattern& pattern) {
  using P = engine::EHapticPattern;
  switch (type) {
    case EHapticFeedbackType::SelectionChange: pattern = P::Selection; return true;
    case EHapticFeedbackType::Light: pattern = P::Light; return true;
    case EHapticFeedbackType::Medium: pattern = P::Medium; return true;
    case EHapticFeedbackType::Heavy: pattern = P::Heavy; return true;
    case EHapticFeedbackType::Success: pattern = P::Success; return true;
    case EHapticFeedbackType::Warning: pattern = P::Warning; return true;
    case EHapticFeedbackType::Failure: pattern = P::Failure; return true;
    case EHapticFeedbackType::None: return false;
  }
  return false;  // any other number
}

}  // namespace

void HapticFeedbackManager::Awake() { UniSingleton::Claim(instance, this); }

void HapticFeedbackManager::OnDestroy() { UniSingleton::Release(instance, this); }

bool HapticFeedbackManager::Live() {
  HapticFeedbackManager* m = instance.get();
  return m && m->isActiveAndEnabled();
}

bool HapticFeedbackManager::UserHapticFeedbackEnable() {
  // A player who has never chosen gets feedback, as the default is 1; a stored value other than 1
  // reads as off.
  return engine::PlayerPrefs::GetInt(hapticFeedbackUserEnable_savekey, 1) == 1;
}

void HapticFeedbackManager::SetUserHapticFeedbackEnable(bool value) {
  engine::PlayerPrefs::SetInt(hapticFeedbackUserEnable_savekey, value ? 1 : 0);
}

bool HapticFeedbackManager::HapticFeedbackEnabled() {
  // Live has to come first: it stops the chain before a null instance is used.
  return Live() && instance->hapticFeedbackEnabled && UserHapticFeedbackEnable() && instance->HapticFeedbackSupported();
}

void HapticFeedbackManager::SetHapticFeedbackEnabled(bool value) {
  // Reaches a disabled manager too, so the switch is remembered until it is enabled again.
  if (HapticFeedbackManager* m = instance.get()) m->hapticFeedbackEnabled = value;
}

bool HapticFeedbackManager::Debug_LogEnabled() { return Live() && instance->debug_logEnabled; }

void HapticFeedbackManager::TriggerHapticFeedback(EHapticFeedbackType type) {
  if (!HapticFeedbackEnabled()) return;
  const char* name = engine::EnumNameOf(type);
  if (Debug_LogEnabled()) engine::Debug::Log(std::string("TriggerHapticFeedback : ") + name);
  engine::EHapticPattern pattern;
  // A type without a pattern, such as None, may be logged above but is neither played nor
  // recorded.
  if (!PatternOf(type, pattern)) return;
  engine::Haptics::Device().Play(pattern);
  engine::EventLog::Record("hapticFeedback", {{"type", name}});
}

}  // namespace UniHaptics
