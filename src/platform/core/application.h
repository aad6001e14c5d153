// The running application: what the game and the SDK report about the build and the device.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class ERuntimePlatform { LinuxPlayer = 0, Android = 1 };

struct Application {
  // "major.minor.patch" of this build.
  static std::string version();
  // The store identifier of the game.
  static std::string identifier();
  static std::string productName();
  // The device's language as a two-letter code ("en", "fr"), from the user's locale; "en" if unknown.
  static std::string systemLanguage();
  static ERuntimePlatform platform();
  // Frames per second the game asks for; 0 (the default) leaves the pace to the display.
  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);
  // Sends the application to the background without quitting (a phone's back key): whatever the
  // window layer installed (minimising the window); nothing without a window.
  static void MoveTaskToBack();
  static void SetMoveTaskToBackHandler(std::function<void()> handler);
};

}  // namespace engine
