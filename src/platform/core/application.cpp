/*
 * Answers questions about the build, the platform and the user's language, and holds two
 * process-wide settings: the requested frame rate and the handler that sends the application to
 * the background. Neither setting is guarded by a lock.
 */
#include "platform/core/application.h"

#include <cctype>
#include <cstdlib>

namespace engine {

std::string Application::version() { return SNOWROLL_VERSION; }
std::string Application::identifier() { return "studio.snowroll.game"; }
std::string Application::productName() { return "Snowroll"; }

std::string Application::systemLanguage() {
  // The first of these that names a language wins, as the C library reads them.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The second character is read only if the first is a letter, so an empty value stops at its
    // terminator. "fr_FR.UTF-8" yields "fr", while "C" and "C.UTF-8" fail on their second
    // character and the next variable is tried.
    if (!value || !std::isalpha(static_cast<unsigned char>(value[0])) || !std::isalpha(static_cast<unsigned char>(value[1]))) continue;
    std::string code{static_cast<char>(std::tolower(value[0])), static_cast<char>(std::tolower(value[1]))};
    if (code == "c" || std::string(value) == "POSIX") continue;
    return code;
  }
  return "en";
}

namespace {
int g_targetFrameRate = 0;
std::function<void()>& MoveTaskToBackHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void Application::MoveTaskToBack() {
  if (MoveTaskToBackHandler()) MoveTaskToBackHandler()();
}
void Application::SetMoveTaskToBackHandler(std::function<void()> handler) { MoveTaskToBackHandler() = std::move(handler); }

int Application::targetFrameRate() { return g_targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { g_targetFrameRate = framesPerSecond > 0 ? framesPerSecond : 0; }

ERuntimePlatform Application::platform() {
#ifdef __ANDROID__
  return ERuntimePlatform::Android;
#else
  return ERuntimePlatform::LinuxPlayer;
#endif
}

}  // namespace engine
