// Cameras: what part of the world is drawn where on the screen, and the conversions between
// world, viewport (0..1 over the camera's rectangle) and screen pixels (origin bottom left).
//
// The conversions are math on the screen size, so they work headless too. Each has a form that
// takes the size explicitly; the short forms use engine::Screen. Screen and viewport points carry
// in z the distance in front of the camera, in world units.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/mathf.h"

namespace engine {

enum class ECameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
SNOWROLL_ENUM(ECameraClearFlags, Skybox, SolidColor, Depth, Nothing)

class Camera final : public Component {
  SNOWROLL_COMPONENT("Camera")

 public:
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  ECameraClearFlags clearFlags = ECameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  Vector4 rect{0, 0, 1, 1};  // viewport x, y, width, height as fractions of the screen
  float depth = 0;           // cameras draw in increasing depth
  int cullingMask = -1;      // object layers drawn (bit per layer)
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units

  // The enabled camera tagged "MainCamera", else the enabled camera of lowest depth (scene files
  // carry no tags), in the current world; null when none.
  static Camera* main();
  // Enabled cameras of the current world in drawing order (depth, then creation).
  static std::vector<Camera*> allCameras();

  // The camera's rectangle on a screen of `screenSize` pixels: x, y, width, height.
  Vector4 PixelRect(Vector2 screenSize) const;
  float Aspect(Vector2 screenSize) const;
  // World to camera space (camera looks along -z there, as GL expects).
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 ProjectionMatrix(float aspect) const;

  Vector3 WorldToViewportPoint(const Vector3& world, Vector2 screenSize) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport, Vector2 screenSize) const;
  Vector3 WorldToScreenPoint(const Vector3& world, Vector2 screenSize) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen, Vector2 screenSize) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport, Vector2 screenSize) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen, Vector2 screenSize) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(const Vector3& screen, Vector2 screenSize) const;
  Ray ViewportPointToRay(const Vector3& viewport, Vector2 screenSize) const;

  // The same on the current screen (engine::Screen).
  static Vector2 ScreenSize();
  Vector4 pixelRect() const { return PixelRect(ScreenSize()); }
  float aspect() const { return Aspect(ScreenSize()); }
  Vector3 WorldToViewportPoint(const Vector3& p) const { return WorldToViewportPoint(p, ScreenSize()); }
  Vector3 ViewportToWorldPoint(const Vector3& p) const { return ViewportToWorldPoint(p, ScreenSize()); }
  Vector3 WorldToScreenPoint(const Vector3& p) const { return WorldToScreenPoint(p, ScreenSize()); }
  Vector3 ScreenToWorldPoint(const Vector3& p) const { return ScreenToWorldPoint(p, ScreenSize()); }
  Vector3 ViewportToScreenPoint(const Vector3& p) const { return ViewportToScreenPoint(p, ScreenSize()); }
  Vector3 ScreenToViewportPoint(const Vector3& p) const { return ScreenToViewportPoint(p, ScreenSize()); }
  Ray ScreenPointToRay(const Vector3& p) const { return ScreenPointToRay(p, ScreenSize()); }
  Ray ViewportPointToRay(const Vector3& p) const { return ViewportPointToRay(p, ScreenSize()); }

  void OnEnable() override;
  void OnDisable() override;
  SNOWROLL_FIELDS(Component, fieldOfView, nearClipPlane, farClipPlane, clearFlags, backgroundColor, rect, depth,
                  cullingMask, orthographic, orthographicSize)
};

}  // namespace engine
