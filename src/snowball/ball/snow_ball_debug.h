// Debug helpers for test scenes, to look at and check what the ball does:
//   SnowBall_DebugValueKeys  raises and lowers the ball's value with two keys, so the radius, the
//                            furrow and the camera blend can be watched following the value
//   SnowBall_DebugTrace      writes the ball's place, radius and value to the game's event log at a
//                            fixed interval ("ballTrace"), so a scripted run can be checked
#pragma once

#include <string>

#include "platform/core/component.h"

namespace Avalanche2 {

class SnowBall;

class SnowBall_DebugValueKeys final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_DebugValueKeys")

 public:
  engine::Ref<SnowBall> snowBall;
  std::string increaseKey = "up";  // a key name or code (see platform/input/input_axes.h)
  std::string decreaseKey = "down";
  int step = 100;  // value added or taken per press; lowering stops at 1, so the ball never dies of it

  void Awake() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  int increase_ = 0, decrease_ = 0;  // key codes; 0 when the name is not a key
};

class SnowBall_DebugTrace final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_DebugTrace")

 public:
  engine::Ref<SnowBall> snowBall;
  float interval = 0.25f;  // game seconds between two records

  // "ballTrace" with x, y, z, radius and value, now.
  void Record() const;
  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace Avalanche2
