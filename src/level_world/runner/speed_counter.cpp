/*
 * Turns the runner's velocity scale into a smoothed percent, then shows that percent as a number
 * and a needle angle. The fixed step writes the percent held by the shared SpeedCounter_Percent,
 * and the late updates read it through SpeedCounter. Scoring runs in the fixed step but reads the
 * number stored by the last late update, so it scores what was displayed.
 */
#include "level_world/runner/speed_counter.h"

#include <cmath>
#include <cstdio>

#include "game_flow/game.h"
#include "game_flow/score_manager.h"
#include "level_world/runner/runner.h"
#include "level_world/runner/runner_body.h"
#include "level_world/terrain/progression_manager.h"
#include "platform/core/mathf.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace Dashline2 {

using engine::Mathf;

float SpeedCounter::Percent() const { return percent ? percent->percent : 0; }

float SpeedCounter_ControlPercentAccordingToRunnerVelocityScale::TargetPercent(float velocityScale, float scaleMin,
                                                                                float scaleMax) const {
  // With the default percents and a scale range of 1 to 3, a scale of 2 gives 0.625; a scale of 5
  // is clamped and gives 1.
  return Mathf::Lerp(percentMin, percentMax, Mathf::Clamp01(Mathf::InverseLerp(scaleMin, scaleMax, velocityScale)));
}

void SpeedCounter_ControlPercentAccordingToRunnerVelocityScale::Start() {
  if (speedCounter && speedCounter->percent) speedCounter->percent->percent = 0;
}

void SpeedCounter_ControlPercentAccordingToRunnerVelocityScale::FixedUpdate() {
  SpeedCounter_Percent* p = speedCounter ? speedCounter->percent.get() : nullptr;
  const ProgressionManager* progression = ProgressionManager::Instance();
  const Runner* runner = SceneRunner();
  if (!p || !progression || !runner || !runner->body) return;
  const float target =
      TargetPercent(runner->body->velocityScale, progression->velocityScaleMin, progression->velocityScaleMax);
  // `currentVelocity` is both read and updated here, so it must persist between steps for the
  // easing to stay smooth.
  p->percent =
      Mathf::SmoothDamp(p->percent, target, currentVelocity, smoothTime, Mathf::Infinity, engine::Time::deltaTime());
}

int SpeedCounter_DisplayValue::DisplayValueFor(float percent) const {
  // With the defaults, 0.25 lands on 250.5 and shows 250, while 0.5 shows 500.
  return Mathf::RoundToInt(Mathf::Lerp(static_cast<float>(minDisplayValue), static_cast<float>(maxDisplayValue), percent));
}

std::string SpeedCounter_DisplayValue::Format(int value) {
  char buffer[16];
  // The sign is written outside the padding, so -7 becomes "-007"; a plain "%03d" would give
  // "-07".
  std::snprintf(buffer, sizeof buffer, value < 0 ? "-%03d" : "%03d", value < 0 ? -value : value);
  return buffer;
}

void SpeedCounter_DisplayValue::LateUpdate() {
  if (!speedCounter) return;
  // Stored even when there is no text, because the score reads it.
  displayValue = DisplayValueFor(speedCounter->Percent());
  if (text) text->SetText(Format(displayValue));
}

float SpeedCounter_ArrowRotation::AngleFor(float percent) const { return Mathf::Lerp(minAngle, maxAngle, percent); }

void SpeedCounter_ArrowRotation::LateUpdate() {
  if (!speedCounter || !controlledTransformed) return;
  controlledTransformed->SetLocalEulerAngles({0, 0, AngleFor(speedCounter->Percent())});
}

engine::Vector2 UiRotationLayout::PlaceOf(int index, float angleDegrees) const {
  const float a = angleDegrees * Mathf::Deg2Rad;
  // With offset 0 and spacing 10, child 2 sits 20 units out: at 90 degrees that is (-20, 0), or
  // (20, 0) when mirrored.
  const float along = startOffset + spacing * static_cast<float>(index);
  return {(mirrorX ? std::sin(a) : -std::sin(a)) * along, std::cos(a) * along};
}

void UiRotationLayout::LateUpdate() {
  const float angle = transform()->localEulerAngles().z;
  int i = 0;
  // Child order sets the distance, so reordering children moves the dots.
  for (engine::Transform* child : transform()->children()) {
    const engine::Vector2 p = PlaceOf(i++, angle);
    child->SetLocalPosition({p.x, p.y, 0});
  }
}

int SpeedCounter_ScoreBySpeedReached::CurrentScore() const {
  return speedCounter && speedCounter->displayValue ? speedCounter->displayValue->displayValue : 0;
}

void SpeedCounter_ScoreBySpeedReached::FixedUpdate() {
  const GameFramework::Game* game = GameFramework::Game::Instance();
  GameFramework::ScoreManager* score = GameFramework::ScoreManager::Instance();
  if (game && game->IsGamePlay() && score) score->SetScoreIfBetterThanCurrent(CurrentScore());
}

}  // namespace Dashline2
