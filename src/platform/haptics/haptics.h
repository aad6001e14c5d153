// The device haptics service: seven named vibration patterns.
//
// Game code plays a pattern through Haptics::Device(). On a desktop the patterns become rumble
// pulses of a game controller (distinct strength and length per pattern); without a controller
// playing is a no-op that is still recorded, so tests can read what would have been felt.
// Pulses are timed in real time: a paused game (time scale 0) still finishes a pattern.
#pragma once

#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/world.h"


namespace engine {

enum class EHapticPattern { Selection = 0, Light = 1, Medium = 2, Heavy = 3, Success = 4, Warning = 5, Failure = 6 };

// "selection", "light", "medium", "heavy", "success", "warning", "failure".
std::string_view HapticPatternName(EHapticPattern pattern);

// One buzz of a rumble motor: strengths 0..1 of the low and high frequency motors, times in seconds.
struct HapticPulse {
  float delay = 0;  // after the pattern starts
  float low = 0, high = 0;
  float duration = 0;
  friend bool operator==(const HapticPulse&, const HapticPulse&) = default;
};
const std::vector<HapticPulse>& HapticPulses(EHapticPattern pattern);

class IHapticsDevice {
 public:
  virtual ~IHapticsDevice() = default;
  // Whether a motor will actually move.
  virtual bool IsSupported() const = 0;
  virtual void Play(EHapticPattern pattern) = 0;
};

struct HapticRecord {
  EHapticPattern pattern;
  double time;  // real seconds of the world clock
};

class HapticsSystem final : public WorldSystem, public IHapticsDevice {
 public:
  // The newest live system is the device Haptics::Device() gives. Opens the first game controller
  // with rumble if SDL's game controller subsystem is running.
  HapticsSystem();
  ~HapticsSystem() override;
  HapticsSystem(const HapticsSystem&) = delete;
  HapticsSystem& operator=(const HapticsSystem&) = delete;
  static HapticsSystem* Current();

  bool IsSupported() const override { return static_cast<bool>(motor_); }
  void Play(EHapticPattern pattern) override;
  // Starts the pulses that are due.
  void BeginFrame() override;

  // Every pattern played, oldest first (the most recent 4096).
  const std::deque<HapticRecord>& record() const { return record_; }
  void ClearRecord() { record_.clear(); }

  // Where pulses go: by default the open controller's rumble, none without a controller.
  using Motor = std::function<void(const HapticPulse&)>;
  void SetMotor(Motor motor) { motor_ = std::move(motor); }

 private:
  friend struct HapticsSdl;
  struct Due {
    double at;
    HapticPulse pulse;
  };
  double Now() const;
  void OpenController();
  void CloseController();

  std::deque<HapticRecord> record_;
  std::vector<Due> due_;  // in time order
  Motor motor_;
  void* controller_ = nullptr;  // SDL_GameController
  int controllerId_ = -1;
};

struct Haptics {
  // The current HapticsSystem, or a silent stand-in when there is none.
  static IHapticsDevice& Device();
};

}  // namespace engine
