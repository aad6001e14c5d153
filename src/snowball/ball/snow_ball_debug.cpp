/*
 * Lets a test scene change the ball's value from the keyboard and log its state on a timer. Key
 * names are resolved once in Awake and polled each Update, while the trace schedules itself in
 * Start and reads the ball afresh for each record.
 */
#include "snowball/ball/snow_ball_debug.h"

#include <algorithm>

#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/input_axes.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_body.h"
#include "snowball/ball/snow_ball_shape.h"

namespace Avalanche2 {

namespace {

int KeyCode(const std::string& key, const std::string& owner) {
  auto control = engine::ParseInputControl(key);
  // Other kinds of control parse too but are refused, because the code is later passed to
  // GetKeyDown. The 0 returned on failure switches that key off in Update.
  if (control && control->kind == engine::InputControl::EKind::Key) return control->code;
  engine::Debug::LogWarning("SnowBall_DebugValueKeys : Awake : " + owner + " : '" + key + "' is not a key");
  return 0;
}

}  // namespace

void SnowBall_DebugValueKeys::Awake() {
  increase_ = KeyCode(increaseKey, name());
  decrease_ = KeyCode(decreaseKey, name());
}

void SnowBall_DebugValueKeys::Update() {
  ValueCounter_Value* value = snowBall && snowBall->valueCounter ? snowBall->valueCounter->value.get() : nullptr;
  if (!value) return;
  if (increase_ && engine::Input::GetKeyDown(increase_)) value->SetValue(value->Value() + step);
  if (decrease_ && engine::Input::GetKeyDown(decrease_)) value->SubtractValueClamped(step, 1);
}

void SnowBall_DebugValueKeys::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, snowBall, increaseKey, decreaseKey, step)
}

void SnowBall_DebugTrace::Record() const {
  if (!snowBall || !snowBall->body) return;
  const engine::Vector3 p = snowBall->body->Position();
  // A ball without a shape is still traced, with radius 0; without a body nothing is recorded.
  const float radius = snowBall->shape ? snowBall->shape->Radius() : 0.0f;
  engine::EventLog::Record("ballTrace",
                           {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"radius", radius}, {"value", snowBall->Value()}});
}

void SnowBall_DebugTrace::Start() {
  // The first record waits for interval as given, but the period is at least 0.02, so an interval
  // of 0 cannot repeat without pause.
  InvokeRepeating("Record", interval, std::max(interval, 0.02f), [this] { Record(); });
}

void SnowBall_DebugTrace::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, snowBall, interval)
}

}  // namespace Avalanche2
