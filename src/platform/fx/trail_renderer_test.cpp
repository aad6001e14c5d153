/*
 * Rolls an object through the world frame by frame and checks the points its trail lays, how they
 * group into pieces and the triangles built from them. The fixture keeps one trail and a running z
 * position, so successive Roll calls continue the same path. Stepping the world makes FxSystem
 * sample the trail after the object has been moved.
 */
#include "platform/fx/trail_renderer.h"

#include <gtest/gtest.h>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/fx/fx_system.h"

namespace engine {
namespace {

class TrailRendererTest : public ::testing::Test {
 protected:
  TrailRendererTest() {
    world_.AddSystem(&fx_);
    trail_ = GameObject::Create("Trail")->AddComponent<TrailRenderer>();
    trail_->minVertexDistance = 0.5f;
    // Long enough that points do not expire in tests that leave it alone.
    trail_->time = 100;
  }
  ~TrailRendererTest() override { world_.RemoveSystem(&fx_); }

  // Moves 0.1 units along +z per frame.
  void Roll(int frames) {
    // The position is set before the step, so the sample taken in that frame sees it.
    for (int i = 0; i < frames; ++i) {
      z_ += 0.1f;
      trail_->transform()->SetPosition(Vector3(0, 0, z_));
      world_.Step();
    }
  }

  World world_;
  FxSystem fx_;
  TrailRenderer* trail_;
  float z_ = 0;
};

TEST_F(TrailRendererTest, LaysAPointEveryMinimumDistance) {
  EXPECT_EQ(trail_->lastPosition(), TrailRenderer::kNoPosition);
  // The first sample lays a point whatever the distance.
  Roll(1);
  ASSERT_EQ(trail_->points().size(), 1u);
  EXPECT_EQ(trail_->lastPosition(), Vector3(0, 0, 0.1f));
  trail_->minVertexDistance = 0.45f;  // below the 0.5 steps, clear of rounding
  // 0.4 units is too short and 0.5 is enough, so a point falls on every fifth frame: 20 frames add
  // 4 to the first, at about z 0.6, 1.1, 1.6 and 2.1.
  Roll(20);  // 2 more units
  EXPECT_EQ(trail_->points().size(), 5u);
  for (size_t i = 1; i < trail_->points().size(); ++i) {
    EXPECT_NEAR(glm::distance(trail_->points()[i].position, trail_->points()[i - 1].position), 0.5f, 1e-4f);
  }
  EXPECT_EQ(trail_->pieceCount(), 1);
}

TEST_F(TrailRendererTest, SwitchingOffLeavesAGap) {
  Roll(20);
  trail_->emitting = false;
  // These frames must be stepped, not skipped: sampling with emission off is what makes the next
  // point start a new piece.
  Roll(20);  // z from 2 to 4: nothing laid
  trail_->emitting = true;
  Roll(20);
  EXPECT_EQ(trail_->pieceCount(), 2);
  for (const auto& p : trail_->points()) {
    // The limits sit half a step past the ends of the gap: emission stopped at z 2.0 and resumes
    // with a point at 4.1.
    EXPECT_FALSE(p.position.z > 2.05f && p.position.z < 4.05f) << p.position.z;
  }
  // The ribbon's triangles never bridge the gap.
  const auto& points = trail_->points();
  size_t firstOfSecond = 0;
  while (points[firstOfSecond].piece == points[0].piece) ++firstOfSecond;
  EXPECT_GT(points[firstOfSecond].position.z, 4.0f);
  EXPECT_NE(points[firstOfSecond].piece, points[firstOfSecond - 1].piece);
}

TEST_F(TrailRendererTest, WidthComesFromTheTransformScale) {
  trail_->widthMultiplier = 2;
  trail_->transform()->SetLocalScale(Vector3(0.75f, 0.75f, 1));
  Roll(10);
  trail_->transform()->SetLocalScale(Vector3(1.5f, 1.5f, 1));
  Roll(10);
  // Width is fixed when a point is laid, so the later scale change leaves the first point at 0.75
  // * 2 while the newest has 1.5 * 2.
  EXPECT_FLOAT_EQ(trail_->points().front().width, 1.5f);
  EXPECT_FLOAT_EQ(trail_->points().back().width, 3.0f);
  // The ribbon lies across the object's right axis, its face towards the object's up.
  EXPECT_EQ(trail_->points().back().right, Vector3(1, 0, 0));
  DrawItem item;
  ASSERT_TRUE(trail_->PrepareDraw(CameraView{}, item));
  ASSERT_FALSE(item.mesh->indices.empty());
  const auto& v = item.mesh->vertices;
  const auto& i = item.mesh->indices;
  for (size_t t = 0; t < i.size(); t += 3) {
    // Counter-clockwise seen from above: in our left-handed axes the edge cross points down.
    Vector3 edges = glm::cross(v[i[t + 1]].position - v[i[t]].position, v[i[t + 2]].position - v[i[t]].position);
    EXPECT_LT(glm::dot(edges, Vector3(0, 1, 0)), 0) << "triangle " << t / 3;
  }
}

TEST_F(TrailRendererTest, TurningTowardsMovementLaysTheRibbonAcrossThePath) {
  trail_->turnTowardsMovement = true;
  for (int i = 1; i <= 20; ++i) {
    trail_->transform()->SetPosition(Vector3(i * 0.1f, 0, 0));  // sideways, the object not turned
    world_.Step();
  }
  Vector3 right = trail_->points().back().right;
  // The unturned object's right is +x, with z 0, so a z of 1 can come just from the movement. The
  // sign depends on the direction of travel.
  EXPECT_NEAR(std::abs(right.z), 1.0f, 1e-4f);
}

TEST_F(TrailRendererTest, OldPointsExpire) {
  trail_->time = 0.5f;
  Roll(30);  // half a second
  size_t before = trail_->points().size();
  // Emission has to stop, or new points would keep replacing the old. 31 frames are 0.52 s, past
  // the life of even the newest point.
  trail_->emitting = false;
  world_.Step(31);
  EXPECT_GT(before, 0u);
  EXPECT_TRUE(trail_->points().empty());
  EXPECT_EQ(trail_->pieceCount(), 0);
}

}  // namespace
}  // namespace engine
