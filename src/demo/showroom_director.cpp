/*
 * Animates a scene from one clock: each Update moves the trail's target round a circle, breaks its
 * ribbon for short gaps and fires bursts at intervals, while button clicks rewrite a label. A
 * reference left empty switches off its own part.
 */
#include "demo/showroom_director.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/fx/trail_renderer.h"

namespace engine {

void ShowroomDirector::OnEnable() {
  if (button) Listen(button->onClick, [this] { OnClick(); });
}

void ShowroomDirector::OnClick() {
  ++clicks_;
  if (label) label->SetText(clicks_ == 1 ? "Clicked 1 time" : "Clicked " + std::to_string(clicks_) + " times");
}

void ShowroomDirector::Start() {
  if (burst) burst->Emit(burstCount);
}

void ShowroomDirector::Update() {
  const float dt = Time::deltaTime();
  elapsed_ += dt;
  if (trailTarget) {
    float angle = elapsed_ * orbitSpeed * Mathf::Deg2Rad;
    Vector3 offset(std::sin(angle) * orbitRadius, 0, -std::cos(angle) * orbitRadius);
    trailTarget->SetPosition(orbitCenter + offset);
    // Face along the circle so the ribbon lies across the path.
    trailTarget->SetForward(Vector3(std::cos(angle), 0, std::sin(angle)));
    if (auto* trail = trailTarget->GetComponent<TrailRenderer>()) {
      // With 3 and 0.5 the ribbon is drawn for the first 2.5 seconds of each 3-second cycle.
      trail->emitting = trailGapEvery <= 0 || std::fmod(elapsed_, trailGapEvery) < trailGapEvery - trailGapLength;
    }
  }
  sinceBurst_ += dt;
  if (burst && burstInterval > 0 && sinceBurst_ >= burstInterval) {
    // Subtracting the interval instead of zeroing keeps the overshoot, so late frames do not slow
    // the average rate.
    sinceBurst_ -= burstInterval;
    burst->Emit(burstCount);
  }
}

void RegisterShowroomComponents() { ComponentRegistry::Instance().Add<ShowroomDirector>(); }

}  // namespace engine
