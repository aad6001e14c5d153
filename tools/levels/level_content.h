// The snowball game's level content, generated: the pattern templates (short stretches of track
// with their snow, walls, gates, narrowings, jump pads, ramps and gaps) and the level list that
// gives levels 1 to 12 their own layout and later levels stored shuffles of them.
//
// Everything is written as JSON text under data/; GenerateLevelContent is pure, so a test can
// compare the files in data/ with what the generator would write.
#pragma once

#include <string>
#include <vector>

namespace levelgen {

struct File {
  std::string path;  // relative to data/
  std::string text;
};

// Levels 1..12 are authored; slot count and pattern lengths make a level 30 to 60 s long.
inline constexpr int kAuthoredLevels = 12;
inline constexpr int kSlots = 9;

std::vector<File> GenerateLevelContent();

// The authored pattern names of a level (1..12), slot by slot (for docs and tests).
std::vector<std::string> AuthoredLevel(int level);
// A pattern's length along z (units of track).
float PatternLength(const std::string& name);

}  // namespace levelgen
