/*
 * Adds the concrete component types of the finish line, the ball's finish run and the bonus row to
 * the shared registry. The four abstract feature bases of the bonus blocks are left out: their
 * pure virtual reactions mean they can't be created themselves. A new component class for the
 * finish needs its own line here.
 */
#include "snowball/finish/finish_components.h"

#include "platform/core/component_registry.h"
#include "snowball/finish/bonus_block.h"
#include "snowball/finish/level_finish.h"

namespace Avalanche2 {

void RegisterLevelFinishComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<SnowBall_LevelFinish>();
  r.Add<SnowBall_LevelFinish_State>();
  r.Add<SnowBall_LevelFinish_Perfect>();
  r.Add<SnowBall_LevelFinish_CrossLineValue>();
  r.Add<SnowBall_LevelFinish_LoseValueBySecond>();
  r.Add<SnowBall_LevelFinish_OverrideSpeed>();
  r.Add<SnowBall_LevelFinish_Activator>();
  r.Add<MainSnowBall_LevelFinish_Activator>();
  r.Add<MainSnowBall_LevelFinish_Perfect_Activator>();
  r.Add<FinishLine_CrossFinishLineTrigger>();
  r.Add<BonusBlockManager>(-500);
  r.Add<BonusBlock>();
  r.Add<BonusBlock_Index>();
  r.Add<BonusBlock_Value>();
  r.Add<BonusBlock_Color>();
  r.Add<BonusBlock_Activation>();
  r.Add<BonusBlock_IndexFeature_Value>();
  r.Add<BonusBlock_IndexFeature_Color>();
  r.Add<BonusBlock_ValueFeature_Text>();
  r.Add<BonusBlock_ColorFeature_MeshRenderer>();
  r.Add<BonusBlock_ActivationFeature_MeshRenderer>();
  r.Add<BonusBlock_ActivationFeature_TextColor>();
  r.Add<BonusBlock_ActivationTrigger>();
  r.Add<BonusBlock_Perfect_Collider>();
}

}  // namespace Avalanche2
