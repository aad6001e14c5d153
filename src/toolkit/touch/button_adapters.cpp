/*
 * Connects a Button's events to visible or callable effects. Components first fill their unset
 * references from their own object in Awake, then subscribe to the button. Renderers share one
 * path: ButtonRenderer turns down and up into SetDown and SetUp, and the subclasses turn those
 * into a colour, picture, material or set of active objects. Colour renderers add a fade between
 * the two, kept in fadePercent, and differ only in where they read and write the colour.
 */
#include "toolkit/touch/button_adapters.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/material.h"
#include "platform/render/renderer_component.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace UniButton {

using engine::Color;

namespace {
// The component of type T on the owner's object when `ref` is not set.
template <class T>
void TakeOwn(engine::Ref<T>& ref, const engine::Component& owner) {
  // A reference set beforehand wins, so an adapter can follow a button on another object.
  if (!ref) ref = owner.GetComponent<T>();
}
}  // namespace

// ---- triggers --------------------------------------------------------------------------------------

void ButtonActionTrigger::Awake() {
  TakeOwn(button, *this);
  // Source picks the event, so a subclass only names which one it forwards. With no button found,
  // nothing is subscribed and onEvent is not raised from here.
  if (Button* b = button.get()) subscription_ = Source(*b).Subscribe([this] { onEvent(); });
}

// ---- renderers -------------------------------------------------------------------------------------

void ButtonRenderer::Initialize() { TakeOwn(button, *this); }

void ButtonRenderer::OnEnable() {
  Button* b = button.get();
  if (!b) return;
  // Shows the present state first, since a press or release made while this was disabled raised no
  // call here. A disabled button leaves the look as it is, but its later events are still
  // followed.
  if (b->isActiveAndEnabled()) {
    if (b->Pressed()) SetDown();
    else SetUp();
  }
  Listen(b->onDown, [this] { SetDown(); });
  Listen(b->onUp, [this] { SetUp(); });
}

// Stops the running fade first, so that two routines never pull fadePercent toward different
// targets. The new fade starts from the present value: released at 0.4 with a duration of 0.1 s,
// it needs about 0.04 s to get back to 0.
void ButtonRenderer_Color::FadeTo(float target) {
  if (fade_) StopCoroutine(fade_);
  fade_ = 0;
  // Jumping here also keeps a zero duration out of the division in Fade.
  if (fadeDuration <= 0 || !isActiveAndEnabled()) {
    fadePercent = target;
    Apply();
    return;
  }
  fade_ = StartCoroutine(Fade(target));
}

engine::Routine ButtonRenderer_Color::Fade(float target) {
  for (;;) {
    // A frame of 0.02 s with a duration of 0.1 s moves fadePercent by 0.2, so a whole fade takes
    // about five frames.
    fadePercent = engine::Mathf::Clamp01(
        engine::Mathf::MoveTowards(fadePercent, target, engine::Time::deltaTime() / fadeDuration));
    Apply();
    // The exact comparison relies on MoveTowards returning the target itself once it is within one
    // step.
    if (fadePercent == target) break;
    co_await engine::WaitForNextFrame{};
  }
  fade_ = 0;
}

void ButtonRenderer_Color::Apply() {
  Color c = engine::Lerp(colorUp, colorDown, fadePercent);
  // The target's alpha has to be read before SetColor overwrites it.
  if (dontControlAlpha) c.a = GetColor().a;
  SetColor(c);
}

void ButtonRenderer_ImageColor::Initialize() {
  ButtonRenderer::Initialize();
  TakeOwn(image, *this);
}
void ButtonRenderer_ImageColor::SetColor(const Color& color) {
  if (image) image->color = color;
}
// White stands in for a missing image, so Apply still has an alpha to read.
Color ButtonRenderer_ImageColor::GetColor() const { return image ? image->color : Color::white(); }

void ButtonRenderer_MaterialColor::Initialize() {
  ButtonRenderer::Initialize();
  TakeOwn(targetRenderer, *this);
}
void ButtonRenderer_MaterialColor::SetColor(const Color& color) {
  if (targetRenderer) targetRenderer->material()->SetColor(color);
}
Color ButtonRenderer_MaterialColor::GetColor() const {
  return targetRenderer ? targetRenderer->drawnMaterial()->color() : Color::white();
}

void ButtonRenderer_SpriteColor::Initialize() {
  ButtonRenderer::Initialize();
  TakeOwn(spriteRenderer, *this);
}
void ButtonRenderer_SpriteColor::SetColor(const Color& color) {
  if (spriteRenderer) spriteRenderer->color = color;
}
Color ButtonRenderer_SpriteColor::GetColor() const { return spriteRenderer ? spriteRenderer->color : Color::white(); }

void ButtonRenderer_TextColor::Initialize() {
  ButtonRenderer::Initialize();
  TakeOwn(text, *this);
}
void ButtonRenderer_TextColor::SetColor(const Color& color) {
  if (text) text->color = color;
}
Color ButtonRenderer_TextColor::GetColor() const { return text ? text->color : Color::white(); }

namespace {
// An empty path gives null, which the callers pass on to clear the picture.
std::shared_ptr<const engine::Sprite> SpriteAt(const std::string& path) {
  return path.empty() ? nullptr : engine::Sprite::Load(path);
}
}  // namespace

void ButtonRenderer_ImageSprite::Initialize() {
  ButtonRenderer::Initialize();
  TakeOwn(image, *this);
}
void ButtonRenderer_ImageSprite::SetSprite(const std::string& path) {
  if (image) image->sprite = SpriteAt(path);
}

void ButtonRenderer_SpriteSprite::Initialize() {
  ButtonRenderer::Initialize();
  TakeOwn(spriteRenderer, *this);
}
void ButtonRenderer_SpriteSprite::SetSprite(const std::string& path) {
  if (spriteRenderer) spriteRenderer->SetSprite(SpriteAt(path));
}

void ButtonRenderer_SpriteTexture::Initialize() {
  ButtonRenderer::Initialize();
  TakeOwn(spriteRenderer, *this);
}
void ButtonRenderer_SpriteTexture::SetSprite(const std::string& path) {
  if (!spriteRenderer) return;
  auto sprite = SpriteAt(path);
  // Only the material's main texture changes; the renderer's own sprite is not replaced.
  spriteRenderer->material()->SetMainTexture(sprite ? sprite->texture : nullptr);
}

void ButtonRenderer_Texture::Initialize() {
  ButtonRenderer::Initialize();
  TakeOwn(targetRenderer, *this);
}
void ButtonRenderer_Texture::SetTexture(const std::string& path) {
  if (!targetRenderer) return;
  targetRenderer->material()->SetMainTexture(path.empty() ? nullptr : engine::Textures::Load(path));
}

void ButtonRenderer_Material::Initialize() {
  ButtonRenderer::Initialize();
  TakeOwn(targetRenderer, *this);
}
void ButtonRenderer_Material::SetMaterial(const std::string& path) {
  if (!targetRenderer) return;
  // Replaces the shared material as a whole, where the texture renderer edits material() instead.
  targetRenderer->SetSharedMaterial(path.empty() ? nullptr : engine::Material::Load(path));
}

// Deactivation runs first, so an object in both lists ends up active. Unset entries are skipped.
void ButtonRenderer_ObjectActivation::Show(bool down) {
  for (const auto& go : down ? activateOnUp : activateOnDown) {
    if (go) go->SetActive(false);
  }
  for (const auto& go : down ? activateOnDown : activateOnUp) {
    if (go) go->SetActive(true);
  }
}

// ---- standard interface buttons --------------------------------------------------------------------

void ControlUIButtonWithUniButton::Awake() {
  TakeOwn(uniButton, *this);
  TakeOwn(uiButton, *this);
  Button* b = uniButton.get();
  if (!b) return;
  // The interface button is looked up again at each event, so one that is gone by then is skipped.
  subscriptions_.push_back(b->onDown.Subscribe([this] {
    if (engine::ui::Button* ui = uiButton.get()) {
      ui->OnPointerEnter(pointer_);
      ui->OnPointerDown(pointer_);
    }
  }));
  subscriptions_.push_back(b->onUp.Subscribe([this] {
    if (engine::ui::Button* ui = uiButton.get()) ui->OnPointerUp(pointer_);
  }));
  // Button raises onClick before onUp, so the interface button gets its click before the pointer
  // up. A cancelled press sends the up alone.
  subscriptions_.push_back(b->onClick.Subscribe([this] {
    if (engine::ui::Button* ui = uiButton.get()) ui->OnPointerClick(pointer_);
  }));
}

void EnforceDeactivateStateWhenButtonNotInteractable::Awake() {
  TakeOwn(button, *this);
  TakeOwn(animator, *this);
}

void EnforceDeactivateStateWhenButtonNotInteractable::LateUpdate() {
  engine::ui::Button* b = button.get();
  engine::Animator* a = animator.get();
  if (!b || !a) return;
  const bool interactable = b->IsInteractable();
  if (!interactable && !a->GetCurrentAnimatorStateInfo(0).IsName(disabledStateName)) a->SetTrigger(disabledTriggerName);
  // Skipped only for an interactable button already in its normal state. One still leaving another
  // state is advanced too, without a trigger.
  if (!(interactable && a->GetCurrentAnimatorStateInfo(0).IsName(normalStateName))) a->Update(0);
}

void uniButton_Debug_OnClick::Awake() {
  TakeOwn(button, *this);
  if (Button* b = button.get()) {
    // Reads the name at each click, so a renamed object logs its present name.
    subscription_ = b->onClick.Subscribe(
        [this] { engine::Debug::Log("On Click : " + name() + " (" + std::string(TypeName()) + ")"); });
  }
}

}  // namespace UniButton
