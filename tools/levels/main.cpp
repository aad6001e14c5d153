// snowroll_levels [data folder]: writes the level patterns and the level list, by default into
// $SNOWROLL_DATA_DIR, else ./data.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "levels/level_content.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  // Exit code 2 means wrong usage, 1 a failed write.
  if (argc > 2) {
    std::fprintf(stderr, "usage: snowroll_levels [data folder]\n");
    return 2;
  }
  fs::path data = "data";
  if (argc == 2) {
    // An argument wins over the environment, and an empty variable counts as unset.
    data = argv[1];
  } else if (const char* env = std::getenv("SNOWROLL_DATA_DIR"); env && *env) {
    data = env;
  }
  for (const levelgen::File& file : levelgen::GenerateLevelContent()) {
    const fs::path target = data / file.path;
    std::error_code ec;
    // The error code keeps this from throwing and isn't read: without the folder the stream fails
    // to open, and the check below reports it. Files written before a failure stay in place.
    fs::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << file.text;
    if (!out) {
      std::fprintf(stderr, "snowroll_levels : cannot write %s\n", target.string().c_str());
      return 1;
    }
    std::printf("%s\n", target.string().c_str());
  }
  return 0;
}
