/*
 * Remembers which skin a layer shows by storing the skin's identifier under a per-object key, and
 * finds it again by scanning the catalogue. The caller component drives both directions: its Start
 * restores, and the manager's change event saves.
 */
#include "economy/skins/skin_restorer.h"

#include "platform/storage/key_value_store.h"

namespace UniSkin {

std::string SkinRestorer::SaveKey() const { return gameObject()->name + "_SelectedSkin"; }

std::string SkinRestorer::SkinID() const { return engine::PlayerPrefs::GetString(SaveKey(), ""); }

std::string SkinRestorer::SkinIDOf(Skin* skin) const {
  if (!skin) return "";
  auto* item = skin->GetSkinItem<SkinItem_StringBase>(skinIDFieldName);
  return item ? item->GetString(0, 1) : "";
}

void SkinRestorer::Save() {
  SkinManager* manager = SkinManager::Instance();
  if (!manager) return;
  const std::string id = SkinIDOf(manager->GetSkin(skinIndex));
  // A skin without an identifier cannot be found again; keep what was stored.
  if (!id.empty()) engine::PlayerPrefs::SetString(SaveKey(), id);
}

void SkinRestorer::Restore() {
  SkinManager* manager = SkinManager::Instance();
  SkinList* list = skinList.get();
  if (!manager || !list) return;
  const std::string stored = SkinID();
  if (stored.empty()) return;
  for (const auto& skin : list->skins) {
    if (skin && SkinIDOf(skin.get()) == stored) {
      // SetSkin raises the change event, so a caller listening on this layer saves the identifier
      // just restored; the stored value stays the same.
      manager->SetSkin(skinIndex, skin.get());
      return;
    }
  }
}

void SkinRestorer_Caller_Start::Awake() {
  if (!skinRestorer) skinRestorer = GetComponent<SkinRestorer>();
}

void SkinRestorer_Caller_Start::OnEnable() {
  // The event reports every layer. Save reads the restorer's own skinIndex, so the two skinIndex
  // fields have to name the same layer.
  Listen(SkinManager::onSkinChange, [this](int layer) {
    if (layer == skinIndex && skinRestorer) skinRestorer->Save();
  });
}

void SkinRestorer_Caller_Start::Start() {
  if (skinRestorer) skinRestorer->Restore();
}

}  // namespace UniSkin
