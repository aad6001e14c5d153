// The runner's autopilot: a player for the runner scene, driving it through the same finger a
// person uses. It taps to start and to run again after a fall, and while running it keeps a
// scripted finger on the glass and drags it sideways to turn. It decides from what it sees ahead:
// obstacles standing in the way, the gates and the labels on them ("+12", "x2", "-5", "/3"),
// and where the ground ends (a look down finds nothing). It never reads the terrain's data or the
// runner's internal state, only where the runner stands and which way it faces, and it can lose.
//
// It plays like a good player, not a perfect one: it acts a reaction time after it looked, it
// sees no farther at top speed than at the start (so the time it has to answer shrinks as the run
// speeds up), its thumb turns the runner only so fast, it misjudges where things stand (the farther,
// the worse) and now and then its attention lapses for a moment. Those mistakes are drawn from its
// own generator, seeded from the game's when it wakes, so the same --seed plays the same run and
// the game's own draws are left untouched. As the run speeds up and the hills fill up with trees
// it eventually crashes, and taps to run again.
//
// A scene holds one, inert until the program asks the autopilots to play (--autoplay) or its
// `autoplay` field is set.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <unordered_map>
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
  float lookAhead = 22;        // units read ahead of the runner, whatever its speed
  float maxTurn = 55;          // degrees either side of straight ahead it considers
  float decisionInterval = 0.1f;
  float reactionTime = 0.35f;  // seconds from a look to the thumb acting on it
  float turnRate = 120;        // degrees of heading per second its thumb changes at most
  float judgementError = 0.06f;  // spread of where it places a thing sideways, per unit of distance
  float lapseChance = 0.08f;   // chance per second that its attention lapses...
  float lapseDuration = 0.7f;  // ...for this long: it keeps its line and decides nothing
  float tapDelay = 0.8f;       // seconds before tapping on the title or after a fall (up to twice that)

  // Something seen ahead, in world units.
  struct Sighting {
    enum class EKind { Obstacle, Gate };
    EKind kind = EKind::Obstacle;
    float zMin = 0, zMax = 0, xMin = 0, xMax = 0;
    char operation = '+';
    int number = 0;
    uint64_t id = 0;  // the collider it was read from
  };

  // How good running from `from` along `headingDegrees` (0 is straight along +z) looks: the
  // value it would carry past the gates it crosses, far less when it meets an obstacle (the
  // nearer, the worse), less for turning away from the run. `groundAhead` says, for each check
  // point along the path, whether ground was seen under it.
  static float Judge(const std::vector<Sighting>& seen, const engine::Vector3& from, float headingDegrees,
                     int value, int maxValue, float lookAhead, const std::vector<bool>& groundAhead);

  SNOWROLL_FIELDS(engine::Component, runnerManager, autoplay, lookAhead, maxTurn, decisionInterval, reactionTime,
                  turnRate, judgementError, lapseChance, lapseDuration, tapDelay)
  void Awake() override;
  void Update() override;

 private:
  // A heading chosen from a look, acted on once the reaction time has passed.
  struct Decision {
    float at = 0;
    float heading = 0;
  };

  std::vector<Sighting> Look(const engine::Vector3& at) const;
  // Where it believes each sighting stands: moved sideways by its misjudgement of that thing.
  void Misjudge(std::vector<Sighting>& seen, const engine::Vector3& at);
  float Decide(const Runner& runner, const engine::Vector3& at);
  float Uniform();  // in [0, 1)
  float Normal();
  std::vector<bool> GroundAlong(const engine::Vector3& at, float headingDegrees) const;
  float Facing(const Runner& runner) const;
  void SteerTo(float headingDegrees, float facing, float dt);
  void Press(engine::Vector2 at);
  void Move(engine::Vector2 to);
  void Release();

  std::mt19937 rng_;
  std::unordered_map<uint64_t, float> misjudged_;  // per thing seen: sideways error per unit of distance
  std::deque<Decision> pending_;
  float clock_ = 0;
  float lapseLeft_ = 0;
  float waited_ = 0;
  float tapAfter_ = 0;
  float sinceDecision_ = 1e9f;
  float plannedHeading_ = 0;  // the last heading it chose
  float targetHeading_ = 0;   // the heading its thumb works towards
  bool fingerDown_ = false;
  bool tapping_ = false;
  engine::Vector2 pressPoint_{0, 0};
  engine::Vector2 finger_{0, 0};
  float headingAtPress_ = 0;
};

void RegisterRunnerAutopilotComponents();

}  // namespace Dashline2
