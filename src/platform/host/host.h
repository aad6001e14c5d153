// The host: the one place that builds a world with the engine's systems, in the frame's order.
//
// The program, the scenario tests, the unit tests that need systems and the benchmarks all start
// the engine through it, so they run the same frame:
//   input snapshot (InputSystem, then the interface reading it) -> fixed steps (physics, made on
//   demand) -> per-frame hooks -> routines -> animators, then particles and trails -> late hooks
//   -> destruction -> scene load -> haptics and audio end their frame -> the store commits ->
//   render (when a window is given).
//
//   engine::Host host;                       // headless, 1/60 s frames, a store in memory, seed 1
//   engine::GameObject::Create("ball")->AddComponent<Spin>();
//   host.Step(60);
//
// Every system is owned by the world (freed after its last object), so components may still reach
// them from their teardown hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/world.h"

namespace engine {

class AnimationSystem;
class AudioSystem;
class FxSystem;
class HapticsSystem;
class InputSystem;
class KeyValueStore;
class Renderer;
class UiSystem;
class Window;

struct HostOptions {
  WorldOptions world;
  // The save folder holding the store file; empty keeps the store in memory (tests).
  std::string saveDir;
  // Seeds the global random generator. Without one, headless worlds (a fixed frame time) use
  // kDefaultSeed so runs repeat, and real-time worlds seed from the clock.
  std::optional<uint32_t> seed;
  // Draws into this window when given (it must outlive the host).
  Window* window = nullptr;
  // Plays sound on the default output device (else renders it into memory).
  bool audioDevice = false;
  // Screen density; without it the screen counts as a phone screen of its height
  // (Screen::PhoneDpiForHeight).
  std::optional<float> dpi;
};

class Host {
 public:
  static constexpr uint32_t kDefaultSeed = 1;

  explicit Host(HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  World& world() { return *world_; }
  InputSystem& input() { return *input_; }
  UiSystem& ui() { return *ui_; }
  AnimationSystem& animation() { return *animation_; }
  FxSystem& fx() { return *fx_; }
  HapticsSystem& haptics() { return *haptics_; }
  AudioSystem& audio() { return *audio_; }
  KeyValueStore& store() { return *store_; }
  // Null without a window.
  Renderer* renderer() { return renderer_; }
  uint32_t seed() const { return seed_; }

  void Step(int frames = 1) { world_->Step(frames); }

  // With a window: hands every pending window event to the window, the input and the haptics,
  // turns closing, backgrounding and minimising into quit and pause, and keeps the screen's size
  // and density current. Without a window it does nothing. Call it before each Step.
  void PumpEvents();

 private:
  void SyncScreen();

  std::unique_ptr<KeyValueStore> store_;  // outlives the world, whose commit system writes it
  std::unique_ptr<World> world_;
  InputSystem* input_ = nullptr;
  UiSystem* ui_ = nullptr;
  AnimationSystem* animation_ = nullptr;
  FxSystem* fx_ = nullptr;
  HapticsSystem* haptics_ = nullptr;
  AudioSystem* audio_ = nullptr;
  Renderer* renderer_ = nullptr;
  uint32_t seed_ = kDefaultSeed;
  Window* window_ = nullptr;
  std::optional<float> dpi_;
};

}  // namespace engine
