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

std::vector<double> Absorb() {
  // A soft rising puff: filtered noise opening up over a gliding tone.
  Noise noise(23);
  LowPass filter;
  Oscillator tone;
  return Render(0.2, [&](double t) {
    const double air = filter.Step(noise.Next(), Glide(400, 2500, t, 0.15));
    const double body = 0.5 * tone.Step(Glide(220, 440, t, 0.15));
    return (air * 1.5 + body) * Attack(t, 0.01) * Decay(t, 0.06);
  });
}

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

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

struct Sound {
  std::string_view name;
  std::vector<double> (*make)();
};
constexpr Sound kSounds[] = {{"absorb", Absorb}, {"hit", Hit},     {"door", Door}, {"crush", Crush},
                             {"finish", Finish}, {"click", Click}, {"coin", Coin}, {"whoosh", Whoosh}};

}  // namespace

const std::vector<std::string_view>& SoundNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Sound& sound : kSounds) out.push_back(sound.name);
    return out;
  }();
  return names;
}

std::vector<int16_t> Synthesize(std::string_view name) {
  for (const Sound& sound : kSounds) {
    if (sound.name == name) return Finalise(sound.make());
  }
  return {};
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVEfmt ");
  PutU32(out, 16);  // format chunk size
  PutU16(out, 1);   // PCM
  PutU16(out, 1);   // mono
  PutU32(out, static_cast<uint32_t>(sampleRate));
  PutU32(out, static_cast<uint32_t>(sampleRate) * 2);  // bytes per second
  PutU16(out, 2);                                      // bytes per frame
  PutU16(out, 16);                                     // bits per sample
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace soundgen
