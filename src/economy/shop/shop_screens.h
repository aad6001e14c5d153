// Opening and closing shops, the list of entries, the buttons that select skins and the small
// badges and animations around them.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "economy/skins/skins.h"
#include "game_flow/activator.h"
#include "game_flow/menu_button.h"
#include "platform/anim/state_machine_behaviour.h"
#include "platform/core/component.h"
#include "platform/ui/scroll_rect.h"

namespace UniSkin {

class ShopOpenController;

class ShopManager final : public engine::Component {
  SNOWROLL_COMPONENT("ShopManager")

 public:
  static inline engine::Ref<ShopManager> instance;
  static ShopManager* Instance() { return instance.get(); }

  // Logs "OpenShop : <name> : True|False" and forwards to the controller of that name.
  void OpenShop(const std::string& shopName, bool open);
  void OpenShop(const std::string& shopName) { OpenShop(shopName, true); }
  void CloseShop(const std::string& shopName) { OpenShop(shopName, false); }
  void RegisterShopOpenController(const std::string& shopName, ShopOpenController* controller);
  void UnregisterShopOpenController(const std::string& shopName);
  ShopOpenController* Controller(const std::string& shopName) const;
  // Whether some registered shop is open now.
  bool AnyShopOpen() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  std::unordered_map<std::string, engine::Ref<ShopOpenController>> controllers_;
};

// A shop screen: index 0 of its activator closed, 1 open. Opening is refused during a run.
class ShopOpenController final : public engine::Component {
  SNOWROLL_COMPONENT("ShopOpenController")

 public:
  std::string shopName;
  engine::Ref<UniActivation::Activator> shopScreenActivator;

  void OpenShop(bool open);
  bool IsOpen() const { return open_; }

  SNOWROLL_FIELDS(engine::Component, shopName, shopScreenActivator)
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool open_ = false;
};

class OpenShopButton final : public UniButton::MenuButton {
  SNOWROLL_COMPONENT("OpenShopButton")
 public:
  std::string shopName;
  void OnClick() override;
  SNOWROLL_FIELDS(UniButton::MenuButton, shopName)
};

class CloseShopButton final : public UniButton::MenuButton {
  SNOWROLL_COMPONENT("CloseShopButton")
 public:
  std::string shopName;
  void OnClick() override;
  SNOWROLL_FIELDS(UniButton::MenuButton, shopName)
};

class SelectSkinButton final : public UniButton::MenuButton {
  SNOWROLL_COMPONENT("SelectSkinButton")
 public:
  engine::Ref<SkinSelector> skinSelector;
  void OnClick() override;
  SNOWROLL_FIELDS(UniButton::MenuButton, skinSelector)
};

// Selects the entry's skins; tapping the entry already in force closes the shop.
class SelectShopSkinButton final : public UniButton::MenuButton {
  SNOWROLL_COMPONENT("SelectShopSkinButton")
 public:
  std::string shopName;
  engine::Ref<SkinSelector> skinSelector;
  void OnClick() override;
  SNOWROLL_FIELDS(UniButton::MenuButton, shopName, skinSelector)
};

// Index 1 while the selector's skins are in force, else 0.
class ActiveOnSelectedSkin final : public engine::Component {
  SNOWROLL_COMPONENT("ActiveOnSelectedSkin")
 public:
  engine::Ref<SkinSelector> skinSelector;
  engine::Ref<UniActivation::Activator> activator;
  SNOWROLL_FIELDS(engine::Component, skinSelector, activator)
  void Awake() override;
  void OnEnable() override;

 private:
  void Apply();
};

// The shop's entries, one per catalogue skin, in display order. When the list is not authored,
// the entries are copied from `skinSelectorPrefab` under `skinSelectorRoot` at creation, each
// wearing its catalogue skin on layer `skinIndex`.
class SkinSelectorsSpawner final : public engine::Component {
  SNOWROLL_COMPONENT("SkinSelectorsSpawner")

 public:
  engine::Ref<SkinList> skinList;
  engine::Ref<engine::Transform> skinSelectorRoot;
  std::string skinSelectorPrefab;  // a template file whose root carries a SkinSelector
  int skinIndex = 0;
  bool keepPrefabLink = true;
  std::vector<engine::Ref<SkinSelector>> skinSelectors;

  const std::vector<engine::Ref<SkinSelector>>& SkinSelectors() const { return skinSelectors; }
  void Spawn();

  SNOWROLL_FIELDS(engine::Component, skinList, skinSelectorRoot, skinSelectorPrefab, skinIndex, keepPrefabLink,
                  skinSelectors)
  void Awake() override;
};

// Places the entries of a shop in rows of `columns` cells, top row first (the list is built at
// run time, so its places are too).
class ShopEntryGrid final : public engine::Component {
  SNOWROLL_COMPONENT("ShopEntryGrid")
 public:
  int columns = 3;
  engine::Vector2 cellSize{150, 170};
  engine::Vector2 spacing{12, 12};
  SNOWROLL_FIELDS(engine::Component, columns, cellSize, spacing)
  void LateUpdate() override;
};

// Scrolls the list so the entry in force is in view, on the frame after it is shown.
class InitializeScrollViewToSeeSelectedSkinButton final : public engine::Component {
  SNOWROLL_COMPONENT("InitializeScrollViewToSeeSelectedSkinButton")
 public:
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  engine::Ref<SkinSelectorsSpawner> skinSelectorsSpawner;
  SNOWROLL_FIELDS(engine::Component, scrollRect, skinSelectorsSpawner)
  void OnEnable() override { pending_ = true; }
  void LateUpdate() override;

 private:
  bool pending_ = false;
  bool waitedAFrame_ = false;
};

// Restarts the game after a skin change made while a shop is open (a change at scene start, from
// the restorer or the theme, must not reload without end). The restart waits for the frame's end.
class RestartOnSkinChange final : public engine::Component {
  SNOWROLL_COMPONENT("RestartOnSkinChange")
 public:
  bool RestartPending() const { return pending_; }
  void OnEnable() override;
  void LateUpdate() override;

 private:
  bool pending_ = false;
};

// The shop button's badge: index 1 when some locked entry can be paid off with the balance now.
class ActivateCharacterSkinAvailableNotification final : public engine::Component {
  SNOWROLL_COMPONENT("ActivateCharacterSkinAvailableNotification")
 public:
  engine::Ref<UniActivation::Activator> activator;
  engine::Ref<SkinSelectorsSpawner> skinSelectorsSpawner;
  SNOWROLL_FIELDS(engine::Component, activator, skinSelectorsSpawner)
  void OnEnable() override;
  void LateUpdate() override;

 private:
  bool pending_ = false;
};

// Jiggles the shop button now and then while it idles.
class ShopButton_IdleState final : public engine::StateMachineBehaviour {
  SNOWROLL_STATE_BEHAVIOUR("ShopButton_IdleState")
 public:
  float firstIdleDuration = 1;
  float nextIdleDuration = 3;
  std::string idleEndTrigger = "jiggle";
  SNOWROLL_FIELDS(engine::StateMachineBehaviour, firstIdleDuration, nextIdleDuration, idleEndTrigger)
  void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
  void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) override;

 private:
  float remaining_ = 0;
  bool first_ = true;
};

}  // namespace UniSkin
