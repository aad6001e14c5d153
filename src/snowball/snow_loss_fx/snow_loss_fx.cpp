/*
 * Turns lost snow into particle bursts by listening to the events of balls and snow items. A
 * ball's value change or destruction goes to the emitter in its snowLossFx, while a dying heap
 * asks the manager to spawn a standalone one from a template. Both ways end in EmitSnow, which
 * takes the particle count from the one SnowLossFxManager and does nothing without it. A destroyed
 * ball's emitter also moves to the manager's root and returns on a revive.
 */
#include "snowball/snow_loss_fx/snow_loss_fx.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/scene/resources.h"

namespace Avalanche2 {

namespace {
constexpr int kManagerOrder = -500;

SnowLossFx_Base* Emitter(const SnowBall* ball) { return ball ? ball->snowLossFx.get() : nullptr; }
}  // namespace

void SnowLossFx::EmitSnow(int snowValue) {
  const SnowLossFxManager* manager = SnowLossFxManager::Instance();
  if (!manager || !particleSystemComponent) return;
  particleSystemComponent->Emit(manager->ComputeSnowLossEmitCount(snowValue == 0 ? 1 : snowValue));
}

int SnowLossFxManager::ComputeSnowLossEmitCount(int valueLoss) const {
  // With the defaults a loss of 25 gives t = 24 / 49 = 0.49 and 3 + 17 * 0.49 = 11.3, rounded up
  // to 12. Rounding up makes even a loss of 2 (3.35) show one particle more than the minimum.
  const float t = engine::Mathf::InverseLerp(1.0f, static_cast<float>(snowValueLossMax), static_cast<float>(valueLoss));
  return static_cast<int>(std::ceil(static_cast<float>(emitCount_min) +
                                    static_cast<float>(emitCount_max - emitCount_min) * t));
}

SnowLossFx* SnowLossFxManager::SpawnSnowLossFx(const engine::Vector3& position, float scale, int snowValue) {
  if (snowLossFxPrefab.empty()) {
    engine::Debug::LogWarning("SnowLossFxManager : SpawnSnowLossFx : no snowLossFxPrefab");
    return nullptr;
  }
  engine::GameObject* go =
      engine::Instantiate(snowLossFxPrefab, position, engine::Quaternion(1, 0, 0, 0), rootSnowLossFx.get());
  if (!go) return nullptr;
  auto* fx = go->GetComponent<SnowLossFx>();
  if (!fx) {
    engine::Debug::LogWarning("SnowLossFxManager : SpawnSnowLossFx : " + snowLossFxPrefab + " has no SnowLossFx");
    // An instance that cannot emit is removed again, or it would be left behind under the root.
    engine::Object::Destroy(go);
    return nullptr;
  }
  go->transform()->SetLocalScale(engine::Vector3(scale));
  fx->EmitSnow(snowValue);
  return fx;
}

void SnowBall_SnowLossFx_EmitOnValueChange::OnValueChange(int changeAmount) {
  // The change is negative for a loss, so -10 is emitted as 10; 0 passes through on purpose and a
  // gain stops here.
  if (changeAmount > 0) return;
  if (SnowLossFx_Base* fx = Emitter(snowBall.get())) fx->EmitSnow(-changeAmount);
}

void SnowBall_SnowLossFx_EmitOnValueChange::Awake() {
  // The ball's counter takes precedence over a value set in the field, which serves only when the
  // ball has no counter.
  if (snowBall && snowBall->valueCounter) value = snowBall->valueCounter->value;
  if (value) subscription_ = value->onValueChange.Subscribe([this](int change) { OnValueChange(change); });
}

void SnowBall_SnowLossFx_EmitRemainingSnowOnSnowBallDeath::OnSnowBallDeath() {
  if (!snowBall || !snowBall->IsDestroyed()) return;
  if (SnowLossFx_Base* fx = Emitter(snowBall.get())) fx->EmitSnow(snowBall->Value());
}

void SnowBall_SnowLossFx_EmitRemainingSnowOnSnowBallDeath::Awake() {
  if (snowBall) subscription_ = snowBall->onSnowBallDeath.Subscribe([this] { OnSnowBallDeath(); });
}

void SnowBall_SnowLossFx_ChangeParentOnSnowBallDeath::OnSnowBallDeath() {
  if (!snowBall || !snowBall->IsDestroyed()) return;
  const SnowLossFxManager* manager = SnowLossFxManager::Instance();
  engine::Transform* t = transform();
  // The local pose has to be saved before SetParent, which rewrites it to hold the world place
  // under the new parent.
  parent_ = t->parent();
  localPosition_ = t->localPosition();
  localRotation_ = t->localRotation();
  localScale_ = t->localScale();
  t->SetParent(manager ? manager->rootSnowLossFx.get() : nullptr, true);
}

void SnowBall_SnowLossFx_ChangeParentOnSnowBallDeath::OnSnowBallRevive() {
  // parent_ doubles as the mark that the emitter was moved. It is empty after a death without
  // destruction, after an earlier revive or when the old parent is gone, and then nothing is
  // restored.
  if (!parent_) return;
  engine::Transform* t = transform();
  t->SetParent(parent_.get(), false);
  t->SetLocalPosition(localPosition_);
  t->SetLocalRotation(localRotation_);
  t->SetLocalScale(localScale_);
  parent_ = nullptr;
}

void SnowBall_SnowLossFx_ChangeParentOnSnowBallDeath::Awake() {
  if (!snowBall) return;
  death_ = snowBall->onSnowBallDeath.Subscribe([this] { OnSnowBallDeath(); });
  revive_ = snowBall->onSnowBallRevive.Subscribe([this] { OnSnowBallRevive(); });
}

void SnowHeap_SpawnSnowLossFxOnSnowItemDeath::OnSnowItemDeath() {
  SnowLossFxManager* manager = SnowLossFxManager::Instance();
  if (!manager || !snowItem_) return;
  // Without a spawnTransform the puff appears at this component's own object.
  const engine::Transform* at = spawnTransform ? spawnTransform.get() : transform();
  manager->SpawnSnowLossFx(at->position(), at->lossyScale().y, snowItem_->Value());
}

void SnowHeap_SpawnSnowLossFxOnSnowItemDeath::Awake() {
  snowItem_ = snowHeap ? snowHeap->GetComponent<SnowItem>() : nullptr;
  if (snowItem_) subscription_ = snowItem_->onSnowItemDeath.Subscribe([this] { OnSnowItemDeath(); });
}

void RegisterSnowLossFxComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<SnowLossFxManager>(kManagerOrder);
  r.Add<SnowLossFx>();
  r.Add<SnowBall_SnowLossFx_EmitOnValueChange>();
  r.Add<SnowBall_SnowLossFx_EmitRemainingSnowOnSnowBallDeath>();
  r.Add<SnowBall_SnowLossFx_ChangeParentOnSnowBallDeath>();
  r.Add<SnowHeap_SpawnSnowLossFxOnSnowItemDeath>();
}

}  // namespace Avalanche2
