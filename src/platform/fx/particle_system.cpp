/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Play, Stop and Emit only
 * change state and add particles; Simulate emits, moves and ages them, removes the dead and
 * reports the stop, and PrepareDraw rebuilds the mesh from those left. Spawn stores positions in
 * the current simulation space and PrepareDraw reads them back the same way, so switching the
 * space with particles alive reinterprets them.
 */
#include "platform/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/render/enabled_list.h"
#include "platform/render/texture.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

// A soft round dot: the default particle.
std::shared_ptr<const Image> SoftDot() {
  static const std::shared_ptr<const Image> image = [] {
    auto dot = std::make_shared<Image>();
    const int n = 32;
    dot->width = dot->height = n;
    dot->rgba.resize(n * n * 4);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        uint8_t* p = &dot->rgba[(y * n + x) * 4];
        p[0] = p[1] = p[2] = 255;
        // The 1.6 factor widens the opaque core: alpha stays full out to 0.375 of the radius,
        // where (1 - 0.375) * 1.6 = 1, then falls to zero at the rim.
        p[3] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(a * 1.6f) * 255));
      }
    }
    dot->version = 1;
    return dot;
  }();
  return image;
}

}  // namespace

// The enabled list holds raw pointers, so the system must leave it before its memory goes.
ParticleSystem::~ParticleSystem() { ForgetEnabled(this); }

const std::vector<ParticleSystem*>& ParticleSystem::Enabled() { return EnabledComponents<ParticleSystem>(); }

void ParticleSystem::OnEnable() {
  RendererComponent::OnEnable();
  EnabledComponents<ParticleSystem>().push_back(this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  RendererComponent::OnDisable();
  ForgetEnabled(this);
}

std::shared_ptr<Material> ParticleSystem::DefaultMaterial() const {
  static const std::shared_ptr<Material> material = [] {
    auto m = Material::Create("Particle", "Particle");
    m->SetMainTexture(SoftDot());
    return m;
  }();
  return material;
}

void ParticleSystem::Play() {
  // Calling Play on a running system keeps its clock and its fractional emission.
  if (!playing_) {
    time_ = 0;
    timeCarry_ = 0;
  }
  playing_ = true;
  alive_ = true;
}

void ParticleSystem::Stop(EParticleSystemStopBehavior behavior) {
  playing_ = false;
  if (behavior == EParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  // Particles over the cap are dropped, not queued: with 990 alive and a cap of 1000, Emit(20)
  // adds 10.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
  if (count > 0) alive_ = true;
}

float ParticleSystem::NextFloat() {
  // Zero means not yet seeded, so a randomSeed changed after the first draw has no effect. The | 1
  // keeps the state nonzero, since xorshift would never leave zero.
  if (random_ == 0) {
    uint64_t seed = randomSeed ? randomSeed : GetInstanceID() * 2654435761u;
    random_ = static_cast<uint32_t>(seed ^ (seed >> 32)) | 1u;
  }
  // xorshift32: particles draw from their own sequence, never from the game's generator.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return (random_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Spawn() {
  Vector3 position(0), direction(0, 0, 1);
  if (shape == EParticleSystemShape::Sphere) {
    float z = NextFloat() * 2 - 1, a = NextFloat() * 2 * Mathf::PI;
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    direction = Vector3(r * std::cos(a), r * std::sin(a), z);
    // The cube root spreads points evenly through the volume; a plain random radius would crowd
    // the centre. The disc below uses a square root for the same reason.
    position = direction * (shapeRadius * std::cbrt(NextFloat()));
  } else {
    float a = NextFloat() * 2 * Mathf::PI, r = shapeRadius * std::sqrt(NextFloat());
    position = Vector3(std::cos(a) * r, std::sin(a) * r, 0);
    float spread = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad) * std::sqrt(NextFloat());
    float b = NextFloat() * 2 * Mathf::PI;
    direction = glm::normalize(Vector3(std::cos(b) * spread, std::sin(b) * spread, 1));
  }
  Particle p;
  p.position = position;
  p.velocity = direction * startSpeed;
  if (simulationSpace == EParticleSystemSimulationSpace::World) {
    p.position = transform()->TransformPoint(position);
    p.velocity = transform()->TransformDirection(direction) * startSpeed;
  }
  p.color = startColor;
  p.size = startSize;
  // The floor keeps PrepareDraw's age / lifetime from dividing by zero.
  p.lifetime = std::max(startLifetime, 0.0001f);
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float deltaTime) {
  if (playing_) {
    time_ += deltaTime;
    float emitTime = deltaTime;
    if (!looping && time_ >= duration) {
      // With duration 5, a 0.02 s step from 4.99 to 5.01 emits for 0.01 s only.
      emitTime = std::max(0.0f, deltaTime - (time_ - duration));  // emit only up to the end
      playing_ = false;
    } else if (looping && duration > 0) {
      time_ = std::fmod(time_, duration);
    }
    if (emissionEnabled && rateOverTime > 0) {
      // The fraction is carried over: at 10 per second and 1/60 s steps, each adds about 0.167,
      // giving a particle roughly every sixth step.
      timeCarry_ += emitTime * rateOverTime;
      int n = static_cast<int>(timeCarry_);
      timeCarry_ -= n;
      Emit(n);
    }
  }
  Vector3 here = transform()->position();
  if (playing_ && emissionEnabled && rateOverDistance > 0 && hasLastPosition_) {
    distanceCarry_ += glm::length(here - lastPosition_) * rateOverDistance;
    int n = static_cast<int>(distanceCarry_);
    distanceCarry_ -= n;
    Emit(n);
  }
  // Recorded even when not playing, so a later Play does not emit for distance covered while
  // stopped.
  lastPosition_ = here;
  hasLastPosition_ = true;

  const Vector3 gravity(0, -kGravity * gravityModifier * deltaTime, 0);
  // Gravity pulls down in the world, whatever the simulation space.
  const Vector3 localGravity =
      simulationSpace == EParticleSystemSimulationSpace::Local ? transform()->InverseTransformDirection(gravity) : gravity;
  for (Particle& p : particles_) {
    p.age += deltaTime;
    p.velocity += localGravity;
    p.position += p.velocity * deltaTime;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());

  if (alive_ && !IsAlive()) {
    // Cleared before the event, so a handler that calls Play or Emit arms the next notification.
    alive_ = false;
    // A handler may destroy this system; the weak reference tells whether members can still be
    // touched.
    Ref<ParticleSystem> self(this);
    onStopped(this);
    if (!self) return;
    if (stopAction == EParticleSystemStopAction::Disable) {
      gameObject()->SetActive(false);
    } else if (stopAction == EParticleSystemStopAction::Destroy) {
      Object::Destroy(gameObject());
    }
  }
}

bool ParticleSystem::PrepareDraw(const CameraView& view, DrawItem& out) {
  if (particles_.empty()) return false;
  const bool local = simulationSpace == EParticleSystemSimulationSpace::Local;
  const Matrix4x4& toWorld = transform()->localToWorldMatrix();
  mesh_.vertices.clear();
  mesh_.indices.clear();
  const Vector3 normal = -view.forward;
  for (const Particle& p : particles_) {
    float t = p.age / p.lifetime;
    float half = 0.5f * p.size * Mathf::LerpUnclamped(1.0f, endSize, t);
    Color c = p.color;
    if (fadeOut) c.a *= 1.0f - t;
    Vector3 center = local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position;
    Vector3 r = view.right * half, u = view.up * half;
    mesh_.AddQuad({center - r - u, center + r - u, center + r + u, center - r + u}, normal, c);
  }
  mesh_.MarkChanged();
  out.mesh = &mesh_;
  // The quads are already in world space, so the model matrix must be the identity or the object's
  // transform would apply twice.
  out.model = Matrix4x4(1.0f);
  out.doubleSided = true;
  return true;
}

void ParticleSystem::VisitFields(FieldVisitor& v) {
  RendererComponent::VisitFields(v);
  v("duration", duration);
  v("looping", looping);
  v("playOnAwake", playOnAwake);
  v("startLifetime", startLifetime);
  v("startSpeed", startSpeed);
  v("startSize", startSize);
  v("startColor", startColor);
  v("gravityModifier", gravityModifier);
  v("maxParticles", maxParticles);
  v("simulationSpace", simulationSpace);
  v("stopAction", stopAction);
  v("emissionEnabled", emissionEnabled);
  v("rateOverTime", rateOverTime);
  v("rateOverDistance", rateOverDistance);
  v("shape", shape);
  v("shapeAngle", shapeAngle);
  v("shapeRadius", shapeRadius);
  v("endSize", endSize);
  v("fadeOut", fadeOut);
  // The seed is visited as an int and copied back, so a value written by the visitor reaches the
  // field.
  int seed = static_cast<int>(randomSeed);
  v("randomSeed", seed);
  randomSeed = static_cast<uint32_t>(seed);
}

}  // namespace engine
