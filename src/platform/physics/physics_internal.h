// Inside the physics module only: the Bullet side of PhysicsSystem. Never include this from
// outside src/platform/physics/.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/mathf.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics_detail {

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// Contact points farther apart than this do not count as touching.
inline constexpr float kContactOffset = 0.01f;

// Layer names and the collision matrix (layers.cpp). Loaded from data on first use.
bool LayersCollide(int layer1, int layer2);
// True when some layer of mask1 collides with some layer of mask2.
bool MasksCollide(uint32_t mask1, uint32_t mask2);
// Counts edits of every TerrainData (terrain_data.cpp).
uint64_t TerrainEdits();

// The part of a compound (or the triangle of a mesh) a query result names; -1 when none.
inline int PartIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

enum class EShape { Box, Sphere, Capsule, Mesh, Terrain };
// btCollisionObject user index: what the user pointer points at.
inline constexpr int kColliderObject = 1;
inline constexpr int kBodyObject = 2;

struct BodyProxy;

// A shape with the storage Bullet reads in place (declared so the shape goes first).
struct ShapeStorage {
  std::vector<float> meshVertices;
  std::vector<int> meshIndices;
  std::vector<float> terrainHeights;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btBvhTriangleMeshShape> meshShape;
  std::unique_ptr<btCollisionShape> shape;  // null while the collider has nothing to collide with
};

struct ColliderProxy {
  Collider* collider = nullptr;
  Transform* transform = nullptr;  // the collider's, cached: Refresh reads it for every collider
  GameObject* gameObject = nullptr;
  EShape kind = EShape::Box;
  uint64_t id = 0;  // the collider's instance id: creation order
  bool trigger = false;
  bool placed = false;  // attached to a body's compound or given an object of its own
  ShapeStorage storage;
  // A replaced shape, kept until nothing in Bullet points at it any more.
  std::unique_ptr<ShapeStorage> retired;
  btCollisionShape* shape() const { return storage.shape.get(); }
  uint64_t meshVersion = 0;
  const TerrainData* terrainSource = nullptr;
  uint64_t terrainVersion = 0;
  uint64_t listenStep = 0;  // the step `listens` was worked out for
  uint8_t listens = 0;
  // Where it lives in Bullet: a child of its body's compound, or an object of its own.
  BodyProxy* body = nullptr;
  int childIndex = -1;
  std::unique_ptr<btCollisionObject> object;
  btTransform local = btTransform::getIdentity();  // pose relative to the body (compound children)
  btTransform offset = btTransform::getIdentity();  // shape pose relative to the transform (scaled centre)
  Vector4 dims{-1, -1, -1, -1};                    // applied size, to skip unchanged updates
  uint64_t poseVersion = 0;
  bool shapeDirty = true;
  float minExtent = 0;  // smallest half size, for continuous detection

  // The object's layer as it is now. Layers are read where they matter (pairs that touch or
  // might, query hits) rather than watched, so a change counts from the next step and query.
  int layer() const { return std::clamp(gameObject->layer, 0, LayerMask::kLayerCount - 1); }
};

struct BodyProxy {
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // cached, like the flag below: the step walks every body
  bool kinematic = false;
  uint64_t id = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::vector<ColliderProxy*> children;  // solid colliders, in compound order
  std::vector<ColliderProxy*> attached;  // every collider that moves with it (children too)
  // A single child at the body's own pose is the body's shape itself: Bullet's continuous
  // detection only runs for convex shapes, and the ball is usually just that.
  bool direct = false;
  uint64_t poseVersion = 0;
  uint64_t movedVersion = 0;  // transform version set by MovePosition / MoveRotation
  bool membersDirty = true;
  bool inWorld = false;
  bool awakeListed = false;  // a kinematic body in Impl::awakeKinematic
  bool posed = false;        // its pose was set since the last step
  float minExtent = 0;
  float appliedDamping[3] = {-1, -1, -1};  // drag, angular drag, step they were mapped for
  btTransform prePose = btTransform::getIdentity();
  btVector3 preVelocity{0, 0, 0};
};

struct JointProxy {
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyProxy* a = nullptr;
  BodyProxy* b = nullptr;
};

// A touching pair, lower collider id first.
struct PairKey {
  uint64_t lo = 0, hi = 0;
  bool trigger = false;
  friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

// Contact points of a pair found in one place (a manifold, a sweep), as a range of the step's
// contact buffer (Impl::contacts).
struct Touch {
  PairKey key;
  ColliderProxy* lo = nullptr;
  ColliderProxy* hi = nullptr;
  uint32_t firstContact = 0, contactCount = 0;  // normals point towards lo
  uint32_t order = 0;                           // found order, kept among touches of one pair
};

struct TrackedPair {
  PairKey key;
  Ref<Collider> lo, hi;
};

enum class EContact { Enter, Stay, Exit };

struct PendingEvent {
  EContact kind = EContact::Enter;
  bool trigger = false;
  Ref<Collider> lo, hi;
  Vector3 loVelocity{0, 0, 0}, hiVelocity{0, 0, 0};
  uint32_t firstContact = 0, contactCount = 0;  // in Impl::eventContacts, normals towards lo
};

class OverlapFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsSystem::Impl {
  explicit Impl(World& world);
  ~Impl();

  // Bullet objects; rebuilt when an idle system comes back to life.
  void CreateBulletWorld();
  void DestroyBulletWorld();

  // Members.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodySettingsChanged(physics_detail::BodyProxy& b);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  int MemberCount() const { return static_cast<int>(colliders.size() + bodies.size() + joints.size()); }

  // Brings Bullet up to date with the scene: attachments, shapes, poses, joints. When no transform
  // moved and nothing else changed, it costs a few comparisons (layers are read where they
  // matter, see ColliderProxy::layer).
  void Refresh();
  void SyncBodyPose(physics_detail::BodyProxy& b);
  // Activates a body; an awake kinematic body is walked each step until it falls asleep.
  void Wake(physics_detail::BodyProxy& b);
  void Step(float dt);

  // Queries (they Refresh first).
  physics_detail::ColliderProxy* Resolve(const btCollisionObject* object, int childIndex) const;
  bool Accept(const physics_detail::ColliderProxy* c, int layerMask, bool hitTriggers) const;
  std::vector<RaycastHit> RayQuery(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                   bool hitTriggers, bool all);
  std::vector<RaycastHit> SweepQuery(btConvexShape& shape, const Vector3& origin, const Quaternion& rotation,
                                     const Vector3& direction, float maxDistance, int layerMask, bool hitTriggers,
                                     bool all);
  std::vector<Collider*> OverlapQuery(btConvexShape& shape, const Vector3& origin, const Quaternion& rotation,
                                      int layerMask, bool hitTriggers);
  bool RaycastOne(const Collider& c, const Vector3& origin, const Vector3& direction, float maxDistance,
                  RaycastHit& hit);
  Bounds ColliderBounds(const Collider& c);
  // The world pose of a collider's shape.
  btTransform ShapePose(const physics_detail::ColliderProxy& c) const;
  // Where the shape stands in Bullet: its own object, its part of a body, or (not placed yet)
  // where its transform puts it.
  btTransform PlacedPose(const physics_detail::ColliderProxy& c) const;

  // True when no transform anywhere changed since the last call (see Refresh).
  bool TransformsQuiet();

  World* world;
  bool idle = true;
  // Set by anything that needs a full Refresh besides transform moves (shape edits).
  bool shapesDirty = true;
  // The engine's transform counter when last looked at: unchanged means nothing moved since.
  uint64_t transformsVersion = 0;
  uint64_t terrainEdits = 0;
  bool inSimulate = false;

  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  physics_detail::OverlapFilter filter;

  std::vector<std::unique_ptr<physics_detail::ColliderProxy>> colliders;  // registration order
  std::vector<std::unique_ptr<physics_detail::BodyProxy>> bodies;
  std::vector<physics_detail::BodyProxy*> dynamicBodies;  // the non-kinematic ones, in order
  std::vector<physics_detail::BodyProxy*> awakeKinematic;  // see Wake
  bool dynamicBodiesDirty = true;
  std::vector<std::unique_ptr<physics_detail::JointProxy>> joints;
  std::vector<physics_detail::TrackedPair> pairs;  // touching after the last step, sorted
  // The step's contact work, kept between steps so a steady scene allocates nothing.
  std::vector<physics_detail::Touch> touches;
  std::vector<ContactPoint> contacts;
  std::vector<physics_detail::PendingEvent> events;
  std::vector<ContactPoint> eventContacts;
  std::vector<physics_detail::TrackedPair> nextPairs;
  std::vector<Ref<Component>> receivers;
  Collision collision;
  uint64_t stepCount = 0;
  // Leaves in each broadphase tree when it was last balanced (BalanceBroadphase).
  static constexpr int kBalanceAfter = 64;
  std::array<int, 2> balancedLeaves{0, 0};
  bool topologyDirty = false;
  bool jointsDirty = false;

 private:
  void ResolveAttachments();
  // The nearest body in physics on the collider's object or above it.
  physics_detail::BodyProxy* FindBody(const physics_detail::ColliderProxy& c) const;
  void Detach(physics_detail::ColliderProxy& c);
  void MakeStandalone(physics_detail::ColliderProxy& c);
  void RebuildBody(physics_detail::BodyProxy& b);
  void AddToBullet(physics_detail::BodyProxy& b);
  void StepKinematic();
  void BalanceBroadphase();
  void ApplyMassProps(physics_detail::BodyProxy& b);
  void SyncCollider(physics_detail::ColliderProxy& c);
  bool UpdateShape(physics_detail::ColliderProxy& c);
  void ConnectJoints();
  void DisconnectJoints(const physics_detail::BodyProxy& b);
  void DisconnectJoint(physics_detail::JointProxy& j);
  void ApplyStepSettings(physics_detail::BodyProxy& b, float dt);
  // The contact hooks (EContactHooks) some component of the collider's object, or of the object
  // of its body, overrides: a pair nobody listens to is skipped. Worked out once per step.
  uint8_t ListeningHooks(physics_detail::ColliderProxy& c);
  bool Listened(physics_detail::ColliderProxy& a, physics_detail::ColliderProxy& b);
  void GatherTouches();
  void SweepFastBodies();
  void ClampFastCompounds();
  void AddTouch(physics_detail::ColliderProxy* a, physics_detail::ColliderProxy* b, const btManifoldPoint* point,
                bool aIsBody0);
  void Deliver();
  void CallHooks(const physics_detail::PendingEvent& e, bool receiverIsLo);
  static bool Live(const Ref<Collider>& c);
  static Vector3 VelocityOf(const physics_detail::ColliderProxy& c);
  // Moves the current shape to `retired` so a new one can be built.
  static void Retire(physics_detail::ColliderProxy& c);
  void DropPairsOf(const Collider* c);
  // Drop the query's length to where rays leave everything there is to hit.
  float ClampQueryLength(const btVector3& from, const btVector3& dir, float length, float padding) const;
};

}  // namespace engine
