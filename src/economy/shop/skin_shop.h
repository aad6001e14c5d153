// The shop: skins bought tap by tap, the reward track that offers one every few won levels, and
// the shop's screens. What lives in this folder:
//   skin_shop.h      locked blocks (the price of an entry, paid one "click" of money per tap), the
//                    lock state of an entry, the click values per currency and the block colours
//   skin_reward.h    the reward track and the components of its screen
//   shop_screens.h   opening and closing shops, the entry list, selection buttons and badges
//
// A shop entry is a SkinSelector with the entry's skins and a LockedBlock_Reference to its block.
// Every entry's skins carry "NameID" (the identifier the stored keys are built from), "SkinCost"
// (clicks), "UnlockMoneyName" (the currency) and "CanBeRewarded". Stored per entry:
// "LockActivator_Unlocked_<id>" (1 once unlocked; final) and "LockedBlock_BallSpent_<id>" (money
// already paid in).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "economy/skins/skin_item_applicator.h"
#include "economy/skins/skins.h"
#include "game_flow/activator.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"

namespace UniSkin {

class LockActivator;
class LockedBlock;

// How much one tap pays in a currency, and the effects of a tap and of the last tap.
struct UnlockClickInfos {
  std::string moneyName = "Crown";
  int clickValue = 1;
  std::string clickFxPrefab_hit;   // template files; empty: no effect
  std::string clickFxPrefab_kill;
  SNOWROLL_RECORD_FIELDS(moneyName, clickValue, clickFxPrefab_hit, clickFxPrefab_kill)
};

class SkinShopManager final : public engine::Component {
  SNOWROLL_COMPONENT("SkinShopManager")

 public:
  std::vector<UnlockClickInfos> unlockClickInfosList;
  engine::Ref<engine::Transform> clickFxRoot;
  static inline engine::Ref<SkinShopManager> instance;
  static SkinShopManager* Instance() { return instance.get(); }

  // The record of a currency (a later record of the same name wins); null without one.
  const UnlockClickInfos* GetUnlockClickInfos(const std::string& moneyName) const;
  // 0 for a currency without a record.
  int GetUnlockClickValue(const std::string& moneyName) const;
  // Copies an effect template under the effects root at a point of the interface (window pixels).
  static void SpawnFx(const std::string& prefab, const engine::Vector3& worldPosition);

  SNOWROLL_FIELDS(engine::Component, unlockClickInfosList, clickFxRoot)
  void Awake() override;
  void OnDestroy() override;

 private:
  std::unordered_map<std::string, UnlockClickInfos> byName_;
};

// Makes its transform the root of the tap effects while enabled.
class SkinShopClickFxsRoot final : public engine::Component {
  SNOWROLL_COMPONENT("SkinShopClickFxsRoot")
 public:
  void OnEnable() override;
};

// Tap effects vanish when the shop closes.
class DestroyUnlockClickFxOnDisable final : public engine::Component {
  SNOWROLL_COMPONENT("DestroyUnlockClickFxOnDisable")
 public:
  void OnDisable() override;
};

class LockedBlock_Reference final : public engine::Component {
  SNOWROLL_COMPONENT("LockedBlock_Reference")
 public:
  engine::Ref<LockedBlock> lockedBlock;
  SNOWROLL_FIELDS(engine::Component, lockedBlock)
};

// The locked face of an entry: the remaining price, coloured by the taps it still needs.
class LockedBlock final : public engine::Component {
  SNOWROLL_COMPONENT("LockedBlock")

 public:
  int value = 0;  // the remaining cost shown
  int displayValueStepColorDivider = 1;
  engine::Ref<engine::ui::Text> valueTextComponent;
  engine::Ref<engine::ui::Image> colorImage;
  engine::Ref<LockActivator> lockActivator;
  engine::Ref<SkinSelector> skinSelector;
  std::string defaultUnlockMoneyName = "Coin";

  static inline const std::string ballSpent_saveKey = "LockedBlock_BallSpent";

  int Value() const { return value; }
  std::string NameID() const;
  std::string UnlockMoneyName() const;
  // "SkinCost" × the click value of the currency.
  int SkinCost() const;
  int BallSpent() const;
  int RemainingCost() const { return SkinCost() - BallSpent(); }
  std::string BallSpentSaveKey() const;

  // value = remaining cost; divider = click value.
  void Initialize();
  // One tap at a point of the interface. Ignored once the entry is paid or unlocked.
  void Hit(const engine::Vector3& worldPosition);
  // The last tap: effect, unlock, select, haptic.
  void KillBlock();
  // Redraws the text and the colour.
  void OnValueChange();

  SNOWROLL_FIELDS(engine::Component, value, displayValueStepColorDivider, valueTextComponent, colorImage, lockActivator,
                  skinSelector, defaultUnlockMoneyName)
  void OnEnable() override { OnValueChange(); }

 private:
  bool killed_ = false;
};

// An entry's lock: index 0 of its activator shows the locked face, index 1 the unlocked one.
class LockActivator final : public engine::Component {
  SNOWROLL_COMPONENT("LockActivator")

 public:
  engine::Ref<LockedBlock> lockedBlock;
  engine::Ref<UniActivation::Activator> activator;
  engine::Ref<SkinSelector> skinSelector;

  static inline const std::string unlocked_saveKey = "LockActivator_Unlocked";
  static std::string UnlockedSaveKey(const std::string& nameID) { return unlocked_saveKey + "_" + nameID; }

  bool Unlocked() const;
  // Stores the flag and shows the unlocked face.
  void Unlock();
  // Locked: not unlocked and a price above 0.
  bool Locked() const;
  void Refresh();

  SNOWROLL_FIELDS(engine::Component, lockedBlock, activator, skinSelector)
  void OnEnable() override { Refresh(); }
};

// The tap surface of a block: a press plays "Pressed", a click plays "Hit" and pays.
class LockedButton final : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerClickHandler {
  SNOWROLL_COMPONENT("LockedButton")
 public:
  void Awake() override;
  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnPointerClick(const engine::PointerEventData& data) override;

 private:
  engine::Ref<engine::Animator> animator_;
  engine::Ref<LockedBlock> block_;
};

// The colours of blocks by the number of taps they still need.
class BlockColorManager final : public engine::Component {
  SNOWROLL_COMPONENT("BlockColorManager")

 public:
  bool useColor = false;
  engine::Color begin = engine::Color::white();
  engine::Color end = engine::Color::white();
  float a = 1;
  float hBegin = 0;
  float hEnd = 180;
  float s = 210;
  float b = 210;
  int blockValueBegin = 1;
  int blockValueEnd = 50;
  static inline engine::Ref<BlockColorManager> instance;
  static BlockColorManager* Instance() { return instance.get(); }

  engine::Color GetBlockColor(int blockValue, bool inverse) const;

  SNOWROLL_FIELDS(engine::Component, useColor, begin, end, a, hBegin, hEnd, s, b, blockValueBegin, blockValueEnd)
  void Awake() override;
  void OnDestroy() override;
};

// Hue, saturation and brightness, each in [0, 1].
engine::Vector4 ColorToHSB(const engine::Color& color);  // (h, s, b, a)
engine::Color HSBToColor(float h, float s, float b, float a);

class SkinItemApplicator_BlockBegin final : public SkinItemApplicator_ColorBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_BlockBegin")
 public:
  void OnColorChange(const engine::Color& value) override;
  engine::Color CurrentColor() override;
};

class SkinItemApplicator_BlockEnd final : public SkinItemApplicator_ColorBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_BlockEnd")
 public:
  void OnColorChange(const engine::Color& value) override;
  engine::Color CurrentColor() override;
};

}  // namespace UniSkin
