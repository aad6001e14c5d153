// PhysicsSystem: one Bullet world per engine World, and the frame's physics step.
//
// The system of a world is made the first time a collider, body or joint of that world comes to
// life, and is owned by that World (freed after its objects). Each fixed step (after every FixedUpdate
// hook) Simulate pushes transform changes into Bullet, steps it once, writes dynamic bodies back
// to their transforms and then delivers trigger and collision enter / stay / exit to every
// enabled component of both objects (and of an attached body's object) whose type overrides those
// hooks: pairs in order of their colliders' creation, the lower collider's side first, each call
// skipped when either collider was destroyed (or asked to be) or disabled by an earlier call.
// Solids report contacts only when a dynamic body takes part; a trigger reports when either side
// has a body. Bullet never shows outside this folder.
//
// Design notes. Triggers and static colliders are separate Bullet objects; the solid colliders of
// a body form one compound shape, so a body pushes and is pushed as one. Contact detection runs
// on the poses at the start of the step (as Bullet does), and a fast body is also swept along its
// whole path against triggers, so a thin gate is never skipped. A system whose last member is
// gone falls idle and starts a fresh Bullet world when used again: a new scene always replays
// bit for bit.
//
// What keeps a step's cost close to Bullet's own as scenes grow (see bench/physics_bench.cpp):
// contacts are read and tracked only for pairs some component listens to, into buffers kept from
// step to step; kinematic bodies are static to Bullet's per-body walks and sleep once they stand
// still for a step; layers are read where pairs meet (Bullet's near phase) and where queries hit,
// never by walking every collider; and the broadphase trees are rebuilt balanced after objects
// arrive in bulk, which Bullet's one-at-a-time growth leaves as deep as a track is long.
#pragma once

#include <memory>

#include "platform/core/world.h"

namespace engine {

class PhysicsSystem final : public WorldSystem {
 public:
  // The world's system, made (and added to the world) on first use.
  static PhysicsSystem* For(World& world);
  // The world's system if it exists and has members; never makes one.
  static PhysicsSystem* Find(const World* world);

  ~PhysicsSystem() override;

  void Simulate(float fixedStep) override;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  explicit PhysicsSystem(World& world);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
