// The run: the distance run (the body's z, floored) and the score it feeds, and the start on the
// endless terrain (feet on the ground, no objects on the first patch).
#pragma once

#include "level_world/runner/runner.h"
#include "platform/core/component.h"

namespace Dashline2 {


class Runner_RunDistance final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_RunDistance")

 public:
  engine::Ref<Runner> runner;
  int currentDistance = 0;

  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner, currentDistance)
};

// The score is the distance: raised, never lowered, while in play.
class Runner_ScoreByDistance final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_ScoreByDistance")

 public:
  engine::Ref<Runner> runner;

  int CurrentScore() const;
  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner)
};

class Runner_SnapToGroundOnStart final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_SnapToGroundOnStart")

 public:
  engine::Ref<Runner> runner;
  void Start() override;
  SNOWROLL_FIELDS(engine::Component, runner)
};

// The run starts on an empty patch. With `behindDistance` set, the patch that far behind the
// runner stays empty too: the camera waiting behind the runner on the title screen stands over it,
// and a tree there would fill the view.
class Runner_ForbidObjectGenerationOnStartPatch final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_ForbidObjectGenerationOnStartPatch")

 public:
  engine::Ref<Runner> runner;
  float behindDistance = 0;
  void Start() override;
  SNOWROLL_FIELDS(engine::Component, runner, behindDistance)
};

}  // namespace Dashline2
