// The roots and shared state of the interface: Canvas (a screen overlay that holds elements),
// CanvasScaler (how canvas units map to pixels), CanvasGroup (alpha and input switches for a
// subtree), CanvasRenderer (an element's own colour and its inherited alpha) and RectMask2D
// (clips a subtree to a rectangle, for drawing and for touches alike).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
SNOWROLL_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

// A root of interface elements covering the whole window. Canvases draw in ascending
// sortingOrder (equal orders: the one created later on top); inside one canvas, hierarchy order
// (later siblings on top). A canvas below another canvas is an ordinary element of the outer one.
// Camera canvases are drawn like overlays; world-space canvases are not drawn by the interface.
class Canvas final : public Component {
  SNOWROLL_COMPONENT("Canvas")

 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;

  // Window pixels per canvas unit: the CanvasScaler's answer, or 1 without one.
  float scaleFactor() const;
  // The window in pixels.
  Rect pixelRect() const;
  // Whether no other canvas lies above this one in the hierarchy.
  bool isRootCanvas() const;
  // The root canvas above (or on) an object, or null.
  static Canvas* RootOf(const GameObject* object);
  // Live, enabled root canvases of `world` in drawing order (bottom first).
  static std::vector<Canvas*> DrawOrder(const World* world);

  void OnEnable() override;
  void OnDisable() override;
  SNOWROLL_FIELDS(Component, renderMode, sortingOrder)
};

class CanvasScaler final : public Component {
  SNOWROLL_COMPONENT("CanvasScaler")

 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  SNOWROLL_MEMBER_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  // 0 matches the width, 1 the height, between them a blend in log space.
  float matchWidthOrHeight = 0;

  float ComputeScaleFactor(Vector2 screenSize) const;
  SNOWROLL_FIELDS(Component, uiScaleMode, scaleFactor, referenceResolution, matchWidthOrHeight)
};

class CanvasGroup final : public Component {
  SNOWROLL_COMPONENT("CanvasGroup")

 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the groups on and above an element say about it.
  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // The state below `object`'s own groups, given the state above them: alphas multiply, flags
  // combine, and a group that ignores its parents starts afresh.
  static State Apply(const GameObject* object, State above);
  static State Of(const GameObject* object);

  // The product of the alphas of the enabled groups on and above `object`, up to the first that
  // ignores its parents.
  static float InheritedAlpha(const GameObject* object);
  // False when an enabled group on or above `object` is not interactable.
  static bool GroupsAllowInteraction(const GameObject* object);
  // False when an enabled group on or above `object` does not block raycasts.
  static bool GroupsAllowRaycasts(const GameObject* object);

  SNOWROLL_FIELDS(Component, alpha, interactable, blocksRaycasts, ignoreParentGroups)
};

// Every graphic has one (added with the graphic when missing). Its colour multiplies the
// graphic's: colour transitions and fades animate it so that the authored colour stays intact.
class CanvasRenderer final : public Component {
  SNOWROLL_COMPONENT("CanvasRenderer")

 public:
  Color GetColor() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  float GetAlpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  // The product of the canvas groups' alphas above this element.
  float GetInheritedAlpha() const;

 private:
  Color color_ = Color::white();
};

// Clips the drawing and the touches of everything below it to its own rectangle.
class RectMask2D final : public Component {
  SNOWROLL_COMPONENT("RectMask2D")
};

}  // namespace engine
