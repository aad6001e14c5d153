/*
 * Carries out skin look-up and skin changes. Setting a different skin on a user stores it and then
 * walks that user's applicators and child users, which read their items back from the skins now
 * stored. Registrations made during a walk go to pending lists and are merged when that user's
 * outermost walk ends. The manager adds a log record and an event after its cascade; selectors
 * copy their skins into the manager, and a SkinLayer turns an index into a SetSkin call.
 */
#include "economy/skins/skins.h"

#include <algorithm>
#include <cstdio>

#include "economy/skins/skin_item_applicator.h"
#include "game_flow/game_mode.h"
#include "game_flow/singleton.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"

namespace UniSkin {

namespace {

template <class E>
bool Contains(const std::vector<engine::Ref<E>>& list, const E* e) {
  return std::any_of(list.begin(), list.end(), [&](const engine::Ref<E>& r) { return r.get() == e; });
}

// Removes e and, in the same pass, every entry whose object is gone. With a null e only those
// empty entries go, which is how ApplyPending uses it.
template <class E>
void Erase(std::vector<engine::Ref<E>>& list, const E* e) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const engine::Ref<E>& r) { return r.get() == e || !r; }),
             list.end());
}

// Alive and not waiting for its destruction: a cascade never calls anything else.
bool Callable(const engine::Component* c) {
  return c && !c->IsDestroyRequested() && !(c->gameObject() && c->gameObject()->IsDestroyRequested());
}

}  // namespace

// ---- Skin ----------------------------------------------------------------------------------------

const std::vector<engine::Ref<SkinItemBase>>* Skin::Entries(const std::string& name) {
  // The table is built at the first look-up, so items added after the Skin but before that moment
  // are found; later ones need ClearCache. The flag, not an empty map, marks it as built, so a
  // skin without items is scanned once.
  if (!built_) {
    built_ = true;
    itemsByName_.clear();
    for (SkinItemBase* item : gameObject()->GetComponents<SkinItemBase>()) {
      itemsByName_[item->skinItemName].emplace_back(item);
      for (const std::string& alias : item->skinItemAliases) {
        // An alias equal to the item's own name would list the item twice under that name.
        if (alias != item->skinItemName) itemsByName_[alias].emplace_back(item);
      }
    }
  }
  auto it = itemsByName_.find(name);
  // The pointer leads into the map and holds until the table is rebuilt.
  return it == itemsByName_.end() ? nullptr : &it->second;
}

// ---- SkinUserBase --------------------------------------------------------------------------------

Skin* SkinUserBase::GetSkin(int layer) const {
  if (layer < 0 || layer >= SkinLayerCount()) return nullptr;
  return skins[layer].get();
}

void SkinUserBase::SetSkin(int layer, Skin* skin) {
  if (layer < 0 || layer >= SkinLayerCount()) {
    engine::Debug::LogWarning("SkinUserBase : SetSkin : layer " + std::to_string(layer) + " is outside the " +
                              std::to_string(SkinLayerCount()) + " layers of " + name());
    return;
  }
  if (skins[layer].get() == skin) return;
  // The skin is stored before the cascade because applicators read it back from here. If one of
  // them sets the layer again, the nested walk finishes first and the rest of the outer walk reads
  // the newer skin.
  skins[layer] = skin;
  OnSkinChange(layer);
}

void SkinUserBase::SetParentSkinUser(SkinUserBase* parent) {
  // The search starts at the parent itself, so naming a user as its own parent is refused too. It
  // runs before anything is changed, so a refusal keeps the old parent.
  for (SkinUserBase* p = parent; p; p = p->parentSkinUser.get()) {
    if (p == this) {
      engine::Debug::LogWarning("SkinUserBase : SetParentSkinUser : " + name() + " cannot be its own ancestor");
      return;
    }
  }
  if (SkinUserBase* old = registeredParent_.get()) old->UnregisterChild(this);
  registeredParent_ = nullptr;
  parentSkinUser = parent;
  // Before Awake only the field is set; Awake calls this method again to register.
  // registeredParent_ names the user that really lists this one, which the public parentSkinUser
  // field cannot guarantee.
  if (parent && awakeCalled()) {
    parent->RegisterChild(this);
    registeredParent_ = parent;
  }
}

void SkinUserBase::CopySkinsTo(SkinUserBase& target) const {
  const int layers = std::min(SkinLayerCount(), target.SkinLayerCount());
  for (int layer = 0; layer < layers; ++layer) {
    // Each changed layer runs its own cascade. With two changed layers the applicators first run
    // with the new layer 0 beside the old layer 1, then with both new.
    if (Skin* skin = skins[layer].get()) target.SetSkin(layer, skin);
  }
}

void SkinUserBase::Register(SkinItemApplicatorBase* applicator) {
  if (!applicator) return;
  if (Walking()) {
    // An applicator unregistered and registered again within one walk is still in entries, so
    // cancelling the removal is enough and it keeps its place in the order.
    Erase(applicators_.pendingRemove, applicator);
    if (!Contains(applicators_.entries, applicator) && !Contains(applicators_.pendingAdd, applicator)) {
      applicators_.pendingAdd.emplace_back(applicator);
    }
    return;
  }
  if (!Contains(applicators_.entries, applicator)) applicators_.entries.emplace_back(applicator);
}

void SkinUserBase::Unregister(SkinItemApplicatorBase* applicator) {
  if (!applicator) return;
  if (Walking()) {
    // Register and Unregister each take the applicator out of the other's pending list. None is
    // ever in both, so ApplyPending may add before it removes.
    Erase(applicators_.pendingAdd, applicator);
    if (!Contains(applicators_.pendingRemove, applicator)) applicators_.pendingRemove.emplace_back(applicator);
    return;
  }
  Erase(applicators_.entries, applicator);
}

void SkinUserBase::RegisterChild(SkinUserBase* child) {
  // A user listed as its own child would make NotifySkinChange call itself without end.
  if (!child || child == this) return;
  if (Walking()) {
    Erase(children_.pendingRemove, child);
    if (!Contains(children_.entries, child) && !Contains(children_.pendingAdd, child)) children_.pendingAdd.emplace_back(child);
    return;
  }
  if (!Contains(children_.entries, child)) children_.entries.emplace_back(child);
}

void SkinUserBase::UnregisterChild(SkinUserBase* child) {
  if (!child) return;
  if (Walking()) {
    Erase(children_.pendingAdd, child);
    if (!Contains(children_.pendingRemove, child)) children_.pendingRemove.emplace_back(child);
    return;
  }
  Erase(children_.entries, child);
}

// Counts live entries only: one whose object was freed stays in the list as an empty reference
// until the next sweep.
int SkinUserBase::RegisteredApplicatorCount() const {
  return static_cast<int>(std::count_if(applicators_.entries.begin(), applicators_.entries.end(),
                                        [](const auto& r) { return static_cast<bool>(r); }));
}

void SkinUserBase::NotifySkinChange() {
  // An applicator may change skins, register, unregister or destroy objects while it runs: the
  // lists only grow or shrink once the outermost walk is over, and the walks go by index over
  // lists that cannot change meanwhile, so nothing is skipped twice or called after it is gone.
  ++walkDepth_;
  for (size_t i = 0; i < applicators_.entries.size(); ++i) {
    SkinItemApplicatorBase* a = applicators_.entries[i].get();
    // One unregistered earlier in this walk is still in entries, so the pending list has to be
    // checked as well.
    if (!Callable(a) || Contains(applicators_.pendingRemove, a)) continue;
    a->OnSkinChange();
  }
  for (size_t i = 0; i < children_.entries.size(); ++i) {
    SkinUserBase* child = children_.entries[i].get();
    if (!Callable(child) || Contains(children_.pendingRemove, child)) continue;
    child->NotifySkinChange();
  }
  // A walk started from inside an applicator raises the depth to 2 and returns it to 1, so the
  // merge waits for the outer walk.
  if (--walkDepth_ == 0) ApplyPending();
}

void SkinUserBase::ApplyPending() {
  for (auto& a : applicators_.pendingAdd) {
    if (a && !Contains(applicators_.entries, a.get())) applicators_.entries.push_back(a);
  }
  applicators_.pendingAdd.clear();
  for (auto& a : applicators_.pendingRemove) Erase(applicators_.entries, a.get());
  applicators_.pendingRemove.clear();
  for (auto& c : children_.pendingAdd) {
    if (c && !Contains(children_.entries, c.get())) children_.entries.push_back(c);
  }
  children_.pendingAdd.clear();
  for (auto& c : children_.pendingRemove) Erase(children_.entries, c.get());
  children_.pendingRemove.clear();
  // Entries freed meanwhile read as empty; drop them too.
  Erase<SkinItemApplicatorBase>(applicators_.entries, nullptr);
  Erase<SkinUserBase>(children_.entries, nullptr);
}

void SkinUserBase::OnSkinChange(int /*layer*/) { NotifySkinChange(); }

void SkinUserBase::Awake() {
  if (SkinUserBase* parent = parentSkinUser.get()) {
    // Emptied first so that a parent refused as a loop does not stay in the field.
    parentSkinUser = nullptr;
    SetParentSkinUser(parent);
  }
}

void SkinUserBase::OnDestroy() {
  if (SkinUserBase* old = registeredParent_.get()) old->UnregisterChild(this);
  registeredParent_ = nullptr;
}

// ---- SkinManager ---------------------------------------------------------------------------------

void SkinManager::Awake() {
  // A manager that fails to claim the slot stops here and does not register with its parent user.
  if (!UniSingleton::Claim(instance, this)) return;
  SkinUserBase::Awake();
}

void SkinManager::OnDestroy() {
  SkinUserBase::OnDestroy();
  UniSingleton::Release(instance, this);
}

void SkinManager::OnSkinChange(int layer) {
  // The cascade comes first, so listeners find the applicators already run. A skin set by an
  // applicator meanwhile raises its own event before this one.
  SkinUserBase::OnSkinChange(layer);
  if (engine::EventLog::Enabled()) {
    std::string id;
    if (Skin* skin = GetSkin(layer)) {
      if (auto* item = skin->GetSkinItem<SkinItem_StringBase>("NameID")) id = item->GetString(0, 1);
      // A skin without an identifier is logged by its component name; an emptied layer is logged
      // with an empty id.
      if (id.empty()) id = skin->name();
    }
    engine::EventLog::Record("skinSelected", {{"layer", layer}, {"id", id}});
  }
  onSkinChange(layer);
}

// ---- SkinSelector --------------------------------------------------------------------------------

void SkinSelector::SelectSkin() {
  if (SkinManager* manager = SkinManager::Instance()) CopySkinsTo(*manager);
}

bool SkinSelector::SkinSelected() const {
  SkinManager* manager = SkinManager::Instance();
  if (!manager) return false;
  const int layers = std::min(SkinLayerCount(), manager->SkinLayerCount());
  for (int layer = 0; layer < layers; ++layer) {
    Skin* mine = skins[layer].get();
    if (mine && mine != manager->GetSkin(layer)) return false;
  }
  return true;
}

// The manager's skin stands in on the same layer, so precedence still holds: with {mine, empty},
// an item in the manager's layer 1 hides the same item in mine on layer 0.
Skin* SkinSelector::SkinForLookup(Skin* skin, int layer) const {
  if (skin) return skin;
  SkinManager* manager = SkinManager::Instance();
  return manager ? manager->GetSkin(layer) : nullptr;
}

SkinUserBase* SkinSelector::LastResortUser() const {
  SkinManager* manager = SkinManager::Instance();
  return manager ? manager->ParentSkinUser() : nullptr;
}

// ---- SelectSkinOnGameMode ------------------------------------------------------------------------

void SelectSkinOnGameMode::OnEnable() {
  Listen(GameFramework::GameModeManager::onGameModeChange, [this] {
    // The event carries no mode, so the new one is read from the manager of modes.
    GameFramework::GameModeManager* modes = GameFramework::GameModeManager::Instance();
    if (modes && modes->GameMode() == gameMode) SelectSkin();
  });
}

void SelectSkinOnGameMode::OnDestroy() {
  // Unlike the base OnDestroy, this also empties parentSkinUser; the base then finds no registered
  // parent left.
  SetParentSkinUser(nullptr);
  SkinSelector::OnDestroy();
}

// ---- SkinLayer -----------------------------------------------------------------------------------

SkinUserBase* SkinLayer::SkinUser() const {
  if (SkinUserBase* user = skinUserOverride.get()) return user;
  return SkinManager::Instance();
}

void SkinLayer::SetSelectedSkinIndex(int value) {
  // This check also protects the clamp below, whose upper bound would be -1, less than its lower
  // bound.
  if (skins.empty()) return;  // nothing to choose from
  selectedSkinIndex = std::clamp(value, 0, SkinCount() - 1);
  // The chosen skin goes on the layer also when the index was already this one, so the scene's
  // first load puts alternative 0 in force even if the user started with another skin there.
  SkinUserBase* user = SkinUser();
  if (user && user->GetSkin(layerIndex) != SelectedSkin()) user->SetSkin(layerIndex, SelectedSkin());
}

Skin* SkinLayer::SelectedSkin() const {
  if (skins.empty()) return nullptr;
  // Clamped again because the public index and list can change without the setter: index 2 with
  // two skins left gives the skin at 1.
  return skins[std::clamp(selectedSkinIndex, 0, SkinCount() - 1)].get();
}

void SkinLayer::AutoFill() {
  if (!autoFillSkin) return;
  skins.clear();
  for (Skin* skin : gameObject()->GetComponentsInChildren<Skin>(true)) {
    if (renameSkin) {
      char position[16];
      // SkinCount() is the number collected so far, so this must run before emplace_back: the
      // first skin is named 00, the third 02.
      std::snprintf(position, sizeof position, "%02d", SkinCount());
      skin->gameObject()->name = gameObject()->name + " (" + position + ")";
    }
    skins.emplace_back(skin);
  }
}

}  // namespace UniSkin
