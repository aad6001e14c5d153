// The game's sounds, synthesised: short mono effects and one music loop at 22050 Hz, made the
// same way every time (fixed seeds), so the generated files only change when this code does.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 22050;

// absorb (and its variations absorb_2 to absorb_4), hit, door (a good gate), crush, finish, click, coin (a gem), whoosh (a jump), gate_bad,
// bonus (one bonus block), perfect, gameover, and music (an 8 s loop).
const std::vector<std::string_view>& SoundNames();

// 16-bit samples of the named sound; empty for a name that is not one of ours.
std::vector<int16_t> Synthesize(std::string_view name);

// The sounds' names that are effects: at most a second long. The rest loop.
bool IsLoop(std::string_view name);

}  // namespace soundgen
