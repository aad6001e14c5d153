/*
 * Builds one stored sequence out of several shuffled passes and answers lookups into it. The
 * constructor shuffles a copy of the input for a pass, appends it, and hands the last value
 * appended to the next pass, which leaves that value out. Lookups read the finished list and draw
 * no random numbers, so the mapping is fixed once it is built.
 */
#include "game_flow/shuffled_int_mapping.h"

#include <algorithm>

#include "platform/core/random.h"

namespace GameFramework {

ShuffledIntMapping::ShuffledIntMapping(int loopCount, const std::vector<int>& indices) {
  if (loopCount <= 0) return;
  int lastIndexAdded = 0;
  FillIndicesList(shuffledInts, CreateShuffledList(indices), lastIndexAdded);
  for (int pass = 1; pass < loopCount; ++pass) {
    // With indices {0, 1, 2} and a first pass of 2, 0, 1, this pass shuffles {0, 2}: later passes
    // are one entry shorter.
    FillIndicesList(shuffledInts, CreateShuffledList(indices, lastIndexAdded), lastIndexAdded);
  }
}

int ShuffledIntMapping::GetMappedIndex(int index, int offset) const {
  // 64-bit difference: an index near the integer minimum must not wrap to a positive offset.
  const long long relative = static_cast<long long>(index) - offset;
  if (relative < 0 || shuffledInts.empty()) return index;
  // With 5 entries and offset 3, index 10 reads entry (10 - 3) % 5 = 2.
  return shuffledInts[static_cast<size_t>(relative % static_cast<long long>(shuffledInts.size()))];
}

std::vector<int> ShuffledIntMapping::CreateShuffledList(const std::vector<int>& indices) {
  std::vector<int> list = indices;
  engine::RandomUtility::Shuffle(list);
  return list;
}

std::vector<int> ShuffledIntMapping::CreateShuffledList(const std::vector<int>& indices, int forbiddenIndex) {
  std::vector<int> list = indices;
  if (auto it = std::find(list.begin(), list.end(), forbiddenIndex); it != list.end()) list.erase(it);
  engine::RandomUtility::Shuffle(list);
  return list;
}

void ShuffledIntMapping::FillIndicesList(std::vector<int>& indicesList, const std::vector<int>& indicesToAdd,
                                         int& lastIndexAdded) {
  lastIndexAdded = 0;
  for (int index : indicesToAdd) {
    indicesList.push_back(index);
    lastIndexAdded = index;
  }
}

}  // namespace GameFramework
