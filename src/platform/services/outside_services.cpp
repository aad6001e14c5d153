/*
 * Keeps one process-wide set of service pointers, next to helpers that need no service at all.
 * Install copies a whole set over the shared one, so a reference obtained earlier from Current
 * shows the new pointers too. Banner sizing and link checking depend on their arguments alone.
 */
#include "platform/services/outside_services.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/services/mediation_sdk.h"

namespace engine {
namespace {
OutsideServices& Installed() {
  static OutsideServices services;
  return services;
}
}  // namespace

const char* NetworkReachabilityName(ENetworkReachability reachability) {
  switch (reachability) {
    case ENetworkReachability::NotReachable: return "NotReachable";
    case ENetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case ENetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

Vector2 StandardBannerPixelSize(int screenWidth, int screenHeight, float dpi) {
  const float density = dpi > 0 ? dpi : 300.0f;
  const float diagonalInches = std::hypot(static_cast<float>(screenWidth), static_cast<float>(screenHeight)) / density;
  const Vector2 dp = diagonalInches > 8.0f ? Vector2(728, 90) : Vector2(320, 50);
  // A 1080 x 1920 screen at 480 dpi measures about 4.6 inches, so 320 x 50 dp becomes 960 x 150
  // pixels.
  return dp * (density / 160.0f);
}

bool IsOpenableUrl(const std::string& url) {
  // Taking each byte as unsigned keeps UTF-8 bytes from 0x80 up from counting as negative, and so
  // as control characters.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; })) return false;
  std::string lower(url.size(), ' ');
  std::transform(url.begin(), url.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* scheme : {"http://", "https://", "mailto:"}) {
    const std::string_view s(scheme);
    if (lower.size() > s.size() && lower.compare(0, s.size(), s) == 0) return true;
  }
  return false;
}

const OutsideServices& OutsideServices::Current() { return Installed(); }
void OutsideServices::Install(const OutsideServices& services) { Installed() = services; }

}  // namespace engine
