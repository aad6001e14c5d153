/*
 * Adds the touch components to the engine's registry so that game objects can use them, and fixes
 * the frame order of those that depend on each other. Lower numbers run earlier.
 */
#include "toolkit/touch/touch_components.h"

#include "platform/core/component_registry.h"
#include "toolkit/touch/button.h"
#include "toolkit/touch/button_adapters.h"
#include "toolkit/touch/stick_marker.h"
#include "toolkit/touch/touch_arbitration.h"
#include "toolkit/touch/touch_button_controller.h"
#include "toolkit/touch/touch_button_controller_stick.h"
#include "toolkit/touch/touch_zones.h"

namespace UniButton {

void RegisterTouchComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  // The claim registry and layers come before the scheduler at -30, which relies on both when it
  // ranks controllers.
  r.Add<TouchUsageManager>(-40);
  r.Add<TouchLayer>(-40);
  r.Add<TouchControllerScheduler>(-30);
  r.Add<TouchButtonController>(-20);
  // Must stay between -20 and -10: a button then counts its hold time after its controller has
  // updated it and before a stick reads it.
  r.Add<Button>(-15);
  r.Add<TouchButtonController_Stick>(-10);
  // The types added without a number take no part in that sequence; zones, for example, are
  // queried by their users.
  r.Add<RectangleShape>();
  r.Add<TouchZone_ScreenRectangle>();
  r.Add<TouchZone_Circle>();
  r.Add<TouchZone_TransformedRectangle>();
  r.Add<TouchZone_RectangleShape>();
  r.Add<TouchZone_TransformedPolygon>();
  r.Add<TouchZone_Collider>();
  r.Add<TouchZone_RectTransform>();
  r.Add<TouchColliderManager>(-40);
  r.Add<ButtonActionTrigger_OnDown>();
  r.Add<ButtonActionTrigger_OnUp>();
  r.Add<ButtonActionTrigger_OnClick>();
  r.Add<ButtonActionTrigger_OnHold>();
  r.Add<ButtonRenderer_ImageColor>();
  r.Add<ButtonRenderer_MaterialColor>();
  r.Add<ButtonRenderer_SpriteColor>();
  r.Add<ButtonRenderer_TextColor>();
  r.Add<ButtonRenderer_ImageSprite>();
  r.Add<ButtonRenderer_SpriteSprite>();
  r.Add<ButtonRenderer_SpriteTexture>();
  r.Add<ButtonRenderer_Texture>();
  r.Add<ButtonRenderer_Material>();
  r.Add<ButtonRenderer_ObjectActivation>();
  r.Add<ButtonRenderer_Template>();
  r.Add<ControlUIButtonWithUniButton>();
  r.Add<EnforceDeactivateStateWhenButtonNotInteractable>();
  r.Add<uniButton_Debug_OnClick>();
  r.Add<StickMarker>();
}

}  // namespace UniButton
