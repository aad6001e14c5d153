/*
 * Runs the shop screens: a button passes a shop name to ShopManager, which looks up the controller
 * registered under it, and that controller switches its screen's activator. Selecting a skin
 * raises SkinManager::onSkinChange, which updates the selection marks and, while a shop is open,
 * asks for a restart. The entry list is built in the spawner's Awake, and the scroll and badge
 * components walk it later. Work that depends on the finished frame is noted in a pending flag and
 * done in LateUpdate.
 */
#include "economy/shop/shop_screens.h"

#include <algorithm>

#include "economy/money/money_manager.h"
#include "economy/shop/skin_shop.h"
#include "game_flow/game.h"
#include "game_flow/singleton.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/resources.h"
#include "platform/ui/rect_transform.h"

namespace UniSkin {

// ---- ShopManager ---------------------------------------------------------------------------------

void ShopManager::Awake() { UniSingleton::Claim(instance, this); }
void ShopManager::OnDestroy() { UniSingleton::Release(instance, this); }

// The request is logged before the lookup, so a name with no controller still leaves a log line
// and then does nothing.
void ShopManager::OpenShop(const std::string& shopName, bool open) {
  engine::Debug::Log("OpenShop : " + shopName + " : " + (open ? "True" : "False"));
  auto it = controllers_.find(shopName);
  if (it != controllers_.end() && it->second) it->second->OpenShop(open);
}

// A second controller with the same name replaces the first one in the map.
void ShopManager::RegisterShopOpenController(const std::string& shopName, ShopOpenController* controller) {
  controllers_[shopName] = controller;
}

void ShopManager::UnregisterShopOpenController(const std::string& shopName) { controllers_.erase(shopName); }

ShopOpenController* ShopManager::Controller(const std::string& shopName) const {
  auto it = controllers_.find(shopName);
  return it == controllers_.end() ? nullptr : it->second.get();
}

// The map holds Refs, so an entry whose controller is gone is passed over and does not count as
// open.
bool ShopManager::AnyShopOpen() const {
  for (const auto& [name, controller] : controllers_) {
    if (controller && controller->IsOpen()) return true;
  }
  return false;
}

// ---- ShopOpenController --------------------------------------------------------------------------

void ShopOpenController::OnEnable() {
  // Each enable starts from the closed state, whatever the screen showed when it was disabled.
  open_ = false;
  if (UniActivation::Activator* a = shopScreenActivator.get()) a->SetFirstActiveState(0);
}

void ShopOpenController::Start() {
  // Registration waits for Start, so OpenShop by name cannot reach this controller before then.
  if (ShopManager* shops = ShopManager::Instance()) shops->RegisterShopOpenController(shopName, this);
}

void ShopOpenController::OnDestroy() {
  // Only the controller registered under the name takes its entry away.
  ShopManager* shops = ShopManager::Instance();
  if (shops && shops->Controller(shopName) == this) shops->UnregisterShopOpenController(shopName);
}

void ShopOpenController::OpenShop(bool open) {
  // The run check applies to opening alone; a close request goes through at any time. A refused
  // opening leaves both open_ and the activator as they were.
  if (open) {
    GameFramework::Game* game = GameFramework::Game::Instance();
    if (game && game->IsGameStarted()) return;  // no shopping during a run
  }
  open_ = open;
  if (UniActivation::Activator* a = shopScreenActivator.get()) a->SetSelectedIndex(open ? 1 : 0);
}

void OpenShopButton::OnClick() {
  if (ShopManager* shops = ShopManager::Instance()) shops->OpenShop(shopName);
}

void CloseShopButton::OnClick() {
  if (ShopManager* shops = ShopManager::Instance()) shops->CloseShop(shopName);
}

void SelectSkinButton::OnClick() {
  if (SkinSelector* s = skinSelector.get()) s->SelectSkin();
}

void SelectShopSkinButton::OnClick() {
  SkinSelector* s = skinSelector.get();
  if (!s) return;
  // Selecting leaves the shop open on purpose of the check in RestartOnSkinChange, which looks for
  // an open shop when the change is raised. Closing first would cancel the restart.
  if (s->SkinSelected()) {
    if (ShopManager* shops = ShopManager::Instance()) shops->CloseShop(shopName);
    return;
  }
  s->SelectSkin();
}

// ---- ActiveOnSelectedSkin ------------------------------------------------------------------------

void ActiveOnSelectedSkin::Awake() {
  SkinSelector* s = skinSelector.get();
  // Sets the starting face without waiting for OnEnable; with no selector the mark starts at 0.
  if (UniActivation::Activator* a = activator.get()) a->SetFirstActiveState(s && s->SkinSelected() ? 1 : 0);
}

void ActiveOnSelectedSkin::OnEnable() {
  // Changes made while the entry was hidden show when it comes back.
  Apply();
  // The changed layer's number is ignored, because Apply asks the selector afresh. Subscribing
  // here matches the mark's life: it hears changes while enabled.
  Listen(SkinManager::onSkinChange, [this](int) { Apply(); });
}

void ActiveOnSelectedSkin::Apply() {
  SkinSelector* s = skinSelector.get();
  if (UniActivation::Activator* a = activator.get()) a->SetSelectedIndex(s && s->SkinSelected() ? 1 : 0);
}

// ---- SkinSelectorsSpawner ------------------------------------------------------------------------

void SkinSelectorsSpawner::Awake() {
  // An authored list wins; copies are made when it is empty.
  if (skinSelectors.empty()) Spawn();
}

void SkinSelectorsSpawner::Spawn() {
  SkinList* list = skinList.get();
  if (!list || skinSelectorPrefab.empty()) return;
  engine::Transform* root = skinSelectorRoot ? skinSelectorRoot.get() : transform();
  skinSelectors.clear();
  for (const auto& skin : list->skins) {
    // Empty catalogue slots are skipped, so a position in skinSelectors can be lower than the
    // skin's position in the catalogue.
    if (!skin) continue;
    engine::GameObject* go = engine::Instantiate(skinSelectorPrefab);
    if (!go) return;
    // The template's root is stored inactive, so nothing in the entry wakes before it wears its skin.
    go->SetActive(false);
    go->transform()->SetParent(root, false);
    go->name = skin->gameObject()->name;
    SkinSelector* selector = go->GetComponent<SkinSelector>();
    // The copies come from the same template, so if one lacks the selector the next would too, and
    // the loop ends here.
    if (!selector) {
      engine::Debug::LogWarning("SkinSelectorsSpawner : Spawn : " + skinSelectorPrefab + " has no SkinSelector");
      engine::Object::DestroyImmediate(go);
      return;
    }
    // Grows the layer list just enough: with skinIndex 1 and an empty list it becomes 2 long, and
    // layer 0 stays unset.
    if (selector->SkinLayerCount() <= skinIndex) selector->skins.resize(static_cast<size_t>(skinIndex) + 1);
    selector->skins[static_cast<size_t>(skinIndex)] = skin.get();
    skinSelectors.emplace_back(selector);
    // Activation comes last, once the parent, name and skin are in place, so components waking in
    // the entry can read its price and id.
    go->SetActive(true);
  }
}

// ---- ShopEntryGrid -------------------------------------------------------------------------------

void ShopEntryGrid::LateUpdate() {
  // At least one column, since the row and column below come from dividing by this number.
  const int cols = std::max(1, columns);
  const auto& children = transform()->children();
  // With the defaults this is 3 * 150 + 2 * 12 = 474.
  const float width = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
  int i = 0;
  for (engine::Transform* child : children) {
    auto* rect = child->gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    const int row = i / cols, col = i % cols;
    rect->SetAnchorMin({0.5f, 1});
    rect->SetAnchorMax({0.5f, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta(cellSize);
    // Anchor and pivot are at the top centre, so x is measured from the parent's middle. With the
    // defaults the three columns fall at -162, 0 and 162, and the second row at y = -(170 + 12) =
    // -182.
    rect->SetAnchoredPosition({-width / 2 + cellSize.x / 2 + static_cast<float>(col) * (cellSize.x + spacing.x),
                               -static_cast<float>(row) * (cellSize.y + spacing.y)});
    // Counted here and not per child, so children without a RectTransform leave no gap in the
    // grid.
    ++i;
  }
}

// ---- InitializeScrollViewToSeeSelectedSkinButton -------------------------------------------------

void InitializeScrollViewToSeeSelectedSkinButton::LateUpdate() {
  if (!pending_) return;
  if (!waitedAFrame_) {  // the layout settles during the frame it is shown
    waitedAFrame_ = true;
    return;
  }
  // Cleared before the references are checked, so a missing one is not tried again until the next
  // enable.
  pending_ = waitedAFrame_ = false;
  engine::ui::ScrollRect* scroll = scrollRect.get();
  SkinSelectorsSpawner* spawner = skinSelectorsSpawner.get();
  if (!scroll || !spawner || !scroll->content) return;
  for (const auto& entry : spawner->SkinSelectors()) {
    if (!entry || !entry->SkinSelected()) continue;
    auto* rect = entry->GetComponent<engine::RectTransform>();
    if (!rect) break;
    engine::Transform* content = scroll->content->transform();
    engine::Vector3 p = content->localPosition();
    p.y += rect->rect().height;
    content->SetLocalPosition(p);
    // Read once after the move and held to the range 0 to 1, so the list does not rest beyond
    // either end.
    const float v = scroll->verticalNormalizedPosition();
    if (v < 0) scroll->SetVerticalNormalizedPosition(0);
    if (v > 1) scroll->SetVerticalNormalizedPosition(1);
    break;
  }
}

// ---- RestartOnSkinChange -------------------------------------------------------------------------

void RestartOnSkinChange::OnEnable() {
  Listen(SkinManager::onSkinChange, [this](int) {
    ShopManager* shops = ShopManager::Instance();
    if (shops && shops->AnyShopOpen()) pending_ = true;
  });
}

void RestartOnSkinChange::LateUpdate() {
  if (!pending_) return;
  // Several changes in one frame share this flag and give a single restart.
  pending_ = false;
  if (auto* game = GameFramework::Game::Instance()) game->Restart();
}

// ---- ActivateCharacterSkinAvailableNotification --------------------------------------------------

void ActivateCharacterSkinAvailableNotification::OnEnable() {
  // The badge is worked out once per enable, in LateUpdate; until then it shows 0.
  pending_ = true;
  if (UniActivation::Activator* a = activator.get()) a->SetFirstActiveState(0);
}

void ActivateCharacterSkinAvailableNotification::LateUpdate() {
  if (!pending_) return;
  pending_ = false;
  SkinSelectorsSpawner* spawner = skinSelectorsSpawner.get();
  bool available = false;
  if (spawner) {
    for (const auto& entry : spawner->SkinSelectors()) {
      // Follows entry, reference, block and lock in turn; a gap at any step drops the entry from
      // the search.
      auto* reference = entry ? entry->GetComponent<LockedBlock_Reference>() : nullptr;
      LockedBlock* block = reference ? reference->lockedBlock.get() : nullptr;
      LockActivator* lock = block ? block->lockActivator.get() : nullptr;
      if (!lock || !lock->Locked()) continue;
      // Compares what is left to pay, in the entry's own currency. A skin of 50 with 20 already
      // paid lights the badge from a balance of 30.
      if (block->RemainingCost() <= UniMoney::MoneyManager::GetMoney(block->UnlockMoneyName())) {
        available = true;
        break;
      }
    }
  }
  if (UniActivation::Activator* a = activator.get()) a->SetSelectedIndex(available ? 1 : 0);
}

// ---- ShopButton_IdleState ------------------------------------------------------------------------

void ShopButton_IdleState::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
  // The first idle uses its own duration, by default 1 second against 3 for later ones.
  remaining_ = first_ ? firstIdleDuration : nextIdleDuration;
  first_ = false;
}

void ShopButton_IdleState::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  // Zero or less means the trigger has been set for this idle, so it fires once per entry into the
  // state. A duration of 0 therefore sets no trigger.
  if (remaining_ <= 0) return;
  remaining_ -= engine::Time::deltaTime();
  if (remaining_ <= 0) animator.SetTrigger(idleEndTrigger);
}

}  // namespace UniSkin
