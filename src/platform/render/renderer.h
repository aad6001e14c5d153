// The renderer: draws the current world through every enabled camera, then the interface on top,
// into the window's OpenGL ES 3.0 context.
//
// A world without a Renderer is a headless world: components, materials and cameras' conversions
// all work without one, nothing touches GL. Each frame (WorldSystem::Render):
//   for each camera by depth: clear its rectangle, draw the renderers whose object layer is in its
//   culling mask, sorted (see renderer_component.h), lit by the sun, the hemisphere ambient and
//   the fog of RenderSettings;
//   then the UiDrawList from the interface source, in window pixels, back to front.
// When engine::Screen asks for a rendering resolution other than the window's, all of it is drawn
// at that resolution into a frame buffer of its own and scaled onto the window at the end.
// Each frame first waits until the frame before last has been drawn, so at most two frames wait
// in the driver and a long run's memory stays flat however fast the game submits.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/ui_draw_list.h"

namespace engine {

class Camera;
class Window;

class Renderer final : public WorldSystem {
 public:
  // The window (and its GL context) must outlive the renderer.
  explicit Renderer(Window& window);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void Render() override;

  // Called every frame to fill the interface's draw list, drawn over the 3D scene.
  void SetUiSource(std::function<void(UiDrawList&)> source);
  // A text box in the top left corner over everything (frame statistics, for instance); the text
  // is asked for again twice a second. Null takes the box away.
  void SetOverlay(std::function<std::string()> text);

  // Waits until everything rendered so far has been drawn (a frame is only seen to be done then,
  // for instance when timing how long the first one takes).
  void Finish();

  // The back buffer as last rendered (call before the window's Present), rows bottom to top.
  Image ReadPixels() const;
  // Writes the back buffer as a PNG; false with a log line when it cannot.
  bool SaveScreenshot(const std::string& pngPath) const;

  // Collects and sorts what `camera` would draw this frame without drawing it; returns the number
  // of draws. Separates the renderer's own work from the GL driver's when profiling.
  int PrepareDraws(const Camera& camera);

  struct Stats {
    int cameras = 0;
    int drawCalls = 0;  // 3D draws and interface commands
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Stats stats_;
};

// Compiles and links a GL program; 0 with the compiler's log when either stage fails.
// Needs a current GL context.
unsigned int CompileProgram(const char* vertexSource, const char* fragmentSource, const std::string& name);

}  // namespace engine
