/*
 * Checks the touch zones from plain geometry up to whole components. The first tests call the
 * polygon test and the screen unit conversions directly, with no scene. The ZoneTest ones build
 * game objects under one orthographic camera, turn world positions into screen pixels with
 * ScreenOf and ask ContainsScreenPoint, so a question passes through the camera choice, the ray
 * and the local frame. The zones set no camera of their own and therefore depend on the fixture's.
 * Several tests change a zone between questions, so later expectations depend on the state that
 * earlier lines left behind.
 */
#include "toolkit/touch/touch_zones.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "toolkit/touch/touch_test_support.h"

namespace UniButton {
namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// The four checks are non-fatal, so one failure still shows the other sides of the rectangle. The
// margin of a thousandth of a pixel absorbs float rounding in the percentages, and the label names
// the case that failed.
void ExpectNear(const Rect& actual, const Rect& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

TEST(PolygonTest, APointOnAnEdgeIsOutside) {
  Polygon2D square;  // (-0.5, -0.5) .. (0.5, 0.5), clockwise
  struct Case {
    Vector2 p;
    float tolerance;
    bool inside;
  };
  // Tolerance widens the square outward: (0, 0.55) lies 0.05 above the top edge and passes at 0.1,
  // while (0, 0.6) fails at 0. A point exactly on the right edge changes from outside to inside
  // with a tolerance of just 0.01.
  const Case cases[] = {
      {{0, 0}, 0, true},       {{0.49f, -0.49f}, 0, true}, {{0.5f, 0}, 0, false},  // on the right edge
      {{-0.5f, -0.5f}, 0, false},  // a corner
      {{0, 0.6f}, 0, false},   {{0, 0.55f}, 0.1f, true},   {{0.5f, 0}, 0.01f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(square.ContainsConvex(c.p, c.tolerance), c.inside) << c.p.x << "," << c.p.y;
  // The same square with its winding reversed: the inner side of every edge now faces away from
  // the middle, so even the centre is rejected.
  Polygon2D counterClockwise;
  counterClockwise.vertices = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  EXPECT_FALSE(counterClockwise.ContainsConvex({0, 0})) << "vertices go clockwise";
  // The point is the middle of the segment and the tolerance is a generous 1, so the edge checks
  // would let it through. Only the rule on the number of vertices can reject it.
  Polygon2D line;
  line.vertices = {{0, 0}, {1, 1}};
  EXPECT_FALSE(line.ContainsConvex({0.5f, 0.5f}, 1)) << "fewer than three vertices enclose nothing";
}

TEST(ScreenUnitsTest, PercentagesOfAPhoneScreen) {
  const Rect R{0, 0, 1080, 1920};
  using U = EScreenScalarUnit;
  using O = EScreenScalarOrientation;
  struct Case {
    U unit;
    O orientation;
    float pixels;
  };
  // Ten units on a 1080 x 1920 screen give 108 along the width and 192 along the height. The
  // height and width units are paired with the opposite orientation on purpose:
  // ScreenHeightPercent with Width still gives 192, because only ScreenPercent looks at the
  // orientation.
  const Case cases[] = {
      {U::Pixel, O::Width, 10},                     {U::ScreenPercent, O::Width, 108},
      {U::ScreenPercent, O::Height, 192},           {U::ScreenHeightPercent, O::Width, 192},
      {U::ScreenWidthPercent, O::Height, 108},      {U::ScreenMaxDimensionPercent, O::Width, 192},
      {U::ScreenMinDimensionPercent, O::Height, 108},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ScreenScalarUtility::ToPixel(10, c.unit, c.orientation, R), c.pixels, 1e-3) << static_cast<int>(c.unit);
  }
  // On the portrait screen the larger dimension is also the height, so those cases cannot tell the
  // two apart. Turned on its side, the larger one is the width: 10 percent of 1920 is 192, and of
  // 1080 is 108.
  const Rect landscape{0, 0, 1920, 1080};
  EXPECT_NEAR(ScreenScalarUtility::ToPixel(10, U::ScreenMaxDimensionPercent, O::Height, landscape), 192, 1e-3);
  EXPECT_NEAR(ScreenScalarUtility::ToPixel(10, U::ScreenMinDimensionPercent, O::Width, landscape), 108, 1e-3);
}

TEST(ScreenUnitsTest, DockingARectangleAndACoordinate) {
  const Rect R{0, 0, 1080, 1920};
  struct Case {
    EScreenDocking docking;
    Rect expected;
  };
  // Ten percent offsets are 108 and 192 pixels, and twenty percent sizes are 216 and 384. Docking
  // right or top measures the offset inward from that edge and then takes off the size, since the
  // result is still a bottom left corner: 1080 - 108 - 216 = 756 and 1920 - 192 - 384 = 1344.
  const Case cases[] = {
      {EScreenDocking::BottomLeft, {108, 192, 216, 384}},  {EScreenDocking::BottomRight, {756, 192, 216, 384}},
      {EScreenDocking::TopLeft, {108, 1344, 216, 384}},    {EScreenDocking::TopRight, {756, 1344, 216, 384}},
      {EScreenDocking::Center, {324, 576, 216, 384}},
  };
  for (const Case& c : cases) {
    ScreenRectangle r{{10, 10, 20, 20}, EScreenScalarUnit::ScreenPercent, c.docking};
    ExpectNear(r.GetRectInPixel(R), c.expected, engine::EnumNameOf(c.docking));
  }
  // Both sizes are percentages of the height, the width included: 30 percent of 1920 is 576 and 50
  // percent is 960. Docked at the top, y becomes 1920 - 960 = 960.
  ScreenRectangle upperHalf{{0, 0, 30, 50}, EScreenScalarUnit::ScreenHeightPercent, EScreenDocking::TopLeft};
  ExpectNear(upperHalf.GetRectInPixel(R), {0, 960, 576, 960}, "upper half");

  using O = EScreenScalarOrientation;
  // A single coordinate has no size to take off, so docking right gives 1080 - 108 = 972. Each
  // axis reads only its own half of the docking name: TopRight matters to Width as right, TopLeft
  // to Height as top. Center adds the offset to the middle: 540 + 108 = 648.
  const auto coordinate = [&](O o, EScreenDocking d) {
    return ScreenScalarUtility::GetScreenPointCoordinateInPixel(10, EScreenScalarUnit::ScreenPercent, o, d, R);
  };
  EXPECT_NEAR(coordinate(O::Width, EScreenDocking::BottomLeft), 108, 1e-3);
  EXPECT_NEAR(coordinate(O::Width, EScreenDocking::TopRight), 972, 1e-3);
  EXPECT_NEAR(coordinate(O::Height, EScreenDocking::BottomRight), 192, 1e-3);
  EXPECT_NEAR(coordinate(O::Height, EScreenDocking::TopLeft), 1728, 1e-3);
  EXPECT_NEAR(coordinate(O::Width, EScreenDocking::Center), 648, 1e-3);
  EXPECT_NEAR(coordinate(O::Height, EScreenDocking::Center), 1152, 1e-3);
}

// A 540 x 960 screen seen by an orthographic camera at z = -10 looking along +z: the screen's
// centre is the world's origin and 96 pixels are one world unit.
class ZoneTest : public testing_touch::TouchTest {
 protected:
  // The orthographic size is half the visible height, so 5 shows 10 units over 960 pixels, which
  // is where the 96 in ScreenOf comes from. Changing the size or the screen means changing that
  // factor too.
  ZoneTest() {
    camera = engine::GameObject::Create("camera")->AddComponent<engine::Camera>([](engine::Camera& c) {
      c.orthographic = true;
      c.orthographicSize = 5;
    });
    camera->transform()->SetPosition({0, 0, -10});
  }
  // World x and y only, for points on the z = 0 plane: (1.4, 0) becomes pixel (404.4, 480).
  static Vector2 ScreenOf(Vector2 world) { return Vector2(270, 480) + world * 96.0f; }
  engine::Camera* camera;
};

TEST_F(ZoneTest, ScreenRectangleZoneOnThePhoneScreen) {
  // With this size ScreenOf no longer applies, so the test uses raw pixels. The zone covers x from
  // 0 to 576 and y from 960 to 1920, and y = 960 itself counts as inside.
  engine::Screen::SetSize(1080, 1920);
  auto* zone = engine::GameObject::Create("zone")->AddComponent<TouchZone_ScreenRectangle>([](auto& z) {
    z.screenRectangle = {{0, 0, 30, 50}, EScreenScalarUnit::ScreenHeightPercent, EScreenDocking::TopLeft};
  });
  EXPECT_TRUE(zone->ContainsScreenPoint({10, 1900}));
  EXPECT_TRUE(zone->ContainsScreenPoint({575, 960}));
  EXPECT_FALSE(zone->ContainsScreenPoint({577, 1500}));
  EXPECT_FALSE(zone->ContainsScreenPoint({10, 959}));
  auto* empty = engine::GameObject::Create("empty")->AddComponent<TouchZone_ScreenRectangle>();
  EXPECT_FALSE(empty->ContainsScreenPoint({10, 10})) << "no rectangle set: never";
  camera->SetEnabled(false);
  EXPECT_FALSE(zone->ContainsScreenPoint({10, 1900})) << "without a camera every point is outside";
}

TEST_F(ZoneTest, CircleZoneRingAndAngle) {
  auto* ring = engine::GameObject::Create("ring")->AddComponent<TouchZone_Circle>([](auto& z) {
    z.circle.circle2D.innerRadius = 0.5f;
    z.circle.circle2D.radius = 1;
  });
  struct Case {
    Vector2 world;
    bool full, upperHalf;
  };
  // Angle 90 keeps the half of the ring around local up, its limit included, so (0.75, 0) stays
  // in. The point (-0.6, -0.3) is about 0.67 from the centre, inside the ring, but about 117
  // degrees from up, so only the full ring accepts it.
  const Case cases[] = {
      {{0, 0}, false, false},      {{0.25f, 0}, false, false}, {{0.75f, 0}, true, true},  // on the side: 90 degrees
      {{0, 0.75f}, true, true},    {{0, -0.75f}, true, false}, {{-0.6f, -0.3f}, true, false},
      {{1.2f, 0}, false, false},   {{0, 0.99f}, true, true},
  };
  for (const Case& c : cases) {
    ring->circle.circle2D.angle = 180;
    EXPECT_EQ(ring->ContainsScreenPoint(ScreenOf(c.world)), c.full) << c.world.x << "," << c.world.y;
    ring->circle.circle2D.angle = 90;
    EXPECT_EQ(ring->ContainsScreenPoint(ScreenOf(c.world)), c.upperHalf) << c.world.x << "," << c.world.y;
  }
  // On a moved and rotated transform: the ring follows it.
  auto* plane = engine::GameObject::Create("plane")->transform();
  plane->SetPosition({2, 1, 0});
  plane->SetRotation(engine::Euler(0, 0, 90));  // local up now points to world -x
  ring->circle.polygonXYPlaneTransform = plane;
  // The angle is still 90 from the last pass of the loop, and these two checks need it: at 180
  // both points would be inside. World (1.25, 1) becomes local (0, 0.75), straight up, and (2.75,
  // 1) becomes (0, -0.75), straight down.
  EXPECT_TRUE(ring->ContainsScreenPoint(ScreenOf({2 - 0.75f, 1})));
  EXPECT_FALSE(ring->ContainsScreenPoint(ScreenOf({2 + 0.75f, 1})));
}

TEST_F(ZoneTest, RectangleAndPolygonZonesOnTheirTransforms) {
  auto* rectangle = engine::GameObject::Create("rectangle")->AddComponent<TouchZone_TransformedRectangle>([](auto& z) {
    z.rectangle = {0.5f, 0, 1, 2};
  });
  // The rectangle is centred at local (0.5, 0) and is 1 wide, so it spans world x from -2 to -1
  // once moved.
  rectangle->transform()->SetPosition({-2, 0, 0});
  EXPECT_TRUE(rectangle->ContainsScreenPoint(ScreenOf({-1.1f, 0.9f})));
  EXPECT_FALSE(rectangle->ContainsScreenPoint(ScreenOf({-2.1f, 0})));

  auto* shape = engine::GameObject::Create("shape")->AddComponent<RectangleShape>([](auto& s) { s.rectangle = {0, 0, 1, 1}; });
  // The hit is tested in the shape's frame, not in that of the zone's object, so the scale
  // stretches the unit square to x from -1.5 to 1.5. World 1.4 becomes local 0.47, inside the half
  // width of 0.5, and 1.6 becomes 0.53, outside.
  shape->transform()->SetLocalScale({3, 1, 1});
  auto* byShape = engine::GameObject::Create("by shape")->AddComponent<TouchZone_RectangleShape>([&](auto& z) {
    z.rectangleShape = shape;
  });
  EXPECT_TRUE(byShape->ContainsScreenPoint(ScreenOf({1.4f, 0})));
  EXPECT_FALSE(byShape->ContainsScreenPoint(ScreenOf({1.6f, 0})));
  byShape->invertZone = true;
  EXPECT_TRUE(byShape->ContainsScreenPoint(ScreenOf({1.6f, 0})));

  auto* plane = engine::GameObject::Create("polygon plane")->transform();
  plane->SetPosition({1, 1, 0});
  // The default unit square doubled around (1, 1) covers 0 to 2 on both axes, so (1.9, 0.1) is
  // local (0.45, -0.45).
  plane->SetLocalScale({2, 2, 1});
  auto* polygon = engine::GameObject::Create("polygon")->AddComponent<TouchZone_TransformedPolygon>([&](auto& z) {
    z.polygon.polygonXYPlaneTransform = plane;
  });
  EXPECT_TRUE(polygon->ContainsScreenPoint(ScreenOf({1.9f, 0.1f})));
  EXPECT_FALSE(polygon->ContainsScreenPoint(ScreenOf({2.1f, 1})));

  // Seen edge on, the plane is never hit: outside.
  camera->transform()->SetRotation(engine::Euler(0, 90, 0));
  EXPECT_FALSE(polygon->ContainsScreenPoint({270, 480}));
}

TEST_F(ZoneTest, RectTransformZone) {
  auto* canvas = engine::GameObject::Create("canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  auto* element = engine::GameObject::Create("element");
  element->transform()->SetParent(canvas->transform(), false);
  auto* rect = element->AddComponent<engine::RectTransform>();
  rect->SetAnchoredPosition({0, 0});
  rect->SetSizeDelta({100, 50});  // centred on the screen
  auto* zone = element->AddComponent<TouchZone_RectTransform>([&](auto& z) { z.rectTransform = rect; });
  EXPECT_TRUE(zone->ContainsScreenPoint({270 + 49, 480 + 24}));
  EXPECT_FALSE(zone->ContainsScreenPoint({270 + 51, 480}));
  zone->invertZone = true;
  EXPECT_TRUE(zone->ContainsScreenPoint({270 + 51, 480}));
}

TEST_F(ZoneTest, ColliderZonesShareOneRayCastPerRayAndParametersPerFrame) {
  auto* manager = engine::GameObject::Create("touch colliders")->AddComponent<TouchColliderManager>();
  auto* near = engine::GameObject::Create("near")->AddComponent<engine::BoxCollider>();
  auto* far = engine::GameObject::Create("far")->AddComponent<engine::BoxCollider>();
  // Placed behind the near box along the camera's view, so a ray through the screen's centre meets
  // both, the near one first.
  far->transform()->SetPosition({0, 0, 5});
  auto zoneOn = [&](engine::Collider* c, bool cached) {
    return engine::GameObject::Create("zone")->AddComponent<TouchZone_Collider>([&](auto& z) {
      z.colliderComponent = c;
      z.useTouchColliderRaycastManager = cached;
    });
  };
  auto* onNear = zoneOn(near, true);
  auto* onFar = zoneOn(far, true);
  auto* direct = zoneOn(far, false);
  Step();
  const Vector2 centre = ScreenOf({0, 0});
  EXPECT_TRUE(onNear->ContainsScreenPoint(centre));
  EXPECT_TRUE(onFar->ContainsScreenPoint(centre)) << "every hit counts, not only the nearest";
  EXPECT_TRUE(direct->ContainsScreenPoint(centre));
  EXPECT_FALSE(onNear->ContainsScreenPoint(ScreenOf({2, 0})));
  // The two cached zones share the centre ray, and the point at x = 2 needs the second cast. The
  // direct zone bypasses the manager and is not counted.
  EXPECT_EQ(manager->physicsRaycastCount(), 2) << "one cast for each of the two rays";

  onFar->raycastParameters.firstHitOnly = true;
  EXPECT_FALSE(onFar->ContainsScreenPoint(centre)) << "only the nearest collider is hit";
  EXPECT_EQ(manager->physicsRaycastCount(), 3) << "other parameters, another cast";
  // Inversion is not among the ray cast parameters, so the cached hits answer again and only the
  // result flips.
  onFar->invertZone = true;
  EXPECT_TRUE(onFar->ContainsScreenPoint(centre));
  EXPECT_EQ(manager->physicsRaycastCount(), 3);

  Step();
  EXPECT_TRUE(onNear->ContainsScreenPoint(centre));
  EXPECT_EQ(manager->physicsRaycastCount(), 4) << "the cache is cleared every frame";
  auto* none = zoneOn(nullptr, true);
  EXPECT_FALSE(none->ContainsScreenPoint(centre));
}

TEST_F(ZoneTest, ControllerZoneListsIncludeAndExclude) {
  auto* left = engine::GameObject::Create("left")->AddComponent<TouchZone_ScreenRectangle>([](auto& z) {
    z.screenRectangle = {{0, 0, 50, 100}, EScreenScalarUnit::ScreenPercent, EScreenDocking::BottomLeft};
  });
  auto* bottom = engine::GameObject::Create("bottom")->AddComponent<TouchZone_ScreenRectangle>([](auto& z) {
    z.screenRectangle = {{0, 0, 100, 10}, EScreenScalarUnit::ScreenPercent, EScreenDocking::BottomLeft};
  });
  // On the 540 x 960 screen the included zone is the left 270 pixels and the excluded one a strip
  // 96 pixels high. Point (100, 50) lies in both, and the exclusion wins.
  auto [button, controller] = MakeController("c", [&](auto& c) {
    c.touchZones = {left};
    c.touchZonesExcluded = {bottom};
  });
  EXPECT_TRUE(controller->IsInTheTouchZone({100, 500}));
  EXPECT_FALSE(controller->IsInTheTouchZone({400, 500}));
  EXPECT_FALSE(controller->IsInTheTouchZone({100, 50}));
  // One matching entry is enough, so the null lets in (400, 500), which was refused above.
  controller->touchZones.push_back(nullptr);  // a missing entry contains every point
  EXPECT_TRUE(controller->IsInTheTouchZone({400, 500}));
  controller->touchZones.clear();
  controller->touchZonesExcluded.clear();
  // This point lies in the former excluded strip, so it also shows that the exclusion is gone.
  EXPECT_TRUE(controller->IsInTheTouchZone({400, 50})) << "no zones: the whole screen";
}

}  // namespace
}  // namespace UniButton
