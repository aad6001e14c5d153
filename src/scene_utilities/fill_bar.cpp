/*
 * Spreads one quantity over a row of containers and animates its changes. The controller turns its
 * units into fractions and pushes a main and a trail fraction to the bar, which gives each
 * container its local share; the amounts then reach the visuals through change events. Rebuilding
 * the container list raises a second event, on which the layouts place the children of their
 * pivot. Visuals and layouts subscribe in Awake, so their references must be set by then.
 */
#include "scene_utilities/fill_bar.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/mathf.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/scene/resources.h"

namespace UniUtilities {

void FillValue::SetFillAmount(float value) {
  // An exact comparison: repeated writes of the same amount, as the controller makes every frame
  // at rest, cost no redraw.
  if (value == fillAmount) return;
  // Stored before the event, so a listener that reads FillAmount() sees the new amount.
  fillAmount = value;
  onFillAmountChange(value);
}

void FillContainer::SetFill(float value) {
  if (FillValue* f = fill.get()) f->SetFillAmount(value);
}

void FillContainer::SetFill_Trail(float value) {
  if (FillValue* f = fill_trail.get()) f->SetFillAmount(value);
}

// ---- visuals -------------------------------------------------------------------------------------

void FillValueVisualBase::Awake() {
  if (FillValue* value = fillValue.get()) change_ = value->onFillAmountChange.Subscribe([this](float amount) { Show(amount); });
}

// The event reports changes only, so the amount held at the start has to be drawn once here.
void FillValueVisualBase::Start() {
  if (FillValue* value = fillValue.get()) Show(value->FillAmount());
}

void FillValueVisualBase::Show(float amount) {
  OnSetFillAmount(amount);
  if (engine::GameObject* root = activationRoot.get()) {
    // Off at 0 or below, and at 1 or above only with deactivateWhenFull; an amount of 0.25
    // switches the root on either way.
    root->SetActive(!(amount <= 0 || (deactivateWhenFull && amount >= 1)));
  }
}

void FillValueVisual_ImageFill::OnSetFillAmount(float fillAmount) {
  if (engine::ui::Image* i = image.get()) i->fillAmount = fillAmount;
}

void FillValueVisual_ScaleTransform::OnSetFillAmount(float fillAmount) {
  engine::Transform* t = fillTransform.get();
  if (!t) return;
  // Starts from the current scale, so z and the frozen axes keep their values.
  engine::Vector3 scale = t->localScale();
  if (!freezeX) scale.x = fillAmount;
  if (!freezeY) scale.y = fillAmount;
  t->SetLocalScale(scale);
}

// ---- the bar -------------------------------------------------------------------------------------

float ComputeLocalFill(float fill, int index, int count) {
  if (count <= 0) return 1;
  // Each container covers an equal slice of the fill. With 5 containers s is 0.2, so container 2
  // covers 0.4 to 0.6 and a fill of 0.5 shows there as 0.5, while those before it are full and
  // those after it empty.
  const float s = 1.0f / static_cast<float>(count);
  return engine::Mathf::InverseLerp(s * static_cast<float>(index), s * static_cast<float>(index + 1), fill);
}

engine::Transform* FillBar::Pivot() {
  if (engine::Transform* t = healthContainersPivot.get()) return t;
  return transform();
}

void FillBar::SetItemCount(int value) {
  if (value == itemCount) return;
  itemCount = value;
  UpdateList();
}

// Both fills start equal, so no trail shows. Unlike SetItemCount it goes through UpdateList even
// for an unchanged count, so the layouts run again.
void FillBar::RuntimeInitialize(int count, float initialFill) {
  itemCount = count;
  fill = initialFill;
  fill_hit = initialFill;
  UpdateList();
}

void FillBar::ApplyItemParameters(FillContainer& item, int index, int count) {
  if (!templateName_.empty()) item.gameObject()->name = templateName_ + " (" + std::to_string(index + 1) + ")";
  item.SetFill(ComputeLocalFill(fill, index, count));
  item.SetFill_Trail(ComputeLocalFill(fill_hit, index, count));
}

// Brings the list to itemCount by keeping live containers, filling empty slots from the template
// and destroying the surplus from the end. A negative count acts as 0.
void FillBar::UpdateList() {
  const int count = std::max(0, itemCount);
  for (int i = 0; i < count; ++i) {
    if (static_cast<int>(items.size()) <= i) items.emplace_back();
    if (!items[i]) {
      engine::GameObject* go = itemPrefab.empty() ? nullptr : engine::Instantiate(itemPrefab);
      // The slot stays in the list but empty, and the next UpdateList tries it again.
      if (!go) continue;
      // Taken before ApplyItemParameters renames the instance; otherwise the number would become
      // part of the base name.
      if (templateName_.empty()) templateName_ = go->name;
      go->transform()->SetParent(Pivot(), false);
      items[i] = go->GetComponent<FillContainer>();
      if (!items[i]) {
        // An instance without a FillContainer would stay under the pivot as a stray child and take
        // up a place in the layout.
        engine::Object::DestroyImmediate(go);
        continue;
      }
    }
    ApplyItemParameters(*items[i], i, count);
  }
  while (static_cast<int>(items.size()) > count) {
    // Destroyed at once, because the layouts called below count the pivot's children.
    if (FillContainer* last = items.back().get()) engine::Object::DestroyImmediate(last->gameObject());
    items.pop_back();
  }
  onUpdateFillContainer();
}

// Spreads the fills over the containers that still exist: with one of 5 slots empty, the other
// four cover 0.25 each. It raises no event, so the layouts don't run on every frame.
void FillBar::RuntimeUpdate(float f, float h) {
  fill = f;
  fill_hit = h;
  int present = 0;
  for (const auto& item : items) {
    if (item) ++present;
  }
  int i = 0;
  for (const auto& item : items) {
    if (FillContainer* c = item.get()) ApplyItemParameters(*c, i++, present);
  }
}

// Leaves itemCount as it is and raises no event.
void FillBar::ClearList() {
  for (const auto& item : items) {
    if (FillContainer* c = item.get()) engine::Object::DestroyImmediate(c->gameObject());
  }
  items.clear();
}

// ---- the controller ------------------------------------------------------------------------------

float FillBarController::Fraction(float value) const { return maxFill > 0 ? value / maxFill : 0.0f; }

void FillBarController::Initialize(float m, float c) {
  targetFill = currentFill = c;
  maxFill = m;
  removeFillChangeInProgress = addFillChangeInProgress = false;
  currentVelocity = 0;
  // One container per whole unit of capacity: 4.5 gives 4 containers, while the fraction is still
  // taken of 4.5.
  if (FillBar* bar = fillBar.get()) bar->RuntimeInitialize(static_cast<int>(m), Fraction(c));
}

// Keeps the current fill, the target and any change in progress: a fill of 3 in a new capacity of
// 4 shows as 0.75.
void FillBarController::ChangeFillCapacity(float m) {
  maxFill = m;
  if (FillBar* bar = fillBar.get()) bar->RuntimeInitialize(static_cast<int>(m), Fraction(currentFill));
}

void FillBarController::SetFill(float f) {
  targetFill = f;
  // Compared with the smoothed fill on show, not with the previous target, so a call during a
  // change picks the direction from what is visible. An equal value counts as a rise, which the
  // next Update ends.
  removeFillChangeInProgress = f < currentFill;
  addFillChangeInProgress = !removeFillChangeInProgress;
  UpdateBar();
  onFillBarFillChange();
}

void FillBarController::UpdateBar() {
  FillBar* bar = fillBar.get();
  if (!bar) return;
  // The fill that jumps uses the target and the one that follows uses currentFill: on a drop from
  // 10 to 6 of 10, main is 0.6 at once and the trail starts at 1. At rest both show the target.
  if (addFillChangeInProgress) {
    bar->RuntimeUpdate(Fraction(currentFill), Fraction(targetFill));
  } else {
    const float main = Fraction(targetFill);
    bar->RuntimeUpdate(main, removeFillChangeInProgress ? Fraction(currentFill) : main);
  }
}

void FillBarController::Update() {
  if (removeFillChangeInProgress || addFillChangeInProgress) {
    const float smoothTime = removeFillChangeInProgress ? removeSmoothTime : addSmoothTime;
    currentFill = engine::Mathf::SmoothDamp(currentFill, targetFill, currentVelocity, smoothTime, engine::Mathf::Infinity,
                                             engine::Time::deltaTime());
    // Smoothing only creeps up on the target, so a small remaining gap ends the change and snaps
    // to it. The gap is in the controller's units, not a fraction of the bar.
    if (std::fabs(currentFill - targetFill) <= currentReachTargetEpsilon.get()) {
      removeFillChangeInProgress = addFillChangeInProgress = false;
      currentFill = targetFill;
      currentVelocity = 0;
    }
  }
  UpdateBar();
}

// ---- layouts -------------------------------------------------------------------------------------

void FillBarLayoutBase::Awake() {
  if (FillBar* bar = fillBar.get()) change_ = bar->onUpdateFillContainer.Subscribe([this] { UpdateLayout(); });
}

void LinearFillBarLayout::UpdateLayout() {
  engine::Transform* pivot = containersPivot.get();
  if (!pivot) return;
  const auto& children = pivot->children();
  const float n = static_cast<float>(children.size());
  const float row = partSize * n;
  // 20 parts of 0.15 make a row of 3, over a width of 1.8, so k is 0.6; 4 parts make 0.6 and keep
  // k at 1 unless stretched. The test for 0 avoids a division by zero when there are no children.
  const float k = (row > maxWidth || stretchToFillWidth) && row != 0 ? maxWidth / row : 1.0f;
  float x = partSize * k * n / 2;
  for (engine::Transform* child : children) {
    child->SetLocalPosition({x, 0, 0});
    child->SetLocalScale({k, 1, 1});
    x -= partSize * k;
  }
}

void RadialFillBarLayout::UpdateLayout() {
  engine::Transform* pivot = containerPivots.get();
  if (!pivot) return;
  float angle = beginAngle;
  // Turns each child in place around z and leaves its position alone; the defaults give -30, -60,
  // -90.
  for (engine::Transform* child : pivot->children()) {
    child->SetLocalRotation(engine::Euler(0, 0, angle));
    angle += angleBetweenPart;
  }
}

void RegisterFillBarComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Add<FillValue>();
  registry.Add<FillContainer>();
  registry.Add<FillValueVisual_ImageFill>();
  registry.Add<FillValueVisual_ScaleTransform>();
  registry.Add<FillBar>();
  registry.Add<FillBarController>();
  registry.Add<LinearFillBarLayout>();
  registry.Add<RadialFillBarLayout>();
}

}  // namespace UniUtilities
