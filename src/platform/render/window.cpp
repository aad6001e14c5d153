#include "platform/render/window.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/window_sdl.h"

namespace engine {
namespace {

// The GL driver keeps allocations for the life of the process, and SDL unloads it at exit; the
// leak checker then sees them with no module name left, so no suppression (scripts/lsan.supp) can
// name them. Sanitizer builds keep the driver's modules loaded to the end.
void KeepGlDriverLoadedForLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
  std::vector<std::string> driver;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        for (std::string_view part : {"_dri.so", "libgallium", "libEGL_mesa", "libGLX_mesa"}) {
          if (name.find(part) != std::string_view::npos) {
            static_cast<std::vector<std::string>*>(out)->emplace_back(name);
            break;
          }
        }
        return 0;
      },
      &driver);
  // dlopen is not safe inside the iteration, so the modules are pinned after it.
  for (const std::string& module : driver) dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

void LogOpenFailure(std::string_view detail) {
  Debug::LogWarning(std::string("Window : Open : ") + std::string(detail));
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
  // The offscreen driver is SDL's last resort, so without a display SDL quietly picks it; a
  // window the player cannot see is only wanted when asked for.
  if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!initialised) {
    LogOpenFailure(std::string("no display (") + SDL_GetError() + ")");
    return nullptr;
  }
  std::unique_ptr<Window> window(new Window());
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string_view driverName = driver ? driver : "";
  window->offscreen_ = driverName == "offscreen" || driverName == "dummy";
  // Naming the offscreen driver in SDL_VIDEODRIVER asks for it as plainly as the option does.
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  const bool offscreenWanted = options.offscreen || (requested && std::string_view(requested) == "offscreen");
  if (window->offscreen_ && !offscreenWanted) {
    LogOpenFailure("no display (video driver " + std::string(driverName) + ")");
    return nullptr;  // the destructor releases the video subsystem
  }

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
  if (!window->window_) {
    LogOpenFailure(std::string("cannot create the window (") + SDL_GetError() + ")");
    return nullptr;
  }
  window->context_ = SDL_GL_CreateContext(WindowSdl::Handle(*window));
  if (!window->context_) {
    LogOpenFailure(std::string("no OpenGL ES 3.0 context (") + SDL_GetError() + ")");
    return nullptr;
  }
  KeepGlDriverLoadedForLeakCheck();
  window->fullscreen_ = options.fullscreen;
  window->vsync_ = !window->offscreen_ && options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!window->vsync_) SDL_GL_SetSwapInterval(0);
  window->targetFrameRate_ = options.targetFrameRate;
  Screen::SetFullScreen(options.fullscreen);
  window->RefreshSize();
  return window;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(WindowSdl::Handle(*this));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::RefreshSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(WindowSdl::Handle(*this), &w, &h);
  int points = 0;
  SDL_GetWindowSize(WindowSdl::Handle(*this), &points, nullptr);
  pixelsPerPoint_ = points > 0 ? static_cast<float>(w) / points : 1.0f;
  if (w == drawableWidth_ && h == drawableHeight_) return;
  drawableWidth_ = w;
  drawableHeight_ = h;
  Screen::SetSize(w, h);
  onResize(w, h);
}

bool WindowSdl::HandleEvent(Window& window, const SDL_Event& event) {
  Uint32 id = SDL_GetWindowID(Handle(window));
  switch (event.type) {
    case SDL_QUIT:
      window.closeRequested_ = true;
      if (World* world = World::Current()) world->RequestQuit();
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != id) return false;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        window.closeRequested_ = true;
        if (World* world = World::Current()) world->RequestQuit();
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 event.window.event == SDL_WINDOWEVENT_RESIZED) {
        window.RefreshSize();
      }
      return true;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
        window.SetFullscreen(!window.fullscreen_);
        return true;
      }
      if (event.key.keysym.sym == SDLK_F3 && !event.key.repeat) {
        window.onStatsKey();
        return true;
      }
      return false;
    default:
      return false;
  }
}

void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(WindowSdl::Handle(*this), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Debug::LogWarning(std::string("Window : SetFullscreen : ") + SDL_GetError());
    Screen::SetFullScreen(fullscreen_);  // withdrawn, so that it is not asked for every frame
    return;
  }
  fullscreen_ = on;
  Screen::SetFullScreen(on);
  RefreshSize();
}

void Window::FollowScreenFullScreen() {
  // Switching changes the window's size, which drops a requested rendering resolution; the
  // request usually came with it (Screen::SetResolution), so it is asked for again.
  const int width = Screen::width(), height = Screen::height();
  const bool requested = width != Screen::nativeWidth() || height != Screen::nativeHeight();
  SetFullscreen(Screen::fullScreen());
  if (requested) Screen::SetResolution(width, height, fullscreen_);
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(WindowSdl::Handle(*this), static_cast<SDL_GLContext>(context_)); }

void Window::Present() {
  SDL_GL_SwapWindow(WindowSdl::Handle(*this));
  if (Screen::fullScreen() != fullscreen_) FollowScreenFullScreen();
  // Vsync already paces the loop unless the game asks for a slower pace; otherwise hold the
  // target rate. Offscreen runs (tests, screenshots) step a fixed clock, so waiting there would
  // only slow them down.
  const int gameRate = Application::targetFrameRate();
  const int rate = gameRate > 0 ? gameRate : targetFrameRate_;
  if (offscreen_ || rate <= 0 || (vsync_ && gameRate <= 0)) {
    lastPresent_ = SDL_GetPerformanceCounter();
    return;
  }
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t frameTicks = frequency / static_cast<uint64_t>(rate);
  uint64_t now = SDL_GetPerformanceCounter();
  if (lastPresent_ != 0 && now - lastPresent_ < frameTicks) {
    uint64_t waitMs = (frameTicks - (now - lastPresent_)) * 1000 / frequency;
    if (waitMs > 0) SDL_Delay(static_cast<Uint32>(waitMs));
    now = SDL_GetPerformanceCounter();
  }
  lastPresent_ = now;
}

}  // namespace engine


