// TrailRenderer: a ribbon along the path its object has travelled (the ball's furrow in the snow).
//
// While `emitting`, a point is laid every `minVertexDistance` units and the ribbon's newest end
// follows the object; points fade out after `time` seconds. Turning `emitting` off leaves a gap:
// the ribbon so far stays (until its points expire) and the next points start a new piece.
// The ribbon lies across the object's right axis (or across its movement with
// `turnTowardsMovement`), as wide as the object's x scale times `widthMultiplier` at each point.
// Points are laid in the Animate phase (FxSystem), so game logic reading them works headless.
#pragma once

#include <limits>
#include <vector>

#include "platform/render/renderer_component.h"

namespace engine {

class TrailRenderer final : public RendererComponent {
  SNOWROLL_COMPONENT("TrailRenderer")

 public:
  ~TrailRenderer() override;

  float time = 5;  // seconds a point lives
  float minVertexDistance = 0.1f;
  float widthMultiplier = 1;
  bool emitting = true;
  bool turnTowardsMovement = false;
  Color startColor = Color::white();  // at the newest end
  Color endColor = Color::white();    // at the oldest end

  // What lastPosition() reads before the first point is laid.
  static constexpr Vector3 kNoPosition{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::max()};
  // The newest laid point, or kNoPosition.
  Vector3 lastPosition() const { return points_.empty() ? kNoPosition : points_.back().position; }

  struct Point {
    Vector3 position;
    Vector3 right;  // unit, across the ribbon
    Vector3 up;     // unit, the ribbon's face
    float width;
    float born;     // trail clock
    int piece;      // points of one piece are joined; pieces are not
  };
  const std::vector<Point>& points() const { return points_; }
  // Pieces with at least two points (or one and the live end): what is drawn.
  int pieceCount() const;
  void Clear();

  // Lays points and drops expired ones (FxSystem calls it every frame).
  void Sample(float deltaTime);

  bool PrepareDraw(const CameraView& view, DrawItem& out) override;
  std::shared_ptr<Material> DefaultMaterial() const override;
  void OnEnable() override;
  void OnDisable() override;
  SNOWROLL_FIELDS(RendererComponent, time, minVertexDistance, widthMultiplier, emitting, turnTowardsMovement, startColor,
                  endColor)

  static const std::vector<TrailRenderer*>& Enabled();

 private:
  Point Here(const Vector3& previous) const;
  void Rebuild();

  std::vector<Point> points_;
  float clock_ = 0;
  int piece_ = 0;
  bool wasEmitting_ = false;
  bool headLive_ = false;  // the newest end follows the object
  Point head_{};
  Mesh mesh_;
};

}  // namespace engine
