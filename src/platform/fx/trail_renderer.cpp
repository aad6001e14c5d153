/*
 * Records where an object has been and turns that into a ribbon mesh in world space. Each Sample
 * advances the trail clock, drops expired points, then either lays a new point or moves the live
 * end, and finally rebuilds the mesh that PrepareDraw hands out. Piece numbers decide which
 * neighbouring points are joined; wasEmitting_ tells Sample when to begin a new piece.
 */
#include "platform/fx/trail_renderer.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/render/enabled_list.h"

namespace engine {

TrailRenderer::~TrailRenderer() { ForgetEnabled(this); }

const std::vector<TrailRenderer*>& TrailRenderer::Enabled() { return EnabledComponents<TrailRenderer>(); }

void TrailRenderer::OnEnable() {
  RendererComponent::OnEnable();
  EnabledComponents<TrailRenderer>().push_back(this);
}

// The laid points are kept. With wasEmitting_ false, the next emitting Sample raises piece_.
void TrailRenderer::OnDisable() {
  RendererComponent::OnDisable();
  ForgetEnabled(this);
  // Coming back elsewhere must not join the old path to the new one.
  wasEmitting_ = false;
  headLive_ = false;
}

std::shared_ptr<Material> TrailRenderer::DefaultMaterial() const {
  static const std::shared_ptr<Material> material = Material::Create("Trail", "Trail");
  return material;
}

// piece_ and clock_ run on. Rebuilding here empties the mesh at once, so nothing is drawn before
// the next Sample.
void TrailRenderer::Clear() {
  points_.clear();
  headLive_ = false;
  wasEmitting_ = false;
  Rebuild();
}

TrailRenderer::Point TrailRenderer::Here(const Vector3& previous) const {
  Transform* t = transform();
  Point p;
  p.position = t->position();
  p.up = t->up();
  p.right = t->right();
  Vector3 moved = p.position - previous;
  // Squared lengths are compared to avoid normalizing a near-zero vector. Standing still, or
  // moving along the up axis, keeps the object's own right. With up +y, movement along +x gives a
  // right of -z.
  if (turnTowardsMovement && glm::dot(moved, moved) > 1e-10f) {
    Vector3 across = glm::cross(p.up, glm::normalize(moved));
    if (glm::dot(across, across) > 1e-10f) p.right = glm::normalize(across);
  }
  p.width = t->lossyScale().x * widthMultiplier;
  p.born = clock_;
  p.piece = piece_;
  return p;
}

int TrailRenderer::pieceCount() const {
  int count = 0;
  for (size_t i = 0; i < points_.size(); ++i) {
    bool last = i + 1 == points_.size();
    bool joinsNext = !last && points_[i + 1].piece == points_[i].piece;
    bool joinsHead = last && headLive_ && head_.piece == points_[i].piece;
    bool startsPiece = i == 0 || points_[i - 1].piece != points_[i].piece;
    // A piece is counted at its first point, if something joins it. Pieces 1, 1, 2 count as one;
    // with a live end in piece 2 they count as two.
    if (startsPiece && (joinsNext || joinsHead)) ++count;
  }
  return count;
}

void TrailRenderer::Sample(float deltaTime) {
  clock_ += deltaTime;
  const float lifetime = std::max(time, 0.0001f);
  // Expiry comes first, so the choice below sees just the surviving points.
  points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return clock_ - p.born >= lifetime; }),
                points_.end());
  if (emitting) {
    const bool newPiece = !wasEmitting_ || points_.empty() || points_.back().piece != piece_;
    if (!wasEmitting_) ++piece_;  // after a gap (or at first), a new piece begins
    // Without a point to join, previous is the current position, so the movement is zero and
    // Here() keeps the object's right axis.
    Vector3 previous = points_.empty() || newPiece ? transform()->position() : points_.back().position;
    Point here = Here(previous);
    // Distance is measured from the last laid point, not the last frame, so slow movement adds up.
    // Until it is enough, head_ is overwritten in place.
    if (newPiece || glm::distance(here.position, previous) >= minVertexDistance) {
      points_.push_back(here);
      headLive_ = false;
    } else {
      head_ = here;
      headLive_ = true;
    }
  } else {
    headLive_ = false;
  }
  wasEmitting_ = emitting;
  Rebuild();
}

void TrailRenderer::Rebuild() {
  mesh_.vertices.clear();
  mesh_.indices.clear();
  // The floor keeps a time of zero from dividing by zero in the colour blend.
  const float lifetime = std::max(time, 0.0001f);
  // The laid points, then the live end when there is one.
  const size_t count = points_.size() + (headLive_ ? 1 : 0);
  auto at = [&](size_t i) -> const Point& { return i < points_.size() ? points_[i] : head_; };
  float along = 0;
  for (size_t i = 0; i < count; ++i) {
    const Point& p = at(i);
    const bool startsPiece = i == 0 || at(i - 1).piece != p.piece;
    // Length restarts at 0 in each piece and is measured from its oldest surviving point.
    along = startsPiece ? 0 : along + glm::distance(at(i - 1).position, p.position);
    Color c = Lerp(startColor, endColor, (clock_ - p.born) / lifetime);
    Vector3 half = p.right * (p.width * 0.5f);
    uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
    mesh_.vertices.push_back({p.position - half, p.up, {0, along}, c});
    mesh_.vertices.push_back({p.position + half, p.up, {1, along}, c});
    if (!startsPiece) {
      // Two vertices per point: for the second point base is 2 and prev 0, giving triangles 0,1,2
      // and 1,3,2. Skipping this at a piece's start leaves the gap open.
      uint32_t prev = base - 2;
      mesh_.indices.insert(mesh_.indices.end(), {prev, prev + 1, base, prev + 1, base + 1, base});
    }
  }
  mesh_.MarkChanged();
}

bool TrailRenderer::PrepareDraw(const CameraView&, DrawItem& out) {
  if (mesh_.indices.empty()) return false;
  out.mesh = &mesh_;
  // The vertices are already in world space, so the model matrix is the identity.
  out.model = Matrix4x4(1.0f);
  out.doubleSided = true;
  return true;
}

}  // namespace engine
