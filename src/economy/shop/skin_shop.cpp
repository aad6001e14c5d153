/*
 * Sells shop entries tap by tap and remembers what was paid in PlayerPrefs. A click on a
 * LockedButton reaches LockedBlock::Hit, which takes one click value of money, stores the running
 * total and redraws; the tap that brings the price to 0 goes on to KillBlock, which unlocks
 * through LockActivator and selects the skin. SkinShopManager supplies click values and effects,
 * BlockColorManager the colour for the taps left. The shop manager has to be claimed before an
 * entry refreshes: without it prices come out as 0, and 0 counts as paid.
 */
#include "economy/shop/skin_shop.h"

#include <algorithm>
#include <cmath>

#include "economy/money/money_manager.h"
#include "game_flow/singleton.h"
#include "platform/core/event_log.h"
#include "platform/scene/resources.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/rect_transform.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace UniSkin {

namespace {
void Haptic(UniHaptics::EHapticFeedbackType type) { UniHaptics::HapticFeedbackManager::TriggerHapticFeedback(type); }
}  // namespace

// ---- SkinShopManager -----------------------------------------------------------------------------

void SkinShopManager::Awake() {
  if (!UniSingleton::Claim(instance, this)) return;
  // The lookup is a copy made here, so a later change to unlockClickInfosList has no effect until
  // Awake runs again.
  byName_.clear();
  for (const UnlockClickInfos& infos : unlockClickInfosList) byName_[infos.moneyName] = infos;
}

void SkinShopManager::OnDestroy() { UniSingleton::Release(instance, this); }

const UnlockClickInfos* SkinShopManager::GetUnlockClickInfos(const std::string& moneyName) const {
  auto it = byName_.find(moneyName);
  return it == byName_.end() ? nullptr : &it->second;
}

int SkinShopManager::GetUnlockClickValue(const std::string& moneyName) const {
  const UnlockClickInfos* infos = GetUnlockClickInfos(moneyName);
  return infos ? infos->clickValue : 0;
}

void SkinShopManager::SpawnFx(const std::string& prefab, const engine::Vector3& worldPosition) {
  SkinShopManager* shop = Instance();
  if (prefab.empty() || !shop) return;
  engine::Transform* root = shop->clickFxRoot.get();
  engine::GameObject* fx = engine::Instantiate(prefab, worldPosition, engine::Quaternion(1, 0, 0, 0), root);
  if (!fx) return;
  // Tap effects are short-lived; the shop closing takes them away sooner.
  engine::Object::Destroy(fx, 0.5f);
  // In the interface, a point is a window pixel: put the effect's pivot on it.
  if (auto* rect = fx->GetComponent<engine::RectTransform>()) {
    engine::RectTransformUtility::MovePivotToScreenPoint(*rect, {worldPosition.x, worldPosition.y});
  }
}

void SkinShopClickFxsRoot::OnEnable() {
  if (SkinShopManager* shop = SkinShopManager::Instance()) shop->clickFxRoot = transform();
}

void DestroyUnlockClickFxOnDisable::OnDisable() { engine::Object::Destroy(gameObject()); }

// ---- LockedBlock ---------------------------------------------------------------------------------

std::string LockedBlock::NameID() const {
  // The id has to be unique per entry: both stored keys end in it, so two entries with one id
  // would share payments and unlock state.
  SkinSelector* selector = skinSelector.get();
  auto* item = selector ? selector->GetSkinItem<SkinItem_StringBase>("NameID") : nullptr;
  return item ? item->GetString(0, 1) : "";
}

std::string LockedBlock::UnlockMoneyName() const {
  SkinSelector* selector = skinSelector.get();
  auto* item = selector ? selector->GetSkinItem<SkinItem_StringBase>("UnlockMoneyName") : nullptr;
  return item ? item->GetString(0, 1) : defaultUnlockMoneyName;
}

int LockedBlock::SkinCost() const {
  SkinSelector* selector = skinSelector.get();
  auto* item = selector ? selector->GetSkinItem<SkinItem_IntBase>("SkinCost") : nullptr;
  const int clicks = item ? item->GetInt(0, 1) : 0;
  SkinShopManager* shop = SkinShopManager::Instance();
  // The price is in money: 30 clicks at a click value of 10 cost 300. The 64-bit product is
  // clamped, so 3,000,000 clicks at 1,000 give 2,147,483,647 instead of overflowing.
  const long long cost = static_cast<long long>(clicks) * (shop ? shop->GetUnlockClickValue(UnlockMoneyName()) : 0);
  return static_cast<int>(std::clamp<long long>(cost, INT32_MIN, INT32_MAX));
}

std::string LockedBlock::BallSpentSaveKey() const { return ballSpent_saveKey + "_" + NameID(); }

int LockedBlock::BallSpent() const { return engine::PlayerPrefs::GetInt(BallSpentSaveKey(), 0); }

// Works out what is left from the price and the stored payments, so a half-paid entry resumes
// where it stopped: a price of 300 with 120 stored shows 180. LockActivator::Refresh relies on
// this before it reads `value`.
void LockedBlock::Initialize() {
  // The divider first: the redraw below colours the block by the taps left, value / divider.
  SkinShopManager* shop = SkinShopManager::Instance();
  displayValueStepColorDivider = shop ? shop->GetUnlockClickValue(UnlockMoneyName()) : 0;
  const int remaining = RemainingCost();
  if (remaining != value) {
    value = remaining;
    OnValueChange();
  }
}

void LockedBlock::OnValueChange() {
  if (engine::ui::Text* text = valueTextComponent.get()) text->SetText(std::to_string(value));
  if (engine::ui::Image* image = colorImage.get()) {
    if (BlockColorManager* colors = BlockColorManager::Instance()) {
      // 180 left at a click value of 10 is coloured for 18 taps. A currency without a record has a
      // divider of 0, which must not reach the division.
      const int taps = displayValueStepColorDivider != 0 ? value / displayValueStepColorDivider : 0;
      image->color = colors->GetBlockColor(taps, false);
    }
  }
}

void LockedBlock::Hit(const engine::Vector3& worldPosition) {
  // A paid or unlocked entry takes no more money, however fast the taps come.
  LockActivator* lock = lockActivator.get();
  if (killed_ || value <= 0 || (lock && lock->Unlocked())) return;
  UniMoney::MoneyManager* money = UniMoney::MoneyManager::Instance();
  const std::string currency = UnlockMoneyName();
  SkinShopManager* shop = SkinShopManager::Instance();
  const int clickValue = shop ? shop->GetUnlockClickValue(currency) : 0;
  // The last tap pays just what is left: with 25 left at 10 a click, the taps ask for 10, 10 and
  // 5. The lower bound of 1 keeps a tap from asking for nothing.
  const int amount = std::max(1, std::min(clickValue, value));
  int used = 0;
  if (!money || !money->TryUseMoney(currency, amount, true, used)) {
    engine::EventLog::Record("lockedBlockTapped", {{"id", NameID()}, {"paid", 0}, {"remaining", value}});
    Haptic(UniHaptics::EHapticFeedbackType::Failure);
    return;
  }
  // Books the amount reported in `used`, not the one asked for. The stored total and `value` move
  // by the same amount, so the next Initialize arrives at the same remainder.
  engine::PlayerPrefs::SetInt(BallSpentSaveKey(), BallSpent() + used);
  value -= used;
  engine::EventLog::Record("lockedBlockTapped", {{"id", NameID()}, {"paid", used}, {"remaining", value}});
  if (const UnlockClickInfos* infos = shop ? shop->GetUnlockClickInfos(currency) : nullptr) {
    SkinShopManager::SpawnFx(infos->clickFxPrefab_hit, worldPosition);
  }
  if (value <= 0) {
    KillBlock();
    return;
  }
  OnValueChange();
  Haptic(UniHaptics::EHapticFeedbackType::Light);
}

void LockedBlock::KillBlock() {
  if (killed_) return;
  // Set before anything else, so a call that comes back here during the unlock or the selection
  // stops at the guard.
  killed_ = true;
  value = std::max(0, value);
  OnValueChange();
  SkinShopManager* shop = SkinShopManager::Instance();
  if (const UnlockClickInfos* infos = shop ? shop->GetUnlockClickInfos(UnlockMoneyName()) : nullptr) {
    SkinShopManager::SpawnFx(infos->clickFxPrefab_kill, transform()->position());
  }
  if (LockActivator* lock = lockActivator.get()) lock->Unlock();
  engine::EventLog::Record("skinUnlocked", {{"id", NameID()}, {"how", "shop"}});
  // Selection follows the unlock, so whatever reacts to it already finds the flag stored.
  if (SkinSelector* selector = skinSelector.get()) selector->SelectSkin();
  Haptic(UniHaptics::EHapticFeedbackType::Heavy);
}

// ---- LockActivator -------------------------------------------------------------------------------

bool LockActivator::Unlocked() const {
  LockedBlock* block = lockedBlock.get();
  return block && engine::PlayerPrefs::GetInt(UnlockedSaveKey(block->NameID()), 0) == 1;
}

// Not the plain opposite of Unlocked(): an entry with no block, or a free one whose flag is not
// stored yet, is neither.
bool LockActivator::Locked() const {
  LockedBlock* block = lockedBlock.get();
  return block && !Unlocked() && block->SkinCost() > 0;
}

void LockActivator::Unlock() {
  if (LockedBlock* block = lockedBlock.get()) engine::PlayerPrefs::SetInt(UnlockedSaveKey(block->NameID()), 1);
  if (UniActivation::Activator* a = activator.get()) a->SetSelectedIndex(1);
}

void LockActivator::Refresh() {
  LockedBlock* block = lockedBlock.get();
  if (!block) return;
  block->Initialize();
  // A fully paid entry unlocks the moment it is shown.
  if (!Unlocked() && block->value <= 0 && block->NameID() != "") {
    // An entry without an id is not stored, since its key would be shared with others lacking one;
    // its face still follows `value` below.
    engine::PlayerPrefs::SetInt(UnlockedSaveKey(block->NameID()), 1);
  }
  if (UniActivation::Activator* a = activator.get()) a->SetFirstActiveState(Unlocked() || block->value <= 0 ? 1 : 0);
}

// ---- LockedButton --------------------------------------------------------------------------------

void LockedButton::Awake() {
  animator_ = GetComponent<engine::Animator>();
  block_ = GetComponent<LockedBlock>();
}

void LockedButton::OnPointerDown(const engine::PointerEventData&) {
  engine::Animator* animator = animator_.get();
  if (!animator) return;
  animator->SetEnabled(true);
  // A trigger left over from an earlier state could pull the animator out of "Pressed" as soon as
  // it starts.
  for (const char* trigger : {"Normal", "Highlighted", "Disabled", "Pressed"}) animator->ResetTrigger(trigger);
  animator->Play("Pressed");
}

void LockedButton::OnPointerClick(const engine::PointerEventData& data) {
  if (engine::Animator* animator = animator_.get()) animator->Play("Hit");
  // The interface is drawn in window pixels, so the press point is the effect's point.
  if (LockedBlock* block = block_.get()) block->Hit({data.position.x, data.position.y, 0});
}

// ---- block colours -------------------------------------------------------------------------------

void BlockColorManager::Awake() { UniSingleton::Claim(instance, this); }
void BlockColorManager::OnDestroy() { UniSingleton::Release(instance, this); }

// Hue is counted in sixths of the wheel from the largest channel, then scaled to 0..1. A grey has
// no hue and gets 0; black also gets saturation 0, which avoids a division by 0.
engine::Vector4 ColorToHSB(const engine::Color& c) {
  const float max = std::max({c.r, c.g, c.b});
  const float min = std::min({c.r, c.g, c.b});
  const float delta = max - min;
  float h = 0;
  if (delta > 0) {
    if (max == c.r) h = std::fmod((c.g - c.b) / delta, 6.0f);
    else if (max == c.g) h = (c.b - c.r) / delta + 2;
    else h = (c.r - c.g) / delta + 4;
    h /= 6;
    // Reds leaning to blue come out negative and are wrapped: (1, 0, 0.5) gives -0.5, then -0.083,
    // then 0.917.
    if (h < 0) h += 1;
  }
  return {h, max > 0 ? delta / max : 0.0f, max, c.a};
}

engine::Color HSBToColor(float h, float s, float b, float a) {
  h = h - std::floor(h);
  const float sector = h * 6;
  // For a tiny negative h the wrap above can round to exactly 1, which makes the sector 6; the
  // modulo turns it into 0, the same hue.
  const int i = static_cast<int>(std::floor(sector)) % 6;
  const float f = sector - std::floor(sector);
  const float p = b * (1 - s), q = b * (1 - s * f), t = b * (1 - s * (1 - f));
  switch (i) {
    case 0: return {b, t, p, a};
    case 1: return {q, b, p, a};
    case 2: return {p, b, t, a};
    case 3: return {p, q, b, a};
    case 4: return {t, p, b, a};
    default: return {b, p, q, a};
  }
}

engine::Color BlockColorManager::GetBlockColor(int blockValue, bool inverse) const {
  const float t = engine::Mathf::InverseLerp(static_cast<float>(blockValueBegin), static_cast<float>(blockValueEnd),
                                             static_cast<float>(blockValue));
  if (!useColor) {
    // With the default ranges, 30 taps give t = 29 / 49, about 0.59, and a hue of about 107
    // degrees. Here s and b are on a 0 to 255 scale, and `inverse` has no effect.
    const float hue = engine::Mathf::Lerp(hBegin, hEnd, t);
    return HSBToColor(hue / 360.0f, s / 255.0f, b / 255.0f, a);
  }
  const engine::Vector4 from = ColorToHSB(inverse ? end : begin);
  const engine::Vector4 to = ColorToHSB(inverse ? begin : end);
  // Hue moves in a straight line like the other parts, so a blend from 0.9 to 0.1 passes through
  // 0.5 and not through red at the wheel's end.
  const engine::Vector4 hsb = from + (to - from) * t;
  return HSBToColor(hsb.x, hsb.y, hsb.z, hsb.w);
}

// A block already drawn keeps its colour until its next OnValueChange, and this value counts only
// while useColor is on.
void SkinItemApplicator_BlockBegin::OnColorChange(const engine::Color& value) {
  if (BlockColorManager* m = BlockColorManager::Instance()) m->begin = value;
}
engine::Color SkinItemApplicator_BlockBegin::CurrentColor() {
  BlockColorManager* m = BlockColorManager::Instance();
  return m ? m->begin : engine::Color::white();
}

void SkinItemApplicator_BlockEnd::OnColorChange(const engine::Color& value) {
  if (BlockColorManager* m = BlockColorManager::Instance()) m->end = value;
}
engine::Color SkinItemApplicator_BlockEnd::CurrentColor() {
  BlockColorManager* m = BlockColorManager::Instance();
  return m ? m->end : engine::Color::white();
}

}  // namespace UniSkin
