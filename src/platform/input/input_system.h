// The input backend: SDL events and scripted input in, one snapshot per frame out.
//
// The host's event pump hands every SDL event to it (through input_system_sdl.h, the only place SDL
// shows); scripts and tests inject events the same way. At the start of the next frame BeginFrame
// applies what arrived, in order, to build that frame's snapshot, which engine::Input reads.
// Rules of the snapshot:
//   - Touches get the smallest free id when they go down and keep it until they are gone.
//     Phases: Began, then Moved or Stationary each frame, then Ended or Canceled for one frame.
//   - One frame never shows a control going down and coming back up: a tap, click or key stroke
//     shorter than a frame shows Began (pressed) in one frame and Ended (released) in the next;
//     the events after it wait for that next frame too.
//   - While the mouse is the finger (a desktop without a touch screen), holding the left button
//     is a touch (id 0 unless another finger is down) that follows the pointer. The first real
//     finger from SDL switches that off: a touch screen exists.
//   - SDL's own duplicates (mouse events made from touches, touches made from the mouse) are
//     dropped, so nothing is seen twice.
//   - Losing the window's focus releases every key and button and cancels every touch.
//   - At most kMaxTouches touches at once: a finger that goes down beyond them is ignored until it
//     lifts (thousands of scripted fingers would otherwise take seconds a frame).
//
// Setting up (the host does it): add it to the world before any other system, so the snapshot is ready
// before any hook runs; LoadAxesFile() for the named buttons and axes; PlayScript for --input,
// SetRecorder for --record.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input_axes.h"
#include "platform/input/input_events.h"
#include "platform/input/input_script.h"

namespace engine {

class InputSystem final : public WorldSystem {
 public:
  // More than a phone's screen tracks.
  static constexpr size_t kMaxTouches = 10;

  // The newest live InputSystem becomes the one engine::Input reads.
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;
  static InputSystem* Current();

  // Queues an event as if it had come from the platform (scripts, tests, tools).
  void Inject(const InputEvent& event);
  void BeginFrame() override;

  const InputSnapshot& snapshot() const { return snapshot_; }
  const InputAxes& axes() const { return axes_; }

  // Named buttons and axes: a JSON document (see input_axes.h), or a data file through Resources.
  bool LoadAxes(std::string_view json, std::string_view origin);
  bool LoadAxesFile(std::string_view dataPath = "input/axes.json");

  // Feeds the script's events in at the first frame whose unscaled game time reaches each one.
  void PlayScript(InputScript script);
  bool scriptFinished() const { return scriptNext_ >= script_.events.size(); }
  // Every applied event is also written to the recorder (not owned; null stops recording).
  void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

  bool mouseIsFinger() const { return mouseIsFinger_; }
  void SetMouseIsFinger(bool value) { mouseIsFinger_ = value; }
  // A touch screen is known to exist (a real finger has been seen, or the window said so).
  bool touchScreen() const { return touchScreen_; }
  void SetTouchScreen(bool value);
  // Window points to pixels on high-density displays (the window sets it; 1 by default).
  void SetPixelsPerPoint(float value) { pixelsPerPoint_ = value > 0 ? value : 1.0f; }

 private:
  friend struct InputSystemSdl;
  struct Pending {
    InputEvent event;
    bool cancelAll = false;  // focus lost: release and cancel everything held at that point
  };
  struct Finger {
    int64_t surface = 0, id = 0;
    bool bound = true;  // still down on the platform (false once released or cancelled)
  };
  enum class EApply { Applied, Ignored, Deferred };

  EApply CancelEverything();
  EApply Apply(const InputEvent& event);
  EApply ApplyMouse(const InputEvent& event);
  // `index` receives the touch's position in the snapshot when there is one.
  EApply ApplyFinger(const InputEvent& event, int64_t surface, int64_t id, int& index);
  EApply ApplyKey(const InputEvent& event);
  int FindFinger(int64_t surface, int64_t id) const;

  InputSnapshot snapshot_;
  std::vector<Finger> fingers_;              // parallel to snapshot_.touches
  std::vector<Vector2> frameStartPositions_;  // parallel to snapshot_.touches
  std::deque<Pending> pending_;
  InputAxes axes_;
  InputScript script_;
  size_t scriptNext_ = 0;
  InputRecorder* recorder_ = nullptr;
  double frameTime_ = 0;
  float pixelsPerPoint_ = 1;
  bool mouseKnown_ = false;
  bool mouseIsFinger_ = true;
  bool touchScreen_ = false;
  bool touchLimitLogged_ = false;  // once per crowd of fingers, not once per extra finger
};

}  // namespace engine
