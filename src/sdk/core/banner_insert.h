// BannerInsert: the strip at the bottom of the screen that sits behind the banner advertisement,
// so the game never shows through around or under the banner.
//
// Its canvas works in window pixels (the scaler is switched to constant pixel size at start).
// The strip is as high as the banner plus the bottom inset of the screen's safe area; the
// publisher's logo takes the banner's size and is centred in the banner's area above the inset.
// The banner's size is the mediation SDK's standard one (StandardBannerPixelSize). The layout is
// redone whenever the screen's size (and so its orientation) changes. The strip starts hidden and
// is shown and hidden with the banner.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/ui/rect_transform.h"
#include "sdk/core/brisk_single_instance.h"

namespace Brisk {

struct BannerInsertLayout {
  engine::Vector2 banner;   // window pixels
  float height = 0;         // the strip: banner height + bottom inset
  float logoCenterY = 0;    // from the bottom of the screen
};

class BannerInsert final : public engine::Component, public BriskSingleInstance<BannerInsert> {
  SNOWROLL_COMPONENT("BannerInsert")

 public:
  engine::Ref<engine::RectTransform> strip;
  engine::Ref<engine::RectTransform> BriskLogo;
  SNOWROLL_FIELDS(engine::Component, strip, BriskLogo)

  static BannerInsertLayout ComputeLayout(int screenWidth, int screenHeight, float dpi, float bottomInset);

  void Show();
  void Hide();
  bool IsShown() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Layout();
  engine::Vector2 laidOutFor_{-1, -1};
};

}  // namespace Brisk
