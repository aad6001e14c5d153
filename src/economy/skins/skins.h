// Skins: one data-driven mechanism for everything that changes look with the chosen skin or the
// level's theme (ball colours, trail colour, sky and fog, track colours, a character model...).
//
// What lives in this folder:
//   skins.h                  the model: Skin, skin users (SkinManager, SkinSelector, SkinUserSimple),
//                            layers (SkinLayer) and catalogues (SkinList)
//   skin_items.h             the typed values a skin carries, with the gradient and sequence rules
//   skin_item_applicator.h   the base of the components that write an item into a target
//   skin_applicators.h       the applicators for engine and game targets
//   material_instance.h      a renderer colour that copies its material only while it differs
//   character_models.h       character models instantiated from a skin item
//   skin_restorer.h          the selected skin of a layer, remembered across runs
//   level_theme.h            the level's theme chosen from the level number
//
// A skin user holds one skin per layer; an applicator asks its skin user for the item of its name
// and kind, and the highest layer that has it wins. Changing a layer's skin re-runs every
// applicator of that user and of its child users (the cascade). The cascade tolerates anything an
// applicator does meanwhile: registrations and removals made during a walk wait until the
// outermost walk ends, the walk goes by index, and an applicator or child user destroyed (or
// marked for destruction) before its turn is skipped.
#pragma once

#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "economy/skins/skin_items.h"
#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace UniSkin {

class SkinItemApplicatorBase;

// A skin: the items on its own object, and a parent skin for the items it lacks.
class Skin final : public engine::Component {
  SNOWROLL_COMPONENT("Skin")

 public:
  engine::Ref<Skin> parentSkin;

  // The item named `name` that is a T (its class or a subclass), here or up the parent chain;
  // null when none.
  template <class T>
  T* GetSkinItem(const std::string& name);

  // Forgets the lookup table (items added or renamed at run time are seen again).
  void ClearCache() { built_ = false; }

  SNOWROLL_FIELDS(engine::Component, parentSkin)

 private:
  const std::vector<engine::Ref<SkinItemBase>>* Entries(const std::string& name);
  std::unordered_map<std::string, std::vector<engine::Ref<SkinItemBase>>> itemsByName_;
  bool built_ = false;
};

// The base of every skin user: one skin per layer, the applicators that follow it, and child
// users that follow it too.
class SkinUserBase : public engine::Component {
 public:
  std::vector<engine::Ref<Skin>> skins;  // one per layer; entries may be empty
  engine::Ref<SkinUserBase> parentSkinUser;

  Skin* GetSkin(int layer) const;
  // Stores the skin; only a different one re-runs the applicators (OnSkinChange). A layer
  // outside [0, SkinLayerCount() − 1] is refused with a log line.
  void SetSkin(int layer, Skin* skin);
  int SkinLayerCount() const { return static_cast<int>(skins.size()); }
  const std::vector<engine::Ref<Skin>>& Skins() const { return skins; }
  SkinUserBase* ParentSkinUser() const { return parentSkinUser.get(); }
  // Leaves the old parent and registers as a child of the new one. A parent that would make a
  // loop (a user its own ancestor) is refused.
  void SetParentSkinUser(SkinUserBase* parent);
  // target.SetSkin for each layer below both counts whose entry here is not empty.
  void CopySkinsTo(SkinUserBase& target) const;

  // The item of class T named `name`: layers from the highest down, then the parent user.
  template <class T>
  T* GetSkinItem(const std::string& name);
  template <class T>
  bool TryGetSkinItem(const std::string& name, Skin* skin, int layer, T*& item);

  void Register(SkinItemApplicatorBase* applicator);
  void Unregister(SkinItemApplicatorBase* applicator);
  void RegisterChild(SkinUserBase* child);
  void UnregisterChild(SkinUserBase* child);
  // Re-runs every registered applicator, then every child user, at once.
  void NotifySkinChange();

  int RegisteredApplicatorCount() const;

  SNOWROLL_FIELDS(engine::Component, skins, parentSkinUser)
  void Awake() override;
  void OnDestroy() override;

 protected:
  // The skin a look-up reads on `layer` (a selector shows the skins in force where it has none).
  virtual Skin* SkinForLookup(Skin* skin, int /*layer*/) const { return skin; }
  // Asked when neither the layers nor the parent answer (a selector asks the manager's parent).
  virtual SkinUserBase* LastResortUser() const { return nullptr; }
  // After a layer changed: the cascade, then (for the manager) the class-wide event.
  virtual void OnSkinChange(int layer);

 private:
  template <class E>
  struct Registry {
    std::vector<engine::Ref<E>> entries;
    std::vector<engine::Ref<E>> pendingAdd;
    std::vector<engine::Ref<E>> pendingRemove;
  };
  template <class T>
  T* GetSkinItemDepth(const std::string& name, int depth);
  void ApplyPending();
  bool Walking() const { return walkDepth_ > 0; }

  Registry<SkinItemApplicatorBase> applicators_;
  Registry<SkinUserBase> children_;
  int walkDepth_ = 0;
  engine::Ref<SkinUserBase> registeredParent_;
};

// The skins in force: one per scene.
class SkinManager final : public SkinUserBase {
  SNOWROLL_COMPONENT("SkinManager")

 public:
  // Raised once a layer's cascade is done, with the layer.
  static inline engine::ClassWideEvent<int> onSkinChange;
  static inline engine::Ref<SkinManager> instance;
  static SkinManager* Instance() { return instance.get(); }

  void Awake() override;
  void OnDestroy() override;

 protected:
  void OnSkinChange(int layer) override;
};

// A local set of skins, to preview or choose (a shop entry).
class SkinSelector : public SkinUserBase {
  SNOWROLL_COMPONENT("SkinSelector")

 public:
  // Copies this selector's skins into the manager (one cascade and event per changed layer).
  void SelectSkin();
  // True when every non-empty entry equals the manager's skin on that layer (layers both have);
  // true for an empty list.
  bool SkinSelected() const;

 protected:
  Skin* SkinForLookup(Skin* skin, int layer) const override;
  SkinUserBase* LastResortUser() const override;
};

class SkinUserSimple final : public SkinUserBase {
  SNOWROLL_COMPONENT("SkinUserSimple")
};

// A selector that puts its skins in force whenever the game mode becomes `gameMode` (a mode can
// have its own look).
class SelectSkinOnGameMode final : public SkinSelector {
  SNOWROLL_COMPONENT("SelectSkinOnGameMode")

 public:
  std::string gameMode = "Classic";

  SNOWROLL_FIELDS(SkinSelector, gameMode)
  void OnEnable() override;
  void OnDestroy() override;
};

// One layer's alternatives and the one in force.
class SkinLayer final : public engine::Component {
  SNOWROLL_COMPONENT("SkinLayer")

 public:
  engine::Ref<SkinUserBase> skinUserOverride;  // the SkinManager when unset
  int layerIndex = 1;
  int selectedSkinIndex = 0;
  std::vector<engine::Ref<Skin>> skins;
  bool autoFillSkin = true;
  bool renameSkin = true;

  SkinUserBase* SkinUser() const;
  int SelectedSkinIndex() const { return selectedSkinIndex; }
  // Clamps to the alternatives and puts the chosen skin on the layer when it is not there yet.
  // Without alternatives nothing happens.
  void SetSelectedSkinIndex(int value);
  Skin* SelectedSkin() const;
  int SkinCount() const { return static_cast<int>(skins.size()); }
  // Authoring helper: refills `skins` with the skins under this object (when autoFillSkin) and
  // names them after the layer, "<layer> (00)", "<layer> (01)"... (when renameSkin).
  void AutoFill();

  SNOWROLL_FIELDS(engine::Component, skinUserOverride, layerIndex, selectedSkinIndex, skins, autoFillSkin, renameSkin)
};

// The catalogue of one layer's skins (the restorer's and the shop's).
class SkinList final : public engine::Component {
  SNOWROLL_COMPONENT("SkinList")
 public:
  std::vector<engine::Ref<Skin>> skins;
  std::vector<engine::Ref<Skin>> skinSeeds;
  SNOWROLL_FIELDS(engine::Component, skins, skinSeeds)
};

// ---- templates ---------------------------------------------------------------------------------

template <class T>
T* Skin::GetSkinItem(const std::string& name) {
  static_assert(!std::is_same_v<T, SkinItemBase>, "ask for an item kind");
  Skin* skin = this;
  // A parent chain that loops would never end; 64 skins deep is far beyond any content.
  for (int depth = 0; skin && depth < 64; ++depth) {
    if (const auto* entries = skin->Entries(name)) {
      for (const auto& entry : *entries) {
        if (T* item = dynamic_cast<T*>(entry.get())) return item;
      }
    }
    skin = skin->parentSkin.get();
  }
  return nullptr;
}

template <class T>
bool SkinUserBase::TryGetSkinItem(const std::string& name, Skin* skin, int layer, T*& item) {
  item = nullptr;
  skin = SkinForLookup(skin, layer);
  if (!skin) return false;
  item = skin->GetSkinItem<T>(name);
  return item != nullptr;
}

template <class T>
T* SkinUserBase::GetSkinItem(const std::string& name) {
  return GetSkinItemDepth<T>(name, 0);
}

template <class T>
T* SkinUserBase::GetSkinItemDepth(const std::string& name, int depth) {
  if (depth > 64) return nullptr;
  T* item = nullptr;
  for (int layer = SkinLayerCount() - 1; layer >= 0; --layer) {
    if (TryGetSkinItem<T>(name, skins[layer].get(), layer, item)) return item;
  }
  if (SkinUserBase* parent = parentSkinUser.get()) {
    if ((item = parent->GetSkinItemDepth<T>(name, depth + 1))) return item;
  }
  if (SkinUserBase* last = LastResortUser()) return last->GetSkinItemDepth<T>(name, depth + 1);
  return nullptr;
}

}  // namespace UniSkin
