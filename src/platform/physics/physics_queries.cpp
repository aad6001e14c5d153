// The Physics facade's queries and the per-collider queries, on the current world's Bullet world.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {

// Shared by the whole process, not held per world. SetGravity refuses NaN and infinite values, so
// this starts finite and stays finite.
Vector3 g_gravity{0, -9.81f, 0};
bool g_queriesHitTriggers = true;

// UseGlobal reads the flag at the time of the call, so a change to it counts from the next query.
// Collide gives true and every other value gives false.
bool HitTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::UseGlobal ? g_queriesHitTriggers : q == QueryTriggerInteraction::Collide;
}

// Null when there is no physics system for the current world; the facade queries then answer with
// false or an empty list.
PhysicsSystem::Impl* CurrentImpl() {
  PhysicsSystem* s = PhysicsSystem::Find(World::Current());
  return s ? &s->impl() : nullptr;
}

// The proxy travels with the hit because merging compares it and sorting breaks ties on its id.
// The pointer is borrowed and only used while the query runs.
struct Found {
  ColliderProxy* collider;
  RaycastHit hit;
};

// Keeps the nearest hit of each collider.
void Keep(std::vector<Found>& found, ColliderProxy* c, const RaycastHit& hit) {
  // A mesh can report one hit per triangle crossed, so a collider may come in several times and in
  // any order. Hits at 5, 3 and 4 leave one entry at 3; an equal distance keeps the earlier one.
  // The scan is linear in the colliders found so far.
  for (Found& f : found) {
    if (f.collider != c) continue;
    if (hit.distance < f.hit.distance) f.hit = hit;
    return;
  }
  found.push_back(Found{c, hit});
}

// Sorts `found` in place, nearest first, and returns all the hits or just the first. Equal
// distances fall back to the collider id, so ties (several overlaps at distance 0, say) come out
// in creation order rather than in the order Bullet visited them.
std::vector<RaycastHit> Sorted(std::vector<Found>& found, bool all) {
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
    return a.collider->id < b.collider->id;
  });
  std::vector<RaycastHit> hits;
  hits.reserve(all ? found.size() : 1);
  for (const Found& f : found) {
    hits.push_back(f.hit);
    if (!all) break;
  }
  return hits;
}

// The query shapes; a zero size still finds what it stands in.
btSphereShape QuerySphere(float radius) { return btSphereShape(std::max(std::fabs(radius), 1e-4f)); }
// Each axis is made positive and raised to at least 0.0001 on its own: (0, 2, -1) becomes (0.0001,
// 2, 1). Callers check for finite values first.
btBoxShape QueryBox(const Vector3& halfExtents) { return btBoxShape(ToBt(glm::max(glm::abs(halfExtents), Vector3(1e-4f)))); }

// The nearest of sorted hits into `hitInfo`; false when there is none.
bool TakeNearest(const std::vector<RaycastHit>& hits, RaycastHit& hitInfo) {
  if (hits.empty()) return false;
  hitInfo = hits.front();
  return true;
}

// Whether a Bullet object can hold a collider the query accepts, from its layers alone. Asked in
// the broadphase, before Bullet tests the object's shape: objects on other layers (the terrain
// under a look for trees) then cost nothing, however many triangles they have. A body holds the
// solid colliders of its compound, each on its own object's layer.
bool MayAccept(const PhysicsSystem::Impl& impl, const btBroadphaseProxy* proxy, int layerMask,
               bool hitTriggers) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (!object) return false;
  // The user index says what type the user pointer has, so it must be tested before either cast.
  // Objects with any other index are turned away.
  if (object->getUserIndex() == kColliderObject) {
    return impl.Accept(static_cast<const ColliderProxy*>(object->getUserPointer()), layerMask, hitTriggers);
  }
  if (object->getUserIndex() != kBodyObject) return false;
  const auto* body = static_cast<const BodyProxy*>(object->getUserPointer());
  // One acceptable child lets the whole body through, and a body without children is skipped. This
  // is only a coarse answer, so each callback must still call Accept on the child that was
  // actually hit.
  return std::any_of(body->children.begin(), body->children.end(),
                     [&](const ColliderProxy* c) { return impl.Accept(c, layerMask, hitTriggers); });
}

// Collects ray hits in two modes. RayQuery leaves `only` null and filters by layer and trigger;
// RaycastOne sets it, and each hit then belongs to that collider without filtering. `from`, `to`
// and `length` must describe the same segment, since points come from the first two and distances
// from the third.
struct RayCallback final : btCollisionWorld::RayResultCallback {
  const PhysicsSystem::Impl* impl = nullptr;
  const ColliderProxy* only = nullptr;  // a single collider's ray: accept it whatever its layer
  int layerMask = 0;
  bool hitTriggers = true;
  bool all = true;
  btVector3 from, to;
  float length = 0;
  std::vector<Found> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return RayResultCallback::needsCollision(proxy) && (only || MayAccept(*impl, proxy, layerMask, hitTriggers));
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // The part index picks the collider out of a body's compound. With `only` set there is nothing
    // to look up; the cast is needed because Found holds a non-const pointer.
    ColliderProxy* c = only ? const_cast<ColliderProxy*>(only) : impl->Resolve(r.m_collisionObject, PartIndex(r.m_localShapeInfo));
    // Returning the fraction unchanged makes Bullet carry on as if this hit had not happened, so a
    // filtered collider does not hide those behind it. Accept also turns away a null from Resolve.
    if (!only && !impl->Accept(c, layerMask, hitTriggers)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit;
    hit.point = FromBt(from.lerp(to, r.m_hitFraction));
    // Normalizing a zero vector would divide by zero, so such a hit gets a zero normal instead.
    hit.normal = n.length2() > 0 ? FromBt(n.normalized()) : Vector3(0);
    // The fraction runs from 0 to 1 along the clamped ray, not along the caller's maxDistance:
    // 0.25 of a 20 unit ray is a distance of 5.
    hit.distance = r.m_hitFraction * length;
    hit.collider = c->collider;
    Keep(found, c, hit);
    m_collisionObject = r.m_collisionObject;
    // Rays for one hit may stop at the nearest so far; rays for all hits go on to the end.
    if (!all) m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
    // Bullet drops later hits beyond this fraction. For all hits it stays at its starting value,
    // so nothing further along the ray is cut off.
    return m_closestHitFraction;
  }
};

// Gathers the colliders a probe shape touches, one entry each. `probe` must be set before the
// test, because it is how a contact's two sides are told apart.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  const PhysicsSystem::Impl* impl = nullptr;
  const btCollisionObject* probe = nullptr;
  int layerMask = 0;
  bool hitTriggers = true;
  std::vector<std::pair<ColliderProxy*, btVector3>> found;  // with the touching point on it

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) && MayAccept(*impl, proxy, layerMask, hitTriggers);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // A positive distance is a gap: Bullet can report points that are close but not touching.
    // Zero, exact touching, counts as an overlap.
    if (cp.getDistance() > 0) return 0;
    // Bullet may pass the probe as either side of the pair. The other object, its part index and
    // the contact point must all be taken from the side that is not the probe.
    bool probeIs0 = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderProxy* c = impl->Resolve(other, probeIs0 ? index1 : index0);
    if (!impl->Accept(c, layerMask, hitTriggers)) return 0;
    // A collider can yield many contact points, for example one per mesh triangle. The first is
    // kept and the rest are dropped, so the stored point is not necessarily the deepest.
    for (const auto& f : found) {
      if (f.first == c) return 0;
    }
    found.emplace_back(c, probeIs0 ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
    return 0;
  }
};

// The colliders the shape touches at `pose`, each with the touching point on it, as Bullet finds them.
std::vector<std::pair<ColliderProxy*, btVector3>> Overlapping(PhysicsSystem::Impl& impl, btConvexShape& shape,
                                                              const btTransform& pose, int layerMask, bool hitTriggers) {
  // The probe lives on the stack and is never added to the world; contactTest only compares it
  // with the objects there. It borrows the caller's shape, which must outlive the call.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCallback overlap;
  overlap.impl = &impl;
  overlap.probe = &probe;
  overlap.layerMask = layerMask;
  overlap.hitTriggers = hitTriggers;
  impl.dynamics->contactTest(&probe, overlap);
  // A member of a local is not moved out implicitly, so without the move the vector would be
  // copied.
  return std::move(overlap.found);
}

// Collects the nearest hit of each collider along a sweep. `exclude` is dereferenced without a
// null check, so it must point at a list, even an empty one, before the sweep starts.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
  const PhysicsSystem::Impl* impl = nullptr;
  int layerMask = 0;
  bool hitTriggers = true;
  float length = 0;
  btVector3 direction;
  const std::vector<Found>* exclude = nullptr;
  std::vector<Found> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ConvexResultCallback::needsCollision(proxy) && MayAccept(*impl, proxy, layerMask, hitTriggers);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    ColliderProxy* c = impl->Resolve(r.m_hitCollisionObject, PartIndex(r.m_localShapeInfo));
    if (!impl->Accept(c, layerMask, hitTriggers)) return m_closestHitFraction;
    // These colliders were already touching at the start and are reported at distance 0. Without
    // this check they could appear a second time in the merged list.
    for (const Found& f : *exclude) {
      if (f.collider == c) return m_closestHitFraction;
    }
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    // The normal is made to face against the motion: moving along (1, 0, 0), a normal of (1, 0, 0)
    // is turned into (-1, 0, 0).
    if (n.dot(direction) > 0) n = -n;  // the face the sweep ran into
    RaycastHit hit;
    hit.point = FromBt(r.m_hitPointLocal);
    hit.normal = FromBt(n);
    // This is how far the shape travels, not how far away the hit point is. A sphere of radius 1
    // swept 10 units at a wall 5 units ahead stops at a fraction of 0.4, giving 4.
    hit.distance = r.m_hitFraction * length;
    hit.collider = c->collider;
    Keep(found, c, hit);
    return m_closestHitFraction;  // keep going: every collider along the path counts
  }
};

}  // namespace

// ---- facade ------------------------------------------------------------------------------------------

Vector3 Physics::gravity() { return g_gravity; }
void Physics::SetGravity(const Vector3& value) {
  // A value with a NaN or infinite component is ignored and the previous gravity stays.
  if (Finite(value)) g_gravity = value;
}
bool Physics::queriesHitTriggers() { return g_queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { g_queriesHitTriggers = value; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
  auto* impl = CurrentImpl();
  if (!impl) return false;
  // The final false asks for a single hit, which lets the ray stop at the nearest one so far. On a
  // miss hitInfo is left untouched.
  return TakeNearest(impl->RayQuery(origin, direction, maxDistance, layerMask, HitTriggers(q), false), hitInfo);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction q) {
  auto* impl = CurrentImpl();
  if (!impl) return {};
  return impl->RayQuery(origin, direction, maxDistance, layerMask, HitTriggers(q), true);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction q) {
  auto* impl = CurrentImpl();
  // The radius has to be checked here, because SweepQuery only checks the origin and direction and
  // never sees the size.
  if (!impl || !std::isfinite(radius)) return {};
  btSphereShape shape = QuerySphere(radius);
  // The quaternion takes w first, so (1, 0, 0, 0) is no rotation.
  return impl->SweepQuery(shape, origin, Quaternion(1, 0, 0, 0), direction, maxDistance, layerMask, HitTriggers(q),
                          true);
}

std::vector<RaycastHit> Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                            const Vector3& direction, const Quaternion& orientation,
                                            float maxDistance, int layerMask, QueryTriggerInteraction q) {
  auto* impl = CurrentImpl();
  if (!impl || !Finite(halfExtents)) return {};
  btBoxShape shape = QueryBox(halfExtents);
  return impl->SweepQuery(shape, center, orientation, direction, maxDistance, layerMask, HitTriggers(q), true);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hitInfo,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
  auto* impl = CurrentImpl();
  if (!impl || !std::isfinite(radius)) return false;
  btSphereShape shape = QuerySphere(radius);
  // The sweep itself still collects every collider along the path; passing false only trims the
  // sorted result to its first entry.
  return TakeNearest(impl->SweepQuery(shape, origin, Quaternion(1, 0, 0, 0), direction, maxDistance, layerMask,
                                      HitTriggers(q), false),
                     hitInfo);
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                      RaycastHit& hitInfo, const Quaternion& orientation, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  auto* impl = CurrentImpl();
  if (!impl || !Finite(halfExtents)) return false;
  btBoxShape shape = QueryBox(halfExtents);
  return TakeNearest(
      impl->SweepQuery(shape, center, orientation, direction, maxDistance, layerMask, HitTriggers(q), false), hitInfo);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
  auto* impl = CurrentImpl();
  if (!impl || !std::isfinite(radius)) return {};
  btSphereShape shape = QuerySphere(radius);
  // The result is in collider creation order, not by distance.
  return impl->OverlapQuery(shape, position, Quaternion(1, 0, 0, 0), layerMask, HitTriggers(q));
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask, QueryTriggerInteraction q) {
  auto* impl = CurrentImpl();
  if (!impl || !Finite(halfExtents)) return {};
  btBoxShape shape = QueryBox(halfExtents);
  return impl->OverlapQuery(shape, center, orientation, layerMask, HitTriggers(q));
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

bool Bounds::Contains(const Vector3& p) const {
  Vector3 lo = min(), hi = max();
  // Points on a face count as inside, so bounds with zero extents still contain their own centre.
  // A NaN coordinate fails the comparisons and gives false.
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// ---- queries on Bullet -------------------------------------------------------------------------------

bool PhysicsSystem::Impl::Accept(const ColliderProxy* c, int layerMask, bool hitTriggers) const {
  // The mask has one bit per layer: layer 8 needs bit 256. Shifting an unsigned 1 keeps layer 31
  // well defined, and layer() clamps its value so the shift stays in range. A null proxy is
  // refused, which lets callers pass the result of Resolve straight in.
  return c && (static_cast<uint32_t>(layerMask) & (1u << c->layer())) && (hitTriggers || !c->trigger);
}

// Cuts the path against the box around everything in the broadphase, one axis at a time, keeping
// the stretch [tMin, tMax] inside all three. Returns where the path leaves the box, or -1 when it
// misses. From the origin along +x, with bounds reaching x = 50 and no padding, a length of 1000
// becomes 51. `dir` must be unit length for the result to be a distance.
float PhysicsSystem::Impl::ClampQueryLength(const btVector3& from, const btVector3& dir, float length,
                                            float padding) const {
  btVector3 lo, hi;
  broadphase->getBroadphaseAabb(lo, hi);
  // `padding` covers a swept shape, which can touch something while its centre is still outside
  // the bounds. The extra 1 leaves slack around the edge.
  btVector3 pad(padding + 1, padding + 1, padding + 1);
  lo -= pad;
  hi += pad;
  float tMin = 0, tMax = length;
  for (int axis = 0; axis < 3; ++axis) {
    // Along this axis the path hardly moves, and dividing by the direction would blow up. It
    // either starts between the two planes and stays there, so the axis sets no limit, or it
    // misses.
    if (std::fabs(dir[axis]) < 1e-12f) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return -1;
      continue;
    }
    float t1 = (lo[axis] - from[axis]) / dir[axis];
    float t2 = (hi[axis] - from[axis]) / dir[axis];
    // With a negative direction the far plane is `lo`, so the two crossings are ordered here
    // instead of assuming t1 comes first.
    tMin = std::max(tMin, std::min(t1, t2));
    tMax = std::min(tMax, std::max(t1, t2));
    // The path leaves one pair of planes before entering another, so it misses the box. A box
    // entirely behind the start ends here too, as its tMax is negative while tMin is at least 0.
    if (tMin > tMax) return -1;
  }
  return tMax;
}

std::vector<RaycastHit> PhysicsSystem::Impl::RayQuery(const Vector3& origin, const Vector3& direction,
                                                      float maxDistance, int layerMask, bool hitTriggers, bool all) {
  // Has to come first: it brings moved transforms and edited shapes into Bullet, and the
  // broadphase bounds read below depend on that.
  Refresh();
  float len = glm::length(direction);
  // The comparisons are written negated so that NaN fails them as well. An infinite maxDistance
  // passes and is capped below.
  if (!dynamics || !(len > 1e-12f) || !Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return {};
  btVector3 from = ToBt(origin), dir = ToBt(direction / len);
  // Keeping the ray no longer than what it can hit keeps its hit points precise.
  float length = ClampQueryLength(from, dir, std::min(maxDistance, Physics::kMaxQueryDistance), 0);
  if (length <= 0) return {};
  RayCallback cb;
  cb.impl = this;
  cb.layerMask = layerMask;
  cb.hitTriggers = hitTriggers;
  cb.all = all;
  cb.from = from;
  cb.to = from + dir * length;
  cb.length = length;
  dynamics->rayTest(cb.from, cb.to, cb);
  return Sorted(cb.found, all);
}

std::vector<RaycastHit> PhysicsSystem::Impl::SweepQuery(btConvexShape& shape, const Vector3& origin,
                                                        const Quaternion& rotation, const Vector3& direction,
                                                        float maxDistance, int layerMask, bool hitTriggers, bool all) {
  Refresh();
  // Unlike in RayQuery, a zero direction is allowed: the query then reports only what the shape
  // overlaps where it stands.
  if (!dynamics || !Finite(origin) || !Finite(direction)) return {};
  btTransform start(ToBt(glm::normalize(rotation)), ToBt(origin));
  float len = glm::length(direction);
  btVector3 dir = len > 1e-12f ? ToBt(direction / len) : btVector3(0, 0, 0);

  // What the shape already overlaps at its start counts at distance 0.
  std::vector<Found> initial;
  for (const auto& [c, point] : Overlapping(*this, shape, start, layerMask, hitTriggers)) {
    RaycastHit hit;
    hit.point = FromBt(point);
    // An overlap at the start has no face that was run into, so the normal simply opposes the
    // motion. With a zero direction it is zero.
    hit.normal = FromBt(-dir);
    hit.distance = 0;
    hit.collider = c->collider;
    initial.push_back(Found{c, hit});
  }

  // A copy, because `initial` must stay as it is while the sweep reads it through `exclude`.
  std::vector<Found> found = initial;
  if (len > 1e-12f && maxDistance > 0) {
    btVector3 lo, hi;
    // The origin is dropped but the rotation kept, giving the size of the box around the shape as
    // it is turned for this sweep.
    shape.getAabb(btTransform(start.getBasis()), lo, hi);
    // Half the diagonal of that box is the padding. An unrotated box with half extents (1, 2, 2)
    // measures 2 by 4 by 4, a diagonal of 6, so the padding is 3.
    float length = ClampQueryLength(start.getOrigin(), dir, std::min(maxDistance, Physics::kMaxQueryDistance),
                                    (hi - lo).length() * 0.5f);
    if (length > 0) {
      SweepCallback sweep;
      sweep.impl = this;
      sweep.layerMask = layerMask;
      sweep.hitTriggers = hitTriggers;
      sweep.length = length;
      sweep.direction = dir;
      sweep.exclude = &initial;
      // Both ends share one basis, so the shape slides without turning.
      btTransform end(start.getBasis(), start.getOrigin() + dir * length);
      dynamics->convexSweepTest(&shape, start, end, sweep);
      for (const Found& f : sweep.found) found.push_back(f);
    }
  }
  return Sorted(found, all);
}

std::vector<Collider*> PhysicsSystem::Impl::OverlapQuery(btConvexShape& shape, const Vector3& origin,
                                                         const Quaternion& rotation, int layerMask,
                                                         bool hitTriggers) {
  Refresh();
  if (!dynamics || !Finite(origin)) return {};
  auto found = Overlapping(*this, shape, btTransform(ToBt(glm::normalize(rotation)), ToBt(origin)), layerMask, hitTriggers);
  // Bullet reports objects in the order of its tree, which shifts as things move. Sorting by id
  // gives the same order for the same set of colliders.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first->id < b.first->id; });
  std::vector<Collider*> out;
  out.reserve(found.size());
  for (const auto& f : found) out.push_back(f.first->collider);
  return out;
}

// A body's pose is combined with the child's local pose in that order: an unrotated body at (10,
// 0, 0) with a child at (0, 1, 0) puts the shape at (10, 1, 0). The pose is Bullet's own, so it
// matches what the queries test against.
btTransform PhysicsSystem::Impl::PlacedPose(const ColliderProxy& c) const {
  if (c.object) return c.object->getWorldTransform();
  if (c.body) return c.body->body->getWorldTransform() * c.local;
  return ShapePose(c);
}

// Tests one collider alone, ignoring its layer, its trigger flag and anything in front of it.
bool PhysicsSystem::Impl::RaycastOne(const Collider& collider, const Vector3& origin, const Vector3& direction,
                                     float maxDistance, RaycastHit& hit) {
  Refresh();
  ColliderProxy* c = collider.proxy_;
  float len = glm::length(direction);
  if (!c || !c->shape() || !(len > 1e-12f) || !Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
  // A collider inside a compound has no object of its own, so its body's stands in. The ray still
  // tests just this collider's shape, which is passed separately along with its pose.
  btCollisionObject* object = c->object ? c->object.get() : c->body ? c->body->body.get() : nullptr;
  if (!object) return false;
  btTransform pose = PlacedPose(*c);
  btVector3 lo, hi;
  c->shape()->getAabb(pose, lo, hi);
  btVector3 from = ToBt(origin), dir = ToBt(direction / len);
  // Limit the ray to the collider's own bounds, for precision.
  float reach = (from - (lo + hi) * 0.5f).length() + (hi - lo).length() + 1;
  // `reach` goes past the far side of the bounds: for a 2 unit cube centred 10 away it is 10 +
  // 3.46 + 1, about 14.46. A ray of 1000 would shrink to that without losing a hit.
  float length = std::min({maxDistance, Physics::kMaxQueryDistance, reach});
  RayCallback cb;
  cb.impl = this;
  cb.only = c;
  cb.all = false;
  cb.from = from;
  cb.to = from + dir * length;
  cb.length = length;
  // This call skips the broadphase, so needsCollision is not consulted. Only the origins of the
  // first two transforms matter for a ray, hence the identity rotations.
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), cb.from),
                                  btTransform(btQuaternion::getIdentity(), cb.to), object, c->shape(), pose, cb);
  return TakeNearest(Sorted(cb.found, false), hit);
}

Bounds PhysicsSystem::Impl::ColliderBounds(const Collider& collider) {
  Refresh();
  ColliderProxy* c = collider.proxy_;
  Bounds b;
  // Set before the early return, so a collider without a shape still gets bounds centred on its
  // transform.
  b.center = collider.transform()->position();
  if (!c || !c->shape()) return b;
  btVector3 lo, hi;
  const btTransform pose = PlacedPose(*c);
  c->shape()->getAabb(pose, lo, hi);
  // Bullet gives corners while Bounds holds a centre and half sizes: x from 2 to 6 becomes centre
  // 4 and extent 2.
  b.center = FromBt((lo + hi) * 0.5f);
  b.extents = FromBt((hi - lo) * 0.5f);
  return b;
}

}  // namespace engine
