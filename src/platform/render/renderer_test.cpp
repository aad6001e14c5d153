/*
 * Renders small scenes into an offscreen window and checks the pixels read back, at places found
 * by projecting world points through the camera or known from the layout. Most tests fill the
 * fixture's world and take a picture with Frame(); the table-driven ones make a World for each
 * case, lend it the fixture's renderer and take the renderer back before that world ends. Sorting
 * layers, the Screen size and the video driver variable are global to the process, so a test that
 * changes them puts them back. The window tests at the end open windows of their own and hand SDL
 * events straight to the handler.
 */
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/light.h"
#include "platform/render/render_test_util.h"
#include "platform/render/renderer_component.h"
#include "platform/render/text_label.h"
#include "platform/render/window_sdl.h"

#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

using testing::Near;

// The helpers create objects without naming a world, so they serve the fixture's world as well as
// a World that a test declares itself.
class RendererTest : public testing::OffscreenTest {
 protected:
  // A mesh object with its own material.
  MeshRenderer* AddMesh(const char* mesh, Vector3 position, Color color, const char* shader = "Unlit",
                        int queue = RenderQueue::Geometry) {
    auto* go = GameObject::Create(mesh);
    go->transform()->SetPosition(position);
    auto filter = go->AddComponent<MeshFilter>();
    filter->SetSharedMesh(Mesh::Load(mesh));
    auto* r = go->AddComponent<MeshRenderer>();
    // A fresh material for every object, so a colour or queue set for one does not show up on
    // another.
    auto material = std::make_shared<Material>(Shader::Find(shader));
    material->SetColor(color);
    material->SetRenderQueue(queue);
    r->SetSharedMaterial(material);
    return r;
  }
  // A quad facing a camera on the -z side.
  MeshRenderer* AddQuad(Vector3 position, Color color, int queue, float scale = 4) {
    MeshRenderer* r = AddMesh("Quad", position, color, "Unlit", queue);
    r->transform()->SetLocalScale(Vector3(scale));
    return r;
  }
  // Quads left and right of the centre, both drawing with one shared red material.
  struct SharedQuads {
    std::shared_ptr<Material> shared;
    MeshRenderer* left;
    MeshRenderer* right;
  };
  SharedQuads QuadsSharingRed() {
    auto shared = std::make_shared<Material>(Shader::Find("Unlit"));
    shared->SetColor(Color::red());
    MeshRenderer* left = AddQuad({-1, 0, 0}, Color::red(), RenderQueue::Geometry, 1.5f);
    MeshRenderer* right = AddQuad({1, 0, 0}, Color::red(), RenderQueue::Geometry, 1.5f);
    // AddQuad gave each quad a material of its own; both are replaced here, so that a change to
    // the shared one would show on either side.
    left->SetSharedMaterial(shared);
    right->SetSharedMaterial(shared);
    return {shared, left, right};
  }
};

TEST_F(RendererTest, LitBallShowsItsColourWhereTheCameraProjectsIt) {
  Camera* camera = AddCamera({0.5f, 2, -6}, {0.8f, 0.6f, 0});
  auto* sun = GameObject::Create("Sun");
  // The light travels towards +z and slightly down, away from the camera at z = -6, so the half of
  // the ball in view is the lit one.
  sun->transform()->SetForward(glm::normalize(Vector3(0.2f, -0.3f, 1)));
  sun->AddComponent<Light>();
  Vector3 ballCenter(0.8f, 0.6f, 0);
  AddMesh("Sphere", ballCenter, Color(0.9f, 0.1f, 0.1f), "Standard");

  Image image = Frame();
  // The place comes from the camera's own conversion, so this also checks that WorldToScreenPoint
  // agrees with what the renderer draws.
  Color ball = PixelAt(image, camera->WorldToScreenPoint(ballCenter, ScreenSize()));
  EXPECT_GT(ball.r, 0.7f);
  EXPECT_LT(ball.g, 0.35f);
  EXPECT_LT(ball.b, 0.35f);
  // The ball is lit from the camera's side: brighter than its ambient-only colour.
  Color ambient = Color(0.9f, 0.1f, 0.1f) * RenderSettings::Current().ambientSkyColor;
  EXPECT_GT(ball.r, ambient.r + 0.1f);
  // Far from the ball the background shows.
  EXPECT_TRUE(Near(Pixel(image, 2, testing::kHeight - 3), Color::black()));
}

TEST_F(RendererTest, HemisphereAmbientLightsFromTheSkyAboveAndTheGroundBelow) {
  Camera* camera = AddCamera({0, 0, -4});
  auto* settings = GameObject::Create("Settings")->AddComponent<RenderSettings>();
  settings->settings.ambientSkyColor = Color::red();
  settings->settings.ambientGroundColor = Color::blue();
  MeshRenderer* ball = AddMesh("Sphere", {0, 0, 0}, Color::white(), "Standard");
  // Doubled in size, the ball reaches z = -1, which is the point facing the camera that is sampled
  // for the middle colour.
  ball->transform()->SetLocalScale(Vector3(2));
  // material() gives the ball its own copy to edit. The green emission does not disturb the checks
  // at top and bottom, which compare only red with blue.
  ball->material()->SetColor("_EmissionColor", Color(0, 0.5f, 0, 1));  // emission adds on top
  Image image = Frame();  // no sun: ambient and emission only
  // The point lies just inside the ball; the ray through it meets the surface at a height of about
  // 0.84. A linear blend gives the sky a weight of (1 + 0.84) / 2 = 0.92 there, so red leads blue
  // by far more than the 0.5 asked for.
  Color top = PixelAt(image, camera->WorldToScreenPoint({0, 0.9f, -0.3f}, ScreenSize()));
  Color middle = PixelAt(image, camera->WorldToScreenPoint({0, 0, -1}, ScreenSize()));
  Color bottom = PixelAt(image, camera->WorldToScreenPoint({0, -0.9f, -0.3f}, ScreenSize()));
  EXPECT_GT(top.r, top.b + 0.5f);
  EXPECT_GT(bottom.b, bottom.r + 0.5f);
  // Half of the red sky and half of the blue ground give (0.5, 0, 0.5), and the emission adds 0.5
  // green, which makes an even grey.
  EXPECT_TRUE(Near(middle, Color(0.5f, 0.5f, 0.5f), 0.06f));  // a sideways normal: half of each
}

TEST_F(RendererTest, TransparentBlendsOverOpaqueWhateverTheCreationOrder) {
  AddCamera({0, 0, -5});
  AddQuad({0, 0, 0.5f}, Color(1, 0, 0, 0.5f), RenderQueue::Transparent);  // nearer, created first
  AddQuad({0, 0, 2}, Color(0, 0, 1, 1), RenderQueue::Geometry);
  Image image = Frame();
  // Half red over full blue is (0.5, 0, 0.5). Drawn in creation order, the red would have blended
  // with the black background before any blue was there.
  EXPECT_TRUE(Near(Pixel(image, testing::kWidth / 2, testing::kHeight / 2), Color(0.5f, 0, 0.5f)));
}

// The near quad is created first, so creation order would give the wrong picture. Green over black
// is (0, 0.5, 0), and half red over that is (0.5, 0.25, 0); the other order would end at (0.25,
// 0.5, 0).
TEST_F(RendererTest, TransparentObjectsDrawBackToFront) {
  AddCamera({0, 0, -5});
  AddQuad({0, 0, 0}, Color(1, 0, 0, 0.5f), RenderQueue::Transparent);  // near
  AddQuad({0, 0, 2}, Color(0, 1, 0, 0.5f), RenderQueue::Transparent);  // far
  Image image = Frame();
  // Far green over black, then near red over that.
  EXPECT_TRUE(Near(Pixel(image, testing::kWidth / 2, testing::kHeight / 2), Color(0.5f, 0.25f, 0)));
}

TEST_F(RendererTest, QueueThenSortingLayerThenOrderDecideWhatIsOnTop) {
  // Gives Back the value 0, Default 1 and Front 2.
  SortingLayers::Set({"Back", "Default", "Front"});
  struct Case {
    const char* name;
    int queueA, queueB;
    const char* layerA;
    const char* layerB;
    int orderA, orderB;
    bool aOnTop;
  };
  // In the first two cases the lower-ranked keys favour B, so A can win only if the higher key is
  // compared first: queue 3001 beats a better layer and order, then layer Front beats an order of
  // 5. The last two differ in order alone.
  const Case cases[] = {
      {"higher queue wins", 3001, 3000, "Default", "Front", 0, 5, true},
      {"layer wins at equal queue", 3000, 3000, "Front", "Back", 0, 5, true},
      {"order wins at equal layer", 3000, 3000, "Default", "Default", 2, 1, true},
      {"lower order loses", 3000, 3000, "Default", "Default", 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A world for each case keeps the quads of the case before out of the picture.
    World world;
    world.AddSystem(renderer_.get());
    AddCamera({0, 0, -5});
    // Opaque-looking colours (alpha 1) so the top one alone shows; A sits behind B.
    MeshRenderer* a = AddQuad({0, 0, 1}, Color(1, 0, 0, 1), c.queueA);
    // B is nearer, so sorting by distance alone would draw it last and on top; the cases that A
    // wins must be decided by the keys.
    MeshRenderer* b = AddQuad({0, 0, 0}, Color(0, 0, 1, 1), c.queueB);
    a->sortingLayerName = c.layerA;
    b->sortingLayerName = c.layerB;
    a->sortingOrder = c.orderA;
    b->sortingOrder = c.orderB;
    world.Step();
    Image image = renderer_->ReadPixels();
    EXPECT_TRUE(Near(Pixel(image, testing::kWidth / 2, testing::kHeight / 2), c.aOnTop ? Color::red() : Color::blue()));
    // The renderer belongs to the fixture and outlives this world, so it is taken out before the
    // world is destroyed.
    world.RemoveSystem(renderer_.get());
  }
  // The layer list is global; later tests expect to start from the plain one.
  SortingLayers::Set({"Default"});
}

TEST_F(RendererTest, CameraCullingMaskHidesLayers) {
  struct Case {
    int layer;
    int mask;
    bool visible;
  };
  // The mask holds one bit for each layer, and -1 sets them all. Layer 8 is bit 1 << 8 = 256; ~256
  // hides just that layer, and a mask of 256 hides layer 3, whose bit is 8.
  const Case cases[] = {{0, -1, true}, {8, -1, true}, {8, ~(1 << 8), false}, {8, 1 << 8, true}, {3, 1 << 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "layer " << c.layer << " mask " << c.mask);
    World world;
    world.AddSystem(renderer_.get());
    AddCamera({0, 0, -5})->cullingMask = c.mask;
    AddQuad({0, 0, 0}, Color::green(), RenderQueue::Geometry)->gameObject()->layer = c.layer;
    world.Step();
    Image image = renderer_->ReadPixels();
    EXPECT_TRUE(Near(Pixel(image, testing::kWidth / 2, testing::kHeight / 2), c.visible ? Color::green() : Color::black()));
    world.RemoveSystem(renderer_.get());
  }
}

TEST_F(RendererTest, ObjectsOutsideTheViewAreNotDrawn) {
  AddCamera({0, 0, -5});
  AddQuad({0, 0, 0}, Color::green(), RenderQueue::Geometry, 1);        // in view
  AddQuad({0, 0, -10}, Color::red(), RenderQueue::Geometry, 1);        // behind the camera
  // Transparent, so that culling is checked in that queue as well as in the opaque one.
  AddQuad({40, 0, 0}, Color::red(), RenderQueue::Transparent, 1);      // far to the right
  AddQuad({0, 0, 2000}, Color::red(), RenderQueue::Geometry, 1);       // past the far plane
  AddQuad({3.4f, 0, 0}, Color::blue(), RenderQueue::Geometry, 4);      // mostly outside, one edge in
  Image image = Frame();
  // stats() counts interface commands too, but this test sets no interface source, so the 2 are
  // the green quad and the blue one.
  EXPECT_EQ(renderer_->stats().drawCalls, 2);
  // The blue quad's centre is out of view, so a test of centres alone would have dropped it and
  // left this edge black.
  EXPECT_TRUE(Near(Pixel(image, testing::kWidth - 2, testing::kHeight / 2), Color::blue()));
}

TEST_F(RendererTest, PropertyBlockOverridesOneRendererAndLeavesTheSharedMaterial) {
  AddCamera({0, 0, -5});
  auto [shared, left, right] = QuadsSharingRed();
  MaterialPropertyBlock block;
  // SetPropertyBlock replaces the whole block, so reading the current one first is the way to add
  // an override without losing others.
  right->GetPropertyBlock(block);
  block.SetColor("_Color", Color::green());
  right->SetPropertyBlock(block);

  Camera* camera = Camera::main();
  Image image = Frame();
  EXPECT_TRUE(Near(PixelAt(image, camera->WorldToScreenPoint({-1, 0, 0}, ScreenSize())), Color::red()));
  EXPECT_TRUE(Near(PixelAt(image, camera->WorldToScreenPoint({1, 0, 0}, ScreenSize())), Color::green()));
  // The override lives on the renderer: the material keeps its colour, and both quads still point
  // to the same object.
  EXPECT_EQ(shared->color(), Color::red());
  EXPECT_EQ(left->sharedMaterial(), right->sharedMaterial());
}

TEST_F(RendererTest, OwnMaterialCopyChangesOnlyThatRenderer) {
  AddCamera({0, 0, -5});
  auto [shared, left, right] = QuadsSharingRed();
  // The first call to material() copies the shared red material, so the blue goes into the copy.
  right->material()->SetColor(Color::blue());

  Camera* camera = Camera::main();
  Image image = Frame();
  EXPECT_TRUE(Near(PixelAt(image, camera->WorldToScreenPoint({-1, 0, 0}, ScreenSize())), Color::red()));
  EXPECT_TRUE(Near(PixelAt(image, camera->WorldToScreenPoint({1, 0, 0}, ScreenSize())), Color::blue()));
  EXPECT_EQ(shared->color(), Color::red());
  EXPECT_TRUE(right->hasOwnMaterial());
  // Once a renderer has its own copy, sharedMaterial() returns that copy and no longer the
  // material it was made from.
  EXPECT_NE(right->sharedMaterial(), shared);
}

TEST_F(RendererTest, MissingMeshDrawsMagentaAndLogsOnce) {
  LogCapture log;
  Camera* camera = AddCamera({0, 0, -5});
  // Two copies of an object naming a missing file, and one object without any mesh.
  for (float x : {-1.0f, 0.0f}) {
    auto* go = GameObject::Create("Broken");
    go->transform()->SetPosition({x, 0, 0});
    auto* filter = go->AddComponent<MeshFilter>();
    testing::TextFieldSetter name("mesh", "meshes/does_not_exist.obj");
    // Going through the field keeps the path in meshName() although no mesh was loaded, and that
    // is how MeshRenderer knows the failure has already been logged.
    filter->VisitFields(name);  // as a scene file sets it
    go->AddComponent<MeshRenderer>();
  }
  auto* bare = GameObject::Create("Bare");
  bare->transform()->SetPosition({1, 0, 0});
  bare->AddComponent<MeshRenderer>();
  // Two frames, because the second is where a warning repeated on every draw would show.
  Frame();
  Image image = Frame();
  for (float x : {-1.0f, 0.0f, 1.0f}) {
    EXPECT_TRUE(Near(PixelAt(image, camera->WorldToScreenPoint({x, 0, -0.5f}, ScreenSize())), Color(1, 0, 1)));
  }
  // One line for the missing file (from Resources), one for the renderer with nothing at all.
  EXPECT_EQ(log.Count("MeshRenderer : PrepareDraw : Bare : no mesh to draw"), 1);
  // Checks the total as well: both broken objects name the same file, which is logged once, and
  // their renderers add no lines of their own.
  EXPECT_EQ(log.entries.size(), 2u) << ::testing::PrintToString(log.Lines());
  EXPECT_TRUE(log.ContainsPart("meshes/does_not_exist.obj"));
}

TEST_F(RendererTest, UiQuadDrawsInItsCornerOverTheScene) {
  AddCamera({0, 0, -5});
  AddQuad({0, 0, 0}, Color::blue(), RenderQueue::Geometry, 100);  // fills the view
  renderer_->SetUiSource([](UiDrawList& list) {
    list.commands.push_back(testing::SolidRect({0, 0}, {30, 20}, Color::green()));
    // A clipped command: a full-screen red quad cut down to the top right corner.
    float w = testing::kWidth, h = testing::kHeight;
    // Pushed after the green rectangle, so without the clip it would cover the whole window and
    // every check below would read red.
    UiDrawCommand clipped = testing::SolidRect({0, 0}, {w, h}, Color::red());
    clipped.clip = true;
    clipped.clipMin = {w - 10, h - 10};
    clipped.clipMax = {w, h};
    list.commands.push_back(clipped);
  });
  Image image = Frame();
  EXPECT_TRUE(Near(Pixel(image, 3, 3), Color::green()));    // bottom left: origin of the interface
  EXPECT_TRUE(Near(Pixel(image, 28, 18), Color::green()));
  EXPECT_TRUE(Near(Pixel(image, 33, 23), Color::blue()));   // just outside it: the scene
  EXPECT_TRUE(Near(Pixel(image, testing::kWidth - 3, testing::kHeight - 3), Color::red()));
  // 13 pixels from the right edge is just outside the 10-pixel clip, so the scene shows through.
  EXPECT_TRUE(Near(Pixel(image, testing::kWidth - 13, testing::kHeight - 3), Color::blue()));
}

// A lower rendering resolution: the scene and the interface are laid out in its pixels and the
// picture is scaled up to fill the window.
TEST_F(RendererTest, LowerRenderingResolutionIsScaledUpToTheWindow) {
  // A destructor does the restoring because the ASSERT below can leave the test early, and the
  // global Screen would otherwise stay at half size for the tests that follow.
  struct NativeAgain {
    ~NativeAgain() { Screen::SetSize(testing::kWidth, testing::kHeight); }
  } restore;
  Screen::SetSize(testing::kWidth, testing::kHeight);
  // Half the size each way, so one rendered pixel fills 2 x 2 window pixels.
  Screen::SetResolution(testing::kWidth / 2, testing::kHeight / 2, false);
  AddCamera({0, 0, -5});
  AddQuad({0, 0, 0}, Color::blue(), RenderQueue::Geometry, 100);  // fills the view
  renderer_->SetUiSource([](UiDrawList& list) {
    list.commands.push_back(testing::SolidRect({0, 0}, {30, 20}, Color::green()));
    // The top right corner of the rendering resolution, whatever the window's size.
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    list.commands.push_back(testing::SolidRect({w - 10, h - 10}, {w, h}, Color::red()));
  });
  Image image = Frame();
  ASSERT_EQ(image.width, testing::kWidth);  // the window's pixels
  // Inside the scaled rectangle but outside an unscaled one, so it fails if the interface is drawn
  // at the window's resolution.
  EXPECT_TRUE(Near(Pixel(image, 55, 35), Color::green()));  // 30 x 20 became 60 x 40
  EXPECT_TRUE(Near(Pixel(image, 66, 46), Color::blue()));
  EXPECT_TRUE(Near(Pixel(image, testing::kWidth - 3, testing::kHeight - 3), Color::red()));
  // The 10-pixel corner became 20 window pixels: 18 in from the edge is still red, and 24 in is
  // past it.
  EXPECT_TRUE(Near(Pixel(image, testing::kWidth - 18, testing::kHeight - 18), Color::red()));
  EXPECT_TRUE(Near(Pixel(image, testing::kWidth - 24, testing::kHeight - 24), Color::blue()));

  // Back at the window's size the same interface is drawn at its own size again.
  Screen::SetResolution(testing::kWidth, testing::kHeight, false);
  image = Frame();
  EXPECT_TRUE(Near(Pixel(image, 28, 18), Color::green()));
  // This is the telling check: at the lower resolution the same pixel lay inside the 60 x 40 green
  // area.
  EXPECT_TRUE(Near(Pixel(image, 33, 23), Color::blue()));
}

TEST_F(RendererTest, FogBlendsFarObjectsTowardsTheFogColour) {
  AddCamera({0, 0, -5});
  auto* settings = GameObject::Create("Settings")->AddComponent<RenderSettings>();
  settings->settings.fog = true;
  settings->settings.fogColor = Color::white();
  // With fog from 0 to 10, a distance of 5 gives (5 - 0) / (10 - 0) = 0.5, so black is mixed half
  // and half with white.
  settings->settings.fogStartDistance = 0;
  settings->settings.fogEndDistance = 10;
  AddQuad({0, 0, 0}, Color::black(), RenderQueue::Geometry, 100);  // 5 units away: halfway
  Image image = Frame();
  Color c = Pixel(image, testing::kWidth / 2, testing::kHeight / 2);
  EXPECT_NEAR(c.r, 0.5f, 0.06f);
}

TEST_F(RendererTest, TextLabelProducesPixels) {
  AddCamera({0, 0, -5});
  auto* label = GameObject::Create("Door")->AddComponent<TextLabel>();
  label->text = "x2";
  label->characterSize = 1.5f;
  label->color = Color::green();
  Image image = Frame();
  // Counts bright pixels instead of probing chosen places, so the test does not depend on the
  // exact shapes of the glyphs.
  int lit = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) lit += Pixel(image, x, y).g > 0.5f ? 1 : 0;
  }
  EXPECT_GT(lit, 50);
  EXPECT_GT(label->size().x, 0.5f);
}

TEST_F(RendererTest, OverlayShowsItsTextTopLeftOverEverythingAndIsReadTwiceASecond) {
  AddCamera({0, 0, -5});
  AddQuad({0, 0, 0}, Color::blue(), RenderQueue::Geometry, 100);  // fills the view
  // The interface covers the corner too: the overlay goes over it.
  renderer_->SetUiSource([](UiDrawList& list) {
    list.commands.push_back(testing::SolidRect({0, 0}, {testing::kWidth, testing::kHeight}, Color::red()));
  });
  int reads = 0;
  renderer_->SetOverlay([&reads] {
    ++reads;
    return std::string("frame 1.0 ms\nphysics 0.2");
  });
  Image image = Frame();
  // A dark box with light text in the top left corner; the rest of the screen as it was.
  int dark = 0, light = 0;
  // Searches the top 40 rows, which are the last ones in the image, and the leftmost 60 columns.
  for (int y = testing::kHeight - 40; y < testing::kHeight; ++y) {
    for (int x = 0; x < 60; ++x) {
      Color c = Pixel(image, x, y);
      // Neither the red interface nor the blue scene can pass these two tests: red fails the first
      // part of the dark one, blue the second, and both lack the green that counts as light.
      dark += c.r < 0.5f && c.b < 0.3f ? 1 : 0;
      light += c.g > 0.7f ? 1 : 0;
    }
  }
  EXPECT_GT(dark, 200);
  EXPECT_GT(light, 20);
  EXPECT_TRUE(Near(Pixel(image, testing::kWidth - 3, 3), Color::red()));
  // The first frame read the text once. Another 29 steps must not read it again and the 30th must:
  // half a second at 60 steps a second.
  for (int i = 0; i < 29; ++i) world_.Step();
  EXPECT_EQ(reads, 1);
  world_.Step();
  EXPECT_EQ(reads, 2);
  // This also retires the callback, which captures `reads` by reference, before that variable goes
  // out of scope.
  renderer_->SetOverlay(nullptr);
  image = Frame();
  EXPECT_TRUE(Near(Pixel(image, 20, testing::kHeight - 20), Color::red()));
}

TEST_F(RendererTest, ScreenshotWritesTheBackBufferAsPng) {
  AddCamera({0, 0, -5});
  AddQuad({0, 0, 0}, Color::green(), RenderQueue::Geometry, 100);
  renderer_->SetUiSource(
      [](UiDrawList& list) { list.commands.push_back(testing::SolidRect({0, 0}, {10, 10}, Color::red())); });
  world_.Step();
  const std::string path = (std::filesystem::temp_directory_path() / "snowroll_render_shot.png").string();
  ASSERT_TRUE(renderer_->SaveScreenshot(path));
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels fixes the layout at 4 bytes a pixel, which the offsets below rely on; n
  // receives the file's own channel count.
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, testing::kWidth);
  EXPECT_EQ(h, testing::kHeight);
  // PNG rows run top to bottom: the red corner is in the last rows.
  const unsigned char* corner = pixels + ((h - 3) * w + 3) * 4;
  // Bytes 0 and 1 are red and green; the corner must be the interface's red, not the green quad
  // behind it.
  EXPECT_GT(corner[0], 200);
  EXPECT_LT(corner[1], 50);
  const unsigned char* middle = pixels + ((h / 2) * w + w / 2) * 4;
  EXPECT_GT(middle[1], 200);
  stbi_image_free(pixels);
  std::filesystem::remove(path);

  // The folder does not exist, so the write must fail with a log line and a false result.
  LogCapture log;
  EXPECT_FALSE(renderer_->SaveScreenshot("/nonexistent_folder/shot.png"));
  EXPECT_TRUE(log.ContainsPart("cannot write /nonexistent_folder/shot.png"));
}

TEST_F(RendererTest, ShaderCompileFailureLogsTheCompilerError) {
  LogCapture log;
  // The vertex shader uses an undeclared name while the fragment shader is valid, so the failure
  // can come only from the vertex stage.
  unsigned int program = CompileProgram("#version 300 es\nvoid main() { gl_Position = nope; }\n",
                                        "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1); }\n",
                                        "broken");
  EXPECT_EQ(program, 0u);
  EXPECT_TRUE(log.ContainsPart("Renderer : CompileProgram : broken : vertex stage : "));
  // The undeclared name can reach the log only through the driver's own message, so this shows
  // that the message is passed on.
  EXPECT_TRUE(log.ContainsPart("nope"));
}

TEST_F(RendererTest, SpriteShowsItsTextureTintedAndAMissingPictureShowsMagenta) {
  Camera* camera = AddCamera({0, 0, -5});
  auto picture = std::make_shared<Image>();
  picture->width = 2;
  picture->height = 1;
  picture->rgba = {255, 0, 0, 255, 255, 255, 255, 255};  // red, white
  picture->version = 1;
  auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
  sprite->SetSprite(Sprite::Create(picture, {0, 0, 2, 1}, {0.5f, 0.5f}, 2));  // 1 x 0.5 units
  sprite->color = Color(1, 1, 0, 1);  // yellow tint: red stays red, white turns yellow
  sprite->transform()->SetPosition({-0.8f, 1, 0});

  // Started before the load below, so that the line about the missing picture is caught.
  LogCapture log;
  auto* broken = GameObject::Create("Broken sprite")->AddComponent<SpriteRenderer>();
  broken->SetSprite(Sprite::Load("textures/missing_sprite.png"));
  broken->transform()->SetPosition({0.8f, -1, 0});
  broken->transform()->SetLocalScale(Vector3(10));  // the 8-pixel placeholder at 100 pixels per unit

  Image image = Frame();
  // The sprite is 1 unit wide around x = -0.8, from -1.3 to -0.3. Thus -1.1 falls in the red
  // pixel, which yellow leaves red, and -0.5 in the white one, which turns yellow.
  EXPECT_TRUE(Near(PixelAt(image, camera->WorldToScreenPoint({-1.1f, 1, 0}, ScreenSize())), Color::red(), 0.1f));
  EXPECT_TRUE(Near(PixelAt(image, camera->WorldToScreenPoint({-0.5f, 1, 0}, ScreenSize())), Color(1, 1, 0), 0.1f));
  // The placeholder is chequered, so a single probe could land on a black square; counting over
  // the whole picture avoids that.
  int magenta = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) magenta += testing::Close(Pixel(image, x, y), Color(1, 0, 1), 0.1f) ? 1 : 0;
  }
  EXPECT_GT(magenta, 200);  // magenta and black squares
  EXPECT_EQ(log.Count("Textures : Load : missing textures/missing_sprite.png"), 1);
}

TEST(WindowTest, CloseAndResizeEventsReachTheWindow) {
  testing::SharedOffscreenWindow();  // keeps the GL driver loaded (see there)
  WindowOptions options;
  options.offscreen = true;
  options.width = 120;
  options.height = 200;
  std::unique_ptr<Window> window = Window::Open(options);
  if (!window) GTEST_SKIP() << "NO OFFSCREEN GL: SDL's offscreen driver with Mesa EGL could not open a window";
  EXPECT_EQ(window->drawableWidth(), 120);
  EXPECT_EQ(Screen::width(), 120);
  EXPECT_EQ(Screen::height(), 200);

  int resized = 0;
  Subscription onResize = window->onResize.Subscribe([&](int, int) { ++resized; });
  // Resizes the real window, then hands the matching event straight to the handler below instead
  // of waiting for SDL to deliver it.
  SDL_SetWindowSize(WindowSdl::Handle(*window), 150, 250);
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.windowID = SDL_GetWindowID(WindowSdl::Handle(*window));
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  EXPECT_TRUE(WindowSdl::HandleEvent(*window, resize));
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(window->drawableHeight(), 250);
  EXPECT_EQ(Screen::height(), 250);

  SDL_Event other{};
  other.type = SDL_KEYDOWN;
  other.key.keysym.sym = SDLK_a;
  EXPECT_FALSE(WindowSdl::HandleEvent(*window, other));  // the input system's, not ours

  // F3 asks for the frame statistics, once per press.
  int statsKeys = 0;
  Subscription onStats = window->onStatsKey.Subscribe([&] { ++statsKeys; });
  SDL_Event f3 = other;
  f3.key.keysym.sym = SDLK_F3;
  EXPECT_TRUE(WindowSdl::HandleEvent(*window, f3));
  // SDL marks the key events of a held key as repeats; they must not count as another press.
  f3.key.repeat = 1;
  WindowSdl::HandleEvent(*window, f3);
  EXPECT_EQ(statsKeys, 1);

  // A full-screen request through the screen is followed at the next frame (or withdrawn when
  // the display refuses it), and a rendering resolution asked for with it survives the switch.
  Screen::SetResolution(75, 125, !window->fullscreen());
  // Noted before Present, which carries out the request or withdraws it.
  const bool asked = Screen::fullScreen();
  window->Present();
  EXPECT_EQ(Screen::fullScreen(), window->fullscreen());
  // Where the display refused the switch, the resolution is not checked.
  if (window->fullscreen() == asked) {
    EXPECT_EQ(Screen::width(), 75);
    EXPECT_EQ(Screen::height(), 125);
  }
  window->SetFullscreen(false);
  EXPECT_FALSE(Screen::fullScreen());

  World world;
  // Copied from the resize event, so it already carries this window's id.
  SDL_Event close = resize;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  EXPECT_TRUE(WindowSdl::HandleEvent(*window, close));
  EXPECT_TRUE(window->closeRequested());
  // The test never connects the world to the window, yet closing the window must make the world
  // ask to quit.
  EXPECT_TRUE(world.quitRequested());
}

TEST(WindowTest, OpensOnlyWhereADisplayOrTheOffscreenDriverIsAskedFor) {
  struct Case {
    const char* driver;  // SDL_VIDEODRIVER: "dummy" stands for a machine without a display
    bool offscreenOption;
    bool opens;
  };
  // The dummy driver alone must fail to open; the offscreen driver opens when asked for through
  // the environment, and also when the option asks for it while the variable says dummy.
  const Case cases[] = {{"dummy", false, false}, {"offscreen", false, true}, {"dummy", true, true}};
  testing::SharedOffscreenWindow();  // keeps the GL driver loaded (see there), so video stays offscreen
  const char* saved = std::getenv("SDL_VIDEODRIVER");
  // Copied because the setenv calls below may invalidate the pointer from getenv; afterwards
  // `saved` only tells whether the variable was set.
  const std::string previous = saved ? saved : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.driver << (c.offscreenOption ? " with" : " without") << " the option");
    setenv("SDL_VIDEODRIVER", c.driver, 1);
    LogCapture log;
    WindowOptions options;
    options.offscreen = c.offscreenOption;
    std::unique_ptr<Window> window = Window::Open(options);
    EXPECT_EQ(window != nullptr, c.opens);
    // The log line must appear exactly when opening fails, so a window that does open must not
    // report a missing display.
    EXPECT_EQ(log.ContainsPart("Window : Open : no display"), !c.opens);
  }
  if (saved) {
    setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
  } else {
    // A variable that was not set before is removed again, which is not the same as leaving it set
    // to an empty string.
    unsetenv("SDL_VIDEODRIVER");
  }
}

}  // namespace
}  // namespace engine
