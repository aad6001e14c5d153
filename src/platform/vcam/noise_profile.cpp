/*
 * Reads camera sway from JSON and evaluates it as sums of sine waves. FromJson checks the text and
 * builds a profile; any fault puts a reason in one string, and a reason that isn't empty means the
 * whole profile is refused. Load adds the data folder and a cache on top, and
 * VisitNoiseProfileField ties a component's path to the profile it names. Evaluation keeps no
 * state, so the same time gives the same sway.
 */
#include "platform/vcam/noise_profile.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/resources.h"

namespace engine {
namespace {

// An empty channel sums to 0, so an axis the file leaves out stays still.
float Channel(const std::vector<NoiseWave>& waves, float time) {
  float sum = 0;
  for (const NoiseWave& w : waves) sum += w.Evaluate(time);
  return sum;
}

// Reads one channel's list of waves; false with `why` set when it is refused.
bool ReadChannel(const nlohmann::json& list, std::vector<NoiseWave>& out, std::string& why) {
  if (!list.is_array()) {
    why = "a channel is not a list of waves";
    return false;
  }
  if (list.size() > NoiseProfile::kMaxWaves) {
    why = "a channel has more than " + std::to_string(NoiseProfile::kMaxWaves) + " waves";
    return false;
  }
  for (const auto& item : list) {
    if (!item.is_object()) {
      why = "a wave is not an object";
      return false;
    }
    NoiseWave wave;
    for (auto [key, field] : {std::pair{"frequency", &wave.frequency}, std::pair{"amplitude", &wave.amplitude},
                              std::pair{"phase", &wave.phase}}) {
      auto it = item.find(key);
      // A missing key keeps the wave's default: frequency 1, amplitude 0, phase 0.
      if (it == item.end()) continue;
      // Anything that isn't a number becomes NaN, so the one test below refuses wrong types and
      // bad values alike.
      const double value = it->is_number() ? it->get<double>() : std::nan("");
      // The range is checked while the value is still a double. 1e39 is finite there but doesn't
      // fit in a float.
      if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        why = std::string("a wave's ") + key + " is not a finite number";
        return false;
      }
      *field = static_cast<float>(value);
    }
    out.push_back(wave);
  }
  return true;
}

bool ReadChannels(const nlohmann::json& j, const char* group, std::array<std::vector<NoiseWave>, 3>& out,
                  std::string& why) {
  auto it = j.find(group);
  // A missing group is not an error; its three channels simply stay empty.
  if (it == j.end()) return true;
  if (!it->is_object()) {
    why = std::string(group) + " is not an object";
    return false;
  }
  const char* axes[3] = {"x", "y", "z"};
  for (int a = 0; a < 3; ++a) {
    auto channel = it->find(axes[a]);
    if (channel != it->end() && !ReadChannel(*channel, out[a], why)) return false;
  }
  return true;
}

}  // namespace

float NoiseWave::Evaluate(float time) const {
  // Half the amplitude, because it is given peak to peak. Frequency 0.35, amplitude 0.2 and phase
  // 0.1 at time 0 give 0.1 * sin(0.2π), about 0.059.
  return 0.5f * amplitude * std::sin(2.0f * Mathf::PI * (frequency * time + phase));
}

Vector3 NoiseProfile::PositionNoise(float time, const Vector3& timeOffset) const {
  return {Channel(position[0], time + timeOffset.x), Channel(position[1], time + timeOffset.y),
          Channel(position[2], time + timeOffset.z)};
}

Vector3 NoiseProfile::OrientationNoise(float time, const Vector3& timeOffset) const {
  return {Channel(orientation[0], time + timeOffset.x), Channel(orientation[1], time + timeOffset.y),
          Channel(orientation[2], time + timeOffset.z)};
}

std::shared_ptr<const NoiseProfile> NoiseProfile::FromJson(std::string_view text, std::string_view source) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // tested below.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  std::string why;
  auto profile = std::make_shared<NoiseProfile>();
  if (j.is_discarded() || !j.is_object()) {
    why = "not a JSON object";
  } else if (ReadChannels(j, "position", profile->position, why)) {
    // The result can be ignored because a failure also fills in why, which is tested next.
    ReadChannels(j, "orientation", profile->orientation, why);
  }
  if (!why.empty()) {
    Debug::LogWarning("NoiseProfile : Load : " + std::string(source) + " : " + why);
    return nullptr;
  }
  return profile;
}

std::shared_ptr<const NoiseProfile> NoiseProfile::Load(std::string_view path) {
  // std::less<> allows a lookup by string_view without building a string first.
  static std::map<std::string, std::shared_ptr<const NoiseProfile>, std::less<>> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const NoiseProfile> profile;
  if (auto text = Resources::LoadText(path)) profile = FromJson(*text, path);  // Resources reports a missing file
  // Failures are stored as null too, so a bad file is neither read nor reported again.
  cache.emplace(std::string(path), profile);
  return profile;
}

void VisitNoiseProfileField(FieldVisitor& v, std::string_view name, std::string& path,
                            std::shared_ptr<const NoiseProfile>& profile) {
  // The visitor works on a copy, so the new value can be compared with the old one afterwards.
  std::string value = path;
  v.BeginProperty();
  v(name, value);
  v.EndProperty();
  // A visitor that only reads, or writes the same path, leaves the loaded profile as it is.
  if (value == path) return;
  path = value;
  profile = value.empty() ? nullptr : NoiseProfile::Load(value);
}

}  // namespace engine
