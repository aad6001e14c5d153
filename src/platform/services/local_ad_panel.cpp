/*
 * Builds and drives one on-screen ad: a banner strip, an interstitial page or a rewarded page with
 * a countdown. Create assembles the widgets on an overlay that it leaves inactive; Open resets the
 * timers and shows it, and Update then advances the slide, the countdown and the scripted player
 * on unscaled time. Close taps and the scripted player go through the same methods, which end in
 * Finish: it hides the panel and reports through onClose. The time left in remaining_ decides
 * whether a request to close ends the ad or first opens the quit question.
 */
#include "platform/services/local_ad_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/mathf.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/services/service_panels.h"

namespace engine {
namespace {

using namespace service_ui;

// Above the game's screens and the SDK's pop-ups: an advertisement covers everything.
constexpr int kFullScreenOrder = 32000;
// Lower than the full-screen order, so a banner that is still shown lies beneath an interstitial
// or rewarded page.
constexpr int kBannerOrder = 31000;

const Color kPage{0.11f, 0.13f, 0.18f, 1};
const Color kCard{0.27f, 0.55f, 0.85f, 1};
const Color kButton{0.2f, 0.22f, 0.28f, 1};
const Color kAccent{0.95f, 0.62f, 0.2f, 1};
const Color kDim{0, 0, 0, 0.6f};

}  // namespace

LocalAdPanel* LocalAdPanel::Create(EMediationAdFormat format, float countdownSeconds) {
  const bool banner = format == EMediationAdFormat::Banner;
  GameObject* root = MakeOverlay(banner ? "LocalBannerAd" : format == EMediationAdFormat::Rewarded ? "LocalRewardedAd"
                                                                                                   : "LocalInterstitialAd",
                                 banner ? kBannerOrder : kFullScreenOrder);
  Transform* top = root->transform();

  // A part that the format lacks stays a null Ref, which is why the later methods test these refs
  // before use: a banner has no close button, and only a rewarded page has the fill bar, countdown
  // label and quit prompt.
  Ref<RectTransform> sheet;
  Ref<CanvasGroup> group;
  Ref<ui::Image> fill;
  Ref<ui::Text> caption, countdownLabel;
  Ref<GameObject> quitPrompt;
  Ref<ui::Button> closeButton, contentButton, quitButton, resumeButton;

  if (banner) {
    RectTransform* strip = MakeRect(top, "Banner", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {320, 50});
    AddImage(strip, Color::white());
    contentButton = strip->gameObject()->AddComponent<ui::Button>();
    caption = AddLabel(strip->transform(), "Caption", "", 18, kPage, {0, 0}, {0, 0});
    // Anchors in opposite corners make the caption stretch with the strip, whose size Layout
    // changes after creation.
    RectTransform* captionRect = caption->rectTransform();
    captionRect->SetAnchorMin({0, 0});
    captionRect->SetAnchorMax({1, 1});
    sheet = strip;
  } else {
    // The page slides in from below, but the ad owns the whole screen from its first frame: a
    // still, clear shield under the page takes every tap that would reach the game beneath.
    AddImage(MakeFill(top, "TapShield"), Color(0, 0, 0, 0));
    RectTransform* page = MakeFill(top, "Page");
    AddImage(page, kPage);
    group = page->gameObject()->AddComponent<CanvasGroup>();
    sheet = page;
    Transform* p = page->transform();
    AddLabel(p, "Title", "Advertisement", 30, Color::white(), {0, -90}, {480, 60}, {0.5f, 1});
    caption = AddLabel(p, "Caption", "", 22, Color(0.8f, 0.84f, 0.9f, 1), {0, -140}, {480, 40}, {0.5f, 1});
    contentButton = AddButton(p, "Content", "Tap to learn more", kCard, {0, 20}, {440, 420});
    closeButton = AddButton(p, "Close", "Close", kButton, {-80, -40}, {130, 60}, {1, 1});
    if (format == EMediationAdFormat::Rewarded) {
      RectTransform* bar = MakeRect(p, "Countdown", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 150}, {440, 24});
      AddImage(bar, kButton, false);
      RectTransform* fillRect = MakeFill(bar->transform(), "Fill");
      fill = AddImage(fillRect, kAccent, false);
      // The filled mode lets Update shrink the bar through fillAmount alone, from 1 at the start
      // to 0 at the end.
      fill->type = ui::Image::Type::Filled;
      fill->fillMethod = ui::Image::FillMethod::Horizontal;
      countdownLabel = AddLabel(p, "CountdownLabel", "", 22, Color::white(), {0, 200}, {440, 40}, {0.5f, 0});

      RectTransform* prompt = MakeFill(p, "QuitPrompt");
      AddImage(prompt, kDim);
      RectTransform* card = MakeRect(prompt->transform(), "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                     {460, 300});
      AddImage(card, Color::white());
      AddLabel(card->transform(), "Question", "Close the video?\nYou will lose your reward.", 24, kPage, {0, 60},
               {420, 120});
      quitButton = AddButton(card->transform(), "CloseVideo", "Close video", kButton, {-105, -80}, {190, 64});
      resumeButton = AddButton(card->transform(), "Resume", "Resume", kAccent, {105, -80}, {190, 64});
      quitPrompt = prompt->gameObject();
      prompt->gameObject()->SetActive(false);
    }
  }

  auto* panel = root->AddComponent<LocalAdPanel>([&](LocalAdPanel& p) {
    p.format = format;
    p.countdownSeconds = countdownSeconds;
    p.sheet_ = sheet;
    p.group_ = group;
    p.fill_ = fill;
    p.caption_ = caption;
    p.countdownLabel_ = countdownLabel;
    p.quitPrompt_ = quitPrompt;
    p.closeButton_ = closeButton;
    p.contentButton_ = contentButton;
    p.quitButton_ = quitButton;
    p.resumeButton_ = resumeButton;
  });
  root->SetActive(false);
  return panel;
}

void LocalAdPanel::OnEnable() {
  if (ui::Button* b = closeButton_.get()) Listen(b->onClick, [this] { PressClose(); });
  if (ui::Button* b = contentButton_.get()) Listen(b->onClick, [this] { PressContent(); });
  if (ui::Button* b = quitButton_.get()) Listen(b->onClick, [this] { ConfirmQuit(); });
  if (ui::Button* b = resumeButton_.get()) Listen(b->onClick, [this] { Resume(); });
}

// Restarts the ad from the beginning, so one panel can serve many showings. The closing Layout
// call puts a page at the start of its slide; without it the page would keep its last position
// until the next Update.
void LocalAdPanel::Open(const std::string& caption) {
  if (ui::Text* c = caption_.get()) c->SetText(caption);
  shownFor_ = 0;
  scriptClock_ = 0;
  // The other formats get 0, so countdownDone() holds for them at once and a scripted watcher has
  // no countdown to wait for.
  remaining_ = format == EMediationAdFormat::Rewarded ? countdownSeconds : 0;
  countdownReported_ = false;
  if (GameObject* prompt = quitPrompt_.get()) prompt->SetActive(false);
  // No screen has this size, so Layout cannot take its early return and sizes the banner again.
  laidOutFor_ = {-1, -1};
  gameObject()->SetActive(true);
  Layout();
}

void LocalAdPanel::Hide() { gameObject()->SetActive(false); }
bool LocalAdPanel::IsOpen() const { return gameObject()->activeSelf(); }
bool LocalAdPanel::quitPromptOpen() const { return quitPrompt_ && quitPrompt_->activeSelf(); }

// Closes an interstitial or a finished rewarded ad as watched. While a rewarded countdown still
// runs it only opens the quit question, and restarts the script clock so that a scripted refuser
// waits its full delay again before confirming.
void LocalAdPanel::PressClose() {
  if (!IsOpen() || format == EMediationAdFormat::Banner) return;
  if (format == EMediationAdFormat::Rewarded && !countdownDone()) {
    if (GameObject* prompt = quitPrompt_.get()) prompt->SetActive(true);
    scriptClock_ = 0;
    return;
  }
  Finish(true);
}

// Reports the ad as not watched. The countdown stands still while the question is open, so it
// cannot run out between the question and this answer.
void LocalAdPanel::ConfirmQuit() {
  if (!quitPromptOpen()) return;
  Finish(false);
}

void LocalAdPanel::Resume() {
  if (GameObject* prompt = quitPrompt_.get()) prompt->SetActive(false);
}

void LocalAdPanel::PressContent() {
  if (IsOpen() && onClick) onClick();
}

void LocalAdPanel::Finish(bool watched) {
  // Hiding comes first, so the onClose callback finds IsOpen() false and a panel it can open
  // again.
  Hide();
  if (onClose) onClose(watched);
}

void LocalAdPanel::Layout() {
  RectTransform* sheet = sheet_.get();
  if (!sheet) return;
  const Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  Canvas* canvas = Canvas::RootOf(gameObject());
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  if (format == EMediationAdFormat::Banner) {
    if (screen == laidOutFor_) return;
    laidOutFor_ = screen;
    // The banner size is in pixels while the strip is measured in canvas units, hence the
    // division: 640 x 100 pixels at a scale of 2 give 320 x 50 units.
    sheet->SetSizeDelta(StandardBannerPixelSize(Screen::width(), Screen::height(), Screen::dpi()) / scale);
    return;
  }
  // Slide in from one screen height below while fading from 0.7 to 1.
  const float t = Mathf::Clamp01(shownFor_ / kSlideSeconds);
  // With a screen 1920 pixels high, a scale of 2 and 0.25 s shown, t is 0.5: the page sits 480
  // units below its place and its opacity is 0.85.
  sheet->SetAnchoredPosition({0, -(screen.y / scale) * (1 - t)});
  if (CanvasGroup* g = group_.get()) g->alpha = Mathf::Lerp(kStartAlpha, 1.0f, t);
}

void LocalAdPanel::Update() {
  const float dt = Time::unscaledDeltaTime();
  shownFor_ += dt;
  Layout();
  if (format == EMediationAdFormat::Banner) return;

  if (format == EMediationAdFormat::Rewarded) {
    // The countdown waits while the player is asked whether to quit.
    if (!quitPromptOpen()) remaining_ = std::max(0.0f, remaining_ - dt);
    // A countdown of 0 seconds shows an empty bar instead of dividing by zero.
    if (ui::Image* f = fill_.get()) f->fillAmount = countdownSeconds > 0 ? remaining_ / countdownSeconds : 0;
    if (ui::Text* label = countdownLabel_.get()) {
      // Rounding up keeps the text from showing 0 while time is left: 4.2 s reads "Reward in 5",
      // and 0.1 s still reads "Reward in 1".
      label->SetText(countdownDone() ? "Reward earned" : "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining_))));
    }
    if (countdownDone() && !countdownReported_) {
      // Limits the callback to one call per Open. The script clock has been running since Open, so
      // without the reset below, a watcher with a 0.5 s delay would close a longer ad in the very
      // frame its countdown ends.
      countdownReported_ = true;
      scriptClock_ = 0;  // a watcher takes a moment before closing
      if (onCountdownDone) onCountdownDone();
    }
  }

  // The scripted player taps like a player: a watcher closes once the ad has played, a refuser
  // closes at once and confirms that it wants to quit.
  if (scriptedAnswer == EScriptedAdAnswer::None) return;
  scriptClock_ += dt;
  if (scriptClock_ < scriptedDelaySeconds) return;
  // A refuser with a 0.5 s delay on a longer rewarded ad presses close after about 0.5 s, which
  // opens the question, and confirms about 0.5 s later. On an interstitial the first press already
  // closes the ad.
  if (quitPromptOpen()) {
    ConfirmQuit();
  } else if (scriptedAnswer == EScriptedAdAnswer::Refuse || countdownDone()) {
    PressClose();
  }
}

}  // namespace engine
