// The runner's autopilot: a player for the runner scene, driving it through the same finger a
// person uses. It taps to start and to run again after a fall, and while running it keeps a
// scripted finger on the glass and drags it sideways to turn. It decides from what it sees ahead:
// obstacles standing in the way, the gates and the labels on them ("+12", "x2", "-5", "/3"),
// and where the ground ends (a look down finds nothing). It never reads the terrain's data or the
// runner's internal state, only where the runner stands and which way it faces, and it can lose.
//
// A scene holds one, inert until the program asks the autopilots to play (--autoplay) or its
// `autoplay` field is set.
#pragma once

#include <vector>

#include "level_world/runner/runner.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"

namespace Dashline2 {

class RunnerAutopilot final : public engine::Component {
  SNOWROLL_COMPONENT("RunnerAutopilot")

 public:
  engine::Ref<RunnerManager> runnerManager;
  bool autoplay = false;
  float lookAhead = 40;        // units read ahead of the runner
  float maxTurn = 55;          // degrees either side of straight ahead it considers
  float decisionInterval = 0.1f;
  float tapDelay = 0.8f;       // seconds before tapping on the title or after a fall

  // Something seen ahead, in world units.
  struct Sighting {
    enum class EKind { Obstacle, Gate };
    EKind kind = EKind::Obstacle;
    float zMin = 0, zMax = 0, xMin = 0, xMax = 0;
    char operation = '+';
    int number = 0;
  };

  // How good running from `from` along `headingDegrees` (0 is straight along +z) looks: the
  // value it would carry past the gates it crosses, far less when it meets an obstacle (the
  // nearer, the worse), less for turning away from the run. `groundAhead` says, for each check
  // point along the path, whether ground was seen under it.
  static float Judge(const std::vector<Sighting>& seen, const engine::Vector3& from, float headingDegrees,
                     int value, int maxValue, float lookAhead, const std::vector<bool>& groundAhead);

  SNOWROLL_FIELDS(engine::Component, runnerManager, autoplay, lookAhead, maxTurn, decisionInterval, tapDelay)
  void Update() override;

 private:
  std::vector<Sighting> Look(const engine::Vector3& at) const;
  std::vector<bool> GroundAlong(const engine::Vector3& at, float headingDegrees) const;
  float Facing(const Runner& runner) const;
  void SteerTo(float headingDegrees, float facing);
  void Press(engine::Vector2 at);
  void Move(engine::Vector2 to);
  void Release();

  float waited_ = 0;
  float sinceDecision_ = 1e9f;
  float targetHeading_ = 0;
  bool fingerDown_ = false;
  bool tapping_ = false;
  engine::Vector2 pressPoint_{0, 0};
  engine::Vector2 finger_{0, 0};
  float headingAtPress_ = 0;
};

void RegisterRunnerAutopilotComponents();

}  // namespace Dashline2
