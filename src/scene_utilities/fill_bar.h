// Segmented fill bars: a quantity shown as a row (or a fan) of equal containers, each showing its
// share of the fill, with a trail fill behind the main one that lags behind changes. When the
// quantity drops, the main fill drops at once and the trail follows smoothly; when it rises, the
// trail jumps to the target and the main fill catches up.
//
//   FillValue / FillContainer    one amount in [0, 1] / the main and trail amounts of one container
//   FillValueVisual_*            draw an amount (an image's fill, a transform's scale)
//   FillBar                      the containers: builds them from a template, spreads the fills
//   FillBarController            the quantity in its own units, smoothed towards its target
//   LinearFillBarLayout, RadialFillBarLayout   place the containers
#pragma once

#include <string>
#include <vector>

#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/ui/graphic.h"

namespace UniUtilities {

class FillValue final : public engine::Component {
  SNOWROLL_COMPONENT("FillValue")
 public:
  engine::Event<float> onFillAmountChange;
  float fillAmount = 1;
  float FillAmount() const { return fillAmount; }
  // Raises the event only when the value differs.
  void SetFillAmount(float value);
  SNOWROLL_FIELDS(engine::Component, fillAmount)
};

class FillContainer final : public engine::Component {
  SNOWROLL_COMPONENT("FillContainer")
 public:
  engine::Ref<FillValue> fill;
  engine::Ref<FillValue> fill_trail;
  void SetFill(float value);
  void SetFill_Trail(float value);
  SNOWROLL_FIELDS(engine::Component, fill, fill_trail)
};

class FillValueVisualBase : public engine::Component {
 public:
  engine::Ref<FillValue> fillValue;
  engine::Ref<engine::GameObject> activationRoot;
  bool deactivateWhenFull = false;
  virtual void OnSetFillAmount(float /*fillAmount*/) {}
  SNOWROLL_FIELDS(engine::Component, fillValue, activationRoot, deactivateWhenFull)
  void Awake() override;
  void Start() override;
  void OnDestroy() override { change_.Reset(); }

 private:
  void Show(float amount);
  engine::Subscription change_;
};

class FillValueVisual_ImageFill final : public FillValueVisualBase {
  SNOWROLL_COMPONENT("FillValueVisual_ImageFill")
 public:
  engine::Ref<engine::ui::Image> image;
  void OnSetFillAmount(float fillAmount) override;
  SNOWROLL_FIELDS(FillValueVisualBase, image)
};

class FillValueVisual_ScaleTransform final : public FillValueVisualBase {
  SNOWROLL_COMPONENT("FillValueVisual_ScaleTransform")
 public:
  engine::Ref<engine::Transform> fillTransform;
  bool freezeX = false;
  bool freezeY = false;
  void OnSetFillAmount(float fillAmount) override;
  SNOWROLL_FIELDS(FillValueVisualBase, fillTransform, freezeX, freezeY)
};

// The share of a global fill that container `index` of `count` shows: 1 when count ≤ 0.
float ComputeLocalFill(float fill, int index, int count);

class FillBar final : public engine::Component {
  SNOWROLL_COMPONENT("FillBar")
 public:
  engine::Event<> onUpdateFillContainer;
  int itemCount = 20;
  float fill = 0.5f;
  float fill_hit = 0.75f;  // the trail
  engine::Ref<engine::Transform> healthContainersPivot;  // this transform when unset
  std::string itemPrefab;  // the FillContainer template file
  std::vector<engine::Ref<FillContainer>> items;

  const std::vector<engine::Ref<FillContainer>>& Items() const { return items; }
  int ItemCount() const { return itemCount; }
  // Rebuilds the list when the count changes.
  void SetItemCount(int value);
  void RuntimeInitialize(int itemCount, float initialFill);
  void RuntimeUpdate(float fill, float fill_hit);
  void ClearList();
  void UpdateList();

  SNOWROLL_FIELDS(engine::Component, itemCount, fill, fill_hit, healthContainersPivot, itemPrefab, items)

 private:
  engine::Transform* Pivot();
  void ApplyItemParameters(FillContainer& item, int index, int count);
  std::string templateName_;  // the template root's own name, before numbering
};

class FillBarController final : public engine::Component {
  SNOWROLL_COMPONENT("FillBarController")
 public:
  engine::Event<> onFillBarFillChange;
  engine::Ref<FillBar> fillBar;
  float removeSmoothTime = 0.1f;
  float addSmoothTime = 0.1f;
  float maxFill = 0;
  float targetFill = 0;
  float currentFill = 0;
  bool removeFillChangeInProgress = false;
  bool addFillChangeInProgress = false;
  float currentVelocity = 0;
  static inline engine::ClassWideValue<float> currentReachTargetEpsilon{0.01f};

  void Initialize(float maxFill, float currentFill);
  void ChangeFillCapacity(float maxFill);
  void SetFill(float fill);
  bool Full() const { return targetFill >= maxFill; }
  // The bar's fills from the controller's state (also each frame).
  void UpdateBar();

  SNOWROLL_FIELDS(engine::Component, fillBar, removeSmoothTime, addSmoothTime, maxFill, targetFill, currentFill,
                  removeFillChangeInProgress, addFillChangeInProgress, currentVelocity)
  void Update() override;

 private:
  // fill / maxFill, and 0 for a bar without capacity (shown empty).
  float Fraction(float value) const;
};

class FillBarLayoutBase : public engine::Component {
 public:
  engine::Ref<FillBar> fillBar;
  virtual void UpdateLayout() = 0;
  SNOWROLL_FIELDS(engine::Component, fillBar)
  void Awake() override;
  void OnDestroy() override { change_.Reset(); }

 private:
  engine::Subscription change_;
};

// Children in hierarchy order from x = partSize × k × n / 2, each next one partSize × k further
// to the left, scaled (k, 1, 1); k shrinks the row to maxWidth (or stretches it to it). A negative
// partSize runs the row to the right instead, so container 0 stands at the left.
class LinearFillBarLayout final : public FillBarLayoutBase {
  SNOWROLL_COMPONENT("LinearFillBarLayout")
 public:
  engine::Ref<engine::Transform> containersPivot;
  float partSize = 0.15f;
  float maxWidth = 1.8f;
  bool stretchToFillWidth = false;
  void UpdateLayout() override;
  SNOWROLL_FIELDS(FillBarLayoutBase, containersPivot, partSize, maxWidth, stretchToFillWidth)
};

class RadialFillBarLayout final : public FillBarLayoutBase {
  SNOWROLL_COMPONENT("RadialFillBarLayout")
 public:
  engine::Ref<engine::Transform> containerPivots;
  float beginAngle = -30;
  float angleBetweenPart = -30;
  void UpdateLayout() override;
  SNOWROLL_FIELDS(FillBarLayoutBase, containerPivots, beginAngle, angleBetweenPart)
};

// Registers the fill bar components (called by the folder's registration).
void RegisterFillBarComponents();

}  // namespace UniUtilities
