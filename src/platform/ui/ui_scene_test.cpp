// Interface components built from a scene file: every field the scenes set, and the
// references between the widgets, reach the components.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "platform/scene/object_tree.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

namespace fs = std::filesystem;

// Points the resource loader at a private temporary folder for each test, so a test can write its
// own scenes and pictures and load them by relative path.
class UiScene : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    RegisterUiComponents();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    dir_ = fs::temp_directory_path() / ("snowroll_ui_scene_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "scenes");
    // The data directory is a static setting that outlives the fixture. It is saved before it is
    // changed so that TearDown can put it back for the tests that follow.
    previous_ = Resources::DataDirectory();
    Resources::SetDataDirectory(dir_.string());
    SceneManager::Attach(world);
  }
  void TearDown() override {
    Resources::SetDataDirectory(previous_);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string previous_;
};

// Loads one menu and checks it in stages: field values, references between widgets, pointer
// events, then the draw list. The later stages rely on the earlier ones, since the tap points and
// the command count follow from the rectangles in the file.
TEST_F(UiScene, WidgetsAndTheirReferencesLoadFromAFile) {
  // References name an object by its id. The toggle's group points back to object 1, its parent,
  // while the scroll view's content points ahead to object 5, which appears later in the text, so
  // both directions are covered.
  std::ofstream(dir_ / "scenes/menu.json") << R"({"objects": [
    {"id": 1, "name": "Canvas", "components": [
      {"type": "RectTransform"},
      {"type": "Canvas", "fields": {"sortingOrder": 3}},
      {"type": "CanvasScaler", "fields": {"uiScaleMode": 1, "referenceResolution": [1080, 1920]}},
      {"type": "ToggleGroup"}],
     "children": [
      {"id": 2, "name": "Play", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                              "anchoredPosition": [100, 200], "sizeDelta": [400, 100]}},
         {"type": "Image", "fields": {"color": "#ff0000", "type": 1, "fillMethod": 2, "fillAmount": 0.5}},
         {"type": "Button", "fields": {"colors": {"pressedColor": [0, 0, 1, 1], "fadeDuration": 0}}}],
       "children": [
         {"name": "Label", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
           {"type": "RichText", "fields": {"text": "<b>Play</b>", "fontSize": 40, "alignment": 4, "raycastTarget": false}}]}]},
      {"id": 3, "name": "Sound", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [80, 80]}},
         {"type": "NonDrawingGraphic"},
         {"type": "Toggle", "fields": {"isOn": false, "group": {"ref": 1}}}]},
      {"id": 4, "name": "List", "components": [
         {"type": "RectTransform"}, {"type": "RectMask2D"},
         {"type": "ScrollRect", "fields": {"content": {"ref": 5}, "inertia": false}}],
       "children": [{"id": 5, "name": "Items", "components": [
         {"type": "RectTransform"}, {"type": "VerticalLayoutGroup", "fields": {"spacing": 4, "padding": {"top": 8}}},
         {"type": "ContentSizeFitter", "fields": {"verticalFit": 2}}]}]}]}
  ]})";
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadNow(world, "menu"));
  // The first log line is streamed only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.entries.empty()) << log.Lines().front();

  GameObject* play = world.FindObject("Play");
  ASSERT_NE(play, nullptr);
  // The 540 x 960 screen is half the 1080 x 1920 reference, so position (100, 200) becomes (50,
  // 100) and size (400, 100) becomes (200, 50).
  EXPECT_EQ(play->GetComponent<RectTransform>()->WorldRect(), (Rect{50, 100, 200, 50}));  // half scale
  auto* image = play->GetComponent<ui::Image>();
  EXPECT_EQ(image->color, Color::red());
  EXPECT_EQ(image->fillMethod, ui::Image::FillMethod::Radial360);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
  auto* button = play->GetComponent<ui::Button>();
  // The file gives the button no target graphic; the image on the same object is expected to fill
  // that place.
  EXPECT_EQ(button->targetGraphic.get(), image);
  EXPECT_EQ(world.FindObject("Label")->GetComponent<ui::Text>()->text(), "<b>Play</b>");

  auto* toggle = world.FindObject("Sound")->GetComponent<ui::Toggle>();
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(toggle->group(), world.FindObject("Canvas")->GetComponent<ui::ToggleGroup>());
  auto* scroll = world.FindObject("List")->GetComponent<ui::ScrollRect>();
  // The reference names an object, and the field receives that object's RectTransform.
  EXPECT_EQ(scroll->content.get(), world.FindObject("Items")->GetComponent<RectTransform>());

  int clicks = 0;
  button->onClick.SubscribeUntilDestroyed([&] { ++clicks; });
  // The point lies in the button's pixels, x 50 to 250 and y 100 to 150. The label covers the same
  // area on top, but its raycastTarget is false, so the hit falls through to the image.
  ui.InjectPointer(0, {150, 120}, true);
  world.Step();
  // With a fadeDuration of 0 the pressed colour must be there after a single step.
  EXPECT_EQ(image->canvasRenderer()->GetColor(), Color::blue());
  ui.InjectPointer(0, {150, 120}, false);
  world.Step();
  EXPECT_EQ(clicks, 1);
  // The toggle is 80 units wide, 40 pixels here, and centred on the screen's top right corner
  // (540, 960). It therefore reaches from (520, 940), and this point is inside the visible part.
  Tap({530, 950});
  EXPECT_TRUE(toggle->isOn());

  UiDrawList list;
  ui.Build(list);
  ASSERT_EQ(list.commands.size(), 2u);  // the filled image, then the label
  // The image has no sprite and so no texture, while the label's glyphs need one. Different
  // textures can't share a command, which is why there are two.
  EXPECT_EQ(list.commands[0].texture, nullptr);
  ASSERT_NE(list.commands[1].texture, nullptr);
}

// Covers a sprite path from loading to saving: a good file, a missing one, a copied object, and a
// sprite replaced from code.
TEST_F(UiScene, ImageSpritesComeFromDataPathsAndTravelWithCopies) {
  fs::create_directories(dir_ / "textures");
  engine::Image picture;
  picture.width = 4;
  picture.height = 2;
  // Four bytes for each of the 4 x 2 pixels, all 255, which is opaque white.
  picture.rgba.assign(4 * 2 * 4, 255);
  ASSERT_TRUE(SavePng(picture, (dir_ / "textures/gem.png").string()));
  std::ofstream(dir_ / "scenes/icons.json") << R"({"objects": [
    {"name": "Gem", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "textures/gem.png"}}]},
    {"name": "Lost", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "textures/none.png"}}]}
  ]})";
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadNow(world, "icons"));
  auto* gem = world.FindObject("Gem")->GetComponent<ui::Image>();
  ASSERT_NE(gem->sprite, nullptr);
  EXPECT_EQ(gem->sprite->texture->width, 4);
  EXPECT_EQ(gem->PreferredSize(1), Vector2(4, 2));
  // A missing picture still yields a sprite, so code that reads sprite->texture needs no special
  // case for it.
  EXPECT_EQ(world.FindObject("Lost")->GetComponent<ui::Image>()->sprite->texture, Textures::Placeholder());
  EXPECT_EQ(log.entries.size(), 1u);  // the missing file, once

  GameObject* copy = Instantiate(world.FindObject("Gem"));
  // Compares pointers: the copy must share the same sprite object, not hold an equal one.
  EXPECT_EQ(copy->GetComponent<ui::Image>()->sprite, gem->sprite);
  // A sprite swapped in from code is not named by the old path any more.
  gem->sprite = Sprite::Create(Textures::White(), {0, 0, 1, 1});
  // The object is written out as JSON and searched as text, so the old path is caught under
  // whatever key it might appear.
  EXPECT_EQ(CaptureObjectTree(*gem->gameObject()).dump().find("gem.png"), std::string::npos);
}

// Sprites follow the texture cache: after it is cleared (a data reload), a path gives the new
// picture with its own rectangle, not the sprite of the old one.
TEST_F(UiScene, SpritesOfAPathFollowATextureReload) {
  fs::create_directories(dir_ / "textures");
  engine::Image picture;
  picture.width = 4;
  picture.height = 2;
  picture.rgba.assign(4 * 2 * 4, 255);
  ASSERT_TRUE(SavePng(picture, (dir_ / "textures/badge.png").string()));
  std::shared_ptr<const Sprite> first = Sprite::Load("textures/badge.png");
  // Pointer equality again: the second load must return the very same object.
  EXPECT_EQ(Sprite::Load("textures/badge.png"), first);  // cached
  EXPECT_EQ(first->rect, Vector4(0, 0, 4, 2));

  // The new picture differs in size, 8 x 8 against 4 x 2, so a rectangle left over from the old
  // sprite would show in the last check.
  picture.width = 8;
  picture.height = 8;
  picture.rgba.assign(8 * 8 * 4, 128);
  ASSERT_TRUE(SavePng(picture, (dir_ / "textures/badge.png").string()));
  // The variable first still holds the old sprite here, so the old one is alive while the path is
  // loaded again.
  Textures::ClearCache();
  std::shared_ptr<const Sprite> second = Sprite::Load("textures/badge.png");
  EXPECT_EQ(second->texture, Textures::Load("textures/badge.png"));
  EXPECT_EQ(second->rect, Vector4(0, 0, 8, 8));
}

}  // namespace
}  // namespace engine::ui_test
