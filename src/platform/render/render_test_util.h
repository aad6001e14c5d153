// Test support: an offscreen window (SDL's offscreen driver over Mesa) shared by a test suite,
// a world with a renderer, pixel reads, plain interface rectangles, and setting one text field
// the way a scene file does.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/field_visitor.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace engine::testing {

inline constexpr int kWidth = 160;
inline constexpr int kHeight = 240;

// An offscreen window of this size, kept until the process ends (null when none can be opened).
// Closing SDL's video would unload Mesa, whose remaining allocations would then read as leaks, so
// the windows are never closed; the map is never freed for the same reason.
inline Window* SharedOffscreenWindow(int width = kWidth, int height = kHeight) {
  static auto* windows = new std::map<std::pair<int, int>, std::unique_ptr<Window>>();
  auto& window = (*windows)[{width, height}];
  if (!window) {
    WindowOptions options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    window = Window::Open(options);
  }
  if (window) window->MakeCurrent();
  return window.get();
}

// A pixel of a picture read back from the renderer (a failure when it is off the picture).
inline Color ImagePixel(const Image& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is off the screen";
    return Color::clear();
  }
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}
// The pixel under a screen point (as Camera::WorldToScreenPoint gives it).
inline Color ImagePixelAt(const Image& image, Vector3 screen) {
  return ImagePixel(image, static_cast<int>(screen.x), static_cast<int>(screen.y));
}

template <int Width = kWidth, int Height = kHeight>
class OffscreenTestOfSize : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = SharedOffscreenWindow(Width, Height);
    if (!window_) GTEST_SKIP() << "NO OFFSCREEN GL: SDL's offscreen driver with Mesa EGL could not open a window";
    renderer_ = std::make_unique<Renderer>(*window_);
    world_.AddSystem(renderer_.get());
  }
  void TearDown() override {
    if (renderer_) world_.RemoveSystem(renderer_.get());
  }

  // A camera at `position` looking at `target`, clearing to black.
  Camera* AddCamera(Vector3 position, Vector3 target = {0, 0, 0}) {
    auto* go = GameObject::Create("Camera");
    go->transform()->SetPosition(position);
    go->transform()->LookAt(target);
    auto* camera = go->AddComponent<Camera>();
    camera->backgroundColor = Color::black();
    return camera;
  }

  // Steps one frame (which renders) and reads the back buffer.
  Image Frame() {
    world_.Step();
    return renderer_->ReadPixels();
  }

  static Color Pixel(const Image& image, int x, int y) { return ImagePixel(image, x, y); }
  static Color PixelAt(const Image& image, Vector3 screen) { return ImagePixelAt(image, screen); }
  static Vector2 ScreenSize() { return Vector2(Width, Height); }

  Window* window_ = nullptr;
  World world_;
  std::unique_ptr<Renderer> renderer_;
};

using OffscreenTest = OffscreenTestOfSize<>;

// Colour channels within `tolerance` (0..1) of the expected ones, alpha ignored.
inline bool Close(const Color& actual, const Color& expected, float tolerance = 0.04f) {
  return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
         std::abs(actual.b - expected.b) <= tolerance;
}
inline ::testing::AssertionResult Near(const Color& actual, const Color& expected, float tolerance = 0.04f) {
  if (Close(actual, expected, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
                                       << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// A plain-coloured interface rectangle from `min` to `max`, in window pixels.
inline UiDrawCommand SolidRect(Vector2 min, Vector2 max, Color color) {
  auto corner = [&](float x, float y) { return UiVertex{{x, y}, {0, 0}, color}; };
  UiDrawCommand command;
  command.triangles = {corner(min.x, min.y), corner(max.x, min.y), corner(max.x, max.y),
                       corner(min.x, min.y), corner(max.x, max.y), corner(min.x, max.y)};
  return command;
}

// Sets the text field `name` to `value` through a component's VisitFields, as loading a scene
// file does ("mesh", "material"); every other field keeps its value.
class TextFieldSetter final : public SkippingFieldVisitor {
 public:
  TextFieldSetter(std::string_view name, std::string value) : name_(name), value_(std::move(value)) {}

  using SkippingFieldVisitor::Field;
  void Field(std::string_view n, std::string& v) override {
    if (n == name_) v = value_;
  }

 private:
  std::string_view name_;
  std::string value_;
};

}  // namespace engine::testing
