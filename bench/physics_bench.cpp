// The snowball track: 300 kinematic snow items, 40 trigger gates and one dynamic ball on a
// static track mesh, with three box sweeps per step (the ball's door, obstacle and checkpoint
// detectors). Measured through our physics interface and through raw Bullet calls doing the same
// work, so the ratio is what our layer costs. Figures: median and p99 microseconds per step.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_test_support.h"

namespace {

using namespace engine;

constexpr int kItems = 300;
constexpr int kGates = 40;
constexpr int kWarmup = 50;
constexpr int kMeasured = 1500;
constexpr float kStep = 0.02f;

// The track's height along its length.
float TrackY(float z) { return -0.05f * z; }

struct Track {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
};

// A 12-wide strip, 600 long, gently downhill, in 2 x 120 quads.
Track MakeTrack() {
  Track t;
  for (int i = 0; i <= 120; ++i) {
    float z = i * 5.0f - 10.0f, y = TrackY(z);
    for (int j = 0; j <= 2; ++j) t.vertices.push_back({-6.0f + 6.0f * j, y, z});
    if (i == 0) continue;
    for (int j = 0; j < 2; ++j) {
      int a = (i - 1) * 3 + j, b = i * 3 + j;
      t.triangles.insert(t.triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  return t;
}

Vector3 ItemPosition(int i) {
  const float z = 5.0f + i * 1.6f;
  return {-4.5f + (i % 4) * 3.0f, TrackY(z) + 0.3f, z};
}
// Midway between two rows of items, so no item stands inside a gate.
float GateZ(int i) { return 5.8f + i * 12.8f; }

struct Stats {
  double median = 0, p99 = 0;
};

Stats Summarise(std::vector<double> us) {
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)]};
}

template <class F>
std::vector<double> TimeSteps(F&& step) {
  for (int i = 0; i < kWarmup; ++i) step(i);
  std::vector<double> us;
  us.reserve(kMeasured);
  for (int i = 0; i < kMeasured; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    step(kWarmup + i);
    auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  return us;
}

// ---- through our interface -------------------------------------------------------------------

std::vector<double> RunOurs() {
  World world(physics_test::OneStepPerFrame());
  Track track = MakeTrack();
  GameObject::Create("track")->AddComponent<MeshCollider>()->SetMesh(track.vertices, track.triangles);
  for (int i = 0; i < kItems; ++i) {
    GameObject* item = physics_test::MakeBox("item", ItemPosition(i), {0.5f, 0.5f, 0.5f});
    item->AddComponent<Rigidbody>()->SetIsKinematic(true);
  }
  for (int i = 0; i < kGates; ++i) physics_test::MakeBox("gate", {0, TrackY(GateZ(i)) + 1.5f, GateZ(i)}, {12, 3, 0.1f}, true);
  Rigidbody* ball = physics_test::MakeBall("ball", {0, 0.6f, 0}, 0.5f, true);
  PhysicsSystem* physics = PhysicsSystem::For(world);
  Vector3 last = ball->position();
  size_t hits = 0;
  auto us = TimeSteps([&](int i) {
    Vector3 v = ball->velocity();
    ball->SetVelocity({2.0f * std::sin(i * 0.05f), v.y, 12});
    Vector3 now = ball->position();
    Vector3 d = now - last;
    for (int k = 0; k < 3; ++k) {
      hits += Physics::BoxCastAll(last, {0.5f, 0.5f, 0.5f}, d, Quaternion(1, 0, 0, 0), glm::length(d)).size();
    }
    last = now;
    physics->Simulate(kStep);
  });
  benchmark::DoNotOptimize(hits);
  return us;
}

// ---- the same through raw Bullet -----------------------------------------------------------------

struct AllHits final : btCollisionWorld::ConvexResultCallback {
  std::vector<const btCollisionObject*> hits;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    if (std::find(hits.begin(), hits.end(), r.m_hitCollisionObject) == hits.end()) hits.push_back(r.m_hitCollisionObject);
    return m_closestHitFraction;
  }
};

struct Overlaps final : btCollisionWorld::ContactResultCallback {
  std::vector<const btCollisionObject*> hits;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() <= 0) hits.push_back(w1->getCollisionObject());
    return 0;
  }
};

std::vector<double> RunRaw() {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);

  Track track = MakeTrack();
  btTriangleIndexVertexArray mesh(static_cast<int>(track.triangles.size() / 3), track.triangles.data(), 3 * sizeof(int),
                                  static_cast<int>(track.vertices.size()), &track.vertices[0].x, sizeof(Vector3));
  btBvhTriangleMeshShape trackShape(&mesh, true);
  btCollisionObject trackObject;
  trackObject.setCollisionShape(&trackShape);
  trackObject.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  trackObject.setFriction(0.6f);
  trackObject.setActivationState(ISLAND_SLEEPING);  // static: nothing to refresh every step
  world.addCollisionObject(&trackObject);

  btBoxShape itemShape(btVector3(0.25f, 0.25f, 0.25f));
  std::vector<std::unique_ptr<btRigidBody>> items;
  for (int i = 0; i < kItems; ++i) {
    Vector3 p = ItemPosition(i);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &itemShape);
    info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    world.addRigidBody(body.get());
    items.push_back(std::move(body));
  }
  btBoxShape gateShape(btVector3(6, 1.5f, 0.05f));
  std::vector<std::unique_ptr<btCollisionObject>> gates;
  for (int i = 0; i < kGates; ++i) {
    auto gate = std::make_unique<btCollisionObject>();
    gate->setCollisionShape(&gateShape);
    gate->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, TrackY(GateZ(i)) + 1.5f, GateZ(i))));
    gate->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    gate->setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(gate.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
    gates.push_back(std::move(gate));
  }
  btSphereShape ballShape(0.5f);
  btVector3 inertia;
  ballShape.calculateLocalInertia(1, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &ballShape, inertia);
  info.m_startWorldTransform.setOrigin(btVector3(0, 0.6f, 0));
  info.m_friction = 0.6f;  // as our bodies and colliders
  btRigidBody ball(info);
  ball.setCcdMotionThreshold(0.25f);
  ball.setCcdSweptSphereRadius(0.4f);
  world.addRigidBody(&ball);

  btBoxShape probeShape(btVector3(0.5f, 0.5f, 0.5f));
  btCollisionObject probe;
  probe.setCollisionShape(&probeShape);
  btVector3 last = ball.getWorldTransform().getOrigin();
  size_t hits = 0;
  auto us = TimeSteps([&](int i) {
    btVector3 v = ball.getLinearVelocity();
    ball.setLinearVelocity(btVector3(2.0f * std::sin(i * 0.05f), v.y(), 12));
    ball.activate(true);
    btVector3 now = ball.getWorldTransform().getOrigin();
    for (int k = 0; k < 3; ++k) {
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), last));
      Overlaps overlaps;
      world.contactTest(&probe, overlaps);
      AllHits sweep;
      if ((now - last).length2() > 0) {
        world.convexSweepTest(&probeShape, btTransform(btQuaternion::getIdentity(), last),
                              btTransform(btQuaternion::getIdentity(), now), sweep);
      }
      hits += overlaps.hits.size() + sweep.hits.size();
    }
    last = now;
    world.stepSimulation(kStep, 0, kStep);
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
      for (int p = 0; p < manifold->getNumContacts(); ++p) hits += manifold->getContactPoint(p).getDistance() <= 0.01f;
    }
  });
  benchmark::DoNotOptimize(hits);
  for (auto& body : items) world.removeRigidBody(body.get());
  for (auto& gate : gates) world.removeCollisionObject(gate.get());
  world.removeRigidBody(&ball);
  world.removeCollisionObject(&trackObject);
  return us;
}

void Report(benchmark::State& state, const Stats& s) {
  state.counters["median_us"] = s.median;
  state.counters["p99_us"] = s.p99;
}

void BM_SnowballTrack_Ours(benchmark::State& state) {
  Stats s;
  for (auto _ : state) s = Summarise(RunOurs());
  Report(state, s);
}

void BM_SnowballTrack_RawBullet(benchmark::State& state) {
  Stats s;
  for (auto _ : state) s = Summarise(RunRaw());
  Report(state, s);
}

// Both in one run, so the ratio compares like with like.
void BM_SnowballTrack_OverheadRatio(benchmark::State& state) {
  Stats ours, raw;
  for (auto _ : state) {
    ours = Summarise(RunOurs());
    raw = Summarise(RunRaw());
  }
  state.counters["ours_median_us"] = ours.median;
  state.counters["raw_median_us"] = raw.median;
  state.counters["ratio"] = ours.median / raw.median;
}

BENCHMARK(BM_SnowballTrack_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SnowballTrack_RawBullet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SnowballTrack_OverheadRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
