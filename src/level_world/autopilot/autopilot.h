// The autopilot: a player that drives the game through the same finger a person uses. It taps to
// start and to go on after a level, holds a scripted finger on the screen and drags it sideways
// to steer, and decides from what it sees on the track ahead: the labels on the gates ("+10",
// "x2", "-5", "/3"), the prices on the walls, the numbers on the snow heaps, the snow lumps and
// the holes in the floor, found with physics queries ahead of the ball. It never reads level
// data. It can misjudge (labels it cannot read, things behind the view) and lose.
//
// A scene holds one, inert until the program enables it for the run (--autoplay) or its
// `autoplay` field is set.
#pragma once

#include <string>
#include <vector>

#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/core/object.h"
#include "snowball/ball/snow_ball_manager.h"

namespace Avalanche2 {

class Autopilot final : public engine::Component {
  SNOWROLL_COMPONENT("Autopilot")

 public:
  engine::Ref<SnowBallManager> snowBallManager;
  bool autoplay = false;       // plays even when the run did not ask for it
  float lookAhead = 36;        // units of track read ahead of the ball
  float decisionInterval = 0.1f;
  float tapDelay = 0.6f;       // seconds before tapping on a title or end screen

  // What the autopilot makes of one thing it saw ahead.
  struct Sighting {
    enum class EKind { Snow, Heap, Wall, Gate, Hole };
    EKind kind = EKind::Snow;
    float z = 0;
    float xMin = 0, xMax = 0;
    char operation = '+';  // gates: + - x /
    int number = 0;
  };

  // The program's --autoplay: every autopilot of the run plays.
  static void EnableForRun() { enabledForRun_ = true; }
  static bool EnabledForRun() { return enabledForRun_; }

  // The value a ball of `value` and `radius` would have after meeting `seen` (sorted by z) in
  // the lane centred at `x`; below 1 means the lane kills it.
  static long long Judge(const std::vector<Sighting>& seen, float x, float radius, long long value);
  // "+10" -> ('+', 10), "x2", "-5", "/3", "25" -> ('=', 25); false when it is no number.
  static bool ReadLabel(const std::string& text, char& operation, int& number);

  SNOWROLL_FIELDS(engine::Component, snowBallManager, autoplay, lookAhead, decisionInterval, tapDelay)
  void Update() override;

 private:
  static inline engine::ClassWideValue<bool> enabledForRun_{false};

  std::vector<Sighting> Look(const engine::Vector3& ball, float radius) const;
  void Steer(float ballX, float targetX);
  // On the level-completed screen the reward's buttons take the tap (see RewardTapPoint).
  void Tap(bool levelCompleted);
  void Release();

  float waited_ = 0;
  float sinceDecision_ = 1e9f;
  float targetX_ = 0;
  bool fingerDown_ = false;
  engine::Vector2 finger_{0, 0};
  bool tapPending_ = false;
};

void RegisterAutopilotComponents();

}  // namespace Avalanche2
