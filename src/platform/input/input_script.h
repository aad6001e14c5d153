// Scripted and recorded input: one JSON object per line, in game-clock seconds and window pixels
// (origin bottom left), for example
//   {"time":0.5,"type":"press","x":270,"y":480}
//   {"time":0.6,"type":"move","x":300,"y":480}
//   {"time":0.7,"type":"release","x":300,"y":480}
// Types: press, move, release, cancel. Without "id" a line is the mouse (button 0 unless
// "button" says otherwise), which on a desktop is also the finger; with "id" it is a touch finger
// of its own (a second finger: "id":1). {"time":1,"type":"press","key":27} is a key (a code or a
// control name such as "escape"). Times are the unscaled game clock (Time::unscaledTime), so a
// run that pauses the game with a time scale of 0 still replays frame for frame.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_events.h"

namespace engine {

struct TimedInputEvent {
  double time = 0;
  InputEvent event;
};

class InputScript {
 public:
  // Bad lines are logged with their line number and skipped; blank lines are ignored. Events are
  // ordered by time (lines with equal times keep their order).
  static InputScript Parse(std::string_view text, std::string_view origin = "input script");
  // Reads a file from disk (the --input option); an unreadable file logs and gives an empty script.
  static InputScript LoadFile(const std::string& path);

  std::vector<TimedInputEvent> events;
  // One line per skipped input line: "line N : reason".
  std::vector<std::string> errors;
};

// Writes input in the script format as it is applied, one flushed line per event, so a run that
// is killed keeps everything up to its last frame.
class InputRecorder {
 public:
  explicit InputRecorder(std::ostream& out);
  // Null, with a log line, when the file cannot be created.
  static std::unique_ptr<InputRecorder> OpenFile(const std::string& path);
  ~InputRecorder();

  void Record(double time, const InputEvent& event);
  // The line Record writes (no newline).
  static std::string Format(double time, const InputEvent& event);

 private:
  explicit InputRecorder(std::unique_ptr<std::ostream> owned);
  std::unique_ptr<std::ostream> owned_;
  std::ostream* out_;
};

}  // namespace engine
