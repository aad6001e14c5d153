// Scripted and recorded input: one JSON object per line, in game-clock seconds and screen pixels
// (origin bottom left), for example
//   {"time":0.5,"type":"press","x":270,"y":480}
//   {"time":0.6,"type":"move","x":300,"y":480}
//   {"time":0.7,"type":"release","x":300,"y":480}
// Types: press, move, release, cancel. Without "id" a line is the mouse (button 0 unless
// "button" says otherwise), which on a desktop is also the finger; with "id" it is a touch finger
// of its own (a second finger: "id":1). {"time":1,"type":"press","key":27} is a key (a code or a
// control name such as "escape"). Times are the unscaled game clock (Time::unscaledTime), so a
// run that pauses the game with a time scale of 0 still replays frame for frame.
// Screen pixels are the rendering resolution (Screen::width() x Screen::height()), what the mouse
// is converted into and what a recording holds. A scene may render below the window's size
// (SetScreenResolution: 75 % of it in the snowball scene, so 405 x 720 in a 540 x 960 window),
// while a --screenshot shows the window: a point read off a screenshot is multiplied by that
// share before it goes into a script.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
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
  // The largest script file: hours of recorded dragging. Beyond it the file is not a script
  // (--input /dev/zero would fill the memory).
  static constexpr size_t kMaxFileBytes = size_t{64} << 20;
  // The latest time a line may name: a day. A run lasts until its script has played out.
  static constexpr double kMaxTime = 86400;
  // Bad lines beyond this many are counted, not listed or logged one by one.
  static constexpr size_t kMaxListedErrors = 20;

  // Bad lines are logged with their line number and skipped; blank lines are ignored. Events are
  // ordered by time (lines with equal times keep their order).
  static InputScript Parse(std::string_view text, std::string_view origin = "input script");
  // Reads a script file (the --input option). Nothing, with `error` saying why, when the file
  // cannot be read, is a folder, is larger than kMaxFileBytes, or has lines and not one usable.
  // An empty file is a script without events (a recording of a run nobody touched).
  static std::optional<InputScript> LoadFile(const std::string& path, std::string& error);

  std::vector<TimedInputEvent> events;
  // The first kMaxListedErrors skipped lines, each "line N : reason".
  std::vector<std::string> errors;
  // Every skipped line, listed or not.
  size_t badLines = 0;
};

// Writes input in the script format as it is applied, one flushed line per event, so a run that
// is killed keeps everything up to its last frame.
class InputRecorder {
 public:
  // Writes to `out`, which must outlive the recorder (the program's output file).
  explicit InputRecorder(std::ostream& out);
  ~InputRecorder();

  void Record(double time, const InputEvent& event);
  // The line Record writes (no newline).
  static std::string Format(double time, const InputEvent& event);

 private:
  std::ostream* out_;
};

}  // namespace engine
