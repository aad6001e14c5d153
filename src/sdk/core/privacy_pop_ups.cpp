/*
 * Drives the consent and privacy screens: it fills them from the partner list and the stored
 * settings, turns button clicks into page changes, and hands the player's choices to
 * BriskPrivacyManager. Awake does the one-time filling, while OnEnable subscribes the buttons
 * again each time a pop-up is shown. Choices are read from the toggles before the pop-up closes
 * and are passed on afterwards. Welcome pop-ups destroy themselves on closing; settings pop-ups
 * are only hidden and can be opened again. The link buttons and the toggle look work independently
 * of the pop-up around them.
 */
#include "sdk/core/privacy_pop_ups.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/scene/object_tree.h"
#include "platform/scene/resources.h"
#include "platform/services/outside_services.h"
#include "sdk/core/brisk_privacy_manager.h"
#include "sdk/core/brisk_sdk.h"
#include "sdk/core/brisk_sdk_log.h"
#include "sdk/core/sdk_templates.h"

namespace Brisk {
namespace {

// Returns the usable addresses in file order. A missing list, or one that is not an array, gives
// an empty result without a warning, whereas each rejected entry is logged and skipped so that the
// rest still load.
std::vector<std::string> ReadAddresses(const nlohmann::json& file, const char* list) {
  std::vector<std::string> out;
  auto it = file.find(list);
  if (it == file.end() || !it->is_array()) return out;
  for (const nlohmann::json& entry : *it) {
    // get<std::string> throws on a JSON value of another type, so the type is checked first and
    // such an entry becomes an empty string.
    const std::string url = entry.is_string() ? entry.get<std::string>() : std::string();
    // Only web pages: a policy link in the data must not open anything else.
    if (engine::IsOpenableUrl(url) && url.rfind("mailto:", 0) != 0) {
      out.push_back(url);
    } else {
      BriskSDKLog::LogWarning(std::string("PrivacyPartners : Load : An entry of \"") + list + "\" is not a web address");
    }
  }
  return out;
}

BriskPrivacyManager* Manager() { return BriskPrivacyManager::Instance(); }

}  // namespace

// The list is read on the first call and kept until the program ends, so returned references stay
// valid. A failed load is kept as well: both lists then stay empty and the error is logged once.
const PrivacyPartners& PrivacyPartners::Get() {
  static const PrivacyPartners partners = [] {
    PrivacyPartners p;
    if (const nlohmann::json* file = engine::LoadJsonResource("sdk/BriskPrivacyPartners.json"); file && file->is_object()) {
      p.analytics = ReadAddresses(*file, "analytics");
      p.advertisement = ReadAddresses(*file, "advertisement");
    } else {
      BriskSDKLog::LogError("PrivacyPartners : Load : No partner list found in resources");
    }
    return p;
  }();
  return partners;
}

// --- pages -----------------------------------------------------------------------------------

void PrivacySettingsPopUp_ScreenController::Select(int index) {
  // std::clamp needs its lower bound not to exceed its upper one; with no pages the bounds would
  // be 0 and -1.
  if (pages.empty()) return;
  // With three pages, index 5 selects page 2 and index -1 selects page 0.
  selectedPage = std::clamp(index, 0, static_cast<int>(pages.size()) - 1);
  for (size_t i = 0; i < pages.size(); ++i) {
    // An unwired entry is skipped but still takes up its index, so the pages after it keep their
    // numbers.
    if (engine::GameObject* page = pages[i].get()) page->SetActive(static_cast<int>(i) == selectedPage);
  }
}

// --- base ------------------------------------------------------------------------------------

void PrivacySettingsPopUp::Open() {
  // The page is reset before the object is shown, so a pop-up left on page 2 opens on page 0
  // again.
  OpenPage(0);
  gameObject()->SetActive(true);
}

void PrivacySettingsPopUp::Close() { gameObject()->SetActive(false); }

void PrivacySettingsPopUp::OpenPage(int index) {
  if (PrivacySettingsPopUp_ScreenController* screens = screenController.get()) screens->Select(index);
}

// A pop-up whose destruction has been requested counts as closed even if its object is still
// active.
bool PrivacySettingsPopUp::IsOpen() const { return gameObject()->activeSelf() && !gameObject()->IsDestroyRequested(); }

int PrivacySettingsPopUp::CurrentPage() const { return screenController ? screenController->selectedPage : 0; }

// Appends one link per address in list order. Callers build a mixed list by calling it several
// times on the same holder.
void PrivacySettingsPopUp::AddPartnerLinks(engine::RectTransform* holder, const std::vector<std::string>& urls) {
  if (!holder) return;
  for (const std::string& url : urls) {
    engine::GameObject* go = InstantiateChild(partnerLinkPrefab, holder->transform());
    if (!go) return;  // the template is missing: logged once by the loader
    // The link's Start copies the address to its label, so the address has to be set here, before
    // Start runs.
    if (auto* link = go->GetComponent<Button_PartnerPrivacyPolicyLink>()) link->url = url;
  }
}

// An unwired toggle reads as off, so a wiring gap can never be taken for consent.
bool PrivacySettingsPopUp::IsOn(const engine::Ref<engine::ui::Toggle>& toggle) { return toggle && toggle->isOn(); }

void PrivacySettingsPopUp::SetOn(const engine::Ref<engine::ui::Toggle>& toggle, bool on) {
  if (engine::ui::Toggle* t = toggle.get()) t->SetIsOn(on);
}

// Keeps to the limits of a real click: nothing happens when the button is unwired, disabled or not
// interactable.
void PrivacySettingsPopUp::Press(const engine::Ref<engine::ui::Button>& button) {
  if (engine::ui::Button* b = button.get(); b && b->isActiveAndEnabled() && b->IsInteractable()) b->onClick.Invoke();
}

// --- welcome, first version ------------------------------------------------------------------

void WelcomePrivacySettingsPopUpV1::Awake() {
  if (engine::ui::Text* title = titleText.get()) title->SetText(engine::Application::productName() + " GDPR");
  // Every choice starts off, whatever state the template was saved in, so that consent has to be
  // given actively.
  for (auto* toggle : {&adsToggle, &analyticsToggle, &ageToggle}) SetOn(*toggle, false);
  const PrivacyPartners& partners = PrivacyPartners::Get();
  AddPartnerLinks(partnerHolder.get(), partners.analytics);
  AddPartnerLinks(partnerHolder.get(), partners.advertisement);
}

void WelcomePrivacySettingsPopUpV1::OnEnable() {
  // Page 0 is the welcome, page 1 the choices and page 2 the partners. Accepting here grants all
  // three without looking at the toggles; accepting on page 1 passes on exactly what they show.
  OnClick(acceptButton, [this] { Complete(true, true, true); });
  OnClick(settingsButton, [this] { OpenPage(1); });
  OnClick(settingsAcceptButton, [this] { Complete(IsOn(adsToggle), IsOn(analyticsToggle), IsOn(ageToggle)); });
  OnClick(backButton, [this] { OpenPage(0); });
  OnClick(partnersButton, [this] { OpenPage(2); });
  // Partners are reached from the choices, so the way back leads to page 1, not to page 0.
  OnClick(partnersBackButton, [this] { OpenPage(1); });
}

void WelcomePrivacySettingsPopUpV1::Complete(bool ads, bool analytics, bool age) {
  // Close makes IsOpen false, so a second press in the meantime cannot report a second answer.
  if (!IsOpen()) return;
  Close();
  if (BriskPrivacyManager* manager = Manager()) manager->OnWelcomePopUpCompleted(ads, analytics, age);
}

// Hides the pop-up at once through the base and then requests its destruction, as the welcome is
// not reopened.
void WelcomePrivacySettingsPopUpV1::Close() {
  PrivacySettingsPopUp::Close();
  engine::Object::Destroy(gameObject());
}

bool WelcomePrivacySettingsPopUpV1::AnswerForPlayer(bool accept) {
  if (accept) {
    Press(acceptButton);
    return true;
  }
  // Refusing takes the player's route: open the choices, switch them all off and accept them,
  // which reports false for ads, analytics and age.
  Press(settingsButton);
  for (auto* toggle : {&adsToggle, &analyticsToggle, &ageToggle}) SetOn(*toggle, false);
  Press(settingsAcceptButton);
  return true;
}

// --- welcome, second version -----------------------------------------------------------------

void WelcomePrivacySettingsPopUpV2::Awake() {
  if (engine::ui::Text* title = titleText.get()) {
    title->SetText("Thanks for downloading\n" + engine::Application::productName());
  }
  for (auto* toggle : {&adsToggle, &analyticsToggle, &ageToggle}) SetOn(*toggle, false);
  // The toggles have just been switched off, so this leaves the accept button disabled from the
  // start.
  RefreshAcceptButton();
  engine::RectTransform* holder = partnerHolder.get();
  if (!holder) return;
  const PrivacyPartners& partners = PrivacyPartners::Get();
  // The holder's first child is the list's heading; its copy heads the advertisement partners.
  engine::Transform* heading = holder->transform()->childCount() > 0 ? holder->transform()->GetChild(0) : nullptr;
  // The calls from here on run in reading order. A holder with only its heading, two analytics
  // partners and one advertisement partner ends up as heading, two links, copied heading, one
  // link.
  AddPartnerLinks(holder, partners.analytics);
  if (heading) {
    engine::GameObject* copy = engine::Instantiate(heading->gameObject(), holder->transform());
    if (auto* text = copy ? copy->GetComponentInChildren<engine::ui::Text>(true) : nullptr) {
      text->SetText("\n\nAdvertisement");
    }
  }
  AddPartnerLinks(holder, partners.advertisement);
}

void WelcomePrivacySettingsPopUpV2::OnEnable() {
  for (auto* toggle : {&adsToggle, &analyticsToggle, &ageToggle}) {
    // Each change of a toggle re-evaluates the accept button, since one toggle alone cannot decide
    // it.
    if (engine::ui::Toggle* t = toggle->get()) Listen(t->onValueChanged, [this](bool) { RefreshAcceptButton(); });
  }
  // The listeners report only later changes, so the current state is applied once by hand.
  RefreshAcceptButton();
  OnClick(acceptButton, [this] {
    // The handler checks the toggles itself instead of relying on the button being disabled, and
    // completed_ lets only the first valid press through.
    if (completed_ || !(IsOn(adsToggle) && IsOn(analyticsToggle) && IsOn(ageToggle))) return;
    completed_ = true;
    const bool ads = IsOn(adsToggle), analytics = IsOn(analyticsToggle), age = IsOn(ageToggle);
    Close();
    if (BriskPrivacyManager* manager = Manager()) manager->OnWelcomePopUpCompleted(ads, analytics, age);
  });
  OnClick(partnersButton, [this] { OpenPage(1); });
  OnClick(backButton, [this] { OpenPage(0); });
}

void WelcomePrivacySettingsPopUpV2::RefreshAcceptButton() {
  if (engine::ui::Button* accept = acceptButton.get()) {
    // Ads and analytics on with age off still leaves the button disabled; all three are required.
    accept->interactable = IsOn(adsToggle) && IsOn(analyticsToggle) && IsOn(ageToggle);
  }
}

void WelcomePrivacySettingsPopUpV2::Close() {
  PrivacySettingsPopUp::Close();
  engine::Object::Destroy(gameObject());
}

bool WelcomePrivacySettingsPopUpV2::AnswerForPlayer(bool accept) {
  if (!accept) {
    BriskSDKLog::LogWarning("WelcomePrivacySettingsPopUpV2 : AnswerForPlayer : This pop-up can only be accepted");
    return false;
  }
  // The toggles go first: their change listeners make the accept button interactable, and Press
  // would ignore it otherwise. Those listeners exist only while the pop-up is enabled.
  for (auto* toggle : {&adsToggle, &analyticsToggle, &ageToggle}) SetOn(*toggle, true);
  Press(acceptButton);
  return true;
}

// --- settings, first version -----------------------------------------------------------------

void UpdatePrivacySettingsPopUpV1::Awake() {
  // Filled in Awake rather than in Open, because this pop-up is reused and the links would
  // otherwise be added again at each opening.
  const PrivacyPartners& partners = PrivacyPartners::Get();
  AddPartnerLinks(partnerHolder.get(), partners.analytics);
  AddPartnerLinks(partnerHolder.get(), partners.advertisement);
}

void UpdatePrivacySettingsPopUpV1::Open() {
  // Reloading the stored choices at each opening discards toggle changes that the player left
  // behind with the back button.
  SetOn(adsToggle, BriskPrivacyManager::AdsEnabled());
  SetOn(analyticsToggle, BriskPrivacyManager::AnalyticsEnabled());
  SetOn(ageToggle, BriskPrivacyManager::AgeEnabled());
  if (engine::ui::Text* id = advertisingIdText.get()) id->SetText(BriskPrivacyManager::GetAdIdentifiant());
  // With ad tracking limited there is no identifier to ask about.
  if (engine::ui::Button* manage = manageDataButton.get()) {
    manage->gameObject()->SetActive(!BriskPrivacyManager::GetLATStatus());
  }
  PrivacySettingsPopUp::Open();
}

void UpdatePrivacySettingsPopUpV1::OnEnable() {
  // Only this button saves. The back button below closes without calling the manager, so the
  // stored settings stay as they were.
  OnClick(acceptButton, [this] {
    const bool ads = IsOn(adsToggle), analytics = IsOn(analyticsToggle), age = IsOn(ageToggle);
    Close();
    if (BriskPrivacyManager* manager = Manager()) manager->UpdatePrivacySettings(ads, analytics, age);
  });
  OnClick(backButton, [this] { Close(); });
  ListenToDataPages(manageDataButton, manageDataBackButton, accessDataButton, deleteDataButton, partnersButton,
                    partnersBackButton);
}

void PrivacySettingsPopUp::ListenToDataPages(const engine::Ref<engine::ui::Button>& manageData,
                                             const engine::Ref<engine::ui::Button>& manageDataBack,
                                             const engine::Ref<engine::ui::Button>& accessData,
                                             const engine::Ref<engine::ui::Button>& deleteData,
                                             const engine::Ref<engine::ui::Button>& partners,
                                             const engine::Ref<engine::ui::Button>& partnersBack) {
  OnClick(manageData, [this] { OpenPage(1); });
  OnClick(manageDataBack, [this] { OpenPage(0); });
  // The mail handlers look the manager up at the moment of the click and do nothing when there is
  // none.
  OnClick(accessData, [] {
    if (BriskPrivacyManager* manager = Manager()) manager->SendAccessDatasMail();
  });
  OnClick(deleteData, [] {
    if (BriskPrivacyManager* manager = Manager()) manager->SendForgetMeMail();
  });
  OnClick(partners, [this] { OpenPage(2); });
  OnClick(partnersBack, [this] { OpenPage(0); });
}

// --- settings, second version ----------------------------------------------------------------

void UpdatePrivacySettingsPopUpV2::Awake() {
  const PrivacyPartners& partners = PrivacyPartners::Get();
  // Each kind of partner has its own holder here, so no heading has to be copied between the two
  // groups.
  AddPartnerLinks(analyticsPartnerHolder.get(), partners.analytics);
  AddPartnerLinks(adsPartnerHolder.get(), partners.advertisement);
}

void UpdatePrivacySettingsPopUpV2::Refresh() {
  SetOn(adsToggle, BriskPrivacyManager::AdsEnabled());
  SetOn(analyticsToggle, BriskPrivacyManager::AnalyticsEnabled());
  if (engine::ui::Text* id = advertisingIdText.get()) id->SetText(BriskPrivacyManager::GetAdIdentifiant());
  if (engine::ui::Button* manage = manageDataButton.get()) {
    manage->gameObject()->SetActive(!BriskPrivacyManager::GetLATStatus());
  }
}

void UpdatePrivacySettingsPopUpV2::OnEnable() {
  // Loads the stored values whenever the pop-up is enabled, where the first version does so in
  // Open. It runs before the player can close, which matters because closing saves whatever the
  // toggles show.
  Refresh();
  OnClick(closeButton, [this] { CloseAndSavePreferences(); });
  ListenToDataPages(manageDataButton, manageDataBackButton, accessDataButton, deleteDataButton, partnersButton,
                    partnersBackButton);
}

// There is no way to leave without saving. Ads off and analytics on, for example, is sent as
// false, true, true; the last value is fixed because this version has no age toggle.
void UpdatePrivacySettingsPopUpV2::CloseAndSavePreferences() {
  const bool ads = IsOn(adsToggle), analytics = IsOn(analyticsToggle);
  Close();
  if (BriskPrivacyManager* manager = Manager()) manager->UpdatePrivacySettings(ads, analytics, true);
}

// --- link buttons ----------------------------------------------------------------------------

void PrivacyButtonBase::OnEnable() {
  // A button found on the same object is stored, so later enables skip the search. With none
  // found, the component simply listens to nothing.
  if (!button) button = GetComponent<engine::ui::Button>();
  if (engine::ui::Button* b = button.get()) Listen(b->onClick, [this] { OnClick(); });
}

// Shared by both link buttons. A missing opener and a refused link each end in a warning that
// leaves out the address.
void PrivacyButtonBase::Open(const std::string& url) {
  engine::IUrlOpener* opener = engine::OutsideServices::Current().urlOpener;
  if (!opener) {
    BriskSDKLog::LogWarning("PrivacyButtonBase : OnClick : No link opener is installed");
    return;
  }
  if (!opener->OpenUrl(url)) BriskSDKLog::LogWarning("PrivacyButtonBase : OnClick : The link was refused");
}

void Button_PartnerPrivacyPolicyLink::Start() {
  // Done in Start because the address is assigned only after the link has been created from its
  // template.
  if (engine::ui::Text* text = label.get()) text->SetText(url);
}

void Button_PartnerPrivacyPolicyLink::OnClick() { Open(url); }

void Button_PrivacyPolicyLink::Start() {
  if (engine::ui::Text* text = label.get()) text->SetText(BriskSDK::Settings().BaseConfig.PrivacyPolicyLink);
}

// Reads the configuration at the click, so a changed link is followed even though the label keeps
// the text set in Start.
void Button_PrivacyPolicyLink::OnClick() { Open(BriskSDK::Settings().BaseConfig.PrivacyPolicyLink); }

// --- toggle look -----------------------------------------------------------------------------

void BriskToggleVisual::OnEnable() {
  if (!toggle) toggle = GetComponent<engine::ui::Toggle>();
  engine::ui::Toggle* t = toggle.get();
  if (!t) return;
  // The look is brought up to date first, since changes made while this component was disabled
  // were not heard.
  Refresh(t->isOn());
  Listen(t->onValueChanged, [this](bool on) { Refresh(on); });
}

// Exactly one handle is meant to show at a time. Each part is optional, so a toggle without
// handles still changes its background colour.
void BriskToggleVisual::Refresh(bool on) {
  if (engine::GameObject* h = onHandle.get()) h->SetActive(on);
  if (engine::GameObject* h = offHandle.get()) h->SetActive(!on);
  if (engine::ui::Image* bg = background.get()) bg->color = on ? onColor : offColor;
}

}  // namespace Brisk
