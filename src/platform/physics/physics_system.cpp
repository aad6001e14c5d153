#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {

// Box and capsule shapes resized in place, so a growing ball keeps its place in its compound.
class ResizableBox final : public btBoxShape {
 public:
  explicit ResizableBox(const btVector3& half) : btBoxShape(half) {}
  void SetHalfExtents(const btVector3& half) {
    m_localScaling.setValue(1, 1, 1);
    // Keep the margin inside the box, as btBoxShape does for small boxes.
    btScalar margin = std::min(btScalar(CONVEX_DISTANCE_MARGIN), half[half.minAxis()] * btScalar(0.1));
    m_collisionMargin = margin;
    m_implicitShapeDimensions = half - btVector3(margin, margin, margin);
  }
};

class ResizableCapsule final : public btCapsuleShape {
 public:
  ResizableCapsule(int axis, btScalar radius, btScalar halfHeight) {
    m_upAxis = axis;
    Set(radius, halfHeight);
  }
  void Set(btScalar radius, btScalar halfHeight) {
    m_collisionMargin = radius;  // a capsule's margin is its radius
    btVector3 dims(radius, radius, radius);
    dims[m_upAxis] = halfHeight;
    m_implicitShapeDimensions = dims;
  }
};

constexpr float kMinSize = 1e-4f;

float ClampScaleComponent(float s) {
  if (std::fabs(s) >= Collider::kMinScale) return s;
  return s < 0 ? -Collider::kMinScale : Collider::kMinScale;
}

Vector3 ClampedScale(const Transform& t) {
  Vector3 s = t.lossyScale();
  return {ClampScaleComponent(s.x), ClampScaleComponent(s.y), ClampScaleComponent(s.z)};
}

float Max3(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

bool IsConvex(EShape k) { return k == EShape::Box || k == EShape::Sphere || k == EShape::Capsule; }

// Maps a drag in 1/s (velocity divided by 1 + drag * step) onto Bullet's damping per second.
float BulletDamping(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
}

bool IsIdentity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-10f && std::fabs(std::fabs(t.getRotation().w()) - 1.0f) < 1e-7f;
}

bool SameBodyObject(const ColliderProxy& c) {
  return c.body && c.collider->gameObject() == c.body->rigidbody->gameObject();
}

}  // namespace

// ---- registry ------------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::For(World& world) {
  PhysicsSystem* s = world.FindOwnedSystem<PhysicsSystem>();
  if (!s) s = world.AdoptSystem(std::unique_ptr<PhysicsSystem>(new PhysicsSystem(world)));
  Impl& impl = *s->impl_;
  if (impl.idle) {
    // Every member left (a scene was unloaded): start from a fresh Bullet world so a scene built
    // again replays exactly as the first time.
    if (!impl.inSimulate) {
      impl.DestroyBulletWorld();
      impl.CreateBulletWorld();
    }
    impl.idle = false;
  }
  return s;
}

PhysicsSystem* PhysicsSystem::Find(const World* world) {
  if (!world) return nullptr;
  PhysicsSystem* s = world->FindOwnedSystem<PhysicsSystem>();
  return s && !s->impl_->idle ? s : nullptr;
}

void PhysicsSystem::Simulate(float fixedStep) { impl_->Step(fixedStep); }

// ---- Bullet world --------------------------------------------------------------------------------

// Layers are left to the near phase (below): a pair the broadphase refused would not be looked at
// again while the two overlap, so a later layer change would go unseen.
bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  struct Info {
    const BodyProxy* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
    bool shaped = false;
  };
  auto info = [](const btBroadphaseProxy* p) {
    Info i;
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kBodyObject) {
      auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
      i.body = b;
      i.dynamic = !b->kinematic;
      i.shaped = !b->children.empty();
    } else if (o->getUserIndex() == kColliderObject) {
      auto* c = static_cast<const ColliderProxy*>(o->getUserPointer());
      i.body = c->body;
      i.trigger = c->trigger;
      i.shaped = true;
    }
    return i;
  };
  Info a = info(proxy0), b = info(proxy1);
  if (!a.shaped || !b.shaped) return false;
  if (!a.body && !b.body) return false;                // static with static
  if (a.body && a.body == b.body) return false;        // parts of one body
  if (!a.trigger && !b.trigger) return a.dynamic || b.dynamic;  // solids: only a dynamic body reports
  return true;
}

namespace {

// The layers an object of ours stands on now: a collider's own, or those of a body's parts.
uint32_t LayersOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kColliderObject) return 1u << static_cast<const ColliderProxy*>(o->getUserPointer())->layer();
  if (o->getUserIndex() != kBodyObject) return 0;
  uint32_t layers = 0;
  for (const ColliderProxy* c : static_cast<const BodyProxy*>(o->getUserPointer())->children) layers |= 1u << c->layer();
  return layers;
}

// Every pair whose bounds overlap comes through here each step: pairs on layers that do not
// collide lose their contacts, the others go on to Bullet's contact generation.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (MasksCollide(LayersOf(o0), LayersOf(o1))) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (!pair.m_algorithm) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

}  // namespace

PhysicsSystem::Impl::Impl(World& w) : world(&w) {}

bool PhysicsSystem::Impl::TransformsQuiet() {
  uint64_t v = Transform::globalVersion();
  bool quiet = v == transformsVersion;
  transformsVersion = v;
  return quiet;
}

PhysicsSystem::Impl::~Impl() {
  // Members still registered at exit: leave their components pointing nowhere.
  for (auto& j : joints) {
    DisconnectJoint(*j);
    j->joint->proxy_ = nullptr;
    j->joint->system_ = nullptr;
  }
  for (auto& c : colliders) {
    Detach(*c);
    c->collider->proxy_ = nullptr;
    c->collider->system_ = nullptr;
  }
  for (auto& b : bodies) {
    if (b->inWorld) dynamics->removeRigidBody(b->body.get());
    b->rigidbody->proxy_ = nullptr;
    b->rigidbody->system_ = nullptr;
  }
  joints.clear();
  colliders.clear();
  bodies.clear();
  DestroyBulletWorld();
}

void PhysicsSystem::Impl::CreateBulletWorld() {
  configuration = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                        configuration.get());
  dynamics->getPairCache()->setOverlapFilterCallback(&filter);
  dispatcher->setNearCallback(&NearCallback);
  // Only moving objects need their bounds refreshed every step; moved static ones are refreshed
  // by Refresh.
  dynamics->setForceUpdateAllAabbs(false);
  dynamics->setGravity(btVector3(0, 0, 0));  // bodies get their own gravity, see ApplyStepSettings
  pairs.clear();
  balancedLeaves = {0, 0};
}

void PhysicsSystem::Impl::DestroyBulletWorld() {
  dynamics.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  configuration.reset();
  pairs.clear();
}

// ---- members -------------------------------------------------------------------------------------

void PhysicsSystem::Impl::AddCollider(Collider& c) {
  auto p = std::make_unique<ColliderProxy>();
  p->collider = &c;
  p->transform = c.transform();
  p->gameObject = c.gameObject();
  p->id = c.GetInstanceID();
  if (dynamic_cast<SphereCollider*>(&c)) {
    p->kind = EShape::Sphere;
  } else if (dynamic_cast<CapsuleCollider*>(&c)) {
    p->kind = EShape::Capsule;
  } else if (dynamic_cast<MeshCollider*>(&c)) {
    p->kind = EShape::Mesh;
  } else if (dynamic_cast<TerrainCollider*>(&c)) {
    p->kind = EShape::Terrain;
  } else {
    p->kind = EShape::Box;
  }
  p->trigger = c.isTrigger();
  c.proxy_ = p.get();
  colliders.push_back(std::move(p));
  topologyDirty = true;
}

void PhysicsSystem::Impl::RemoveCollider(Collider& c) {
  ColliderProxy* p = c.proxy_;
  if (!p) return;
  BodyProxy* body = p->childIndex >= 0 ? p->body : nullptr;
  if (p->body) std::erase(p->body->attached, p);
  if (body) {
    std::erase(body->children, p);
    p->childIndex = -1;
    // The compound still points at this shape: rebuild it before the shape goes.
    RebuildBody(*body);
  }
  Detach(*p);
  DropPairsOf(&c);
  c.proxy_ = nullptr;
  std::erase_if(colliders, [&](const auto& q) { return q.get() == p; });
  if (MemberCount() == 0) idle = true;
}

void PhysicsSystem::Impl::AddBody(Rigidbody& rb) {
  auto p = std::make_unique<BodyProxy>();
  p->rigidbody = &rb;
  p->transform = rb.transform();
  p->kinematic = rb.isKinematic();
  p->id = rb.GetInstanceID();
  p->empty = std::make_unique<btEmptyShape>();
  Transform* t = rb.transform();
  btTransform pose(ToBt(t->rotation()), ToBt(t->position()));
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, p->empty.get());
  info.m_startWorldTransform = pose;
  info.m_friction = 0.6f;
  info.m_restitution = 0.0f;
  p->body = std::make_unique<btRigidBody>(info);
  p->body->setUserIndex(kBodyObject);
  p->body->setUserPointer(p.get());
  p->poseVersion = t->version();
  rb.proxy_ = p.get();
  bodies.push_back(std::move(p));
  // It joins Bullet at the next Refresh, once its colliders are attached: bodies then enter
  // Bullet once each and in creation order, which Bullet's every-step walks over its bodies read
  // far faster than the shuffled order left by taking a body out and back in.
  BodyProxy& b = *bodies.back();
  ApplyMassProps(b);
  // Velocities kept while out of physics, with frozen axes held still.
  btRigidBody& body = *b.body;
  if (!rb.isKinematic()) {
    body.setLinearVelocity(ToBt(rb.pendingVelocity_) * body.getLinearFactor());
    body.setAngularVelocity(ToBt(rb.pendingAngularVelocity_) * body.getAngularFactor());
  }
  topologyDirty = true;
  jointsDirty = true;
}

void PhysicsSystem::Impl::RemoveBody(Rigidbody& rb) {
  BodyProxy* p = rb.proxy_;
  if (!p) return;
  DisconnectJoints(*p);
  if (p->inWorld) dynamics->removeRigidBody(p->body.get());
  p->inWorld = false;
  rb.pendingVelocity_ = FromBt(p->body->getLinearVelocity());
  rb.pendingAngularVelocity_ = FromBt(p->body->getAngularVelocity());
  // Its colliders become static or join a body higher up at the next Refresh.
  for (auto& c : colliders) {
    if (c->body != p) continue;
    Detach(*c);
    c->body = nullptr;
    c->childIndex = -1;
    c->placed = false;
  }
  p->children.clear();
  p->attached.clear();
  if (p->awakeListed) std::erase(awakeKinematic, p);
  rb.proxy_ = nullptr;
  std::erase_if(bodies, [&](const auto& q) { return q.get() == p; });
  dynamicBodiesDirty = true;
  topologyDirty = true;
  if (MemberCount() == 0) idle = true;
}

void PhysicsSystem::Impl::BodySettingsChanged(BodyProxy& b) {
  // Flags, mass and the kinematic switch only take in Bullet when the body is re-added (a body
  // still waiting to join takes them when it joins).
  bool wasKinematic = b.body->isKinematicObject();
  const bool inWorld = b.inWorld;
  if (inWorld) dynamics->removeRigidBody(b.body.get());
  ApplyMassProps(b);
  if (wasKinematic && !b.rigidbody->isKinematic()) {
    // A body let go starts from rest, whatever its animated motion was.
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  if (inWorld) AddToBullet(b);
  Wake(b);
}

void PhysicsSystem::Impl::AddJoint(Joint& j) {
  auto p = std::make_unique<JointProxy>();
  p->joint = &j;
  j.proxy_ = p.get();
  joints.push_back(std::move(p));
  jointsDirty = true;
}

void PhysicsSystem::Impl::RemoveJoint(Joint& j) {
  JointProxy* p = j.proxy_;
  if (!p) return;
  DisconnectJoint(*p);
  j.proxy_ = nullptr;
  std::erase_if(joints, [&](const auto& q) { return q.get() == p; });
  if (MemberCount() == 0) idle = true;
}

// ---- keeping Bullet up to date ---------------------------------------------------------------------

void PhysicsSystem::Impl::Refresh() {
  if (!dynamics) return;
  bool quiet = TransformsQuiet();
  uint64_t edits = TerrainEdits();
  if (quiet && !shapesDirty && !topologyDirty && !jointsDirty && edits == terrainEdits) return;
  shapesDirty = false;
  terrainEdits = edits;
  if (topologyDirty) ResolveAttachments();
  for (auto& b : bodies) SyncBodyPose(*b);
  for (auto& c : colliders) SyncCollider(*c);
  if (topologyDirty) {
    ResolveAttachments();
    for (auto& c : colliders) SyncCollider(*c);
  }
  for (auto& b : bodies) {
    if (b->membersDirty) RebuildBody(*b);
  }
  if (jointsDirty) ConnectJoints();
  TransformsQuiet();  // the baseline for the next Refresh
}

BodyProxy* PhysicsSystem::Impl::FindBody(const ColliderProxy& c) const {
  for (Transform* t = c.transform; t; t = t->parent()) {
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->proxy_ && rb->system_ == c.collider->system_) {
      return rb->proxy_;
    }
  }
  return nullptr;
}

void PhysicsSystem::Impl::ResolveAttachments() {
  topologyDirty = false;
  for (auto& cp : colliders) {
    ColliderProxy& c = *cp;
    BodyProxy* want = FindBody(c);
    bool trigger = c.collider->isTrigger();
    bool wantChild = want && !trigger && IsConvex(c.kind);
    if (c.placed && c.body == want && c.trigger == trigger && (c.childIndex >= 0) == wantChild) continue;
    if (c.childIndex >= 0) {
      std::erase(c.body->children, &c);
      c.body->membersDirty = true;
      c.childIndex = -1;
      // Keep the shape alive until the old compound is rebuilt.
      RebuildBody(*c.body);
    }
    Detach(c);
    c.body = want;
    c.trigger = trigger;
    c.placed = true;
    if (wantChild) {
      want->children.push_back(&c);
      want->membersDirty = true;
      c.childIndex = static_cast<int>(want->children.size()) - 1;  // provisional, set by RebuildBody
    } else {
      MakeStandalone(c);
    }
  }
  for (auto& b : bodies) b->attached.clear();
  for (auto& c : colliders) {
    if (c->body) c->body->attached.push_back(c.get());
  }
}

void PhysicsSystem::Impl::Detach(ColliderProxy& c) {
  if (c.object) {
    if (dynamics) dynamics->removeCollisionObject(c.object.get());
    c.object.reset();
  }
  c.retired.reset();
}

void PhysicsSystem::Impl::Retire(ColliderProxy& c) {
  if (!c.storage.shape) return;
  c.retired = std::make_unique<ShapeStorage>(std::move(c.storage));
  c.storage = ShapeStorage{};
}

void PhysicsSystem::Impl::MakeStandalone(ColliderProxy& c) {
  UpdateShape(c);
  if (!c.shape()) return;
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(c.shape());
  int flags = 0;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  o->setCollisionFlags(flags);
  // Static objects sleep (nothing to do against sleeping bodies); parts of a body stay awake.
  o->setActivationState(c.body ? ACTIVE_TAG : ISLAND_SLEEPING);
  o->setUserIndex(kColliderObject);
  o->setUserPointer(&c);
  btTransform pose = ShapePose(c);
  o->setWorldTransform(pose);
  o->setInterpolationWorldTransform(pose);
  o->setFriction(0.6f);
  c.poseVersion = c.transform->version();
  dynamics->addCollisionObject(o.get(), -1, -1);
  c.object = std::move(o);
}

btTransform PhysicsSystem::Impl::ShapePose(const ColliderProxy& c) const {
  Transform* t = c.transform;
  if (c.kind == EShape::Terrain) return btTransform(btQuaternion::getIdentity(), ToBt(t->position()) + c.offset.getOrigin());
  return btTransform(ToBt(t->rotation()), ToBt(t->position())) * c.offset;
}

// Brings the shape to the collider's current size and scale. Returns true when the shape object
// was replaced (its old owner must be told), false when it was resized in place or unchanged.
bool PhysicsSystem::Impl::UpdateShape(ColliderProxy& c) {
  c.shapeDirty = false;
  Transform* t = c.transform;
  Vector3 s = ClampedScale(*t);
  Vector3 as = glm::abs(s);
  switch (c.kind) {
    case EShape::Sphere: {
      auto* sc = static_cast<SphereCollider*>(c.collider);
      float r = std::max(std::fabs(sc->radius()) * Max3(as), kMinSize);
      c.offset = btTransform(btQuaternion::getIdentity(), ToBt(sc->center() * s));
      Vector4 dims(r, 0, 0, 0);
      if (c.shape() && dims == c.dims) return false;
      c.dims = dims;
      c.minExtent = r;
      if (c.shape()) {
        static_cast<btSphereShape*>(c.shape())->setUnscaledRadius(r);
        return false;
      }
      c.storage.shape = std::make_unique<btSphereShape>(r);
      return true;
    }
    case EShape::Box: {
      auto* bc = static_cast<BoxCollider*>(c.collider);
      Vector3 half = glm::max(glm::abs(bc->size()) * as * 0.5f, Vector3(kMinSize));
      c.offset = btTransform(btQuaternion::getIdentity(), ToBt(bc->center() * s));
      Vector4 dims(half, 0);
      if (c.shape() && dims == c.dims) return false;
      c.dims = dims;
      c.minExtent = std::min(half.x, std::min(half.y, half.z));
      if (c.shape()) {
        static_cast<ResizableBox*>(c.shape())->SetHalfExtents(ToBt(half));
        return false;
      }
      c.storage.shape = std::make_unique<ResizableBox>(ToBt(half));
      return true;
    }
    case EShape::Capsule: {
      auto* cc = static_cast<CapsuleCollider*>(c.collider);
      int axis = std::clamp(cc->direction(), 0, 2);
      float r = std::max(std::fabs(cc->radius()) * std::max(as[(axis + 1) % 3], as[(axis + 2) % 3]), kMinSize);
      float height = std::max(std::fabs(cc->height()) * as[axis], 2 * r);
      float halfCylinder = height * 0.5f - r;
      c.offset = btTransform(btQuaternion::getIdentity(), ToBt(cc->center() * s));
      Vector4 dims(r, halfCylinder, static_cast<float>(axis), 0);
      if (c.shape() && dims == c.dims) return false;
      bool sameAxis = c.shape() && c.dims.z == dims.z;
      c.dims = dims;
      c.minExtent = r;
      if (sameAxis) {
        static_cast<ResizableCapsule*>(c.shape())->Set(r, halfCylinder);
        return false;
      }
      Retire(c);
      c.storage.shape = std::make_unique<ResizableCapsule>(axis, r, halfCylinder);
      return true;
    }
    case EShape::Mesh: {
      auto* mc = static_cast<MeshCollider*>(c.collider);
      Vector4 dims(s, 0);
      // An unscaled mesh is used as it is; the scaled wrapper costs every contact a little.
      bool unit = s == Vector3(1);
      bool wasUnit = Vector3(c.dims) == Vector3(1);
      if (c.meshVersion == mc->meshVersion_) {
        if (!c.shape() || dims == c.dims) return false;
        if (!unit && !wasUnit) {
          c.dims = dims;
          c.shape()->setLocalScaling(ToBt(s));
          return false;
        }
      }
      c.meshVersion = mc->meshVersion_;
      c.dims = dims;
      Retire(c);
      const auto& vertices = mc->vertices();
      const auto& indices = mc->triangles();
      bool valid = !indices.empty() && indices.size() % 3 == 0 &&
                   std::all_of(indices.begin(), indices.end(),
                               [&](int i) { return i >= 0 && static_cast<size_t>(i) < vertices.size(); });
      if (!valid) {
        if (!indices.empty() || !vertices.empty()) {
          Debug::LogWarning("MeshCollider : SetMesh : invalid triangle list on " + c.collider->name());
        }
        return true;
      }
      ShapeStorage& st = c.storage;
      for (const Vector3& v : vertices) st.meshVertices.insert(st.meshVertices.end(), {v.x, v.y, v.z});
      st.meshIndices = indices;
      btIndexedMesh mesh;
      mesh.m_numTriangles = static_cast<int>(indices.size() / 3);
      mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(st.meshIndices.data());
      mesh.m_triangleIndexStride = 3 * sizeof(int);
      mesh.m_numVertices = static_cast<int>(vertices.size());
      mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(st.meshVertices.data());
      mesh.m_vertexStride = 3 * sizeof(float);
      mesh.m_indexType = PHY_INTEGER;
      mesh.m_vertexType = PHY_FLOAT;
      st.meshArray = std::make_unique<btTriangleIndexVertexArray>();
      st.meshArray->addIndexedMesh(mesh, PHY_INTEGER);
      auto bvh = std::make_unique<btBvhTriangleMeshShape>(st.meshArray.get(), true);
      if (unit) {
        st.shape = std::move(bvh);
      } else {
        st.meshShape = std::move(bvh);
        st.shape = std::make_unique<btScaledBvhTriangleMeshShape>(st.meshShape.get(), ToBt(s));
      }
      c.minExtent = 0;
      return true;
    }
    case EShape::Terrain: {
      auto* tc = static_cast<TerrainCollider*>(c.collider);
      const TerrainData* data = tc->terrainData().get();
      if (data == c.terrainSource && (!data || data->version() == c.terrainVersion)) return false;
      c.terrainSource = data;
      Retire(c);
      if (!data) return true;
      c.terrainVersion = data->version();
      int n = data->heightmapResolution();
      Vector3 size = data->size();
      std::vector<float>& heights = c.storage.terrainHeights;
      heights.resize(static_cast<size_t>(n) * n);
      for (size_t i = 0; i < heights.size(); ++i) heights[i] = std::clamp(data->heights()[i], 0.0f, 1.0f) * size.y;
      auto shape = std::make_unique<btHeightfieldTerrainShape>(n, n, heights.data(), 0.0f, size.y, 1, false);
      shape->setLocalScaling(btVector3(size.x / static_cast<float>(n - 1), 1.0f, size.z / static_cast<float>(n - 1)));
      // Bullet centres a heightfield on its bounds; the collider's corner is at the transform.
      c.offset = btTransform(btQuaternion::getIdentity(), ToBt(size * 0.5f));
      c.storage.shape = std::move(shape);
      c.minExtent = 0;
      return true;
    }
  }
  return false;
}

void PhysicsSystem::Impl::SyncBodyPose(BodyProxy& b) {
  Transform* t = b.transform;
  uint64_t v = t->version();
  if (v == b.poseVersion) return;
  b.poseVersion = v;
  btTransform pose(ToBt(t->rotation()), ToBt(t->position()));
  b.body->setWorldTransform(pose);
  // A move by MovePosition keeps the old pose as the start of the step, so Bullet gives the
  // kinematic body the velocity of the move; any other write is a teleport.
  if (v != b.movedVersion) b.body->setInterpolationWorldTransform(pose);
  if (b.inWorld) dynamics->updateSingleAabb(b.body.get());
  b.posed = true;
  Wake(b);
}

void PhysicsSystem::Impl::SyncCollider(ColliderProxy& c) {
  if (c.kind == EShape::Terrain) {
    const auto& data = static_cast<TerrainCollider*>(c.collider)->terrainData();
    if (data.get() != c.terrainSource || (data && data->version() != c.terrainVersion)) c.shapeDirty = true;
  } else if (c.kind == EShape::Mesh && static_cast<MeshCollider*>(c.collider)->meshVersion_ != c.meshVersion) {
    c.shapeDirty = true;
  }
  uint64_t v = c.transform->version();
  if (v == c.poseVersion && !c.shapeDirty) return;
  c.poseVersion = v;
  if (FindBody(c) != c.body) {
    // Moved under another body (or out from under one): placed anew by ResolveAttachments.
    topologyDirty = true;
    return;
  }
  if (c.childIndex >= 0) {
    BodyProxy& b = *c.body;
    if (b.membersDirty) return;  // rebuilt from scratch below
    float oldExtent = c.minExtent;
    if (UpdateShape(c)) {
      b.membersDirty = true;
      return;
    }
    c.local = SameBodyObject(c) ? c.offset : b.body->getWorldTransform().inverse() * ShapePose(c);
    if (b.direct) {
      if (!IsIdentity(c.local)) b.membersDirty = true;
    } else {
      b.compound->updateChildTransform(c.childIndex, c.local, true);
    }
    if (oldExtent != c.minExtent) {
      // Resized: mass spread and continuous detection follow the new size.
      b.minExtent = Mathf::Infinity;
      for (const ColliderProxy* child : b.children) b.minExtent = std::min(b.minExtent, child->minExtent);
      ApplyMassProps(b);
    }
    if (b.inWorld) dynamics->updateSingleAabb(b.body.get());
    return;
  }
  bool replaced = UpdateShape(c);
  if (replaced || (!c.object && c.shape())) {
    Detach(c);
    MakeStandalone(c);
    return;
  }
  if (!c.object) return;
  btTransform pose = ShapePose(c);
  c.object->setWorldTransform(pose);
  c.object->setInterpolationWorldTransform(pose);
  dynamics->updateSingleAabb(c.object.get());
}

void PhysicsSystem::Impl::RebuildBody(BodyProxy& b) {
  b.membersDirty = false;
  if (b.inWorld) dynamics->removeRigidBody(b.body.get());
  b.inWorld = false;
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
  btTransform bodyPose = b.body->getWorldTransform();
  btTransform inverse = bodyPose.inverse();
  float minExtent = Mathf::Infinity;
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderProxy& c = *b.children[i];
    UpdateShape(c);
    c.retired.reset();
    c.childIndex = static_cast<int>(i);
    c.local = SameBodyObject(c) ? c.offset : inverse * ShapePose(c);
    c.poseVersion = c.transform->version();
    compound->addChildShape(c.local, c.shape());
    minExtent = std::min(minExtent, c.minExtent);
  }
  b.direct = b.children.size() == 1 && IsIdentity(b.children[0]->local);
  if (b.direct) b.children[0]->local.setIdentity();
  btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(b.empty.get())
                            : b.direct         ? b.children[0]->shape()
                                               : compound.get();
  b.body->setCollisionShape(shape);
  b.compound = std::move(compound);
  b.minExtent = b.children.empty() ? 0 : minExtent;
  ApplyMassProps(b);
  AddToBullet(b);
  b.inWorld = true;
}

void PhysicsSystem::Impl::AddToBullet(BodyProxy& b) {
  btRigidBody& body = *b.body;
  // Bullet puts a body without mass (a kinematic one) to sleep as it joins; ours keep their state,
  // so a new one is awake for its first step and finds the triggers it stands in.
  const int state = body.getActivationState();
  dynamics->addRigidBody(&body, -1, -1);
  if (!b.kinematic) return;
  body.forceActivationState(state);
  if (body.isActive()) Wake(b);
}

void PhysicsSystem::Impl::Wake(BodyProxy& b) {
  b.body->activate(true);
  if (b.kinematic && !b.awakeListed) {
    b.awakeListed = true;
    awakeKinematic.push_back(&b);
  }
}

void PhysicsSystem::Impl::BalanceBroadphase() {
  // Bullet grows its two broadphase trees (moving and resting objects) one object at a time, and
  // objects arriving in bulk along a track make them as deep as the track is long; every query and
  // step then walks that depth. A tree that grew by a quarter since it was last balanced is
  // rebuilt balanced, which costs about what adding its objects did. (Bullet's default finishes
  // subtrees of up to 128 objects bottom up, in cubic time: milliseconds for a thousand.)
  constexpr int kBottomUpBelow = 8;
  for (int set = 0; set < 2; ++set) {
    btDbvt& tree = broadphase->m_sets[set];
    int& balanced = balancedLeaves[set];
    if (tree.m_leaves < balanced) balanced = tree.m_leaves;
    if (tree.m_leaves <= balanced + std::max(kBalanceAfter, balanced / 4)) continue;
    tree.optimizeTopDown(kBottomUpBelow);
    balanced = tree.m_leaves;
  }
}

void PhysicsSystem::Impl::StepKinematic() {
  // A kinematic body that stood still for a whole step has no velocity left to give: it sleeps
  // (and stops waking what it touches) until it is moved again.
  std::erase_if(awakeKinematic, [](BodyProxy* b) {
    btRigidBody& body = *b->body;
    if (b->kinematic && body.isActive() && b->posed) {
      b->posed = false;
      return false;
    }
    if (b->kinematic) body.setActivationState(ISLAND_SLEEPING);
    b->awakeListed = false;
    return true;
  });
}

void PhysicsSystem::Impl::ApplyMassProps(BodyProxy& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  b.kinematic = rb.isKinematic();
  dynamicBodiesDirty = true;
  if (b.kinematic) {
    // No mass makes it a static object to Bullet too, which keeps it out of Bullet's walks over
    // moving bodies every step; the kinematic flag still gives it the velocity of its moves.
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setCcdMotionThreshold(0);
  } else {
    btVector3 inertia(0, 0, 0);
    float mass = rb.mass();
    if (b.children.size() == 1) {
      b.children[0]->shape()->calculateLocalInertia(mass, inertia);
    } else if (!b.children.empty()) {
      b.compound->calculateLocalInertia(mass, inertia);
    } else {
      inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of radius 0.5
    }
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(mass, inertia);
    if (b.minExtent > 0) {
      body.setCcdMotionThreshold(b.minExtent * 0.5f);
      body.setCcdSweptSphereRadius(b.minExtent * 0.8f);
    } else {
      body.setCcdMotionThreshold(0);
    }
  }
  body.updateInertiaTensor();
  int c = static_cast<int>(rb.constraints());
  auto free = [c](int bit) { return (c & bit) ? 0.0f : 1.0f; };
  body.setLinearFactor(btVector3(free(2), free(4), free(8)));
  body.setAngularFactor(btVector3(free(16), free(32), free(64)));
  float v = std::sqrt(2.0f * std::max(rb.sleepThreshold(), 0.0f));
  body.setSleepingThresholds(v, v);
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.appliedDamping[2] = -1;
}

// ---- joints ----------------------------------------------------------------------------------------

void PhysicsSystem::Impl::ConnectJoints() {
  jointsDirty = false;
  for (auto& jp : joints) {
    JointProxy& j = *jp;
    if (j.constraint) continue;
    Joint& joint = *j.joint;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    BodyProxy* a = own ? own->proxy_ : nullptr;
    Rigidbody* other = joint.connectedBody.get();
    BodyProxy* b = other ? other->proxy_ : nullptr;
    if (!a || (other && !b) || a == b) continue;
    btTransform poseA = a->body->getWorldTransform();
    btVector3 pivotA = ToBt(joint.anchor * ClampedScale(*own->transform()));
    btVector3 worldPivot = poseA * pivotA;
    Vector3 axisLocal = glm::length(joint.axis) > 1e-6f ? glm::normalize(joint.axis) : kRight;
    btVector3 axisA = ToBt(axisLocal);
    btVector3 worldAxis = poseA.getBasis() * axisA;
    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
      std::unique_ptr<btHingeConstraint> c;
      if (b) {
        btTransform inverseB = b->body->getWorldTransform().inverse();
        c = std::make_unique<btHingeConstraint>(*a->body, *b->body, pivotA, inverseB * worldPivot, axisA,
                                                inverseB.getBasis() * worldAxis, false);
      } else {
        c = std::make_unique<btHingeConstraint>(*a->body, pivotA, axisA, false);
      }
      if (hinge->useLimits) c->setLimit(hinge->limits.min * Mathf::Deg2Rad, hinge->limits.max * Mathf::Deg2Rad);
      j.constraint = std::move(c);
    } else if (auto* character = dynamic_cast<CharacterJoint*>(&joint)) {
      // Frame axes: x twists, y is the swing axis, z the third axis.
      Vector3 swing = character->swingAxis - axisLocal * glm::dot(character->swingAxis, axisLocal);
      swing = glm::length(swing) > 1e-6f ? glm::normalize(swing)
                                         : glm::normalize(glm::cross(axisLocal, std::fabs(axisLocal.y) < 0.9f ? kUp : kRight));
      Vector3 third = glm::cross(axisLocal, swing);
      btMatrix3x3 basis(axisLocal.x, swing.x, third.x, axisLocal.y, swing.y, third.y, axisLocal.z, swing.z, third.z);
      btTransform frameA(basis, pivotA);
      std::unique_ptr<btConeTwistConstraint> c;
      if (b) {
        btTransform frameB = b->body->getWorldTransform().inverse() * poseA * frameA;
        c = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, frameA, frameB);
      } else {
        // Bullet's one-body cone twist would pin the pivot to the world origin; tie it to where it stands.
        c = std::make_unique<btConeTwistConstraint>(*a->body, btTypedConstraint::getFixedBody(), frameA,
                                                    poseA * frameA);
      }
      float twist = std::max(std::fabs(character->lowTwistLimit), std::fabs(character->highTwistLimit));
      // Bullet's first swing span turns about the frame's z axis, the second about y.
      c->setLimit(character->swing2Limit * Mathf::Deg2Rad, character->swing1Limit * Mathf::Deg2Rad,
                  twist * Mathf::Deg2Rad);
      j.constraint = std::move(c);
    } else {
      continue;
    }
    j.a = a;
    j.b = b;
    dynamics->addConstraint(j.constraint.get(), !joint.enableCollision);
    joint.connected_ = true;
    Wake(*a);
    if (b) Wake(*b);
  }
}

void PhysicsSystem::Impl::DisconnectJoint(JointProxy& j) {
  if (j.constraint) {
    if (dynamics) dynamics->removeConstraint(j.constraint.get());
    j.constraint.reset();
  }
  j.a = j.b = nullptr;
  j.joint->connected_ = false;
}

void PhysicsSystem::Impl::DisconnectJoints(const BodyProxy& b) {
  for (auto& j : joints) {
    if (j->a == &b || j->b == &b) {
      DisconnectJoint(*j);
      jointsDirty = true;
    }
  }
}

// ---- the step ----------------------------------------------------------------------------------

void PhysicsSystem::Impl::ApplyStepSettings(BodyProxy& b, float dt) {
  if (b.kinematic) return;
  const Rigidbody& rb = *b.rigidbody;
  b.prePose = b.body->getWorldTransform();
  b.preVelocity = b.body->getLinearVelocity();
  b.body->setGravity(rb.useGravity() ? ToBt(Physics::gravity()) : btVector3(0, 0, 0));
  if (b.appliedDamping[0] != rb.drag() || b.appliedDamping[1] != rb.angularDrag() || b.appliedDamping[2] != dt) {
    b.appliedDamping[0] = rb.drag();
    b.appliedDamping[1] = rb.angularDrag();
    b.appliedDamping[2] = dt;
    b.body->setDamping(BulletDamping(rb.drag(), dt), BulletDamping(rb.angularDrag(), dt));
  }
}

void PhysicsSystem::Impl::Step(float dt) {
  if (idle || !dynamics || dt <= 0) return;
  inSimulate = true;
  Refresh();
  if (dynamicBodiesDirty) {
    dynamicBodiesDirty = false;
    dynamicBodies.clear();
    for (auto& b : bodies) {
      if (!b->kinematic) dynamicBodies.push_back(b.get());
    }
  }
  for (BodyProxy* b : dynamicBodies) ApplyStepSettings(*b, dt);
  dynamics->stepSimulation(dt, 0, dt);
  BalanceBroadphase();
  StepKinematic();
  ClampFastCompounds();
  for (BodyProxy* b : dynamicBodies) {
    if (!b->body->isActive()) continue;
    Transform* t = b->transform;
    const btTransform& pose = b->body->getWorldTransform();
    t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    b->poseVersion = t->version();
    for (ColliderProxy* c : b->attached) {
      // Parts of the body's shape moved with it in Bullet already; objects of their own follow.
      if (c->childIndex >= 0 && !c->shapeDirty) {
        c->poseVersion = c->transform->version();
      } else {
        SyncCollider(*c);
      }
    }
  }
  // Only our own write-backs moved transforms: the next query need not look at every collider.
  TransformsQuiet();
  ++stepCount;
  touches.clear();
  contacts.clear();
  GatherTouches();
  SweepFastBodies();
  Deliver();
  inSimulate = false;
}

ColliderProxy* PhysicsSystem::Impl::Resolve(const btCollisionObject* object, int childIndex) const {
  if (object->getUserIndex() == kColliderObject) return static_cast<ColliderProxy*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObject) return nullptr;
  auto* b = static_cast<BodyProxy*>(object->getUserPointer());
  if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->children.size()) return b->children[childIndex];
  return b->children.size() == 1 ? b->children[0] : nullptr;
}

uint8_t PhysicsSystem::Impl::ListeningHooks(ColliderProxy& c) {
  if (c.listenStep == stepCount) return c.listens;
  c.listenStep = stepCount;
  uint8_t hooks = 0;
  auto add = [&hooks](const GameObject* go) {
    for (const auto& component : go->components()) {
      if (component.get() != go->transform()) hooks |= component->contactHooks();  // it has none
    }
  };
  add(c.gameObject);
  if (c.body && c.body->rigidbody->gameObject() != c.gameObject) add(c.body->rigidbody->gameObject());
  c.listens = hooks;
  return hooks;
}

bool PhysicsSystem::Impl::Listened(ColliderProxy& a, ColliderProxy& b) {
  const uint8_t wanted = a.trigger || b.trigger ? kTriggerHooks : kCollisionHooks;
  return ((ListeningHooks(a) | ListeningHooks(b)) & wanted) != 0;
}

void PhysicsSystem::Impl::AddTouch(ColliderProxy* a, ColliderProxy* b, const btManifoldPoint* point, bool aIsBody0) {
  const bool aLow = a->id < b->id;
  ColliderProxy* lo = aLow ? a : b;
  ColliderProxy* hi = aLow ? b : a;
  const PairKey key{lo->id, hi->id, a->trigger || b->trigger};
  // Points of one manifold come together: they extend the pair's last touch.
  const bool extend = !touches.empty() && touches.back().key == key &&
                      touches.back().firstContact + touches.back().contactCount == contacts.size();
  if (!extend) {
    touches.push_back(Touch{key, lo, hi, static_cast<uint32_t>(contacts.size()), 0,
                            static_cast<uint32_t>(touches.size())});
  }
  if (!point || key.trigger) return;
  // Bullet's normal points from body 1 towards body 0; ours towards the lower collider.
  const bool loIsBody0 = aLow == aIsBody0;
  ContactPoint cp;
  cp.point = FromBt((point->getPositionWorldOnA() + point->getPositionWorldOnB()) * 0.5f);
  cp.normal = FromBt(loIsBody0 ? point->m_normalWorldOnB : -point->m_normalWorldOnB);
  cp.separation = point->getDistance();
  contacts.push_back(cp);
  ++touches.back().contactCount;
}

void PhysicsSystem::Impl::GatherTouches() {
  const int count = dispatcher->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > kContactOffset) continue;
      ColliderProxy* c0 = Resolve(m->getBody0(), p.m_index0);
      ColliderProxy* c1 = Resolve(m->getBody1(), p.m_index1);
      if (!c0 || !c1 || c0 == c1 || (c0->body && c0->body == c1->body)) continue;
      if (!Listened(*c0, *c1) || !LayersCollide(c0->layer(), c1->layer())) continue;
      AddTouch(c0, c1, &p, true);
    }
  }
}

namespace {

// Collects what a moving part of a body crosses during the step that its contacts may miss:
// triggers for a solid part, anything for a trigger part.
struct PathCallback final : btCollisionWorld::ConvexResultCallback {
  PhysicsSystem::Impl* impl = nullptr;
  ColliderProxy* self = nullptr;
  std::vector<ColliderProxy*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kBodyObject) return self->trigger && o->getUserPointer() != self->body;
    if (o->getUserIndex() != kColliderObject) return false;
    auto* c = static_cast<const ColliderProxy*>(o->getUserPointer());
    return c->body != self->body && (self->trigger || c->trigger);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    ColliderProxy* c = impl->Resolve(r.m_hitCollisionObject, PartIndex(r.m_localShapeInfo));
    if (c && c->body != self->body && (self->trigger || c->trigger) && LayersCollide(c->layer(), self->layer()) &&
        std::find(found.begin(), found.end(), c) == found.end()) {
      found.push_back(c);
    }
    return m_closestHitFraction;
  }
};

// A body that moved more than half its thinnest part in one step may have passed through something.
bool MovedFast(const BodyProxy& b, const btVector3& motion) {
  const float threshold = b.minExtent * 0.5f;
  return motion.length2() > threshold * threshold;
}

// The nearest solid a moving part of a body runs into.
struct SolidCallback final : btCollisionWorld::ConvexResultCallback {
  PhysicsSystem::Impl* impl = nullptr;
  const BodyProxy* self = nullptr;
  int layer = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o->hasContactResponse()) return false;
    if (o->getUserIndex() == kBodyObject) return o->getUserPointer() != self;
    return o->getUserIndex() == kColliderObject && static_cast<const ColliderProxy*>(o->getUserPointer())->body != self;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    ColliderProxy* c = impl->Resolve(r.m_hitCollisionObject, PartIndex(r.m_localShapeInfo));
    if (!c || c->trigger || !LayersCollide(c->layer(), layer)) return m_closestHitFraction;
    m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
    return m_closestHitFraction;
  }
};

}  // namespace

// Bullet's own continuous detection covers single convex shapes only; a fast body made of several
// parts is stopped here where its first part meets a solid, and its contacts take over next step.
void PhysicsSystem::Impl::ClampFastCompounds() {
  for (BodyProxy* bp : dynamicBodies) {
    BodyProxy& b = *bp;
    if (!b.inWorld || b.direct || b.children.empty() || b.kinematic || b.minExtent <= 0) continue;
    btTransform end = b.body->getWorldTransform();
    btVector3 motion = end.getOrigin() - b.prePose.getOrigin();
    if (!MovedFast(b, motion)) continue;
    float nearest = 1;
    for (ColliderProxy* c : b.children) {
      SolidCallback callback;
      callback.impl = this;
      callback.self = &b;
      callback.layer = c->layer();
      dynamics->convexSweepTest(static_cast<btConvexShape*>(c->shape()), b.prePose * c->local, end * c->local, callback);
      nearest = std::min(nearest, callback.m_closestHitFraction);
    }
    if (nearest >= 1) continue;
    btTransform clamped(end.getBasis(), b.prePose.getOrigin() + motion * nearest);
    b.body->setWorldTransform(clamped);
    b.body->setInterpolationWorldTransform(clamped);
  }
}

void PhysicsSystem::Impl::SweepFastBodies() {
  for (BodyProxy* bp : dynamicBodies) {
    BodyProxy& b = *bp;
    if (!b.inWorld || b.kinematic || b.minExtent <= 0) continue;
    const btTransform& end = b.body->getWorldTransform();
    if (!MovedFast(b, end.getOrigin() - b.prePose.getOrigin())) continue;
    // Parts with objects of their own already stand at the end of the step.
    btTransform inverseEnd = end.inverse();
    for (ColliderProxy* cp : b.attached) {
      ColliderProxy& c = *cp;
      if (!c.shape() || !IsConvex(c.kind)) continue;
      btTransform local = c.childIndex >= 0 ? c.local : inverseEnd * c.object->getWorldTransform();
      PathCallback callback;
      callback.impl = this;
      callback.self = &c;
      dynamics->convexSweepTest(static_cast<btConvexShape*>(c.shape()), b.prePose * local, end * local, callback);
      for (ColliderProxy* other : callback.found) {
        if (Listened(c, *other)) AddTouch(&c, other, nullptr, true);
      }
    }
  }
}

void PhysicsSystem::Impl::DropPairsOf(const Collider* c) {
  uint64_t id = c->GetInstanceID();
  std::erase_if(pairs, [id](const TrackedPair& p) { return p.key.lo == id || p.key.hi == id; });
}

Vector3 PhysicsSystem::Impl::VelocityOf(const ColliderProxy& c) {
  if (!c.body) return Vector3(0);
  // A kinematic body's velocity is that of its move during this step.
  const btVector3& v = c.body->kinematic ? c.body->body->getLinearVelocity() : c.body->preVelocity;
  return FromBt(v);
}

bool PhysicsSystem::Impl::Live(const Ref<Collider>& c) { return c.Alive() && c->proxy_ != nullptr; }

void PhysicsSystem::Impl::CallHooks(const PendingEvent& e, bool receiverIsLo) {
  const Ref<Collider>& me = receiverIsLo ? e.lo : e.hi;
  const Ref<Collider>& other = receiverIsLo ? e.hi : e.lo;
  if (!Live(me) || !Live(other)) return;
  const uint8_t wanted = e.trigger ? kTriggerHooks : kCollisionHooks;
  // Taken out while the hooks run, so a hook may reach physics again; handed back for reuse.
  std::vector<Ref<Component>> targets = std::move(receivers);
  targets.clear();
  auto add = [&](const GameObject* go) {
    for (const auto& c : go->components()) {
      if (c.get() != go->transform() && (c->contactHooks() & wanted)) targets.emplace_back(c.get());
    }
  };
  // Bodies as this step found them: asking the colliders would bring physics up to date first.
  auto bodyOf = [](const Collider& c) { return c.proxy_->body ? c.proxy_->body->rigidbody : nullptr; };
  add(me->gameObject());
  if (Rigidbody* rb = bodyOf(*me); rb && rb->gameObject() != me->gameObject()) add(rb->gameObject());
  Collision hit = std::move(collision);
  if (!e.trigger && !targets.empty()) {
    hit.collider_ = other.get();
    hit.rigidbody_ = bodyOf(*other);
    hit.relativeVelocity_ = receiverIsLo ? e.loVelocity - e.hiVelocity : e.hiVelocity - e.loVelocity;
    hit.contacts_.clear();
    for (uint32_t i = 0; i < e.contactCount; ++i) {
      ContactPoint cp = eventContacts[e.firstContact + i];
      if (!receiverIsLo) cp.normal = -cp.normal;
      cp.thisCollider = me.get();
      cp.otherCollider = other.get();
      hit.contacts_.push_back(cp);
    }
  }
  for (const Ref<Component>& comp : targets) {
    if (!Live(me) || !Live(other)) break;
    if (!comp.Alive() || !comp->isActiveAndEnabled()) continue;
    if (e.trigger) {
      Collider& o = *other;
      switch (e.kind) {
        case EContact::Enter: comp->OnTriggerEnter(o); break;
        case EContact::Stay: comp->OnTriggerStay(o); break;
        case EContact::Exit: comp->OnTriggerExit(o); break;
      }
      continue;
    }
    switch (e.kind) {
      case EContact::Enter: comp->OnCollisionEnter(hit); break;
      case EContact::Stay: comp->OnCollisionStay(hit); break;
      case EContact::Exit: comp->OnCollisionExit(hit); break;
    }
  }
  receivers = std::move(targets);
  collision = std::move(hit);
}

void PhysicsSystem::Impl::Deliver() {
  // One entry per pair, in pair order; a pair's touches keep the order they were found in.
  std::sort(touches.begin(), touches.end(),
            [](const Touch& a, const Touch& b) { return a.key != b.key ? a.key < b.key : a.order < b.order; });
  events.clear();
  eventContacts.clear();
  nextPairs.clear();
  size_t prev = 0;
  auto exitPair = [&](const TrackedPair& p) {
    if (!Live(p.lo) || !Live(p.hi)) return;
    PendingEvent e;
    e.kind = EContact::Exit;
    e.trigger = p.key.trigger;
    e.lo = p.lo;
    e.hi = p.hi;
    e.loVelocity = VelocityOf(*p.lo->proxy_);
    e.hiVelocity = VelocityOf(*p.hi->proxy_);
    e.firstContact = static_cast<uint32_t>(eventContacts.size());
    events.push_back(std::move(e));
  };
  for (size_t i = 0; i < touches.size();) {
    const Touch& t = touches[i];
    PendingEvent e;
    e.firstContact = static_cast<uint32_t>(eventContacts.size());
    size_t k = i;
    for (; k < touches.size() && touches[k].key == t.key; ++k) {
      const auto from = contacts.begin() + touches[k].firstContact;
      eventContacts.insert(eventContacts.end(), from, from + touches[k].contactCount);
    }
    e.contactCount = static_cast<uint32_t>(eventContacts.size()) - e.firstContact;
    i = k;
    while (prev < pairs.size() && pairs[prev].key < t.key) exitPair(pairs[prev++]);
    const bool stays = prev < pairs.size() && pairs[prev].key == t.key;
    if (stays) ++prev;
    e.kind = stays ? EContact::Stay : EContact::Enter;
    e.trigger = t.key.trigger;
    e.lo = stays ? pairs[prev - 1].lo : Ref<Collider>(t.lo->collider);
    e.hi = stays ? pairs[prev - 1].hi : Ref<Collider>(t.hi->collider);
    e.loVelocity = VelocityOf(*t.lo);
    e.hiVelocity = VelocityOf(*t.hi);
    nextPairs.push_back(TrackedPair{t.key, e.lo, e.hi});
    events.push_back(std::move(e));
  }
  while (prev < pairs.size()) exitPair(pairs[prev++]);
  // The walk above emits events in pair order, exits included.
  pairs.swap(nextPairs);
  for (const PendingEvent& e : events) {
    CallHooks(e, true);
    CallHooks(e, false);
  }
}

}  // namespace engine
