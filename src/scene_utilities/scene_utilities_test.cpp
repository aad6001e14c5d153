// Display settings, render ordering and interface layout helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_flow/uni_time.h"
#include "platform/core/application.h"
#include "platform/core/class_wide.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderer_component.h"
#include "platform/ui/canvas.h"
#include "scene_utilities/display_settings.h"
#include "scene_utilities/interface_layout.h"
#include "scene_utilities/render_ordering.h"

namespace UniUtilities {
namespace {

// Each test starts from reset class-wide state and a 540 x 960 screen, because the singleton
// instance, the quality flag and the screen size are shared by the whole process.
class SceneUtilitiesTest : public ::testing::Test {
 protected:
  SceneUtilitiesTest() {
    engine::ClassWide::ResetAll();
    engine::Screen::SetSize(540, 960);
  }
  // Tests resize the screen, so the size is put back for whatever runs next in the process.
  ~SceneUtilitiesTest() override { engine::Screen::SetSize(540, 960); }
  // As a member it is built before the constructor body and destroyed after the destructor body,
  // so both resets run while the world exists.
  engine::World world;
};

TEST_F(SceneUtilitiesTest, TheRenderingHeightIsAShareOfTheScreensWithinBounds) {
  struct Case {
    int width, height, renderWidth, renderHeight;
  };
  // The first two cases render at three quarters of the height: 1920 x 0.75 = 1440 and 800 x 0.75
  // = 600. For 3840 that would be 2880, which is held at 1920; for 480 it would be 360, and the
  // screen keeps its 480. The width follows in proportion, as in 1080 x 1440 / 1920 = 810.
  const Case cases[] = {{1080, 1920, 810, 1440}, {480, 800, 360, 600}, {2160, 3840, 1080, 1920}, {320, 480, 320, 480}};
  for (const Case& c : cases) {
    engine::Screen::SetSize(c.width, c.height);
    auto* go = engine::GameObject::Create("Resolution");
    auto* resolution = go->AddComponent<SetScreenResolution>();
    EXPECT_EQ(engine::Screen::width(), c.renderWidth) << c.width << " x " << c.height;
    EXPECT_EQ(engine::Screen::height(), c.renderHeight) << c.width << " x " << c.height;
    // The reported share is the one reached after the bounds: 1920 / 3840 = 0.5 in the third case
    // and 1 in the last.
    EXPECT_FLOAT_EQ(SetScreenResolution::DownScalingPercent(), static_cast<float>(c.renderHeight) / c.height);
    EXPECT_FLOAT_EQ(resolution->EffectiveScreenScaleDown(), SetScreenResolution::DownScalingPercent());
    // Destroyed at once, so that the next case's component becomes the instance instead of being
    // turned away as a duplicate. It also leaves no instance for the check after the loop.
    engine::Object::DestroyImmediate(go);
  }
  EXPECT_FLOAT_EQ(SetScreenResolution::DownScalingPercent(), 1.0f);  // no instance: no change
}

TEST_F(SceneUtilitiesTest, TheResolutionChangesOncePerProcess) {
  engine::Screen::SetSize(1080, 1920);
  auto* first = engine::GameObject::Create("Resolution")->AddComponent<SetScreenResolution>();
  // Opened after the first component exists, so a captured warning can only come from the second.
  engine::LogCapture log;
  // Half of 1920 would be 960, so a height still at 1440 shows that the second component changed
  // nothing.
  auto* later = engine::GameObject::Create("Resolution again")->AddComponent<SetScreenResolution>([](auto& r) { r.percent = 0.5f; });
  EXPECT_TRUE(log.Contains("A singleton can only be instantiated once!"));
  // The duplicate gives up its whole game object, not just the component.
  EXPECT_TRUE(later->gameObject()->IsDestroyRequested());
  EXPECT_EQ(engine::Screen::height(), 1440);
  EXPECT_EQ(SetScreenResolution::Instance(), first);
}

TEST_F(SceneUtilitiesTest, TheCopyEachSceneReloadBringsGivesWayToThePersistingOneWithoutAWarning) {
  engine::Screen::SetSize(1080, 1920);
  // The scene: one object holding the component, as every scene file has it.
  world.SetSceneLoader([](engine::World&, const std::string&) {
    engine::GameObject::Create("Screen Resolution")->AddComponent<SetScreenResolution>();
  });
  world.RequestSceneLoad("game");
  // The load is only requested above; a step has to run before the instance can be read.
  world.Step(1);
  SetScreenResolution* first = SetScreenResolution::Instance();
  ASSERT_NE(first, nullptr);
  // Covers the two reloads and leaves out the first load.
  engine::LogCapture log;
  for (int reload = 0; reload < 2; ++reload) {
    world.RequestSceneLoad("game");
    // Leaves frames for the load itself and for the removal of the copy it brings.
    world.Step(2);
  }
  EXPECT_EQ(SetScreenResolution::Instance(), first) << "kept across the loads";
  EXPECT_EQ(engine::Screen::height(), 1440) << "changed once";
  EXPECT_FALSE(log.Contains("A singleton can only be instantiated once!")) << "an expected copy is no duplicate";
  // Copies left behind by the two reloads would make three roots.
  EXPECT_EQ(world.RootObjects().size(), 1u) << "each reload's copy removed itself";
}

TEST_F(SceneUtilitiesTest, TheFrameRateAndLowEndRemovalFollowTheQualityFlag) {
  // The flag is high-end here, so the low-end rate of 30 is ignored and 60 is expected.
  engine::GameObject::Create("Rate")->AddComponent<SetApplicationTargetFramerate>([](auto& r) { r.lowEndTargetFramerate = 30; });
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  auto* kept = engine::GameObject::Create("Fancy");
  kept->AddComponent<DestroyOnLowEnd>();
  EXPECT_FALSE(kept->IsDestroyRequested());
  // New objects are made after the switch, so each component is checked against the flag as it
  // stands when the component is added.
  Quality::SetHighEnd(false);
  EXPECT_TRUE(Quality::LowEnd());
  engine::GameObject::Create("Rate")->AddComponent<SetApplicationTargetFramerate>([](auto& r) { r.lowEndTargetFramerate = 30; });
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  auto* dropped = engine::GameObject::Create("Fancy");
  dropped->AddComponent<DestroyOnLowEnd>();
  EXPECT_TRUE(dropped->IsDestroyRequested());
  // The target rate belongs to the application, and later tests would otherwise inherit 30.
  engine::Application::SetTargetFrameRate(0);
}

TEST_F(SceneUtilitiesTest, SpritesSortByDepthRelativeToTheirSortedParent) {
  auto* parent = engine::GameObject::Create("Card");
  // An eighth is exact in binary, so the depth is a true tie at 12.5 and tests the rounding rule
  // itself.
  parent->transform()->SetPosition({0, 0, -0.125f});
  auto* parentRenderer = parent->AddComponent<engine::SpriteRenderer>();
  auto* parentSort = parent->AddComponent<SpriteDepthSorting>();
  auto* plain = engine::GameObject::Create("Plain");  // no sorting of its own: passed through
  plain->transform()->SetParent(parent->transform(), false);
  auto* child = engine::GameObject::Create("Icon");
  // Parenting comes before the sorter is added, because its Awake looks up the sorted parent once.
  child->transform()->SetParent(plain->transform(), false);
  child->transform()->SetLocalPosition({0, 0, -0.02f});
  auto* childRenderer = child->AddComponent<engine::SpriteRenderer>();
  auto* childSort = child->AddComponent<SpriteDepthSorting>();
  world.Step();
  EXPECT_EQ(parentRenderer->sortingOrder, 12);  // 12.5 rounds to the even 12
  // The parent's rounded 12 plus 2 for the child's own local z of -0.02.
  EXPECT_EQ(childRenderer->sortingOrder, 14);
  childSort->sortingDepthOffset = 3;
  childSort->useLocalZPosition = false;
  // Without the local z the sum is 12 + 0 + 3 = 15.
  world.Step();
  EXPECT_EQ(childRenderer->sortingOrder, 15);

  engine::LogCapture log;
  // The child already links to this parent, so the walk up from the child arrives back at the
  // object being changed.
  parentSort->ForceSetParent(childSort);  // a loop: refused
  EXPECT_TRUE(log.ContainsPart("SpriteDepthSorting : ForceSetParent : refused"));
  // Had the link been accepted, this call would recurse without end.
  EXPECT_EQ(parentSort->SortingDepth(), 12);
}

TEST_F(SceneUtilitiesTest, SortingLayersAndRenderQueuesAreForced) {
  engine::SortingLayers::Set({"Default", "Interface"});
  auto* go = engine::GameObject::Create("Sign");
  auto* renderer = go->AddComponent<engine::SpriteRenderer>();
  // The settings are filled in before Awake runs, which is why the layer and order can be checked
  // with no step in between.
  go->AddComponent<SortingLayer>([](SortingLayer& s) {
    s.sortingLayerName = "Interface";
    s.orderInLayer = 4;
  });
  EXPECT_EQ(renderer->sortingLayerName, "Interface");
  EXPECT_EQ(renderer->sortingOrder, 4);

  GameFramework::UniTime::SetPaused(true);
  auto* paused = engine::GameObject::Create("Paused");
  auto* pausedRenderer = paused->AddComponent<engine::SpriteRenderer>();
  // Awake returns early during the pause and no later call applies the layer, so the renderer
  // keeps its default one.
  paused->AddComponent<SortingLayer>([](SortingLayer& s) { s.sortingLayerName = "Interface"; });
  EXPECT_EQ(pausedRenderer->sortingLayerName, "Default");
  // The pause is global state and has to end before the rest of the test steps the world.
  GameFramework::UniTime::SetPaused(false);

  auto shared = engine::Material::Create("Sprite", "shared");
  renderer->SetSharedMaterial(shared);
  auto* own = engine::GameObject::Create("Own");
  auto* ownRenderer = own->AddComponent<engine::SpriteRenderer>();
  // Both renderers start on the same material, so a 3200 written to the wrong one would show up in
  // the check for 3100.
  ownRenderer->SetSharedMaterial(shared);
  go->AddComponent<RenderQueueOverride>([](RenderQueueOverride& r) { r.renderQueue = 3100; });
  own->AddComponent<RenderQueueOverride>([](RenderQueueOverride& r) {
    r.renderQueue = 3200;
    r.useSharedMaterial = false;
  });
  world.Step();
  EXPECT_EQ(shared->renderQueue(), 3100);
  EXPECT_EQ(ownRenderer->material()->renderQueue(), 3200);  // its own copy; the shared one is left
}

TEST_F(SceneUtilitiesTest, NarrowScreensShrinkTheElementAndWiderOnesKeepIt) {
  struct Case {
    int width, height;
    float scale;
  };
  // 1080 / 2340 x 16 / 9 is about 0.82. 1080 x 1920 is exactly the reference shape, and 1440 x
  // 1920 would give 1.33, which is capped at 1.
  const Case cases[] = {{1080, 2340, (1080.0f / 2340.0f) * 16 / 9}, {1080, 1920, 1}, {1440, 1920, 1}};
  for (const Case& c : cases) {
    engine::Screen::SetSize(c.width, c.height);
    auto* go = engine::GameObject::Create("Panel");
    go->AddComponent<ScaleToMatchInferiorRatio>();
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, c.scale) << c.width << " x " << c.height;
    EXPECT_FLOAT_EQ(go->transform()->localScale().z, 1.0f);
  }
  EXPECT_NEAR((1080.0f / 2340.0f) * 16 / 9, 0.82f, 0.005f);

  auto* follower = engine::GameObject::Create("Follows");
  follower->AddComponent<ScaleToMatchInferiorRatio>([](auto& s) { s.updateEachFrame = true; });
  // The follower woke on the last case's 1440 x 1920 screen with scale 1. The step must pick up
  // the new size: 900 / 2000 = 0.45, and 0.45 x 16 / 9 = 0.8.
  engine::Screen::SetSize(900, 2000);
  world.Step();
  EXPECT_FLOAT_EQ(follower->transform()->localScale().y, 0.45f * 16 / 9);
}

TEST_F(SceneUtilitiesTest, ARoundedSquareFillsItsParentWithCornersFromTheShorterSide) {
  auto* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  auto* parent = engine::GameObject::Create("Button");
  parent->transform()->SetParent(canvas->transform(), false);
  auto* parentRect = parent->AddComponent<engine::RectTransform>([](engine::RectTransform& r) { r.SetSizeDelta({300, 100}); });
  auto* image = engine::GameObject::Create("Background");
  image->transform()->SetParent(parent->transform(), false);
  // The component below names no rectTransform of its own, so it has to find this one on its
  // object.
  auto* rect = image->AddComponent<engine::RectTransform>();
  auto texture = std::make_shared<engine::Image>();
  auto* rounded = image->AddComponent<RoundedSquareImage>([&](RoundedSquareImage& r) {
    r.parentRectTransform = parentRect;
    r.sprite = engine::Sprite::Create(texture, {0, 0, 64, 64});
  });
  rounded->UpdateScale();
  // The shorter side is 100 and the sprite is 64 wide, so with roundedScale at 1 the scale is 100
  // / 64 = 1.5625.
  EXPECT_FLOAT_EQ(image->transform()->localScale().x, 100.0f / 64);
  EXPECT_FLOAT_EQ(image->transform()->localScale().y, 100.0f / 64);
  // The size is measured before scaling, so filling 300 x 100 takes 300 / 1.5625 = 192 by 100 /
  // 1.5625 = 64.
  EXPECT_NEAR(rect->rect().width, 192, 1e-3);
  EXPECT_NEAR(rect->rect().height, 64, 1e-3);
}

TEST_F(SceneUtilitiesTest, AlphasAndColoursFollowTheirSources) {
  auto* panel = engine::GameObject::Create("Panel");
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  auto* source = engine::GameObject::Create("Source")->AddComponent<engine::CanvasRenderer>();
  auto* copy = engine::GameObject::Create("Copy");
  auto* copyRenderer = copy->AddComponent<engine::CanvasRenderer>();
  // Only the master is given; the slave is the renderer already on this object, which is why that
  // was added first.
  copy->AddComponent<CanvasRendererSlave>([&](CanvasRendererSlave& s) { s.master = source; });
  auto* link = panel->AddComponent<LinkCanvasRendererAlphaToCanvasGroupAlpha>([&](auto& l) {
    l.canvasFrom = source;
    l.canvasGroupTo = group;
  });
  source->SetColor({1, 0.5f, 0, 0});
  struct Case {
    float scale, groupAlpha;
  };
  // With the source's alpha at 0 the group gets 1 - scale: 0, 0.5 and 1.
  for (Case c : {Case{1, 0}, Case{0.5f, 0.5f}, Case{0, 1}}) {
    link->scale = c.scale;
    world.Step();
    EXPECT_FLOAT_EQ(group->alpha, c.groupAlpha) << c.scale;
  }
  EXPECT_FLOAT_EQ(copyRenderer->GetColor().g, 0.5f);
  EXPECT_FLOAT_EQ(copyRenderer->GetColor().a, 0.0f);

  auto* mesh = engine::GameObject::Create("Ball")->AddComponent<engine::MeshRenderer>();
  auto shared = engine::Material::Create("Standard", "ball");
  shared->SetColor({0.2f, 0.4f, 0.6f, 1});
  mesh->SetSharedMaterial(shared);
  auto* byGroup = panel->AddComponent<LinkCanvasGroupAlphaToRendererMaterialAlpha>([&](auto& l) {
    l.canvasGroupFrom = group;
    l.renderers = {mesh};
  });
  group->alpha = 0.25f;
  // The link's scale is still 0 from the last case, so left running it would set the group back to
  // 1 and overwrite the 0.25.
  link->SetEnabled(false);
  world.Step();
  EXPECT_FLOAT_EQ(mesh->material()->color().a, 0.25f);
  // Only the alpha is replaced; the colour channels keep the material's values.
  EXPECT_FLOAT_EQ(mesh->material()->color().b, 0.6f);
  EXPECT_FLOAT_EQ(shared->color().a, 1.0f);  // the shared material is not touched

  // Both links write to the same mesh, so the first is stopped before the second is tested.
  byGroup->SetEnabled(false);
  auto* element = engine::GameObject::Create("Element");
  // Places the element under the panel's group, whose alpha is still 0.25.
  element->transform()->SetParent(panel->transform(), false);
  auto* elementRenderer = element->AddComponent<engine::CanvasRenderer>();
  elementRenderer->SetAlpha(0.5f);
  element->AddComponent<LinkCanvasRendererAlphaToRendererMaterialAlpha>([&](auto& l) {
    l.canvasRendererFrom = elementRenderer;
    l.renderers = {mesh};
  });
  world.Step();
  EXPECT_FLOAT_EQ(mesh->material()->color().a, 0.125f);  // inherited 0.25 x own 0.5
}

TEST_F(SceneUtilitiesTest, ALabelTurnsToLieAlongTheCamerasImagePlane) {
  auto* cameraObject = engine::GameObject::Create("Camera");
  // The tag marks this camera as the main one, which the label looks for.
  cameraObject->tag = "MainCamera";
  cameraObject->AddComponent<engine::Camera>();
  cameraObject->transform()->SetPosition({0, 5, -10});
  cameraObject->transform()->LookAt({0, 0, 0});
  auto* label = engine::GameObject::Create("Label");
  label->AddComponent<LookAtCamera>();
  world.Step();
  // The camera looks from (0, 5, -10) to the origin, along about (0, -0.447, 0.894), so the label
  // should face about (0, 0.447, -0.894).
  const engine::Vector3 expected = -cameraObject->transform()->forward();
  const engine::Vector3 forward = label->transform()->forward();
  EXPECT_NEAR(forward.x, expected.x, 1e-4);
  EXPECT_NEAR(forward.y, expected.y, 1e-4);
  EXPECT_NEAR(forward.z, expected.z, 1e-4);
}

TEST_F(SceneUtilitiesTest, ShinesPlayOneAfterAnotherAtRandomIntervals) {
  // A fixed seed makes the drawn waits and durations the same on every run.
  engine::Random::InitState(7);
  std::vector<engine::ui::ShinyEffect*> effects;
  std::vector<engine::Ref<engine::ui::ShinyEffect>> refs;
  for (int i = 0; i < 3; ++i) {
    effects.push_back(engine::GameObject::Create("Shine")->AddComponent<engine::ui::ShinyEffect>());
    refs.push_back(effects.back());
  }
  auto* shines = engine::GameObject::Create("Shines")->AddComponent<UIShinyEffectRandomiser>([&](auto& r) { r.uiShinyEffects = refs; });
  world.Step();
  const float firstWait = shines->remainingTimeBeforeNextPlay;
  // The wait is drawn between 1 and 3 seconds, and the same step may already have taken one frame
  // of 1/60 second from it.
  EXPECT_GE(firstWait, 1.0f - 1.0f / 60);
  EXPECT_LE(firstWait, 3.0f);
  int frames = 0;
  // The longest wait is 3 seconds, or 180 frames, so the limit of 400 is reached only if no shine
  // starts, and the test then fails instead of hanging.
  while (!effects[0]->isPlaying() && frames < 400) {
    world.Step();
    ++frames;
  }
  ASSERT_TRUE(effects[0]->isPlaying());
  EXPECT_FALSE(effects[1]->isPlaying());
  const float duration = shines->currentPlayDuration;
  EXPECT_GE(duration, 0.3f);
  EXPECT_LE(duration, 0.6f);
  // One duration is drawn for the whole pass and set on all effects up front, including those that
  // have not started yet.
  for (auto* e : effects) EXPECT_FLOAT_EQ(e->duration, duration);
  // The default gap is half a duration: a draw of 0.5 seconds gives 0.25 seconds, or 15 frames.
  // One extra step allows for the frame on which the routine resumes.
  const int gap = static_cast<int>(std::ceil(duration * 0.5f * 60));
  world.Step(gap + 1);
  EXPECT_TRUE(effects[1]->isPlaying());  // started half a duration after the first
  // At most about 20 frames, a third of a second, have passed since the pass began, so a new wait
  // of at least 1 second still has more than 0.5 left.
  EXPECT_GE(shines->remainingTimeBeforeNextPlay, 1.0f - 0.5f);
}

}  // namespace
}  // namespace UniUtilities
