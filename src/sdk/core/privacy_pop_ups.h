// The privacy screens: the two welcome pop-ups, the two settings pop-ups, their pages, the link
// buttons to the partners' and the publisher's privacy policies, and the consent toggles' look.
//
// Each pop-up is a template (data/sdk/privacy/) whose objects are wired to these components by
// reference. A pop-up is a stack of pages of which one is shown; buttons are listened to while
// the pop-up is enabled. None of them can trap the player: every page has a way on or back, and
// the welcome pop-ups can always be completed (the second one once all three toggles are on).
//
//   WelcomePrivacySettingsPopUpV1   "Accept" (everything) or "Settings" (choose, then accept)
//   WelcomePrivacySettingsPopUpV2   three toggles that must all be on before "Accept"
//   UpdatePrivacySettingsPopUpV1    ads, analytics and age toggles; managing one's data by mail
//   UpdatePrivacySettingsPopUpV2    ads and analytics toggles only; closing saves them
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace Brisk {

// The partners' privacy-policy addresses (data: "sdk/BriskPrivacyPartners.json"), analytics
// partners first, then advertisement partners. Only http and https addresses are kept.
struct PrivacyPartners {
  std::vector<std::string> analytics;
  std::vector<std::string> advertisement;
  static const PrivacyPartners& Get();
};

class PrivacySettingsPopUp_ScreenController final : public engine::Component {
  SNOWROLL_COMPONENT("PrivacySettingsPopUp_ScreenController")

 public:
  std::vector<engine::Ref<engine::GameObject>> pages;
  int selectedPage = 0;
  SNOWROLL_FIELDS(engine::Component, pages, selectedPage)

  // Clamps the index to the pages and shows that page only.
  void Select(int index);
};

class PrivacySettingsPopUp : public engine::Component {
 public:
  engine::Ref<PrivacySettingsPopUp_ScreenController> screenController;
  // The template copied for each partner link.
  std::string partnerLinkPrefab = "sdk/privacy/PartnerLinkButton.json";
  SNOWROLL_FIELDS(engine::Component, screenController, partnerLinkPrefab)

  // Page 0, then shown.
  virtual void Open();
  // Hidden.
  virtual void Close();
  void OpenPage(int index);
  bool IsOpen() const;
  int CurrentPage() const;
  // Answers as a player would, by pressing the pop-up's own buttons (headless start-up options);
  // false when this pop-up cannot give that answer.
  virtual bool AnswerForPlayer(bool /*accept*/) { return false; }

 protected:
  // Subscribes `handler` to the button's clicks until the pop-up is disabled.
  template <class F>
  void OnClick(const engine::Ref<engine::ui::Button>& button, F handler) {
    if (engine::ui::Button* b = button.get()) Listen(b->onClick, std::move(handler));
  }
  void AddPartnerLinks(engine::RectTransform* holder, const std::vector<std::string>& urls);
  // The settings pages every settings pop-up shares: data management (page 1) with its access and
  // deletion mails, and the partners (page 2), each with its way back to page 0.
  void ListenToDataPages(const engine::Ref<engine::ui::Button>& manageData,
                         const engine::Ref<engine::ui::Button>& manageDataBack,
                         const engine::Ref<engine::ui::Button>& accessData,
                         const engine::Ref<engine::ui::Button>& deleteData,
                         const engine::Ref<engine::ui::Button>& partners,
                         const engine::Ref<engine::ui::Button>& partnersBack);
  static bool IsOn(const engine::Ref<engine::ui::Toggle>& toggle);
  static void SetOn(const engine::Ref<engine::ui::Toggle>& toggle, bool on);
  static void Press(const engine::Ref<engine::ui::Button>& button);
};

class WelcomePrivacySettingsPopUpV1 final : public PrivacySettingsPopUp {
  SNOWROLL_COMPONENT("WelcomePrivacySettingsPopUpV1")

 public:
  engine::Ref<engine::ui::Text> titleText;
  engine::Ref<engine::ui::Button> acceptButton, settingsButton, settingsAcceptButton, backButton, partnersButton,
      partnersBackButton;
  engine::Ref<engine::ui::Toggle> adsToggle, analyticsToggle, ageToggle;
  engine::Ref<engine::RectTransform> partnerHolder;
  SNOWROLL_FIELDS(PrivacySettingsPopUp, titleText, acceptButton, settingsButton, settingsAcceptButton, backButton,
                  partnersButton, partnersBackButton, adsToggle, analyticsToggle, ageToggle, partnerHolder)

  void Close() override;
  bool AnswerForPlayer(bool accept) override;
  void Awake() override;
  void OnEnable() override;

 private:
  void Complete(bool ads, bool analytics, bool age);
};

class WelcomePrivacySettingsPopUpV2 final : public PrivacySettingsPopUp {
  SNOWROLL_COMPONENT("WelcomePrivacySettingsPopUpV2")

 public:
  engine::Ref<engine::ui::Text> titleText;
  engine::Ref<engine::ui::Button> acceptButton, partnersButton, backButton;
  engine::Ref<engine::ui::Toggle> adsToggle, analyticsToggle, ageToggle;
  engine::Ref<engine::RectTransform> partnerHolder;
  SNOWROLL_FIELDS(PrivacySettingsPopUp, titleText, acceptButton, partnersButton, backButton, adsToggle,
                  analyticsToggle, ageToggle, partnerHolder)

  void Close() override;
  // Accepting turns the three toggles on first; refusing is not something this pop-up offers.
  bool AnswerForPlayer(bool accept) override;
  void Awake() override;
  void OnEnable() override;

 private:
  void RefreshAcceptButton();
  bool completed_ = false;
};

class UpdatePrivacySettingsPopUpV1 final : public PrivacySettingsPopUp {
  SNOWROLL_COMPONENT("UpdatePrivacySettingsPopUpV1")

 public:
  engine::Ref<engine::ui::Button> acceptButton, backButton, manageDataButton, manageDataBackButton, accessDataButton,
      deleteDataButton, partnersButton, partnersBackButton;
  engine::Ref<engine::ui::Toggle> adsToggle, analyticsToggle, ageToggle;
  engine::Ref<engine::ui::Text> advertisingIdText;
  engine::Ref<engine::RectTransform> partnerHolder;
  SNOWROLL_FIELDS(PrivacySettingsPopUp, acceptButton, backButton, manageDataButton, manageDataBackButton,
                  accessDataButton, deleteDataButton, partnersButton, partnersBackButton, adsToggle, analyticsToggle,
                  ageToggle, advertisingIdText, partnerHolder)

  void Open() override;
  void Awake() override;
  void OnEnable() override;
};

class UpdatePrivacySettingsPopUpV2 final : public PrivacySettingsPopUp {
  SNOWROLL_COMPONENT("UpdatePrivacySettingsPopUpV2")

 public:
  engine::Ref<engine::ui::Button> closeButton, manageDataButton, manageDataBackButton, accessDataButton,
      deleteDataButton, partnersButton, partnersBackButton;
  engine::Ref<engine::ui::Toggle> adsToggle, analyticsToggle;
  engine::Ref<engine::ui::Text> advertisingIdText;
  engine::Ref<engine::RectTransform> analyticsPartnerHolder, adsPartnerHolder;
  SNOWROLL_FIELDS(PrivacySettingsPopUp, closeButton, manageDataButton, manageDataBackButton, accessDataButton,
                  deleteDataButton, partnersButton, partnersBackButton, adsToggle, analyticsToggle, advertisingIdText,
                  analyticsPartnerHolder, adsPartnerHolder)

  // Stores ads and analytics from the toggles (and the age as confirmed), then closes.
  void CloseAndSavePreferences();
  void Awake() override;
  void OnEnable() override;

 private:
  void Refresh();
};

// Base of the link buttons: the button's clicks go to OnClick while the button is enabled.
class PrivacyButtonBase : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> button;  // the one on this object when empty
  engine::Ref<engine::ui::Text> label;
  SNOWROLL_FIELDS(engine::Component, button, label)

  virtual void OnClick() = 0;
  void OnEnable() override;

 protected:
  static void Open(const std::string& url);
};

class Button_PartnerPrivacyPolicyLink final : public PrivacyButtonBase {
  SNOWROLL_COMPONENT("Button_PartnerPrivacyPolicyLink")

 public:
  std::string url;
  SNOWROLL_FIELDS(PrivacyButtonBase, url)

  void Start() override;
  void OnClick() override;
};

// The publisher's own policy (`PrivacyPolicyLink` of the configuration).
class Button_PrivacyPolicyLink final : public PrivacyButtonBase {
  SNOWROLL_COMPONENT("Button_PrivacyPolicyLink")

 public:
  void Start() override;
  void OnClick() override;
};

// Shows the handle of the toggle's state and colours its background, when enabled and on every
// change.
class BriskToggleVisual final : public engine::Component {
  SNOWROLL_COMPONENT("BriskToggleVisual")

 public:
  engine::Ref<engine::ui::Toggle> toggle;  // the one on this object when empty
  engine::Ref<engine::GameObject> onHandle, offHandle;
  engine::Ref<engine::ui::Image> background;
  engine::Color onColor{0.3f, 0.75f, 0.45f, 1};
  engine::Color offColor{0.72f, 0.74f, 0.78f, 1};
  SNOWROLL_FIELDS(engine::Component, toggle, onHandle, offHandle, background, onColor, offColor)

  void OnEnable() override;

 private:
  void Refresh(bool on);
};

}  // namespace Brisk
