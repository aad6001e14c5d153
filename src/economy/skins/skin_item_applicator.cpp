/*
 * Connects an applicator to its source of items and turns a skin change into one typed call. Start
 * settles the source and registers there; OnSkinChange then finds the item by name, evaluates it
 * for this element and hands the result to the subclass.
 */
#include "economy/skins/skin_item_applicator.h"

namespace UniSkin {

SkinUserBase* SkinItemApplicatorBase::SkinUser() const {
  // Resolved on each call, so setting `skinUser` later redirects the lookups but does not move the
  // registration.
  if (SkinUserBase* user = skinUser.get()) return user;
  return SkinManager::Instance();
}

void SkinItemApplicatorBase::Awake() {
  awaken = true;
  OnAwake();
}

void SkinItemApplicatorBase::Start() {
  if (!skinUser && autofillSkinUser) {
    if (auto* own = GetComponent<SkinUserBase>()) skinUser = own;
  }
  if (SkinUserBase* user = SkinUser()) {
    user->Register(this);
    // Kept because SkinUser() may answer differently by the time of destruction, and Unregister
    // must reach the user that Register went to.
    registeredWith_ = user;
    registered = true;
  }
  // Runs before the first apply, so a subclass can prepare its target here.
  OnStart();
  started = true;
  OnSkinChange();
}

void SkinItemApplicatorBase::OnDestroy() {
  // An object destroyed before Start skips this, which keeps OnStart and OnStartEnd paired.
  if (started) OnStartEnd();
  if (awaken) {
    if (SkinUserBase* user = registeredWith_.get()) user->Unregister(this);
    registeredWith_ = nullptr;
    registered = false;
    OnAwakeEnd();
  }
}

void SkinItemApplicator_BoolBase::OnSkinChange() {
  if (auto* item = FindItem<SkinItem_BoolBase>()) OnBoolChange(item->GetBool(index, count));
}

void SkinItemApplicator_IntBase::OnSkinChange() {
  if (auto* item = FindItem<SkinItem_IntBase>()) OnIntChange(item->GetInt(index, count));
}

void SkinItemApplicator_FloatBase::OnSkinChange() {
  if (auto* item = FindItem<SkinItem_FloatBase>()) OnFloatChange(item->GetFloat(index, count));
}

void SkinItemApplicator_ColorBase::OnSkinChange() {
  auto* item = FindItem<SkinItem_ColorBase>();
  if (!item) {
    OnColorMissing();
    return;
  }
  engine::Color color = item->GetColor(index, count);
  // The alpha must be read before OnColorChange overwrites it.
  if (alphaMode == EAlphaMode::DontReplace) color.a = CurrentColor().a;
  OnColorChange(color);
}

void SkinItemApplicator_SpriteBase::OnSkinChange() {
  if (auto* item = FindItem<SkinItem_SpriteBase>()) OnSpriteChange(item->GetSprite(index, count));
}

void SkinItemApplicator_StringBase::OnSkinChange() {
  if (auto* item = FindItem<SkinItem_StringBase>()) OnStringChange(item->GetString(index, count));
}

}  // namespace UniSkin
