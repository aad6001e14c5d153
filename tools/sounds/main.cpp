// snowroll_sounds [folder]: writes the game's sound effects as WAV files, by default into
// $SNOWROLL_DATA_DIR/sounds, else ./data/sounds.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sounds/sound_synth.h"
#include "toolkit/audio/wav_encoding.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path folder;
  if (argc > 2) {
    std::fprintf(stderr, "usage: snowroll_sounds [output folder]\n");
    return 2;
  }
  // A folder given as argument is used as it is; only the two defaults get sounds appended.
  if (argc == 2) {
    folder = argv[1];
  } else if (const char* data = std::getenv("SNOWROLL_DATA_DIR"); data && *data) {
    folder = fs::path(data) / "sounds";
  } else {
    folder = fs::path("data") / "sounds";
  }
  std::error_code ec;
  // A folder that already exists is no error, so the tool can be run again over its own output.
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "snowroll_sounds : cannot create %s : %s\n", folder.string().c_str(), ec.message().c_str());
    return 1;
  }
  for (std::string_view name : soundgen::SoundNames()) {
    // One channel, at the same rate the samples were computed for; another rate here would shift
    // pitch and length.
    const auto wav = UniAudio::EncodeWav(soundgen::Synthesize(name), 1, soundgen::kSampleRate);
    const fs::path file = folder / (std::string(name) + ".wav");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    // Catches a failed open as well as a failed write. The first failure ends the run, leaving the
    // earlier sounds on disk.
    if (!out) {
      std::fprintf(stderr, "snowroll_sounds : cannot write %s\n", file.string().c_str());
      return 1;
    }
    std::printf("%s (%zu bytes)\n", file.string().c_str(), wav.size());
  }
  return 0;
}
