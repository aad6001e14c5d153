// Segmented fill bars: the share each container shows, the trail that lags behind the main fill,
// the layouts, and a bar built from the reward track's real segment template.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/class_wide.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/mathf.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"
#include "scene_utilities/fill_bar.h"
#include "scene_utilities/scene_utilities_components.h"

namespace UniUtilities {
namespace {

constexpr const char* kSegment = "templates/skins/reward_segment.json";

class FillBarTest : public ::testing::Test {
 protected:
  // The segment template is made of registered components, so registration has to come before a
  // bar builds its first container.
  FillBarTest() {
    engine::ClassWide::ResetAll();
    engine::RegisterCoreComponents();
    engine::RegisterUiComponents();
    RegisterSceneUtilitiesComponents();
  }

  // A bar of the real segment template, driven by a controller.
  FillBarController* MakeController(float smoothTime = 0.1f) {
    auto* go = engine::GameObject::Create("bar");
    // The references are set in the initialiser, before the component wakes up; the layouts
    // further down depend on this, as they subscribe in Awake.
    bar = go->AddComponent<FillBar>([](FillBar& b) { b.itemPrefab = kSegment; });
    return go->AddComponent<FillBarController>([&](FillBarController& c) {
      c.fillBar = bar;
      c.addSmoothTime = c.removeSmoothTime = smoothTime;
    });
  }

  // Reads through each slot without a check, so it needs a bar whose containers were all built and
  // have both amounts set.
  std::vector<float> Fills(bool trail) const {
    std::vector<float> out;
    for (const auto& item : bar->Items()) out.push_back((trail ? item->fill_trail : item->fill)->FillAmount());
    return out;
  }

  engine::World world;
  FillBar* bar = nullptr;
};

TEST(FillBarLocalFill, ContainersFillOneAfterAnother) {
  struct Case {
    float fill;
    int count;
    std::vector<float> expected;
  };
  // A fill of 2/3 ends on the border between containers 1 and 2, where rounding may leave a tiny
  // remainder, hence the tolerance below.
  const Case cases[] = {
      {0.5f, 5, {1, 1, 0.5f, 0, 0}},
      {0, 3, {0, 0, 0}},
      {1, 3, {1, 1, 1}},
      {2.0f / 3.0f, 3, {1, 1, 0}},
      {0.1f, 1, {0.1f}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.count; ++i) {
      EXPECT_NEAR(ComputeLocalFill(c.fill, i, c.count), c.expected[i], 1e-5f) << c.fill << " container " << i;
    }
  }
  // No containers: the answer is 1 instead of a division by zero.
  EXPECT_EQ(ComputeLocalFill(0.3f, 0, 0), 1);
}

TEST_F(FillBarTest, FiveContainersAtHalfFromTheTemplateAreNamedAndFilledInOrder) {
  auto* go = engine::GameObject::Create("bar");
  bar = go->AddComponent<FillBar>([](FillBar& b) { b.itemPrefab = kSegment; });
  int rebuilds = 0;
  auto sub = bar->onUpdateFillContainer.Subscribe([&] { ++rebuilds; });
  bar->RuntimeInitialize(5, 0.5f);
  ASSERT_EQ(bar->Items().size(), 5u);
  EXPECT_EQ(rebuilds, 1);
  const std::vector<float> expected{1, 1, 0.5f, 0, 0};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(Fills(false)[i], expected[i], 1e-5f) << i;
    // RuntimeInitialize gives both fills the same value, so the trail matches the main fill
    // container by container.
    EXPECT_NEAR(Fills(true)[i], expected[i], 1e-5f) << i;
  }
  EXPECT_EQ(bar->Items()[0]->gameObject()->name, "Segment (1)");
  EXPECT_EQ(bar->Items()[4]->gameObject()->name, "Segment (5)");
  // With no pivot set, the containers hang under the bar's own transform.
  EXPECT_EQ(bar->Items()[0]->transform()->parent(), go->transform());

  // A smaller count destroys the last containers at once; the same count rebuilds nothing.
  bar->SetItemCount(2);
  EXPECT_EQ(bar->Items().size(), 2u);
  EXPECT_EQ(go->transform()->childCount(), 2);
  bar->SetItemCount(2);
  // One raise from RuntimeInitialize and one from the change to 2; the repeated 2 adds none.
  EXPECT_EQ(rebuilds, 2);
  bar->ClearList();
  EXPECT_TRUE(bar->Items().empty());
  EXPECT_EQ(go->transform()->childCount(), 0);
}

TEST_F(FillBarTest, ADropShowsAtOnceAndTheTrailClosesIn) {
  FillBarController* controller = MakeController();
  controller->Initialize(10, 10);
  ASSERT_EQ(bar->Items().size(), 10u);
  controller->SetFill(6);
  // SetFill updates the bar itself, so the drop shows before a frame has passed: main is 6 / 10,
  // and the trail still stands at 10 / 10.
  EXPECT_FLOAT_EQ(bar->fill, 0.6f);
  EXPECT_FLOAT_EQ(bar->fill_hit, 1.0f);
  world.Step(1);
  const float trailAfterOneFrame = bar->fill_hit;
  EXPECT_LT(trailAfterOneFrame, 1.0f);
  EXPECT_GT(trailAfterOneFrame, 0.6f);
  // Long enough for the gap to fall within the epsilon, after which the trail snaps to the target
  // and the comparison can be this strict.
  world.Step(120);
  EXPECT_FLOAT_EQ(bar->fill, 0.6f);
  EXPECT_FLOAT_EQ(bar->fill_hit, 0.6f);
  EXPECT_FALSE(controller->removeFillChangeInProgress);

  // A rise: the trail jumps to the target, the main fill catches up.
  controller->SetFill(9);
  EXPECT_TRUE(controller->addFillChangeInProgress);
  EXPECT_FLOAT_EQ(bar->fill_hit, 0.9f);
  // currentFill is still 6, and during a rise the main fill shows currentFill.
  EXPECT_FLOAT_EQ(bar->fill, 0.6f);
  world.Step(1);
  EXPECT_GT(bar->fill, 0.6f);
  EXPECT_LT(bar->fill, 0.9f);
  world.Step(120);
  EXPECT_FLOAT_EQ(bar->fill, 0.9f);
  EXPECT_FALSE(controller->addFillChangeInProgress);
  // The target is 9 of 10.
  EXPECT_FALSE(controller->Full());
  controller->SetFill(10);
  // Full() looks at the target, so it is true at once, although the main fill has yet to move up
  // from 9.
  EXPECT_TRUE(controller->Full());
}

TEST_F(FillBarTest, ACapacityOfZeroShowsEmptyAndAChangeOfCapacityKeepsTheFill) {
  FillBarController* controller = MakeController();
  // A capacity of 0 makes no containers, and the fraction is 0 whatever the fill, here 3.
  controller->Initialize(0, 3);
  EXPECT_TRUE(bar->Items().empty());
  EXPECT_EQ(bar->fill, 0);
  EXPECT_EQ(bar->fill_hit, 0);
  // The bar is refreshed every frame even at rest, so this covers the zero capacity in Update as
  // well.
  world.Step(2);
  EXPECT_EQ(bar->fill, 0);

  controller->ChangeFillCapacity(4);
  ASSERT_EQ(bar->Items().size(), 4u);
  // The fill of 3 was kept through the zero capacity, so it now shows as 3 / 4.
  EXPECT_FLOAT_EQ(bar->fill, 0.75f);
  // Quarters are exact in binary, so the shares can be compared without a tolerance.
  EXPECT_EQ(Fills(false), (std::vector<float>{1, 1, 1, 0}));
}

TEST_F(FillBarTest, AVisualDrawsItsAmountAndSwitchesItsRootOffWhenEmptyOrFull) {
  auto* go = engine::GameObject::Create("container");
  auto* root = engine::GameObject::Create("root");
  auto* value = go->AddComponent<FillValue>();
  auto* visual = go->AddComponent<FillValueVisual_ScaleTransform>([&](FillValueVisual_ScaleTransform& v) {
    v.fillValue = value;
    v.fillTransform = go->transform();
    v.activationRoot = root;
    v.deactivateWhenFull = true;
    v.freezeY = true;
  });
  // The first frame runs Start, which draws the default amount of 1; no change event has been
  // raised yet.
  world.Step(1);
  EXPECT_FALSE(root->activeSelf()) << "full at start with deactivateWhenFull";
  value->SetFillAmount(0.25f);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.25f);
  // y is frozen and keeps its original scale.
  EXPECT_FLOAT_EQ(go->transform()->localScale().y, 1.0f);
  EXPECT_TRUE(root->activeSelf());
  value->SetFillAmount(0);
  EXPECT_FALSE(root->activeSelf());
  // Changing the flag redraws nothing by itself; the step from 0 to 1 on the next line raises the
  // event that applies it.
  visual->deactivateWhenFull = false;
  value->SetFillAmount(1);
  EXPECT_TRUE(root->activeSelf());
  engine::Object::DestroyImmediate(go);
  value = nullptr;
}

TEST_F(FillBarTest, TheLinearLayoutSpreadsTheContainersLeftwardAndShrinksThemToTheWidth) {
  struct Case {
    int parts;
    float partSize, maxWidth;
    bool stretch;
    float firstX, step, scale;
  };
  // Second row: 20 × 0.15 = 3 is wider than 1.8, so the scale is 0.6, the step 0.15 × 0.6 = 0.09
  // and the first x 0.09 × 20 / 2 = 0.9. Third row: 4 × 0.15 = 0.6 is stretched by 3, giving a
  // step of 0.45 and again 0.9.
  const Case cases[] = {
      {4, 0.15f, 1.8f, false, 0.3f, 0.15f, 1},
      {20, 0.15f, 1.8f, false, 0.9f, 0.09f, 0.6f},
      {4, 0.15f, 1.8f, true, 0.9f, 0.45f, 3},
      // A negative part size runs the row rightward, so container 0 sits at the left.
      {3, -88, 264, false, -132, -88, 1},
  };
  for (const Case& c : cases) {
    auto* go = engine::GameObject::Create("bar");
    auto* pivot = engine::GameObject::Create("pivot");
    pivot->transform()->SetParent(go->transform(), false);
    auto* fillBar = go->AddComponent<FillBar>([&](FillBar& b) {
      b.itemPrefab = kSegment;
      b.healthContainersPivot = pivot->transform();
    });
    go->AddComponent<LinearFillBarLayout>([&](LinearFillBarLayout& l) {
      l.fillBar = fillBar;
      l.containersPivot = pivot->transform();
      l.partSize = c.partSize;
      l.maxWidth = c.maxWidth;
      l.stretchToFillWidth = c.stretch;
    });
    // The rebuild event runs the layout inside this call, so the positions can be read without
    // stepping the world.
    fillBar->RuntimeInitialize(c.parts, 0.5f);
    const auto& children = pivot->transform()->children();
    ASSERT_EQ(static_cast<int>(children.size()), c.parts);
    for (int i = 0; i < c.parts; ++i) {
      // The step is subtracted, so a step of -88 moves each child right: -132, -44, 44.
      EXPECT_NEAR(children[i]->localPosition().x, c.firstX - c.step * static_cast<float>(i), 1e-4f)
          << c.parts << " parts, child " << i;
      EXPECT_NEAR(children[i]->localScale().x, c.scale, 1e-5f);
      // The layout follows the order of the children, so it has to match the order of the items.
      EXPECT_EQ(children[i]->gameObject(), fillBar->Items()[i]->gameObject());
    }
    // The pivot is a child of this object and goes with it, so each case starts from a new
    // hierarchy.
    engine::Object::DestroyImmediate(go);
  }
}

TEST_F(FillBarTest, TheRadialLayoutTurnsEachContainerFurther) {
  auto* go = engine::GameObject::Create("bar");
  auto* fillBar = go->AddComponent<FillBar>([](FillBar& b) { b.itemPrefab = kSegment; });
  go->AddComponent<RadialFillBarLayout>([&](RadialFillBarLayout& l) {
    l.fillBar = fillBar;
    l.containerPivots = go->transform();
  });
  fillBar->RuntimeInitialize(3, 1);
  const auto& children = go->transform()->children();
  ASSERT_EQ(children.size(), 3u);
  const float expected[] = {-30, -60, -90};
  for (int i = 0; i < 3; ++i) {
    const engine::Vector3 euler = engine::EulerAngles(children[i]->localRotation());
    // Angles a full turn apart are the same rotation: 330 against -30 differs by 360, and the
    // remainder makes that 0.
    EXPECT_NEAR(std::remainder(euler.z - expected[i], 360.0f), 0, 1e-3f) << i;
  }
}

}  // namespace
}  // namespace UniUtilities
