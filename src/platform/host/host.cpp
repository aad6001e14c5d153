/*
 * Sets up and runs the surroundings of a World: saved data, random seed, engine systems and, when
 * there is a window, rendering and SDL events. The constructor builds these in dependency order
 * and hands the systems to the world, keeping plain pointers for later use. PumpEvents passes SDL
 * events to the window, input and haptics, then refreshes the screen size. The destructor releases
 * things in an order that lets the systems shut down while what they use still exists.
 */
#include "platform/host/host.h"

#include <SDL2/SDL.h>

#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/application.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fx/fx_system.h"
#include "platform/haptics/haptics.h"
#include "platform/haptics/haptics_sdl.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/input_system_sdl.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/render/window_sdl.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/ui_system.h"

namespace engine {

Host::Host(HostOptions options) {
  // Without a save directory the data lives in memory. The store comes first because
  // StoreCommitSystem below keeps working on it.
  store_ = options.saveDir.empty() ? KeyValueStore::InMemory() : KeyValueStore::Open(options.saveDir + "/snowroll.db");
  PlayerPrefs::SetStore(store_.get());

  const bool realTime = options.world.fixedFrameTime <= 0;
  // A given seed wins. Otherwise a real-time run takes the tick count, while a fixed-step run
  // takes the constant so that it can be repeated.
  seed_ = options.seed.value_or(realTime ? static_cast<uint32_t>(Time::SystemTickCount()) : kDefaultSeed);
  Random::InitState(static_cast<int32_t>(seed_));

  // A game controller (rumble, the left stick) is followed only while its subsystem runs.
  if (options.window) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  world_ = std::make_unique<World>(options.world);
  World& w = *world_;
  // The order of adoption is the order of each phase's calls.
  input_ = w.AdoptSystem(std::make_unique<InputSystem>());
  input_->LoadAxesFile();
  ui_ = w.AdoptSystem(std::make_unique<UiSystem>(w));  // reads this frame's pointers
  animation_ = w.AdoptSystem(std::make_unique<AnimationSystem>(&w));
  fx_ = w.AdoptSystem(std::make_unique<FxSystem>());  // particles follow what the animators moved
  haptics_ = w.AdoptSystem(std::make_unique<HapticsSystem>());
  AudioOptions audio;
  audio.useDevice = options.audioDevice;
  audio_ = w.AdoptSystem(std::make_unique<AudioSystem>(audio));
  w.AdoptSystem(std::make_unique<StoreCommitSystem>(*store_));
  if (options.window) {
    renderer_ = w.AdoptSystem(std::make_unique<Renderer>(*options.window));
    // The callback captures the UI system itself, not the host; both it and the renderer belong to
    // the same world.
    UiSystem* ui = ui_;
    renderer_->SetUiSource([ui](UiDrawList& list) { ui->Build(list); });
  }
  window_ = options.window;
  dpi_ = options.dpi;
  if (window_) {
    input_->SetTouchScreen(SDL_GetNumTouchDevices() > 0);
    // The back key sends a phone's game to the background; a desktop window minimises.
    SDL_Window* handle = WindowSdl::Handle(*window_);
    Application::SetMoveTaskToBackHandler([handle] { SDL_MinimizeWindow(handle); });
  }
  // Runs last because it reads window_, dpi_ and input_.
  SyncScreen();
}

void Host::SyncScreen() {
  if (window_) {
    Screen::SetSize(window_->drawableWidth(), window_->drawableHeight());
    input_->SetPixelsPerPoint(window_->pixelsPerPoint());
  }
  // The size is set above first, since the fallback DPI is worked out from the screen's height. An
  // explicit DPI takes precedence.
  Screen::SetDpi(dpi_ ? *dpi_ : Screen::PhoneDpiForHeight(Screen::nativeHeight()));
}

void Host::PumpEvents() {
  if (!window_) return;
  World& w = *world_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    WindowSdl::HandleEvent(*window_, e);
    InputSystemSdl::HandleEvent(*input_, e);
    HapticsSdl::HandleEvent(*haptics_, e);
    if (e.type == SDL_QUIT) w.RequestQuit();
    // Phones report background and foreground, desktops minimise and restore; both pause and
    // resume the world in the same way.
    if (e.type == SDL_APP_WILLENTERBACKGROUND) w.SetApplicationPaused(true);
    if (e.type == SDL_APP_DIDENTERFOREGROUND) w.SetApplicationPaused(false);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED) w.SetApplicationPaused(true);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED) w.SetApplicationPaused(false);
  }
  if (window_->closeRequested()) w.RequestQuit();
  // Synced once the queue is empty, so a resize among these events takes effect in this call.
  SyncScreen();
}

Host::~Host() {
  if (window_) Application::SetMoveTaskToBackHandler(nullptr);
  // The world goes before the controller subsystem, because HapticsSystem closes its controller in
  // its destructor. PlayerPrefs lets go of the store last, so it stays usable while systems are
  // destroyed.
  world_.reset();
  if (window_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  PlayerPrefs::SetStore(nullptr);
}

}  // namespace engine
