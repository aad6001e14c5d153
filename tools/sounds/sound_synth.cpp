#include "sounds/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace soundgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

// xorshift32: small, fast and the same on every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  double Next() {  // uniform in [-1, 1]
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
  }

 private:
  uint32_t state_;
};

// One-pole low-pass; `cutoff` in Hz may change every sample.
class LowPass {
 public:
  double Step(double input, double cutoff) {
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);
    y_ += a * (input - y_);
    return y_;
  }

 private:
  double y_ = 0;
};

// A sine whose frequency may change every sample without clicks.
class Oscillator {
 public:
  double Step(double frequency) {
    phase_ += 2.0 * kPi * frequency / kRate;
    if (phase_ > 2.0 * kPi) phase_ -= 2.0 * kPi;
    return std::sin(phase_);
  }

 private:
  double phase_ = 0;
};

double Decay(double t, double tau) { return t < 0 ? 0.0 : std::exp(-t / tau); }
double Attack(double t, double seconds) { return t <= 0 ? 0.0 : std::min(1.0, t / seconds); }
// Exponential glide from a to b over `seconds`, then b.
double Glide(double a, double b, double t, double seconds) {
  return a * std::pow(b / a, std::clamp(t / seconds, 0.0, 1.0));
}

using Voice = std::function<double(double t)>;

std::vector<double> Render(double seconds, const Voice& voice) {
  std::vector<double> out(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = voice(static_cast<double>(i) / kRate);
  return out;
}

// A struck bell-like note: a few partials, each dying away.
double Chime(double t, double frequency, double tau) {
  if (t < 0) return 0;
  const double w = 2.0 * kPi * frequency * t;
  return Attack(t, 0.002) * (std::sin(w) * Decay(t, tau) + 0.4 * std::sin(2.0 * w) * Decay(t, tau * 0.5) +
                             0.15 * std::sin(3.01 * w) * Decay(t, tau * 0.3));
}

std::vector<double> Click() {
  Noise noise(11);
  return Render(0.035, [&](double t) {
    return std::sin(2.0 * kPi * 1800.0 * t) * Decay(t, 0.006) + 0.4 * noise.Next() * Decay(t, 0.0015);
  });
}

std::vector<double> Coin() {
  // Two quick bright notes, the second a fourth up.
  return Render(0.32, [](double t) {
    const double f = t < 0.07 ? 987.77 : 1318.51;
    const double local = t < 0.07 ? t : t - 0.07;
    const double w = 2.0 * kPi * f * local;
    return Attack(local, 0.003) * (std::sin(w) + 0.3 * std::sin(3.0 * w)) * Decay(local, t < 0.07 ? 0.05 : 0.1);
  });
}

// A soft rising puff: filtered noise opening up over a gliding tone. The ball absorbs snow several
// times a second, so the game shuffles a few of these, each a little higher or lower and with its
// own air (`pitch` scales the tone and the filter, `seed` picks the noise, `glide` its sweep).
std::vector<double> AbsorbVariant(double pitch, uint32_t seed, double glide) {
  Noise noise(seed);
  LowPass filter;
  Oscillator tone;
  return Render(0.2, [&](double t) {
    const double air = filter.Step(noise.Next(), pitch * Glide(400, 2500, t, glide));
    const double body = 0.5 * tone.Step(pitch * Glide(220, 440, t, glide));
    return (air * 1.5 + body) * Attack(t, 0.01) * Decay(t, 0.06);
  });
}
std::vector<double> Absorb() { return AbsorbVariant(1.0, 23, 0.15); }
// Two semitones up, two down, four up: a small spread that stays a puff.
std::vector<double> Absorb2() { return AbsorbVariant(1.122462, 29, 0.13); }
std::vector<double> Absorb3() { return AbsorbVariant(0.890899, 31, 0.17); }
std::vector<double> Absorb4() { return AbsorbVariant(1.259921, 37, 0.14); }

std::vector<double> Hit() {
  // A thud: a falling low tone and a short dull knock.
  Noise noise(37);
  LowPass filter;
  Oscillator tone;
  return Render(0.25, [&](double t) {
    const double thump = tone.Step(Glide(120, 45, t, 0.12)) * Decay(t, 0.06);
    const double knock = filter.Step(noise.Next(), 800) * Decay(t, 0.02);
    return Attack(t, 0.002) * (thump + 2.0 * knock);
  });
}

std::vector<double> Door() {
  // Passing a gate: two chimes, a fifth apart.
  return Render(0.45, [](double t) { return Chime(t, 880.0, 0.12) + 0.8 * Chime(t - 0.08, 1318.51, 0.15); });
}

std::vector<double> Crush() {
  // Breaking an obstacle: crackles thinning out over a muffled rumble and a low thump.
  Noise noise(41), crackleNoise(43);
  LowPass rumble, crackleTone;
  double crackle = 0;
  return Render(0.45, [&](double t) {
    const double density = 0.02 * Decay(t, 0.15);
    if (std::fabs(crackleNoise.Next()) < density) crackle = crackleNoise.Next() > 0 ? 1.0 : -1.0;
    crackle *= 0.9;
    const double grit = rumble.Step(noise.Next(), 1500) * Decay(t, 0.12);
    const double thump = std::sin(2.0 * kPi * 70.0 * t) * Decay(t, 0.05);
    return Attack(t, 0.002) * (1.5 * grit + 0.6 * crackleTone.Step(crackle, 4000) + 0.6 * thump);
  });
}

std::vector<double> Finish() {
  // A rising major arpeggio; the top note rings longer.
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  return Render(1.0, [&](double t) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += Chime(t - 0.12 * i, notes[i], i == 3 ? 0.35 : 0.2);
    return sum;
  });
}

std::vector<double> Whoosh() {
  // Air rushing past: a band of noise sweeping up and back down, swelling in the middle.
  Noise noise(59);
  LowPass high, low;
  const double length = 0.5;
  return Render(length, [&](double t) {
    const double x = t / length;
    const double centre = 300.0 + 2700.0 * std::sin(kPi * std::pow(x, 0.7));
    const double n = noise.Next();
    const double band = high.Step(n, centre * 1.6) - low.Step(n, centre * 0.6);
    const double swell = std::pow(std::sin(kPi * x), 2.0);
    return 3.0 * band * swell;
  });
}

std::vector<double> GateBad() {
  // A gate that takes snow away: two soft notes falling a minor third, a little hollow.
  return Render(0.4, [](double t) {
    auto note = [](double t0, double f) {
      if (t0 < 0) return 0.0;
      const double w = 2.0 * kPi * f * t0;
      return Attack(t0, 0.004) * (std::sin(w) + 0.25 * std::sin(3.0 * w)) * Decay(t0, 0.09);
    };
    return note(t, 523.25) + 0.9 * note(t - 0.1, 440.0);
  });
}

std::vector<double> Bonus() {
  // One bonus block lighting up: a short round blip (its pitch rises block by block in play).
  return Render(0.16, [](double t) {
    const double w = 2.0 * kPi * 784.0 * t;
    return Attack(t, 0.003) * (std::sin(w) + 0.2 * std::sin(2.0 * w)) * Decay(t, 0.045);
  });
}

std::vector<double> Perfect() {
  // The perfect wall: a quick run up two octaves, then a shimmering chord.
  const double run[] = {659.25, 783.99, 987.77, 1318.51, 1567.98};
  return Render(1.0, [&](double t) {
    double sum = 0;
    for (int i = 0; i < 5; ++i) sum += 0.7 * Chime(t - 0.06 * i, run[i], 0.12);
    const double chord = t - 0.32;
    if (chord > 0) {
      const double shimmer = 1.0 + 0.15 * std::sin(2.0 * kPi * 7.0 * chord);
      sum += shimmer * (Chime(chord, 1046.5, 0.3) + Chime(chord, 1318.51, 0.3) + Chime(chord, 1567.98, 0.3)) * 0.6;
    }
    return sum;
  });
}

std::vector<double> GameOver() {
  // The run is over: three slow notes stepping down, over a soft low hum that fades.
  const double notes[] = {392.0, 311.13, 261.63};
  return Render(1.0, [&](double t) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
      const double local = t - 0.2 * i;
      if (local < 0) continue;
      const double w = 2.0 * kPi * notes[i] * local;
      sum += Attack(local, 0.01) * (std::sin(w) + 0.3 * std::sin(2.0 * w)) * Decay(local, i == 2 ? 0.3 : 0.15);
    }
    const double hum = 0.3 * std::sin(2.0 * kPi * 130.81 * t) * Attack(t, 0.05) * Decay(t, 0.35);
    return sum + hum;
  });
}

// The music: eight seconds at 120 beats a minute (four bars of four), made to loop. A soft pad
// holds each bar's chord, a plucked arpeggio walks through it in eighths and a muffled kick marks
// the beats. Every note dies away inside the loop, so the end meets the start without a seam.
std::vector<double> Music() {
  constexpr double kBeat = 0.5;
  // C, A minor, F, G: the chords' notes in Hz.
  const double chords[4][3] = {{261.63, 329.63, 392.0}, {220.0, 261.63, 329.63}, {174.61, 220.0, 261.63},
                               {196.0, 246.94, 293.66}};
  return Render(16 * kBeat, [&](double t) {
    const int bar = std::min(3, static_cast<int>(t / (4 * kBeat)));
    const double inBar = t - bar * 4 * kBeat;
    const double* chord = chords[bar];
    // Pad: rises and falls within its bar.
    const double padEnvelope = std::pow(std::sin(kPi * inBar / (4 * kBeat)), 2.0);
    double pad = 0;
    for (int k = 0; k < 3; ++k) pad += std::sin(2.0 * kPi * chord[k] * t) + 0.3 * std::sin(2.0 * kPi * chord[k] * 2.002 * t);
    pad *= 0.12 * padEnvelope;
    // Arpeggio: eighths, up the chord and the octave, then back. Each note rings on under the
    // next one; the loop's first note hears the tail of its last.
    const int step = std::min(31, static_cast<int>(t / (kBeat / 2)));
    const double local = t - step * (kBeat / 2);
    auto noteOf = [&](int index) {
      const int pattern[8] = {0, 1, 2, 3, 2, 1, 0, 1};
      const double* c = chords[(index / 8) % 4];
      const int which = pattern[index % 8];
      return which == 3 ? c[0] * 4.0 : c[which] * 2.0;
    };
    const double pluck = 0.35 * (Chime(local, noteOf(step), 0.08) + Chime(local + kBeat / 2, noteOf((step + 31) % 32), 0.08));
    // Kick: a short falling thump on every beat.
    const double beatLocal = std::fmod(t, kBeat);
    const double kick = 0.5 * std::sin(2.0 * kPi * Glide(110, 50, beatLocal, 0.08) * beatLocal) * Decay(beatLocal, 0.06);
    return pad + pluck + kick;
  });
}

// To 16 bits at a common loudness, with 3 ms fades so no clip starts or stops with a click.
std::vector<int16_t> Finalise(std::vector<double> signal) {
  double mean = 0;
  for (double s : signal) mean += s;
  mean /= static_cast<double>(std::max<size_t>(signal.size(), 1));
  for (double& s : signal) s -= mean;
  const size_t fade = std::min(signal.size() / 2, static_cast<size_t>(0.003 * kRate));
  for (size_t i = 0; i < fade; ++i) {
    const double k = static_cast<double>(i) / static_cast<double>(fade);
    signal[i] *= k;
    signal[signal.size() - 1 - i] *= k;
  }
  double peak = 0;
  for (double s : signal) peak = std::max(peak, std::fabs(s));
  const double gain = peak > 0 ? 0.8 / peak : 0.0;
  std::vector<int16_t> out(signal.size());
  for (size_t i = 0; i < signal.size(); ++i) {
    out[i] = static_cast<int16_t>(std::lround(std::clamp(signal[i] * gain, -1.0, 1.0) * 32767.0));
  }
  return out;
}

struct Sound {
  std::string_view name;
  std::vector<double> (*make)();
};
constexpr Sound kSounds[] = {{"absorb", Absorb},     {"absorb_2", Absorb2}, {"absorb_3", Absorb3},
                             {"absorb_4", Absorb4},  {"hit", Hit},          {"door", Door},
                             {"crush", Crush},       {"finish", Finish},    {"click", Click},
                             {"coin", Coin},         {"whoosh", Whoosh},    {"gate_bad", GateBad},
                             {"bonus", Bonus},       {"perfect", Perfect},  {"gameover", GameOver},
                             {"music", Music}};

}  // namespace

const std::vector<std::string_view>& SoundNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Sound& sound : kSounds) out.push_back(sound.name);
    return out;
  }();
  return names;
}

bool IsLoop(std::string_view name) { return name == "music"; }

std::vector<int16_t> Synthesize(std::string_view name) {
  for (const Sound& sound : kSounds) {
    if (sound.name == name) return Finalise(sound.make());
  }
  return {};
}

}  // namespace soundgen
