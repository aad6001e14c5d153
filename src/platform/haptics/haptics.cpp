/*
 * Turns named patterns into timed rumble pulses. Play records the pattern, queues its pulses with
 * absolute times and fires the first; BeginFrame sends the rest as they come due. Opening a
 * controller installs the motor function that pulses go to, and closing it removes that function
 * together with the queue. SDL device events drive the opening and closing, and Haptics::Device()
 * picks the newest live system or a silent fallback.
 */
#include "platform/haptics/haptics.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "platform/core/live_instances.h"
#include "platform/haptics/haptics_sdl.h"
#include "platform/core/log.h"

namespace engine {
namespace {

constexpr size_t kMaxRecord = 4096;

// Lets callers use Haptics::Device() without a null check; it keeps no record.
class SilentDevice final : public IHapticsDevice {
 public:
  bool IsSupported() const override { return false; }
  void Play(EHapticPattern) override {}
};

// Clamping comes before the cast because converting an out-of-range float to an integer is
// undefined. 0.5 becomes 32767.
uint16_t Strength(float s) { return static_cast<uint16_t>(std::clamp(s, 0.0f, 1.0f) * 65535.0f); }

}  // namespace

std::string_view HapticPatternName(EHapticPattern pattern) {
  switch (pattern) {
    case EHapticPattern::Selection: return "selection";
    case EHapticPattern::Light: return "light";
    case EHapticPattern::Medium: return "medium";
    case EHapticPattern::Heavy: return "heavy";
    case EHapticPattern::Success: return "success";
    case EHapticPattern::Warning: return "warning";
    case EHapticPattern::Failure: return "failure";
  }
  return "";
}

// Rows are indexed by the enum's value, so their order must match it, and delays within a row must
// ascend for BeginFrame. An out-of-range value yields the empty list; the returned references stay
// valid because the lists are static.
const std::vector<HapticPulse>& HapticPulses(EHapticPattern pattern) {
  // Impacts grow in strength and length; the notifications are rhythms: success rises,
  // warning falls, failure knocks three times.
  static const std::vector<HapticPulse> table[] = {
      {{0, 0, 0.3f, 0.02f}},
      {{0, 0.3f, 0.4f, 0.035f}},
      {{0, 0.6f, 0.6f, 0.06f}},
      {{0, 1.0f, 1.0f, 0.1f}},
      {{0, 0.4f, 0.5f, 0.05f}, {0.12f, 0.9f, 0.9f, 0.08f}},
      {{0, 0.8f, 0.8f, 0.08f}, {0.15f, 0.45f, 0.45f, 0.08f}},
      {{0, 0.9f, 0.9f, 0.06f}, {0.1f, 0.9f, 0.9f, 0.06f}, {0.2f, 0.6f, 0.6f, 0.12f}},
  };
  static const std::vector<HapticPulse> none;
  const int index = static_cast<int>(pattern);
  return index >= 0 && index < static_cast<int>(std::size(table)) ? table[index] : none;
}

HapticsSystem::HapticsSystem() {
  LiveInstances<HapticsSystem>::Join(this);
  OpenController();
}

HapticsSystem::~HapticsSystem() {
  CloseController();
  LiveInstances<HapticsSystem>::Leave(this);
}

HapticsSystem* HapticsSystem::Current() { return LiveInstances<HapticsSystem>::Current(); }

// Real time keeps running at time scale 0. Without a world it reads 0.
double HapticsSystem::Now() const {
  World* world = World::Current();
  return world ? world->clock().realtime : 0.0;
}

void HapticsSystem::Play(EHapticPattern pattern) {
  const auto& pulses = HapticPulses(pattern);
  if (pulses.empty()) return;  // not one of the seven
  const double now = Now();
  // Recorded before the motor check, so plays without a controller are kept too.
  record_.push_back({pattern, now});
  if (record_.size() > kMaxRecord) record_.pop_front();
  if (!motor_) return;
  // A new pattern replaces what is left of the previous one, as a phone's engine does.
  due_.clear();
  // Success played at 2.0 s is due at 2.0 and 2.12.
  for (const HapticPulse& p : pulses) due_.push_back({now + p.delay, p});
  BeginFrame();  // the first pulse starts at once
}

void HapticsSystem::BeginFrame() {
  const double now = Now();
  size_t fired = 0;
  // The scan stops at the first pulse not yet due, which relies on time order. After a long frame
  // several pulses may fire together, in order; the small tolerance absorbs rounding.
  while (fired < due_.size() && due_[fired].at <= now + 1e-9) {
    if (motor_) motor_(due_[fired].pulse);
    ++fired;
  }
  due_.erase(due_.begin(), due_.begin() + static_cast<long>(fired));
}

void HapticsSystem::OpenController() {
  if (controller_ || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* pad = SDL_GameControllerOpen(i);
    if (!pad) continue;
    if (!SDL_GameControllerHasRumble(pad)) {
      // A pad without rumble is closed again so its handle is not leaked.
      SDL_GameControllerClose(pad);
      continue;
    }
    controller_ = pad;
    // The instance id is stored rather than the index i, because SDL's removal event carries the
    // instance id.
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // The function holds the raw pad pointer, so CloseController must drop it along with the pad.
    // SDL takes milliseconds: 0.1 s becomes 100.
    motor_ = [pad](const HapticPulse& p) {
      SDL_GameControllerRumble(pad, Strength(p.low), Strength(p.high), static_cast<Uint32>(p.duration * 1000.0f));
    };
    const char* name = SDL_GameControllerName(pad);
    Debug::Log(std::string("HapticsSystem : OpenController : ") + (name ? name : "a game controller"));
    return;
  }
}

void HapticsSystem::CloseController() {
  // With no controller open, a motor given through SetMotor is left in place.
  if (!controller_) return;
  SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  controller_ = nullptr;
  controllerId_ = -1;
  motor_ = nullptr;
  due_.clear();
}

void HapticsSdl::HandleEvent(HapticsSystem& h, const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    h.OpenController();
  } else if (e.type == SDL_CONTROLLERDEVICEREMOVED && h.controller_ && e.cdevice.which == h.controllerId_) {
    h.CloseController();
    h.OpenController();
  }
}

IHapticsDevice& Haptics::Device() {
  static SilentDevice silent;
  HapticsSystem* system = HapticsSystem::Current();
  // The cast gives both branches a common type, since the two devices are unrelated classes.
  return system ? static_cast<IHapticsDevice&>(*system) : silent;
}

}  // namespace engine
