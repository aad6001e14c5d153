/*
 * Decides from counters and times kept in PlayerPrefs whether to ask the player for a rating,
 * shows the dialog and stores the answer. Init has to run first: it counts the session and notes
 * the install time, and until then the conditions are never met. Show checks the conditions again
 * and builds the dialog, whose buttons or scripted player call Answer. Answer removes the dialog
 * and saves either that the matter is done or when it was postponed, which later checks read.
 */
#include "platform/services/local_rate_prompt.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/services/outside_services.h"
#include "platform/services/service_panels.h"
#include "platform/storage/key_value_store.h"

namespace engine {
namespace {

using namespace service_ui;

constexpr int kDialogOrder = 31500;

// The dialog's buttons, and the scripted player's tap.
class LocalRateDialog final : public Component {
  SNOWROLL_COMPONENT("LocalRateDialog")

 public:
  // Not owned. Answer and the prompt's destructor clear it before they destroy the dialog, and a
  // tap after that does nothing.
  LocalRatePrompt* prompt = nullptr;
  ERatePromptAnswer scriptedAnswer = ERatePromptAnswer::None;
  float scriptedDelaySeconds = 1;
  // Empty for a choice whose label was empty.
  Ref<ui::Button> rate, reject, later;

  // The button refs have to be filled by now, since a button missing here gets no listener.
  void OnEnable() override {
    shownFor_ = 0;
    if (ui::Button* b = rate.get()) Listen(b->onClick, [this] { Tap(ERatePromptAnswer::Rate); });
    if (ui::Button* b = reject.get()) Listen(b->onClick, [this] { Tap(ERatePromptAnswer::Reject); });
    if (ui::Button* b = later.get()) Listen(b->onClick, [this] { Tap(ERatePromptAnswer::Later); });
  }
  // Answers for the scripted player once the delay has passed; with None the dialog waits for a
  // real tap. The unscaled clock keeps this going while the game is paused.
  void Update() override {
    if (scriptedAnswer == ERatePromptAnswer::None) return;
    shownFor_ += Time::unscaledDeltaTime();
    if (shownFor_ >= scriptedDelaySeconds) Tap(scriptedAnswer);
  }

 private:
  void Tap(ERatePromptAnswer answer) {
    if (prompt) prompt->Answer(answer);
  }
  float shownFor_ = 0;
};

// Returns -1 when nothing is stored or the text is no number or out of range, so callers test for
// a negative value. Times are kept as text, which holds 64-bit seconds.
int64_t ReadTime(const char* key) {
  const std::string text = PlayerPrefs::GetString(key, "");
  try {
    return text.empty() ? -1 : std::stoll(text);
  } catch (...) {
    return -1;  // a damaged value counts as never
  }
}

}  // namespace

LocalRatePrompt::LocalRatePrompt(ServiceOutbox& outbox, const LocalRatePromptOptions& options)
    : outbox_(outbox), options_(options) {}

// The dialog lives in the world and not in this object, so its pointer back is cut before it is
// destroyed.
LocalRatePrompt::~LocalRatePrompt() {
  if (GameObject* d = dialog_.get()) {
    if (auto* c = d->GetComponent<LocalRateDialog>()) c->prompt = nullptr;
    Object::Destroy(d);
  }
}

// Seconds since the Unix epoch, because the values are saved and compared in later runs. An
// injected clock takes precedence.
int64_t LocalRatePrompt::WallNow() const {
  if (options_.wallClock) return options_.wallClock();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Ignores its first parameter. An empty result means there is no page, and Answer then opens
// nothing.
std::string LocalRatePrompt::StoreUrl(const std::string&, const std::string& bundleId) const {
  // These characters need no escaping in a query string. The parameter is an unsigned char because
  // isalnum is undefined for negative values.
  const bool valid = !bundleId.empty() && std::all_of(bundleId.begin(), bundleId.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_' || c == '-';
  });
  if (!valid) {
    Debug::LogWarning("LocalRatePrompt : StoreUrl : the bundle identifier is missing or malformed");
    return "";
  }
  return "https://play.google.com/store/apps/details?id=" + bundleId;
}

void LocalRatePrompt::Init(const std::string& storeUrl, const RatePromptConditions& conditions,
                           const RatePromptTexts& texts, const RatePromptSettings&) {
  // A second call must not count the same session twice.
  if (initialized_) return;
  initialized_ = true;
  storeUrl_ = storeUrl;
  conditions_ = conditions;
  texts_ = texts;
  launchRealtime_ = Time::realtimeSinceStartup();
  // Written when missing or unreadable, so later launches keep the first time; a damaged value
  // starts the install delay afresh.
  if (ReadTime(kInstallTimeKey) < 0) PlayerPrefs::SetString(kInstallTimeKey, std::to_string(WallNow()));
  // A negative stored count is treated as 0, so this session makes it 1.
  PlayerPrefs::SetInt(kSessionCountKey, std::max(0, PlayerPrefs::GetInt(kSessionCountKey, 0)) + 1);
}

void LocalRatePrompt::IncrementCustomEventCount() {
  PlayerPrefs::SetInt(kCustomEventCountKey, std::max(0, customEventCount()) + 1);
}

int LocalRatePrompt::customEventCount() const { return PlayerPrefs::GetInt(kCustomEventCountKey, 0); }

bool LocalRatePrompt::AreConditionsMet() const {
  if (!initialized_ || IsDialogOpen() || PlayerPrefs::GetInt(kDoneKey, 0) == 1) return false;
  const int64_t now = WallNow();
  const int64_t installedAt = ReadTime(kInstallTimeKey);
  const int64_t postponedAt = ReadTime(kPostponedAtKey);
  if (PlayerPrefs::GetInt(kSessionCountKey, 0) < conditions_.minimumSessionCount) return false;
  if (customEventCount() < conditions_.minimumCustomEventCount) return false;
  // An age equal to the delay passes. If the clock was set back to before the install, the age is
  // negative and fails for any delay of zero or more.
  if (installedAt < 0 || static_cast<double>(now - installedAt) < conditions_.delayAfterInstallSeconds) return false;
  // Measured from Init on the running clock, so changing the system time does not affect it.
  if (Time::realtimeSinceStartup() - launchRealtime_ < conditions_.delayAfterLaunchSeconds) return false;
  // A negative time means never postponed and skips the cooldown. Postponed at 1000 with a
  // cooldown of 500, the dialog may return from 1500.
  if (postponedAt >= 0 && static_cast<double>(now - postponedAt) < conditions_.postponeCooldownSeconds) return false;
  if (conditions_.requireInternetConnection) {
    // Without a reachability service the connection counts as missing.
    INetworkReachability* network = OutsideServices::Current().reachability;
    if (!network || network->Reachability() == ENetworkReachability::NotReachable) return false;
  }
  return true;
}

// Does nothing when the conditions are not met, and the caller is not told.
void LocalRatePrompt::Show() {
  if (!AreConditionsMet()) return;
  outbox_.Write("rate_prompt", "show");
  BuildDialog();
}

bool LocalRatePrompt::IsDialogOpen() const { return dialog_.Alive(); }

void LocalRatePrompt::BuildDialog() {
  GameObject* root = MakeOverlay("LocalRateDialog", kDialogOrder);
  Transform* top = root->transform();
  AddImage(MakeFill(top, "Backdrop"), Color(0, 0, 0, 0.55f));
  RectTransform* card = MakeRect(top, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {460, 330});
  AddImage(card, Color::white());
  const Color ink(0.11f, 0.13f, 0.18f, 1);
  AddLabel(card->transform(), "Title", texts_.title, 30, ink, {0, 110}, {420, 50});
  AddLabel(card->transform(), "Message", texts_.message, 22, ink, {0, 40}, {420, 80});
  // Refers to the label in texts_ and to a local ref, so it must not outlive this function.
  struct Choice {
    const std::string& label;
    Color color;
    Ref<ui::Button>* slot;
  };
  Ref<ui::Button> rate, reject, later;
  const Choice choices[] = {{texts_.rateButton, Color(0.95f, 0.62f, 0.2f, 1), &rate},
                            {texts_.postponeButton, Color(0.2f, 0.22f, 0.28f, 1), &later},
                            {texts_.rejectButton, Color(0.55f, 0.57f, 0.62f, 1), &reject}};
  // Each button added moves the next one down by 66, its height of 56 and a gap of 10: -40, -106,
  // -172. A skipped choice leaves y alone, so the ones after it move up.
  float y = -40;
  for (const Choice& c : choices) {
    if (c.label.empty()) continue;  // an empty title leaves the button out
    *c.slot = AddButton(card->transform(), c.label, c.label, c.color, {0, y}, {300, 56});
    y -= 66;
  }
  root->AddComponent<LocalRateDialog>([&](LocalRateDialog& d) {
    d.prompt = this;
    d.scriptedAnswer = options_.scriptedAnswer;
    d.scriptedDelaySeconds = options_.scriptedDelaySeconds;
    d.rate = rate;
    d.reject = reject;
    d.later = later;
  });
  dialog_ = root;
}

// Ignored when no dialog is open, so a repeated answer is not recorded twice.
void LocalRatePrompt::Answer(ERatePromptAnswer answer) {
  if (!IsDialogOpen() || answer == ERatePromptAnswer::None) return;
  GameObject* d = dialog_.get();
  if (auto* c = d->GetComponent<LocalRateDialog>()) c->prompt = nullptr;
  Object::Destroy(d);
  switch (answer) {
    case ERatePromptAnswer::Rate:
      outbox_.Write("rate_prompt", "rate");
      // Stored before the page is opened and whether or not it can be, so the player is not asked
      // again.
      PlayerPrefs::SetInt(kDoneKey, 1);
      if (IUrlOpener* opener = OutsideServices::Current().urlOpener; opener && !storeUrl_.empty()) {
        opener->OpenUrl(storeUrl_);
      }
      break;
    case ERatePromptAnswer::Later:
      outbox_.Write("rate_prompt", "later");
      // Overwrites any earlier time, so the cooldown runs from the latest postponement. The done
      // flag stays unset.
      PlayerPrefs::SetString(kPostponedAtKey, std::to_string(WallNow()));
      break;
    case ERatePromptAnswer::Reject:
      outbox_.Write("rate_prompt", "reject");
      // A refusal is as final as a rating: the same flag blocks later prompts.
      PlayerPrefs::SetInt(kDoneKey, 1);
      break;
    case ERatePromptAnswer::None: break;
  }
}

}  // namespace engine
