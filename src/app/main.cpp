/*
 * Parses the arguments and hands them to RunGame, whose result becomes the exit code. A command
 * line that cannot be parsed exits with 2; help and version exit with 0 before any game starts.
 */
#include <iostream>

#include "app/command_line.h"
#include "app/game_app.h"
#include "app/output_file.h"
#include "platform/core/application.h"

int main(int argc, char** argv) {
  snowroll::GuardStandardStreams();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = snowroll::ParseCommandLine(args, error);
  if (!options) {
    std::cerr << "snowroll: " << error << '\n';
    return 2;
  }
  if (options->help) {
    std::cout << snowroll::UsageText();
    return 0;
  }
  if (options->version) {
    std::cout << "snowroll " << engine::Application::version() << '\n';
    return 0;
  }
  return snowroll::RunGame(*options);
}
