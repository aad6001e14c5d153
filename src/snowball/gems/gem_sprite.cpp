/*
 * Carries a picked-up gem from its place in the world to the money counter. The manager
 * instantiates a sprite; the panel parents it, places it at the world point's screen position and
 * starts the flight. The flight is a coroutine that takes one smoothed step a frame. On arrival it
 * raises onReachTarget, on which one listener adds the money and another destroys the sprite. The
 * parent has to be set before the position, because positions are read in the parent's local
 * space.
 */
#include "snowball/gems/gem_sprite.h"

#include <glm/geometric.hpp>

#include "economy/money/money_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/scene/resources.h"

namespace Avalanche2 {

using engine::Vector2;

namespace {

// The tuning of the scene's manager, or its defaults without one.
const GemManager& Tuning() {
  // This instance is never attached to an object; it only supplies the member defaults, such as a
  // smoothing time of 1 and a reach distance of 0.01.
  static const GemManager defaults;
  const GemManager* m = GemManager::Instance();
  return m ? *m : defaults;
}

// The frame of a rectangle's parent (the screen for a root).
engine::UiFrame ParentFrame(const engine::Transform& t) {
  const engine::Transform* parent = t.parent();
  return parent ? engine::UiFrame::Of(*parent) : engine::UiFrame::Root(1.0f);
}

}  // namespace

// ---- manager and panel ------------------------------------------------------------------------

GemSprite* GemManager::SpawnGemSprite(const engine::Vector3& worldPosition) {
  if (gemSpritePrefab.empty() || !gemSpritePanel) {
    engine::Debug::LogWarning("GemManager : SpawnGemSprite : no sprite template or panel");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(gemSpritePrefab);
  GemSprite* sprite = copy ? copy->GetComponent<GemSprite>() : nullptr;
  if (!sprite) {
    // A template without a GemSprite has already put a copy in the scene, so the copy is removed
    // before giving up.
    if (copy) engine::Object::Destroy(copy);
    engine::Debug::LogWarning("GemManager : SpawnGemSprite : the template holds no GemSprite");
    return nullptr;
  }
  gemSpritePanel->StickSpriteAndGoToTarget(*sprite, worldPosition);
  return sprite;
}

void GemSpritePanel::StickSpriteAndGoToTarget(GemSprite& sprite, const engine::Vector3& worldPosition) {
  if (!panel || !sprite.body) return;
  sprite.body->SetParent(panel.get());
  sprite.body->SetPosition(ComputePanelPosition(worldPosition));
  if (sprite.goToTarget) sprite.goToTarget->GoToTarget(gemTargetTransform.get());
}

Vector2 GemSpritePanel::ComputePanelPosition(const engine::Vector3& worldPosition) const {
  const engine::Camera* camera = engine::Camera::main();
  if (!panel || !camera) return {0, 0};
  // Only x and y are used afterwards; the depth of the screen point has no meaning on the panel.
  const engine::Vector3 screen = camera->WorldToScreenPoint(worldPosition);
  return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*panel, {screen.x, screen.y});
}

// ---- sprite -----------------------------------------------------------------------------------

void GemSprite::DestroyIt() {
  if (destroyed) return;
  destroyed = true;
  engine::Object::Destroy(gameObject());
}

void GemSprite_Body::Awake() {
  if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
}

void GemSprite_Body::SetParent(engine::RectTransform* parent) {
  // The false argument keeps the local values, so the sprite's place on screen can change here;
  // the caller sets the position next.
  if (rectTransform && parent) rectTransform->transform()->SetParent(parent->transform(), false);
}

Vector2 GemSprite_Body::Position() const {
  if (!rectTransform) return {0, 0};
  const engine::Transform& t = *rectTransform->transform();
  // Goes from the pivot's screen pixels into the parent's frame; SetPosition makes the same trip
  // backwards, so a value read here can be written back unchanged.
  return ParentFrame(t).ToLocal(engine::RectTransformUtility::PivotScreenPoint(*rectTransform));
}

void GemSprite_Body::SetPosition(Vector2 localPosition) {
  if (!rectTransform) return;
  const engine::Transform& t = *rectTransform->transform();
  engine::RectTransformUtility::MovePivotToScreenPoint(*rectTransform, ParentFrame(t).ToPixels(localPosition));
}

void GemSprite_GoToTarget::GoToTarget(engine::RectTransform* target) {
  target_ = target;
  flying_ = true;
  // A restart ends the running routine first, otherwise two routines would each step the sprite in
  // the same frame.
  if (routine_) StopCoroutine(routine_);
  // An inactive component starts no routine; flying_ stays set, and OnEnable starts the flight
  // later.
  routine_ = isActiveAndEnabled() ? StartCoroutine(Flight()) : 0;
}

void GemSprite_GoToTarget::OnEnable() {
  // Hiding the screen ends the routine; the flight goes on from where it stopped.
  if (flying_) routine_ = StartCoroutine(Flight());
}

engine::Routine GemSprite_GoToTarget::Flight() {
  while (!Step(engine::Time::deltaTime())) co_await engine::WaitForNextFrame{};
}

bool GemSprite_GoToTarget::Step(float deltaTime) {
  if (!flying_) return true;
  // Missing parts do not end the flight: returning false makes the routine try again next frame.
  if (!gemSprite || !gemSprite->body || !target_) return false;
  GemSprite_Body& body = *gemSprite->body;
  const engine::RectTransform* sprite = body.rectTransform.get();
  if (!sprite) return false;
  // The target's pivot, in the sprite's parent space, read again every frame.
  const Vector2 target = ParentFrame(*sprite->transform()).ToLocal(engine::RectTransformUtility::PivotScreenPoint(*target_));
  const Vector2 current = body.Position();
  const GemManager& tuning = Tuning();
  engine::Vector3 velocity(smoothDampVelocity, 0);
  const engine::Vector3 next = engine::SmoothDamp(engine::Vector3(current, 0), engine::Vector3(target, 0), velocity,
                                                  tuning.gemSpriteCollectSmoothTime, deltaTime);
  smoothDampVelocity = {velocity.x, velocity.y};
  // Smoothing slows down near the target, so a small distance counts as arrival. With the default
  // 0.01, a sprite 0.008 away is put exactly on the target and the flight ends.
  if (glm::distance(target, Vector2(next)) <= tuning.gemSpriteCollectReachTargetDistance) {
    body.SetPosition(target);
    // The flight state is cleared before the event, so listeners already see Flying() as false.
    flying_ = false;
    routine_ = 0;
    onReachTarget();
    return true;
  }
  body.SetPosition(Vector2(next));
  return false;
}

void GemSprite_AddMoneyOnReachTarget::OnEnable() {
  if (!gemSprite || !gemSprite->goToTarget) return;
  Listen(gemSprite->goToTarget->onReachTarget, [] {
    UniMoney::MoneyManager* money = UniMoney::MoneyManager::Instance();
    if (money) money->AddMoney(Tuning().gemMoneyName, 1);
  });
}

void GemSprite_DestroyOnReachTarget::OnEnable() {
  if (!gemSprite || !gemSprite->goToTarget) return;
  Listen(gemSprite->goToTarget->onReachTarget, [this] {
    if (gemSprite) gemSprite->DestroyIt();
  });
}

}  // namespace Avalanche2
