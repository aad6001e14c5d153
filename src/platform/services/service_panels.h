// Builders for the screens the local stand-ins show in the window (an advertisement, the rate
// dialog): a vendor's SDK draws its own screens, so these are made in code rather than read from
// the game's data. Each screen sits on its own overlay canvas, laid out for a 540 x 960 portrait
// reference and scaled to the window.
#pragma once

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/mathf.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace engine::service_ui {

// A root object with a canvas above the game's (sortingOrder) that survives scene loads.
GameObject* MakeOverlay(const std::string& name, int sortingOrder);

// A child element. Anchors, pivot and size as a RectTransform takes them.
RectTransform* MakeRect(Transform* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                        Vector2 pivot, Vector2 position, Vector2 size);
// A child that fills its parent.
RectTransform* MakeFill(Transform* parent, const std::string& name);
ui::Image* AddImage(RectTransform* rect, const Color& color, bool raycastTarget = true);
ui::Text* AddLabel(Transform* parent, const std::string& name, const std::string& text, int fontSize,
                   const Color& color, Vector2 position, Vector2 size, Vector2 anchor = {0.5f, 0.5f});
// A coloured button with a centred label, anchored at `anchor`.
ui::Button* AddButton(Transform* parent, const std::string& name, const std::string& label, const Color& color,
                      Vector2 position, Vector2 size, Vector2 anchor = {0.5f, 0.5f});

}  // namespace engine::service_ui
