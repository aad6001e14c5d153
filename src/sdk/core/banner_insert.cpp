/*
 * Sizes and places a strip and its logo along the bottom edge of the screen and switches the strip
 * on and off. ComputeLayout is pure arithmetic; Layout applies its result to the two rect
 * transforms, from Start and again from Update when the screen size has changed. Showing and
 * hiding only flip the strip object's active flag and leave the layout alone.
 */
#include "sdk/core/banner_insert.h"

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/services/mediation_sdk.h"
#include "platform/ui/canvas.h"

namespace Brisk {

// For 1080 x 1920 at 480 dpi with an inset of 48, the banner is 960 x 150, the strip 198 high and
// the logo centred at 48 + 75 = 123.
BannerInsertLayout BannerInsert::ComputeLayout(int screenWidth, int screenHeight, float dpi, float bottomInset) {
  BannerInsertLayout layout;
  layout.banner = engine::StandardBannerPixelSize(screenWidth, screenHeight, dpi);
  layout.height = layout.banner.y + bottomInset;
  layout.logoCenterY = bottomInset + layout.banner.y * 0.5f;
  return layout;
}

void BannerInsert::Awake() {
  if (!RegisterInstance(this)) return;
  Hide();
}

void BannerInsert::OnDestroy() { UnregisterInstance(this); }

void BannerInsert::Start() {
  if (auto* scaler = GetComponentInParent<engine::CanvasScaler>(true)) {
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 1;
  }
  Layout();
}

void BannerInsert::Update() { Layout(); }

void BannerInsert::Layout() {
  const engine::Vector2 screen(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  // The initial (-1, -1) matches no real screen, so the first call goes through. A change of
  // density alone does not trigger a new layout.
  if (screen == laidOutFor_) return;
  laidOutFor_ = screen;
  // A desktop window has no safe area; a phone build reports its bottom inset here.
  const float bottomInset = 0;
  const BannerInsertLayout layout =
      ComputeLayout(engine::Screen::width(), engine::Screen::height(), engine::Screen::dpi(), bottomInset);
  if (engine::RectTransform* s = strip.get()) {
    s->SetAnchorMin({0, 0});
    s->SetAnchorMax({1, 0});
    s->SetPivot({0.5f, 0});
    s->SetAnchoredPosition({0, 0});
    // The anchors span the parent's width, so an x of 0 means full width; they coincide
    // vertically, so y is the height itself.
    s->SetSizeDelta({0, layout.height});
  }
  if (engine::RectTransform* logo = BriskLogo.get()) {
    logo->SetAnchorMin({0.5f, 0});
    logo->SetAnchorMax({0.5f, 0});
    logo->SetPivot({0.5f, 0.5f});
    logo->SetSizeDelta(layout.banner);
    // The logo is a child of the strip, whose bottom edge is the screen's.
    logo->SetAnchoredPosition({0, layout.logoCenterY});
  }
}

void BannerInsert::Show() {
  if (engine::RectTransform* s = strip.get()) s->gameObject()->SetActive(true);
}

void BannerInsert::Hide() {
  if (engine::RectTransform* s = strip.get()) s->gameObject()->SetActive(false);
}

bool BannerInsert::IsShown() const { return strip && strip->gameObject()->activeSelf(); }

}  // namespace Brisk
