/*
 * Runs particle systems inside a World stepped in 1/60 s frames and reads back particle counts,
 * play state and stop notifications. Add() builds the object under test, and its onStopped
 * subscription raises the shared stops_ counter. Tests set fields, call Play, Emit or Stop, then
 * step the world and compare. Frame counts are chosen to land clearly before or after a lifetime
 * or duration, so rounding of a single frame does not decide a result.
 */
#include "platform/fx/particle_system.h"

#include <gtest/gtest.h>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/fx/fx_system.h"

namespace engine {
namespace {

// fx_ is declared after world_ and so is destroyed before it; the destructor therefore takes it
// out of the world first.
class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystemTest() { world_.AddSystem(&fx_); }
  ~ParticleSystemTest() override { world_.RemoveSystem(&fx_); }

  // A system that does nothing until told; `stops` counts its stop notifications.
  ParticleSystem* Add(bool play = false) {
    auto* go = GameObject::Create("Puff");
    // The object is hidden while it is being set up, so playOnAwake, the lifetime and the
    // subscription are in place when SetActive(true) wakes the component.
    go->SetActive(false);
    auto* p = go->AddComponent<ParticleSystem>();
    p->playOnAwake = play;
    p->startLifetime = 0.5f;
    subscriptions_.push_back(p->onStopped.Subscribe([this](ParticleSystem*) { ++stops_; }));
    go->SetActive(true);
    return p;
  }

  World world_;  // 1/60 s frames
  std::vector<Subscription> subscriptions_;
  FxSystem fx_;
  int stops_ = 0;
};

TEST_F(ParticleSystemTest, BurstLivesItsLifetimeThenReportsTheStopOnce) {
  ParticleSystem* p = Add();
  EXPECT_TRUE(p->isStopped());
  // Emit needs no Play: the particles live and IsAlive() is true while isPlaying() stays false.
  p->Emit(12);
  EXPECT_EQ(p->particleCount(), 12);
  EXPECT_TRUE(p->IsAlive());
  EXPECT_FALSE(p->isPlaying());
  world_.Step(25);  // 0.42 s
  EXPECT_EQ(p->particleCount(), 12);
  EXPECT_EQ(stops_, 0);
  // 35 frames in all, 0.58 s, against a lifetime of 0.5 s.
  world_.Step(10);  // past 0.5 s
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->IsAlive());
  EXPECT_EQ(stops_, 1);
  world_.Step(30);
  EXPECT_EQ(stops_, 1);
  // A second burst is a second run with its own notification.
  p->Emit(3);
  world_.Step(40);
  EXPECT_EQ(stops_, 2);
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsWhilePlayingAndStopWaitsForTheLastParticle) {
  ParticleSystem* p = Add();
  p->rateOverTime = 30;
  p->Play();
  // 30 per second times a 0.5 s life gives 15; the tolerance of 1 covers a particle on a frame
  // edge.
  world_.Step(60);  // one second
  // About half a second's worth lives at any moment (lifetime 0.5 s).
  EXPECT_NEAR(p->particleCount(), 15, 1);
  // A plain Stop ends emission but leaves living particles, so the notification waits. After 2 +
  // 30 frames (0.53 s) even one born in the last playing frame is gone.
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_TRUE(p->IsAlive());
  world_.Step(2);
  EXPECT_EQ(stops_, 0);
  world_.Step(30);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_EQ(stops_, 1);
}

TEST_F(ParticleSystemTest, StopAndClearEndsAtTheNextStep) {
  ParticleSystem* p = Add();
  p->Play();
  p->Emit(5);
  // Clearing empties the system within the call; the notification is read after one more frame.
  p->Stop(EParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(p->particleCount(), 0);
  world_.Step();
  EXPECT_EQ(stops_, 1);
}

TEST_F(ParticleSystemTest, NonLoopingRunEndsByItselfAfterItsDuration) {
  ParticleSystem* p = Add();
  p->looping = false;
  p->duration = 1;
  p->rateOverTime = 10;
  p->Play();
  world_.Step(30);
  EXPECT_TRUE(p->isPlaying());
  // 63 frames are 1.05 s, so the run is over but late particles remain. The next 31 reach 1.57 s,
  // past the 1.5 s at which the last of them end.
  world_.Step(33);  // just past 1 s
  EXPECT_FALSE(p->isPlaying());
  EXPECT_GT(p->particleCount(), 0);
  EXPECT_EQ(stops_, 0);
  world_.Step(31);
  EXPECT_EQ(stops_, 1);
}

TEST_F(ParticleSystemTest, EmissionSwitchKeepsALoopingSystemPlaying) {
  ParticleSystem* p = Add();
  p->rateOverTime = 60;
  p->Play();
  // Playing and emitting are separate states: with the switch off a looping system stays playing
  // without particles, so no stop is reported.
  p->emissionEnabled = false;
  world_.Step(60);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_TRUE(p->isPlaying());
  EXPECT_FALSE(p->isEmitting());
  EXPECT_EQ(stops_, 0);
  p->emissionEnabled = true;
  world_.Step(10);
  EXPECT_GT(p->particleCount(), 5);
}

TEST_F(ParticleSystemTest, RateOverDistanceFollowsTheObjectsTravel) {
  ParticleSystem* p = Add();
  // With no emission over time and a lifetime of 100 s, the count depends on travel alone: 5 units
  // times 2 per unit is 10.
  p->rateOverTime = 0;
  p->rateOverDistance = 2;
  p->startLifetime = 100;
  p->Play();
  world_.Step();
  for (int i = 1; i <= 50; ++i) {
    p->transform()->SetPosition(Vector3(0, 0, i * 0.1f));  // 5 units in all
    world_.Step();
  }
  EXPECT_NEAR(p->particleCount(), 10, 1);
  world_.Step(10);  // standing still
  EXPECT_NEAR(p->particleCount(), 10, 1);
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWhenTheObjectIsShown) {
  ParticleSystem* p = Add(true);
  EXPECT_TRUE(p->isPlaying());
  p->gameObject()->SetActive(false);
  // Stopped while hidden, the system plays again when shown: playOnAwake acts on a later
  // activation too, not just the first.
  p->Stop();
  p->gameObject()->SetActive(true);
  EXPECT_TRUE(p->isPlaying());
}

TEST_F(ParticleSystemTest, StopActionsDisableOrDestroyTheObject) {
  ParticleSystem* disabled = Add();
  disabled->stopAction = EParticleSystemStopAction::Disable;
  ParticleSystem* destroyed = Add();
  destroyed->stopAction = EParticleSystemStopAction::Destroy;
  // Taken before stepping, because the raw pointer must not be used once the object is destroyed;
  // the Ref then reads as false.
  Ref<GameObject> destroyedObject(destroyed->gameObject());
  disabled->Emit(1);
  destroyed->Emit(1);
  world_.Step(40);
  EXPECT_EQ(stops_, 2);
  EXPECT_FALSE(disabled->gameObject()->activeSelf());
  EXPECT_FALSE(destroyedObject);
}

TEST_F(ParticleSystemTest, ParticlesMoveAtTheirStartSpeedAndFallWithGravity) {
  ParticleSystem* p = Add();
  // A cone with no angle and no radius sends the particle straight along +z from the object's own
  // position, so its path can be computed exactly.
  p->shape = EParticleSystemShape::Cone;
  p->shapeAngle = 0;
  p->shapeRadius = 0;
  p->startSpeed = 6;
  p->startLifetime = 10;
  p->simulationSpace = EParticleSystemSimulationSpace::World;
  p->transform()->SetPosition(Vector3(1, 2, 3));
  p->Emit(1);
  world_.Step(30);  // half a second along +z
  // 6 units per second for 0.5 s adds 3 to the starting z of 3.
  EXPECT_NEAR(p->particles()[0].position.z, 3 + 3, 0.05f);
  EXPECT_NEAR(p->particles()[0].position.y, 2, 1e-4f);
  p->gravityModifier = 1;
  const float y = p->particles()[0].position.y;
  world_.Step(60);
  // Vertical speed was zero until gravity was switched on, so one second drops it by half of 9.81,
  // about 4.9; the tolerance allows for frame-by-frame integration.
  EXPECT_NEAR(p->particles()[0].position.y - y, -0.5f * 9.81f, 0.15f);
}

}  // namespace
}  // namespace engine
