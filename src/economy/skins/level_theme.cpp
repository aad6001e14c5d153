/*
 * Picks a skin layer's alternative from the level number when a game loads. ComputeSkinIndex
 * counts upwards until the alternatives run out, then asks the mapping that
 * InitializedIndexMapping builds.
 */
#include "economy/skins/level_theme.h"

#include <chrono>
#include <numeric>

#include "game_flow/level_manager.h"
#include "platform/core/random.h"

namespace UniSkin {

int SelectSkinLayerIndexFromLevelIndex::ComputeSkinIndex(int levelIndex) const {
  const int level = levelIndex;
  int v = level;
  if (changePeriod_beforeLoop != 0) v = v / changePeriod_beforeLoop;
  const int c = skinLayer ? skinLayer->SkinCount() : 0;
  if (c > 0 && v >= c) {
    int a = level - c;
    if (changePeriod_inLoop != 0) a = a / changePeriod_inLoop;
    // With 5 alternatives and periods of 1 and 3, level index 4 gives 4, while 12 gives a = 7 / 3
    // = 2 and asks for mapped index 7.
    v = shuffledIntMapping.GetMappedIndex(c + a, c);
  }
  return v;
}

void SelectSkinLayerIndexFromLevelIndex::OnLoadGame() {
  SkinLayer* layer = skinLayer.get();
  if (!layer || layer->SkinCount() == 0) return;  // a theme with no alternatives does nothing
  currentLevelIndex = GameFramework::LevelManager::LevelIndex_RawAndContinuous() - 1;
  layer->SetSelectedSkinIndex(ComputeSkinIndex(currentLevelIndex));
}

void SelectSkinLayerIndexFromLevelIndex::InitializedIndexMapping() {
  const int c = skinLayer ? skinLayer->SkinCount() : 0;
  std::vector<int> indices(static_cast<size_t>(std::max(0, c)));
  std::iota(indices.begin(), indices.end(), 0);
  engine::Random::InitState(shuffledIndexSeed);
  shuffledIntMapping = GameFramework::ShuffledIntMapping(differentLoopCount, indices);
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // The fixed seed makes the order repeatable; without this re-seed, later random draws would
  // repeat as well.
  engine::Random::InitState(static_cast<int32_t>(ticks));
}

}  // namespace UniSkin
