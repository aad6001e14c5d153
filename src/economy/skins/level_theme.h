// The level's theme: a skin layer whose alternative follows the level number. The first levels
// walk the alternatives in order, one per `changePeriod_beforeLoop` levels; after that the
// alternatives come in the stored shuffled order, one per `changePeriod_inLoop` levels.
#pragma once

#include "economy/skins/skins.h"
#include "game_flow/game_behaviour.h"
#include "game_flow/shuffled_int_mapping.h"

namespace UniSkin {

class SelectSkinLayerIndexFromLevelIndex final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("SelectSkinLayerIndexFromLevelIndex")

 public:
  engine::Ref<SkinLayer> skinLayer;
  int changePeriod_beforeLoop = 1;
  int changePeriod_inLoop = 1;
  int differentLoopCount = 0;
  int shuffledIndexSeed = 0;
  bool linkToLevelManagerEditorParameters = false;
  int currentLevelIndex = 0;
  GameFramework::ShuffledIntMapping shuffledIntMapping;

  // The alternative for a zero-based level index, before clamping.
  int ComputeSkinIndex(int levelIndex) const;
  // Authoring helper: builds the stored mapping from the seed and pass count, then re-seeds the
  // global generator from the clock.
  void InitializedIndexMapping();

  SNOWROLL_FIELDS(GameFramework::GameBehaviour, skinLayer, changePeriod_beforeLoop, changePeriod_inLoop, differentLoopCount,
                  shuffledIndexSeed, linkToLevelManagerEditorParameters, currentLevelIndex, shuffledIntMapping)
  void OnLoadGame() override;
};

}  // namespace UniSkin
