/*
 * Fills the shared ComponentRegistry with the interface types, from transforms and canvases to
 * graphics, controls and layout, with one Add for each concrete type.
 */
#include "platform/ui/ui_components.h"

#include "platform/core/component_registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/shiny_effect.h"

namespace engine {

void RegisterUiComponents() {
  ComponentRegistry& r = ComponentRegistry::Instance();
  r.Add<RectTransform>();
  r.Add<Canvas>();
  r.Add<CanvasScaler>();
  r.Add<CanvasGroup>();
  r.Add<CanvasRenderer>();
  r.Add<RectMask2D>();
  r.Add<EventTrigger>();
  r.Add<ui::Image>();
  r.Add<ui::Text>();
  r.Add<ui::RichText>();
  r.Add<ui::NonDrawingGraphic>();
  r.Add<ui::ShinyEffect>();
  // Selectable itself has no entry: it declares no SNOWROLL_COMPONENT name, so only its concrete
  // forms, Button and Toggle, are added.
  r.Add<ui::Button>();
  r.Add<ui::Toggle>();
  r.Add<ui::ToggleGroup>();
  r.Add<ui::ScrollRect>();
  r.Add<ui::LayoutElement>();
  r.Add<ui::HorizontalLayoutGroup>();
  r.Add<ui::VerticalLayoutGroup>();
  r.Add<ui::ContentSizeFitter>();
}

}  // namespace engine
