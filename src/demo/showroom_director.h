// The showroom scene's one behaviour: it keeps the renderer's showcase moving. A trail circles
// the ball (with a short gap every few seconds), a particle burst goes off at intervals, and the
// panel's button rewrites the panel's text, so one look at the scene (or a screenshot of it)
// shows lighting, fog, a world label, particles, a trail and the interface working together.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/fx/particle_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace engine {

class ShowroomDirector final : public Component {
  SNOWROLL_COMPONENT("ShowroomDirector")

 public:
  Ref<Transform> trailTarget;
  Vector3 orbitCenter{0, 0.05f, 0};
  float orbitRadius = 2.2f;
  float orbitSpeed = 90;    // degrees per second
  float trailGapEvery = 3;  // seconds between gaps (0: never)
  float trailGapLength = 0.5f;
  Ref<ParticleSystem> burst;
  int burstCount = 24;
  float burstInterval = 1.5f;
  Ref<ui::Button> button;
  Ref<ui::Text> label;

  int clickCount() const { return clicks_; }

  SNOWROLL_FIELDS(Component, trailTarget, orbitCenter, orbitRadius, orbitSpeed, trailGapEvery, trailGapLength, burst,
                  burstCount, burstInterval, button, label)

  void Start() override;
  void Update() override;
  void OnEnable() override;

 private:
  void OnClick();

  float elapsed_ = 0;
  float sinceBurst_ = 0;
  int clicks_ = 0;
};

// Registers the showroom's components with the component registry.
void RegisterShowroomComponents();

}  // namespace engine
