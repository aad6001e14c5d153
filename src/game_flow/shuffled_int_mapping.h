// ShuffledIntMapping: a stored sequence of shuffled passes over a list of indices, read with a
// wrap-around offset. Level replays, the level spawner's pattern slots and level themes use it:
// the sequence is built once (at edit time, with a fixed seed) and stored, so a player's order
// never changes between sessions.
#pragma once

#include <vector>

#include "platform/core/field_table.h"

namespace GameFramework {

struct ShuffledIntMapping {
  // Empty when built with no passes; an empty list maps every index to itself.
  std::vector<int> shuffledInts;

  ShuffledIntMapping() = default;
  // `loopCount` passes over `indices` on the global generator; each pass after the first leaves
  // out the index that ended the pass before it, so no index repeats across a pass boundary.
  ShuffledIntMapping(int loopCount, const std::vector<int>& indices);

  // `index` itself when index - offset < 0 or there is no list, else the entry at
  // (index - offset) mod size: the passes repeat forever.
  int GetMappedIndex(int index, int offset) const;
  void Clear() { shuffledInts.clear(); }

  // The steps of the constructor.
  static std::vector<int> CreateShuffledList(const std::vector<int>& indices);
  // A shuffled copy without the first entry equal to `forbiddenIndex`.
  static std::vector<int> CreateShuffledList(const std::vector<int>& indices, int forbiddenIndex);
  // Appends `indicesToAdd` in order; `lastIndexAdded` ends at the last one appended (0 if none).
  static void FillIndicesList(std::vector<int>& indicesList, const std::vector<int>& indicesToAdd, int& lastIndexAdded);

  SNOWROLL_RECORD_FIELDS(shuffledInts)
};

}  // namespace GameFramework
