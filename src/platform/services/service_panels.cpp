/*
 * Builds canvases and widgets in code from small helpers stacked on each other. A screen starts
 * with MakeOverlay, whose transform can serve as the parent of the rest. MakeRect creates each
 * child's object and rectangle, and the fill, label and button helpers go through it, while
 * AddImage decorates a rectangle that already exists. No pointer to a created object is kept here.
 */
#include "platform/services/service_panels.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace engine::service_ui {

GameObject* MakeOverlay(const std::string& name, int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  go->world()->DontDestroyOnLoad(go);
  go->AddComponent<RectTransform>();
  go->AddComponent<Canvas>([sortingOrder](Canvas& c) { c.sortingOrder = sortingOrder; });
  go->AddComponent<CanvasScaler>([](CanvasScaler& s) {
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {540, 960};
    s.matchWidthOrHeight = 0.5f;
  });
  return go;
}

RectTransform* MakeRect(Transform* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                        Vector2 pivot, Vector2 position, Vector2 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchorMin(anchorMin);
  rt->SetAnchorMax(anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

RectTransform* MakeFill(Transform* parent, const std::string& name) {
  // Anchors at opposite corners with a zero size delta make the child follow its parent's size.
  return MakeRect(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

ui::Image* AddImage(RectTransform* rect, const Color& color, bool raycastTarget) {
  return rect->gameObject()->AddComponent<ui::Image>([&](ui::Image& image) {
    image.color = color;
    image.raycastTarget = raycastTarget;
  });
}

ui::Text* AddLabel(Transform* parent, const std::string& name, const std::string& text, int fontSize,
                   const Color& color, Vector2 position, Vector2 size, Vector2 anchor) {
  // Both anchors are the same point, so `size` is the label's full size and not an addition to the
  // parent's; with the pivot in the middle, `position` places its centre.
  RectTransform* rt = MakeRect(parent, name, anchor, anchor, {0.5f, 0.5f}, position, size);
  auto* label = rt->gameObject()->AddComponent<ui::Text>([&](ui::Text& t) {
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = TextAnchor::MiddleCenter;
    // A press on a button's caption must reach the image beneath it.
    t.raycastTarget = false;
  });
  label->SetText(text);
  return label;
}

ui::Button* AddButton(Transform* parent, const std::string& name, const std::string& label, const Color& color,
                      Vector2 position, Vector2 size, Vector2 anchor) {
  RectTransform* rt = MakeRect(parent, name, anchor, anchor, {0.5f, 0.5f}, position, size);
  // This image is the button's visible face and, with raycastTarget left true, the area that
  // receives presses.
  AddImage(rt, color);
  auto* button = rt->gameObject()->AddComponent<ui::Button>();
  AddLabel(rt->transform(), "Label", label, 24, Color::white(), {0, 0}, size);
  return button;
}

}  // namespace engine::service_ui
