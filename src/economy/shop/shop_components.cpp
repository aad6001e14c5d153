/*
 * Enters the shop's component types, from the managers to the reward track's buttons, in the
 * engine's component registry, and the one state behaviour in a registry of its own. Four types
 * are given an explicit number and the others use the default.
 */
#include "economy/shop/shop_components.h"

#include "economy/shop/shop_screens.h"
#include "economy/shop/skin_reward.h"
#include "economy/shop/skin_shop.h"
#include "platform/anim/state_machine_behaviour.h"
#include "platform/core/component_registry.h"

namespace UniSkin {

void RegisterShopComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  // Prices need the click values and colours; the entries exist before the reward track looks.
  registry.Add<SkinShopManager>(-610);
  registry.Add<BlockColorManager>(-610);
  registry.Add<ShopManager>(-610);
  // Ten above the three managers: waking an entry reads click values and colours, so the managers
  // come first. With no authored list, this type's Awake creates the entries.
  registry.Add<SkinSelectorsSpawner>(-600);
  registry.Add<SkinShopClickFxsRoot>();
  registry.Add<DestroyUnlockClickFxOnDisable>();
  registry.Add<LockedBlock_Reference>();
  registry.Add<LockedBlock>();
  registry.Add<LockActivator>();
  registry.Add<LockedButton>();
  registry.Add<SkinItemApplicator_BlockBegin>();
  registry.Add<SkinItemApplicator_BlockEnd>();
  registry.Add<SkinRewardManager>();
  registry.Add<SkinRewardUnlockProgressBar>();
  registry.Add<SkinRewardUnlockedScreenActivator>();
  registry.Add<SetSkinToReward>();
  registry.Add<ClaimSkinRewardActivator>();
  registry.Add<GetSkinRewardButton>();
  registry.Add<ClaimSkinRewardButton>();
  registry.Add<RefuseSkinRewardButton>();
  registry.Add<RefuseSkinRewardButtonActivator>();
  registry.Add<DeactivateIfNoMoreSkinToRewardActivator>();
  registry.Add<DeactivateIfSkinUnlockedActivator>();
  registry.Add<ShopOpenController>();
  registry.Add<OpenShopButton>();
  registry.Add<CloseShopButton>();
  registry.Add<SelectSkinButton>();
  registry.Add<SelectShopSkinButton>();
  registry.Add<ActiveOnSelectedSkin>();
  registry.Add<ShopEntryGrid>();
  registry.Add<InitializeScrollViewToSeeSelectedSkinButton>();
  registry.Add<RestartOnSkinChange>();
  registry.Add<ActivateCharacterSkinAvailableNotification>();
  // This type derives from StateMachineBehaviour and not from Component, so it goes to the
  // animator's registry.
  engine::StateMachineBehaviourRegistry::Instance().Add<ShopButton_IdleState>();
}

}  // namespace UniSkin
