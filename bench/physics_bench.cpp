// What the physics layer costs over raw Bullet as the scene grows. Each benchmark iteration is one
// physics step (the mean step time of a repetition is the figure); the step count is fixed, so
// every repetition replays the same motion, and the scene is built and warmed up outside the
// timed loop. Each `…_Ours` runs beside a `…_RawBullet` doing the same work with Bullet calls
// only, on the same bodies with the same settings; their ratio is what our layer costs (the
// two of a pair differ only in that suffix, so a script pairs them by name and size). Raw Bullet
// is used as its own examples use it: a kinematic item is a massless body flagged kinematic, and
// the broadphase grows as Bullet grows it (our layer rebuilds it balanced after bulk arrivals).
//
//   BM_SnowballTrack_{Ours,RawBullet}/items: the snowball track, with `items` kinematic snow items,
//     40 trigger gates and one dynamic ball (with a component listening to its contacts) on a
//     static track mesh, three box sweeps per step (the ball's door, obstacle and checkpoint
//     detectors). Raw Bullet walks every contact manifold where we deliver the ball's contacts.
//   BM_FallingBoxes_{Ours,RawBullet}/bodies: `bodies` dynamic boxes dropped in stacks of four onto
//     a static ground: they fall, land, settle and fall asleep (about half of them are awake in
//     an average step); nobody listens to their contacts. Stacks rather than a heap, so both
//     sides simulate exactly the same motion (a heap's chaos would make the work itself differ).
//     Raw Bullet copies every awake body's pose out after the step, as a game must and as our
//     layer does into the transforms.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_test_support.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr float kFriction = 0.6f;  // our bodies' and colliders' friction
// Our default angular drag of 0.05 per second, as Bullet damping at this step.
const float kAngularDamping = 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep);
// Our default sleep threshold (mass-normalised energy 0.005) as Bullet's speed thresholds.
const float kSleepSpeed = std::sqrt(2.0f * 0.005f);

// The ball's contacts feed gameplay, so the track has a listener.
class ContactCounter final : public Component {
 public:
  int count = 0;
  void OnTriggerEnter(Collider&) override { ++count; }
  void OnCollisionEnter(const Collision& c) override { count += c.contactCount(); }
};

// ---- the snowball track ------------------------------------------------------------------------

constexpr int kGates = 40;
constexpr int kTrackWarmup = 50;
constexpr int kTrackSteps = 1500;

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

// The ball steers from side to side at 12 units/s down the track.
float SteerX(int step) { return 2.0f * std::sin(step * 0.05f); }

void BM_SnowballTrack_Ours(benchmark::State& state) {
  World world(physics_test::OneStepPerFrame());
  Track track = MakeTrack();
  GameObject::Create("track")->AddComponent<MeshCollider>()->SetMesh(track.vertices, track.triangles);
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* item = physics_test::MakeBox("item", ItemPosition(i), {0.5f, 0.5f, 0.5f});
    item->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetIsKinematic(true); });
  }
  for (int i = 0; i < kGates; ++i) physics_test::MakeBox("gate", {0, TrackY(GateZ(i)) + 1.5f, GateZ(i)}, {12, 3, 0.1f}, true);
  Rigidbody* ball = physics_test::MakeBall("ball", {0, 0.6f, 0}, 0.5f, true);
  auto* counter = ball->gameObject()->AddComponent<ContactCounter>();
  PhysicsSystem* physics = PhysicsSystem::For(world);
  Vector3 last = ball->position();
  size_t hits = 0;
  auto step = [&](int i) {
    Vector3 v = ball->velocity();
    ball->SetVelocity({SteerX(i), v.y, 12});
    Vector3 now = ball->position();
    Vector3 d = now - last;
    for (int k = 0; k < 3; ++k) {
      hits += Physics::BoxCastAll(last, {0.5f, 0.5f, 0.5f}, d, Quaternion(1, 0, 0, 0), glm::length(d)).size();
    }
    last = now;
    physics->Simulate(kStep);
  };
  int i = 0;
  for (; i < kTrackWarmup; ++i) step(i);
  for (auto _ : state) step(i++);
  benchmark::DoNotOptimize(hits);
  state.counters["contacts"] = counter->count;
}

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

// Bullet's own world, as a game without our layer would make it; it owns its objects (the shapes
// they use are declared before it, so they outlive it).
struct RawWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  RawWorld() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
  }
  ~RawWorld() {
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) world.removeCollisionObject(world.getCollisionObjectArray()[i]);
  }
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  // A static object that sleeps: nothing to refresh every step.
  void AddStatic(btCollisionShape& shape, const btVector3& at, bool trigger = false) {
    btCollisionObject& o = *objects.emplace_back(std::make_unique<btCollisionObject>());
    o.setCollisionShape(&shape);
    o.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o.setFriction(kFriction);
    o.setActivationState(ISLAND_SLEEPING);
    if (trigger) {
      world.addCollisionObject(&o, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
    } else {
      world.addCollisionObject(&o);
    }
  }
  // A dynamic body with our defaults: friction, angular drag, sleep threshold, continuous
  // detection for moves over half its thinnest half size.
  btRigidBody* AddDynamic(btCollisionShape& shape, const btVector3& at, float minExtent) {
    btVector3 inertia;
    shape.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = kFriction;
    info.m_angularDamping = kAngularDamping;
    info.m_linearSleepingThreshold = info.m_angularSleepingThreshold = kSleepSpeed;
    auto* body = new btRigidBody(info);
    objects.emplace_back(body);
    body->setCcdMotionThreshold(minExtent * 0.5f);
    body->setCcdSweptSphereRadius(minExtent * 0.8f);
    world.addRigidBody(body);
    return body;
  }
  btRigidBody* AddKinematic(btCollisionShape& shape, const btVector3& at) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &shape);
    info.m_startWorldTransform.setOrigin(at);
    auto* body = new btRigidBody(info);
    objects.emplace_back(body);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    world.addRigidBody(body);
    return body;
  }
};

void BM_SnowballTrack_RawBullet(benchmark::State& state) {
  Track track = MakeTrack();
  btTriangleIndexVertexArray mesh(static_cast<int>(track.triangles.size() / 3), track.triangles.data(), 3 * sizeof(int),
                                  static_cast<int>(track.vertices.size()), &track.vertices[0].x, sizeof(Vector3));
  btBvhTriangleMeshShape trackShape(&mesh, true);
  btBoxShape itemShape(btVector3(0.25f, 0.25f, 0.25f));
  btBoxShape gateShape(btVector3(6, 1.5f, 0.05f));
  btSphereShape ballShape(0.5f);
  RawWorld raw;
  btDiscreteDynamicsWorld& world = raw.world;
  raw.AddStatic(trackShape, btVector3(0, 0, 0));
  for (int i = 0; i < state.range(0); ++i) {
    Vector3 p = ItemPosition(i);
    raw.AddKinematic(itemShape, btVector3(p.x, p.y, p.z));
  }
  for (int i = 0; i < kGates; ++i) raw.AddStatic(gateShape, btVector3(0, TrackY(GateZ(i)) + 1.5f, GateZ(i)), true);
  btRigidBody* ball = raw.AddDynamic(ballShape, btVector3(0, 0.6f, 0), 0.5f);

  btBoxShape probeShape(btVector3(0.5f, 0.5f, 0.5f));
  btCollisionObject probe;
  probe.setCollisionShape(&probeShape);
  btVector3 last = ball->getWorldTransform().getOrigin();
  size_t hits = 0;
  auto step = [&](int i) {
    btVector3 v = ball->getLinearVelocity();
    ball->setLinearVelocity(btVector3(SteerX(i), v.y(), 12));
    ball->activate(true);
    btVector3 now = ball->getWorldTransform().getOrigin();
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
    for (int m = 0; m < raw.dispatcher.getNumManifolds(); ++m) {
      btPersistentManifold* manifold = raw.dispatcher.getManifoldByIndexInternal(m);
      for (int p = 0; p < manifold->getNumContacts(); ++p) hits += manifold->getContactPoint(p).getDistance() <= 0.01f;
    }
  };
  int i = 0;
  for (; i < kTrackWarmup; ++i) step(i);
  for (auto _ : state) step(i++);
  benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_SnowballTrack_Ours)->Arg(0)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Iterations(kTrackSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnowballTrack_RawBullet)->Arg(0)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Iterations(kTrackSteps)->Unit(benchmark::kMicrosecond);

// ---- falling boxes -----------------------------------------------------------------------------

constexpr int kBoxWarmup = 10;
constexpr int kBoxSteps = 250;  // 5 s: the fall, the landing, the settling and the sleep

// Unit boxes in stacks of four on a square grid with a gap of half a box, each box dropped from
// a little above the one below, so the stacks land, settle and fall asleep.
Vector3 BoxPosition(int i, int count) {
  constexpr int kStack = 4;
  const int stacks = (count + kStack - 1) / kStack;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(stacks))));
  const int stack = i / kStack, level = i % kStack;
  const float x = (stack % side - side * 0.5f) * 1.5f, z = (stack / side - side * 0.5f) * 1.5f;
  return {x, 0.6f + level * 1.2f, z};
}

constexpr float kGroundHalf = 100;

void BM_FallingBoxes_Ours(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world(physics_test::OneStepPerFrame());
  physics_test::MakeBox("ground", {0, -0.5f, 0}, {2 * kGroundHalf, 1, 2 * kGroundHalf});
  for (int i = 0; i < count; ++i) {
    physics_test::MakeBox("box", BoxPosition(i, count), {1, 1, 1})->AddComponent<Rigidbody>();
  }
  PhysicsSystem* physics = PhysicsSystem::For(world);
  for (int i = 0; i < kBoxWarmup; ++i) physics->Simulate(kStep);
  for (auto _ : state) physics->Simulate(kStep);
}

void BM_FallingBoxes_RawBullet(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  btBoxShape groundShape(btVector3(kGroundHalf, 0.5f, kGroundHalf));
  btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
  RawWorld raw;
  raw.AddStatic(groundShape, btVector3(0, -0.5f, 0));
  std::vector<btRigidBody*> boxes;
  for (int i = 0; i < count; ++i) {
    Vector3 p = BoxPosition(i, count);
    boxes.push_back(raw.AddDynamic(boxShape, btVector3(p.x, p.y, p.z), 0.5f));
  }
  struct Pose {
    Vector3 position;
    Quaternion rotation;
  };
  std::vector<Pose> poses(boxes.size());
  auto step = [&] {
    raw.world.stepSimulation(kStep, 0, kStep);
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (!boxes[b]->isActive()) continue;
      const btTransform& t = boxes[b]->getWorldTransform();
      const btQuaternion q = t.getRotation();
      poses[b] = {{t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()}, Quaternion(q.w(), q.x(), q.y(), q.z())};
    }
  };
  for (int i = 0; i < kBoxWarmup; ++i) step();
  for (auto _ : state) step();
  benchmark::DoNotOptimize(poses.data());
}

BENCHMARK(BM_FallingBoxes_Ours)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Iterations(kBoxSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FallingBoxes_RawBullet)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Iterations(kBoxSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
