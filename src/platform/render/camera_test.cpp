/*
 * Checks the camera's conversions against points worked out by hand, by round trips and through
 * rays, then checks which camera is chosen as the main one. Most conversions are given an explicit
 * screen size, so their expected pixels do not depend on Screen; the last test sets Screen to
 * cover the short forms.
 */
#include "platform/render/camera.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace engine {
namespace {

// Compares by the length of the difference, so the tolerance covers all three components together,
// pixels and distance alike.
MATCHER_P2(NearVector, expected, tolerance, "") {
  return glm::length(arg - expected) <= tolerance;
}

// GoogleTest builds a new fixture for each test, so each starts with a new world. The main-camera
// test needs this, as it first expects no camera at all.
class CameraTest : public ::testing::Test {
 protected:
  Camera* AddCamera(Vector3 position, Vector3 target) {
    auto* go = GameObject::Create("Camera");
    go->transform()->SetPosition(position);
    go->transform()->LookAt(target);
    return go->AddComponent<Camera>();
  }
  World world_;
};

TEST_F(CameraTest, CentreAndEdgesOfTheViewMapToTheScreen) {
  Camera* camera = AddCamera({0, 0, 0}, {0, 0, 1});
  camera->fieldOfView = 60;
  const Vector2 screen(200, 100);
  // Half the 60 degree view's height at distance 10, about 5.77. The screen's aspect is 2, so half
  // the width there is twice that.
  const float halfHeight = std::tan(glm::radians(30.0f)) * 10;  // at distance 10
  struct Case {
    Vector3 world;
    Vector3 screenPoint;
  };
  // Example for the last case: x is half of the half width, so it lands at 0.75 of the 200 pixel
  // width, which is 150.
  const Case cases[] = {
      {{0, 0, 10}, {100, 50, 10}},
      {{0, halfHeight, 10}, {100, 100, 10}},                  // top edge
      {{-2 * halfHeight, -halfHeight, 10}, {0, 0, 10}},       // bottom left (aspect 2)
      {{halfHeight, 0, 10}, {150, 50, 10}},                   // halfway to the right edge
  };
  for (const Case& c : cases) {
    EXPECT_THAT(camera->WorldToScreenPoint(c.world, screen), NearVector(c.screenPoint, 1e-3f));
    EXPECT_THAT(camera->ScreenToWorldPoint(c.screenPoint, screen), NearVector(c.world, 1e-3f));
  }
  EXPECT_THAT(camera->WorldToViewportPoint({0, halfHeight, 10}, screen), NearVector(Vector3(0.5f, 1, 10), 1e-4f));
}

TEST_F(CameraTest, RoundTripsThroughAMovedCameraWithAViewportRectangle) {
  Camera* camera = AddCamera({3, 4, -7}, {0.5f, 0, 2});
  camera->fieldOfView = 40;
  // On the 540 x 960 screen this rectangle starts at pixel (270, 240) and is 270 x 480, so its
  // aspect differs from what a full-screen camera would have.
  camera->rect = {0.5f, 0.25f, 0.5f, 0.5f};
  const Vector2 screen(540, 960);
  for (Vector3 p : {Vector3(0, 0, 0), Vector3(1.5f, -0.5f, 3), Vector3(-2, 1, 5)}) {
    Vector3 s = camera->WorldToScreenPoint(p, screen);
    EXPECT_THAT(camera->ScreenToWorldPoint(s, screen), NearVector(p, 1e-3f));
    // The viewport is the camera's own rectangle: screen = rect origin + viewport * rect size.
    Vector3 v = camera->WorldToViewportPoint(p, screen);
    EXPECT_THAT(camera->ViewportToScreenPoint(v, screen), NearVector(s, 1e-3f));
    EXPECT_THAT(camera->ScreenToViewportPoint(s, screen), NearVector(v, 1e-4f));
    // The ray through the point's screen position passes through the point.
    Ray ray = camera->ScreenPointToRay(s, screen);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Finds how far along the ray the point's nearest position lies; if the ray passes through the
    // point, GetPoint at that distance gives the point back.
    float along = glm::dot(p - ray.origin, ray.direction);
    EXPECT_THAT(ray.GetPoint(along), NearVector(p, 1e-3f));
  }
  // The view centre is the middle of the rectangle, not of the screen.
  Vector3 centre = camera->WorldToScreenPoint(Vector3(0.5f, 0, 2), screen);
  // The camera looks straight at this point, so it falls in the middle of the rectangle: 270 + 135
  // = 405 and 240 + 240 = 480.
  EXPECT_NEAR(centre.x, 540 * 0.75f, 1e-2f);
  EXPECT_NEAR(centre.y, 960 * 0.5f, 1e-2f);
}

TEST_F(CameraTest, DepthIsTheDistanceInFrontOfTheCamera) {
  Camera* camera = AddCamera({0, 0, 0}, {0, 0, 1});
  const Vector2 screen(100, 100);
  // Depth is measured along the viewing axis, not in a straight line: (1, 1, 8) is about 8.12
  // away, but its depth is 8.
  EXPECT_NEAR(camera->WorldToScreenPoint({1, 1, 8}, screen).z, 8, 1e-4f);
  EXPECT_LT(camera->WorldToScreenPoint({0, 0, -3}, screen).z, 0);  // behind
}

TEST_F(CameraTest, OrthographicRaysAreParallel) {
  Camera* camera = AddCamera({0, 0, -10}, {0, 0, 0});
  camera->orthographic = true;
  camera->orthographicSize = 5;
  const Vector2 screen(100, 100);
  Ray corner = camera->ScreenPointToRay({0, 0, 0}, screen);
  Ray centre = camera->ScreenPointToRay({50, 50, 0}, screen);
  EXPECT_THAT(corner.direction, NearVector(centre.direction, 1e-5f));
  EXPECT_THAT(centre.direction, NearVector(Vector3(0, 0, 1), 1e-5f));
  // With a half height of 5 on a square screen, the corner ray starts 5 to the side and 5 below
  // the centre ray, hence the square root of 50.
  EXPECT_NEAR(glm::distance(corner.origin, centre.origin), std::sqrt(50.0f), 1e-3f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheLowestDepth) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* high = AddCamera({0, 0, 0}, {0, 0, 1});
  high->depth = 5;
  Camera* low = AddCamera({0, 0, 0}, {0, 0, 1});
  low->depth = -1;
  EXPECT_EQ(Camera::main(), low);
  // The tag outranks depth: this camera wins although its depth is 5 against -1.
  high->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), high);
  // Disabling takes the camera out of the list, so its tag no longer counts and the choice falls
  // back to depth.
  high->SetEnabled(false);
  EXPECT_EQ(Camera::main(), low);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{low});
}

TEST_F(CameraTest, ShortFormsUseTheScreenSize) {
  Camera* camera = AddCamera({0, 0, 0}, {0, 0, 1});
  Screen::SetSize(300, 600);
  // The middle of a 300 x 600 screen is (150, 300), and its aspect is 0.5.
  EXPECT_THAT(camera->WorldToScreenPoint({0, 0, 4}), NearVector(Vector3(150, 300, 4), 1e-3f));
  EXPECT_NEAR(camera->aspect(), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace engine
