// ParticleSystem: an emitter of camera-facing particles (snow puffs, speed lines, dust).
//
// It emits by rate over time and over the distance its object travels, and on demand (Emit). A
// system plays for `duration` seconds (again and again when looping). Once it has stopped
// emitting (Stop, the end of a non-looping run) and its last particle has died, it raises
// `onStopped` once and applies its stop action. Particles move in the Animate phase of the frame
// (FxSystem), headless or not, so game logic that waits for the stop behaves the same everywhere;
// only drawing needs the renderer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/event.h"
#include "platform/render/renderer_component.h"

namespace engine {

enum class EParticleSystemSimulationSpace { Local = 0, World = 1 };
SNOWROLL_ENUM(EParticleSystemSimulationSpace, Local, World)
enum class EParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
SNOWROLL_ENUM(EParticleSystemStopAction, None, Disable, Destroy, Callback)
enum class EParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class EParticleSystemShape { Sphere = 0, Cone = 1 };
SNOWROLL_ENUM(EParticleSystemShape, Sphere, Cone)

class ParticleSystem final : public RendererComponent {
  SNOWROLL_COMPONENT("ParticleSystem")

 public:
  ~ParticleSystem() override;

  // Main.
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;  // starts playing whenever its object is enabled
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor = Color::white();
  float gravityModifier = 0;  // times the standard gravity, 9.81 down
  int maxParticles = 1000;
  EParticleSystemSimulationSpace simulationSpace = EParticleSystemSimulationSpace::Local;
  // After `onStopped`: nothing more, disable the object, or destroy it. Callback only raises the event.
  EParticleSystemStopAction stopAction = EParticleSystemStopAction::None;
  // Emission.
  bool emissionEnabled = true;
  float rateOverTime = 10;     // particles per second
  float rateOverDistance = 0;  // particles per world unit the object moves
  // Shape: a cone along the object's forward axis from a disc of `shapeRadius`, or a sphere.
  EParticleSystemShape shape = EParticleSystemShape::Cone;
  float shapeAngle = 25;  // degrees
  float shapeRadius = 1;
  // Over the lifetime: size is scaled towards `endSize` x start size; alpha fades out when asked.
  float endSize = 1;
  bool fadeOut = false;
  uint32_t randomSeed = 0;  // 0: seeded from the instance id

  // Raised once each time the system stops: emission over and the last particle gone.
  Event<ParticleSystem*> onStopped;

  struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    Color color;
    float size = 1;
    float age = 0;
    float lifetime = 1;
  };

  void Play();
  void Stop(EParticleSystemStopBehavior behavior = EParticleSystemStopBehavior::StopEmitting);
  void Clear();
  // Emits `count` particles now, playing or not (capped by maxParticles).
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emissionEnabled; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  // Still emitting, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // One step of `deltaTime` seconds: emission, motion, deaths and the stop (FxSystem calls it).
  void Simulate(float deltaTime);

  bool PrepareDraw(const CameraView& view, DrawItem& out) override;
  std::shared_ptr<Material> DefaultMaterial() const override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

  static const std::vector<ParticleSystem*>& Enabled();

 private:
  void Spawn();
  float NextFloat();  // uniform in [0, 1)

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool alive_ = false;  // played or emitted since the last stop notification
  float time_ = 0;
  float timeCarry_ = 0;
  float distanceCarry_ = 0;
  bool hasLastPosition_ = false;
  Vector3 lastPosition_{0, 0, 0};
  uint32_t random_ = 0;
  Mesh mesh_;
};

}  // namespace engine
