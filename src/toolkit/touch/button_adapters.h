// Adapters around a Button: turn its events into a configurable event, show its state (colour
// fades, sprite, texture and material swaps, object activation), or drive a standard interface
// button with it. Each one listens to `button` (the Button on its own object when left empty).
#pragma once

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/render/renderer_component.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "toolkit/touch/button.h"


namespace UniButton {

// ---- events to a configurable event --------------------------------------------------------------

// Raises `onEvent` on one of its button's events (subscribed at creation, until destroyed).
class ButtonActionTrigger : public engine::Component {
 public:
  engine::Ref<Button> button;
  engine::Event<> onEvent;

  void Awake() override;
  SNOWROLL_FIELDS(engine::Component, button)

 protected:
  virtual engine::Event<>& Source(Button& b) const = 0;

 private:
  engine::Subscription subscription_;
};

class ButtonActionTrigger_OnDown final : public ButtonActionTrigger {
  SNOWROLL_COMPONENT("ButtonActionTrigger_OnDown")
 protected:
  engine::Event<>& Source(Button& b) const override { return b.onDown; }
};
class ButtonActionTrigger_OnUp final : public ButtonActionTrigger {
  SNOWROLL_COMPONENT("ButtonActionTrigger_OnUp")
 protected:
  engine::Event<>& Source(Button& b) const override { return b.onUp; }
};
class ButtonActionTrigger_OnClick final : public ButtonActionTrigger {
  SNOWROLL_COMPONENT("ButtonActionTrigger_OnClick")
 protected:
  engine::Event<>& Source(Button& b) const override { return b.onClick; }
};
class ButtonActionTrigger_OnHold final : public ButtonActionTrigger {
  SNOWROLL_COMPONENT("ButtonActionTrigger_OnHold")
 protected:
  engine::Event<>& Source(Button& b) const override { return b.onHold; }
};

// ---- showing the state ---------------------------------------------------------------------------

// Shows up and down: when enabled it shows the button's current state (if the button is enabled)
// and follows onDown and onUp until disabled.
class ButtonRenderer : public engine::Component {
 public:
  engine::Ref<Button> button;

  virtual void SetUp() = 0;
  virtual void SetDown() = 0;
  // Finds what the renderer needs (its button, its target) on its own object when not set.
  virtual void Initialize();

  void Awake() override { Initialize(); }
  void OnEnable() override;
  SNOWROLL_FIELDS(engine::Component, button)
};

// Fades a colour between colorUp and colorDown: pressing fades toward down, releasing toward up,
// `fadePercent` (0 up, 1 down) moving by frame time / fadeDuration; fadeDuration <= 0 jumps.
class ButtonRenderer_Color : public ButtonRenderer {
 public:
  engine::Color colorUp = engine::Color::white();
  engine::Color colorDown = engine::Color::black();
  float fadeDuration = 0.1f;
  bool dontControlAlpha = false;  // keep the target's alpha
  float fadePercent = 0;

  virtual void SetColor(const engine::Color& color) = 0;
  virtual engine::Color GetColor() const = 0;

  void SetUp() override { FadeTo(0); }
  void SetDown() override { FadeTo(1); }
  SNOWROLL_FIELDS(ButtonRenderer, colorUp, colorDown, fadeDuration, dontControlAlpha, fadePercent)

 private:
  void FadeTo(float target);
  engine::Routine Fade(float target);
  void Apply();
  engine::RoutineId fade_ = 0;
};

class ButtonRenderer_ImageColor final : public ButtonRenderer_Color {
  SNOWROLL_COMPONENT("ButtonRenderer_ImageColor")
 public:
  engine::Ref<engine::ui::Image> image;
  void Initialize() override;
  void SetColor(const engine::Color& color) override;
  engine::Color GetColor() const override;
  SNOWROLL_FIELDS(ButtonRenderer_Color, image)
};

class ButtonRenderer_MaterialColor final : public ButtonRenderer_Color {
  SNOWROLL_COMPONENT("ButtonRenderer_MaterialColor")
 public:
  engine::Ref<engine::RendererComponent> targetRenderer;  // its own material copy is tinted
  void Initialize() override;
  void SetColor(const engine::Color& color) override;
  engine::Color GetColor() const override;
  SNOWROLL_FIELDS(ButtonRenderer_Color, targetRenderer)
};

class ButtonRenderer_SpriteColor final : public ButtonRenderer_Color {
  SNOWROLL_COMPONENT("ButtonRenderer_SpriteColor")
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  void Initialize() override;
  void SetColor(const engine::Color& color) override;
  engine::Color GetColor() const override;
  SNOWROLL_FIELDS(ButtonRenderer_Color, spriteRenderer)
};

class ButtonRenderer_TextColor final : public ButtonRenderer_Color {
  SNOWROLL_COMPONENT("ButtonRenderer_TextColor")
 public:
  engine::Ref<engine::ui::Text> text;
  void Initialize() override;
  void SetColor(const engine::Color& color) override;
  engine::Color GetColor() const override;
  SNOWROLL_FIELDS(ButtonRenderer_Color, text)
};

// Swaps between two pictures of the data folder (paths; empty shows no picture).
class ButtonRenderer_Sprite : public ButtonRenderer {
 public:
  std::string spriteUp;
  std::string spriteDown;

  virtual void SetSprite(const std::string& path) = 0;
  void SetUp() override { SetSprite(spriteUp); }
  void SetDown() override { SetSprite(spriteDown); }
  SNOWROLL_FIELDS(ButtonRenderer, spriteUp, spriteDown)
};

class ButtonRenderer_ImageSprite final : public ButtonRenderer_Sprite {
  SNOWROLL_COMPONENT("ButtonRenderer_ImageSprite")
 public:
  engine::Ref<engine::ui::Image> image;
  void Initialize() override;
  void SetSprite(const std::string& path) override;
  SNOWROLL_FIELDS(ButtonRenderer_Sprite, image)
};

class ButtonRenderer_SpriteSprite final : public ButtonRenderer_Sprite {
  SNOWROLL_COMPONENT("ButtonRenderer_SpriteSprite")
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  void Initialize() override;
  void SetSprite(const std::string& path) override;
  SNOWROLL_FIELDS(ButtonRenderer_Sprite, spriteRenderer)
};

// The sprite's picture as the main texture of a sprite renderer's own material.
class ButtonRenderer_SpriteTexture final : public ButtonRenderer_Sprite {
  SNOWROLL_COMPONENT("ButtonRenderer_SpriteTexture")
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  void Initialize() override;
  void SetSprite(const std::string& path) override;
  SNOWROLL_FIELDS(ButtonRenderer_Sprite, spriteRenderer)
};

// Swaps the main texture of a renderer's own material (texture paths of the data folder).
class ButtonRenderer_Texture final : public ButtonRenderer {
  SNOWROLL_COMPONENT("ButtonRenderer_Texture")
 public:
  engine::Ref<engine::RendererComponent> targetRenderer;
  std::string textureUp;
  std::string textureDown;
  void Initialize() override;
  void SetUp() override { SetTexture(textureUp); }
  void SetDown() override { SetTexture(textureDown); }
  SNOWROLL_FIELDS(ButtonRenderer, targetRenderer, textureUp, textureDown)

 private:
  void SetTexture(const std::string& path);
};

// Swaps a renderer's shared material (material paths of the data folder).
class ButtonRenderer_Material final : public ButtonRenderer {
  SNOWROLL_COMPONENT("ButtonRenderer_Material")
 public:
  engine::Ref<engine::RendererComponent> targetRenderer;
  std::string up;
  std::string down;
  void Initialize() override;
  void SetUp() override { SetMaterial(up); }
  void SetDown() override { SetMaterial(down); }
  SNOWROLL_FIELDS(ButtonRenderer, targetRenderer, up, down)

 private:
  void SetMaterial(const std::string& path);
};

// Up: deactivates activateOnDown and activates activateOnUp; down: the reverse.
class ButtonRenderer_ObjectActivation final : public ButtonRenderer {
  SNOWROLL_COMPONENT("ButtonRenderer_ObjectActivation")
 public:
  std::vector<engine::Ref<engine::GameObject>> activateOnDown;
  std::vector<engine::Ref<engine::GameObject>> activateOnUp;
  void SetUp() override { Show(false); }
  void SetDown() override { Show(true); }
  SNOWROLL_FIELDS(ButtonRenderer, activateOnDown, activateOnUp)

 private:
  void Show(bool down);
};

// The starting point of a new renderer: shows nothing.
class ButtonRenderer_Template final : public ButtonRenderer {
  SNOWROLL_COMPONENT("ButtonRenderer_Template")
 public:
  void SetUp() override {}
  void SetDown() override {}
};

// ---- standard interface buttons ------------------------------------------------------------------

// Forwards the button's down as pointer enter + down, its up as pointer up and its click as a
// click to a standard interface button (the one on its own object when empty), so the interface
// button shows and does what a tap on it would.
class ControlUIButtonWithUniButton final : public engine::Component {
  SNOWROLL_COMPONENT("ControlUIButtonWithUniButton")

 public:
  engine::Ref<Button> uniButton;
  engine::Ref<engine::ui::Button> uiButton;

  void Awake() override;
  SNOWROLL_FIELDS(engine::Component, uniButton, uiButton)

 private:
  engine::PointerEventData pointer_;  // one record, reused for every forwarded event
  std::vector<engine::Subscription> subscriptions_;
};

// Keeps an animated standard interface button in its disabled look while it is not interactable:
// after all updates of every frame, a button that is not interactable and whose animator is not
// in `disabledStateName` gets `disabledTriggerName`; then, unless an interactable button already
// shows `normalStateName`, its animator is advanced by zero time so the look applies at once.
class EnforceDeactivateStateWhenButtonNotInteractable final : public engine::Component {
  SNOWROLL_COMPONENT("EnforceDeactivateStateWhenButtonNotInteractable")

 public:
  engine::Ref<engine::ui::Button> button;    // the one on its own object when empty
  engine::Ref<engine::Animator> animator;    // the one on its own object when empty
  std::string disabledTriggerName = "Disabled";
  std::string disabledStateName = "Disabled";
  std::string normalStateName = "Normal";

  void Awake() override;
  void LateUpdate() override;
  SNOWROLL_FIELDS(engine::Component, button, animator, disabledTriggerName, disabledStateName, normalStateName)
};

// Logs "On Click : " and a description of itself on each click.
class uniButton_Debug_OnClick final : public engine::Component {
  SNOWROLL_COMPONENT("uniButton_Debug_OnClick")

 public:
  engine::Ref<Button> button;

  void Awake() override;
  SNOWROLL_FIELDS(engine::Component, button)

 private:
  engine::Subscription subscription_;
};

}  // namespace UniButton
