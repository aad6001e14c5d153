/*
 * Turns a trail renderer on and off and keeps it posed over the ground. Start finds the renderer,
 * records the resting local position and gives the renderer its own material; after that Update or
 * FixedUpdate, picked by UPDATE_MODE, runs UpdateTrail. That turns the object towards its movement
 * first, because GroundTest then reads the heading and lays it onto the slope. GroundTest's result
 * becomes the renderer's emitting flag.
 */
#include "level_world/trail/snow_trail.h"

#include <cmath>
#include <memory>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"

namespace Avalanche2 {

using engine::Quaternion;
using engine::Vector3;

namespace {

// The shortest rotation that takes unit vector `from` onto unit vector `to`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const float d = glm::dot(from, to);
  // Near d = -1 both 1 + d and the cross product vanish, leaving nothing to normalise below.
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis across `from`.
    Vector3 axis = glm::cross(Vector3(1, 0, 0), from);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vector3(0, 0, 1), from);
    return glm::angleAxis(engine::Mathf::PI, glm::normalize(axis));
  }
  const Vector3 c = glm::cross(from, to);
  // (1 + cos, sin * axis) points the same way as the half-angle quaternion: at 90 degrees, d = 0
  // and |c| = 1 normalise to cos 45, sin 45.
  return glm::normalize(Quaternion(1 + d, c.x, c.y, c.z));
}

}  // namespace

bool SnowTrail_SnowMeshTrailUpdater::IsDrawing() const { return m_trail && IS_DRAWING && m_trail->emitting; }

void SnowTrail_SnowMeshTrailUpdater::SetIsRotateTowardsMovementDirection(bool value) {
  IS_ROTATE_TOWARDS_MOVEMENT_DIRECTION = value;
  // Before Start there is no renderer yet; Start applies the flag then. Clearing the flag does not
  // restore the renderer's own turning.
  if (value && m_trail) m_trail->turnTowardsMovement = false;
}

float SnowTrail_SnowMeshTrailUpdater::MaxDistanceToSnow() const {
  return MAX_DISTANCE_TO_SNOW * transform()->lossyScale().y;
}

Vector3 SnowTrail_SnowMeshTrailUpdater::RaycastUp() const {
  switch (RAYCAST_MODE) {
    case ERaycastMode::LOCAL_DOWN_AXIS:
      return transform()->up();
    case ERaycastMode::CUSTOM_AXIS:
      return -RAYCAST_CUSTOM_AXIS;
    case ERaycastMode::WORLD_DOWN_AXIS:
      break;
  }
  return engine::kUp;
}

void SnowTrail_SnowMeshTrailUpdater::Start() {
  m_trail = GetComponent<engine::TrailRenderer>();
  if (!m_trail) {
    engine::Debug::LogError("SnowTrail_SnowMeshTrailUpdater : Start : no mesh trail renderer component was found on " +
                            name());
    Destroy(this);
    return;
  }
  if (IS_ROTATE_TOWARDS_MOVEMENT_DIRECTION) m_trail->turnTowardsMovement = false;
  m_originalLocalPosition = transform()->localPosition();
  m_lastPosition = transform()->position();
  if (!transform()->parent()) {
    engine::Debug::LogError("SnowTrail_SnowMeshTrailUpdater : Start : the updater needs a parent, " + name() +
                            " has none");
    Destroy(this);
    return;
  }
  if (std::shared_ptr<engine::Material> source = m_trail->sharedMaterial()) {
    // Setting the queue on the shared source would shift every renderer that uses it.
    auto own = std::make_shared<engine::Material>(*source);
    int& offset = s_materialRenderQueueOffset.get();
    own->SetRenderQueue(source->renderQueue() + offset);
    if (++offset > kMaxMaterialRenderQueueOffset) offset = 0;
    m_trail->SetMaterial(std::move(own));
  }
}

void SnowTrail_SnowMeshTrailUpdater::Update() {
  if (UPDATE_MODE == EUpdateMode::ONCE_PER_FRAME) UpdateTrail();
}

void SnowTrail_SnowMeshTrailUpdater::FixedUpdate() {
  if (UPDATE_MODE == EUpdateMode::ON_FIXED_UPDATE) UpdateTrail();
}

void SnowTrail_SnowMeshTrailUpdater::UpdateTrail() {
  // The second check stops an updater that Start rejected for lacking a parent, since its m_trail
  // is already set.
  if (!m_trail || IsDestroyRequested()) return;
  engine::Transform* self = transform();
  if (IS_ROTATE_TOWARDS_MOVEMENT_DIRECTION && m_trail->lastPosition() != engine::TrailRenderer::kNoPosition) {
    const Vector3 position = self->position();
    const Vector3 delta = position - m_lastPosition;
    if (glm::dot(delta, delta) > 0.00001f) {
      const Vector3 up = self->parent() ? self->parent()->up() : engine::kUp;
      self->LookAt(position + delta, up);
    }
    // Moves on even without a turn, so slow steps never add up to one.
    m_lastPosition = position;
  }
  m_trail->emitting = GroundTest();
}

bool SnowTrail_SnowMeshTrailUpdater::CastGroundRay(engine::RaycastHit& hit) const {
  const Vector3 origin = transform()->position() + RaycastUp();
  // The extra 1 makes up for the raised start: at scale 1, 1.45 + 1 still reaches 1.45 below the
  // object.
  const auto hits = engine::Physics::RaycastAll(origin, RaycastDown(), MaxDistanceToSnow() + 1, RAYCAST_LAYERS);
  // Nearest first, earlier colliders first on ties: the first hit is the one that counts.
  if (hits.empty()) return false;
  const int layer = hits.front().collider->gameObject()->layer;
  // The range is checked before the shift, which is undefined for a negative or too large count.
  if (layer < 0 || layer >= engine::LayerMask::kLayerCount || !((SNOW_LAYERS >> layer) & 1)) return false;
  hit = hits.front();
  return true;
}

bool SnowTrail_SnowMeshTrailUpdater::GroundTest() {
  engine::Transform* self = transform();
  // Must precede the ray, which would otherwise start from the last pinned spot; it also puts a
  // trail that stops drawing back.
  if (IS_POSITION_BY_RAYCAST) self->SetLocalPosition(m_originalLocalPosition);
  if (!IS_DRAWING) return false;
  engine::RaycastHit hit;
  if (!CastGroundRay(hit)) return false;
  if (IS_POSITION_BY_RAYCAST) self->SetPosition(hit.point + RaycastUp() * kHeightAboveGround);
  if (IS_ROTATION_BY_RAYCAST) {
    const Vector3 f0 = self->forward();
    const Vector3 n = hit.normal;
    // This drops the heading, so the old forward, flattened onto the ground's plane, is restored
    // by a turn about the new up.
    self->SetRotation(FromToRotation(engine::kUp, n));
    const Vector3 up = self->up();
    const Vector3 p = glm::normalize(f0 - up * glm::dot(f0, up));
    const Vector3 f = self->forward();
    const float angle = std::acos(engine::Mathf::Clamp(glm::dot(f, p), -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
    if (!std::isnan(angle)) {
      // acos gives no side. On flat ground with f = +z and p = +x, the cross product is +y, so the
      // turn is +90.
      const float sign = glm::dot(glm::cross(f, p), n) > 0 ? 1.0f : -1.0f;
      self->Rotate(Vector3(0, sign * angle, 0));
    }
  }
  return true;
}

void RegisterSnowTrailComponents() { engine::ComponentRegistry::Instance().Add<SnowTrail_SnowMeshTrailUpdater>(); }

}  // namespace Avalanche2
