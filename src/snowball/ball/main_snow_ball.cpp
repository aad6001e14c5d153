/*
 * Connects camera, interface and look switching to the main ball through events instead of polling
 * each frame. The feature bases resolve the ball once in Awake, then OnEnable applies the current
 * state and starts listening, so Awake has to come first. Derived features recompute their result
 * from current values at each notification, which makes the first call and later ones the same
 * path. The value text looks its ball up at each enable, and the camera follow switch subscribes
 * in Awake until it is destroyed.
 */
#include "snowball/ball/main_snow_ball.h"

#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_manager.h"
#include "snowball/ball/snow_ball_shape.h"

namespace Avalanche2 {

namespace {

// The manager's main ball, or `current` when there is no manager.
SnowBall* MainBallOr(SnowBall* current) {
  const SnowBallManager* m = SnowBallManager::Instance();
  // A manager that names no main ball yields null here, even when `current` is set; `current`
  // survives only without a manager.
  return m ? m->mainSnowBall.get() : current;
}

}  // namespace

ValueCounter_Value* MainSnowBall_ValueFeature_Base::ThisCounterValue() const {
  return valueCounter ? valueCounter->value.get() : nullptr;
}

ValueCounter_Value* MainSnowBall_ValueFeature_Base::MainSnowBallValue() const {
  return mainSnowBall && mainSnowBall->valueCounter ? mainSnowBall->valueCounter->value.get() : nullptr;
}

// The reference is taken once, so a main ball the manager names later is not picked up.
void MainSnowBall_ValueFeature_Base::Awake() { mainSnowBall = MainBallOr(mainSnowBall.get()); }

void MainSnowBall_ValueFeature_Base::OnEnable() {
  ValueCounter_Value* own = ThisCounterValue();
  ValueCounter_Value* main = MainSnowBallValue();
  // With either value missing nothing is subscribed and the flag stays false; the next enable
  // tries again.
  if (!own || !main) return;
  // Applied before listening, so the look is right at once instead of after the first change.
  OnValueChange(0);
  Listen(own->onValueChange, [this](int change) { OnValueChange(change); });
  Listen(main->onValueChange, [this](int change) { OnValueChange(change); });
  listeningToValueChange = true;
}

void MainSnowBall_ValueText::OnEnable() {
  SnowBall* ball = MainBallOr(nullptr);
  ValueCounter_Value* value = ball && ball->valueCounter ? ball->valueCounter->value.get() : nullptr;
  if (!value) {
    if (panel) panel->SetActive(false);
    return;
  }
  Show(*value);
  // The handler keeps a Ref and tests it before use instead of holding on to the raw pointer.
  Listen(value->onValueChange, [this, value = engine::Ref<ValueCounter_Value>(value)](int) {
    if (value) Show(*value);
  });
}

void MainSnowBall_ValueText::Show(const ValueCounter_Value& value) {
  if (text) text->SetText(std::to_string(value.Value()));
}

void MainSnowBall_ValueFeature_Base::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, valueCounter, mainSnowBall, listeningToValueChange)
}

int MainSnowBall_ValueFeature_LessThanMainSnowBallValueActivator::ActivationIndex() const {
  const ValueCounter_Value* own = ThisCounterValue();
  const ValueCounter_Value* main = MainSnowBallValue();
  // Equal values count as passed: 5 against a main ball of 5 gives 1, against 4 gives 0. A missing
  // value also gives 0.
  return own && main && own->Value() <= main->Value() ? 1 : 0;
}

// The amount is ignored because either counter may have raised the event; the index is compared
// afresh from both values.
void MainSnowBall_ValueFeature_LessThanMainSnowBallValueActivator::OnValueChange(int /*changeAmount*/) {
  if (activator) activator->SetSelectedIndex(ActivationIndex());
}

SnowBall_Shape* MainSnowBall_ShapeFeature_Base::MainSnowBallShape() const {
  return mainSnowBall ? mainSnowBall->shape.get() : nullptr;
}

void MainSnowBall_ShapeFeature_Base::Awake() { mainSnowBall = MainBallOr(mainSnowBall.get()); }

void MainSnowBall_ShapeFeature_Base::OnEnable() {
  SnowBall_Shape* shape = MainSnowBallShape();
  if (!shape) return;
  OnShapeRadiusChange();
  Listen(shape->onRadiusChange, [this] { OnShapeRadiusChange(); });
  listeningToShapeRadiusChange = true;
}

void MainSnowBall_ShapeFeature_Base::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, mainSnowBall, listeningToShapeRadiusChange)
}

void MainSnowBall_ShapeFeature_VirtualCameraBlend::OnShapeRadiusChange() {
  const SnowBallManager* m = SnowBallManager::Instance();
  const SnowBall_Shape* shape = MainSnowBallShape();
  // When the manager, shape or blend is missing, the last blend value stays in place.
  if (virtualCameraBlend && m && shape) virtualCameraBlend->blend = m->GetRadiusPercent(shape->Radius());
}

void Camera_DeactivateOnMainSnowBallDeath::OnSnowBallDeath() {
  if (positionConstraint) positionConstraint->SetEnabled(false);
}

void Camera_DeactivateOnMainSnowBallDeath::OnSnowBallRevive() {
  if (positionConstraint) positionConstraint->SetEnabled(true);
}

void Camera_DeactivateOnMainSnowBallDeath::Awake() {
  mainSnowBall = MainBallOr(mainSnowBall.get());
  if (!mainSnowBall) return;
  // Subscribed in Awake and released in OnDestroy, so disabling this component does not make it
  // miss a death or a revive.
  subscription_ = mainSnowBall->onSnowBallDeath.Subscribe([this] { OnSnowBallDeath(); });
  revive_ = mainSnowBall->onSnowBallRevive.Subscribe([this] { OnSnowBallRevive(); });
}

void Camera_DeactivateOnMainSnowBallDeath::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, positionConstraint, mainSnowBall)
}

}  // namespace Avalanche2
