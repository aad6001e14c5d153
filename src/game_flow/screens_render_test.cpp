// The screens rendered offscreen: the title shows its texts in French and in Russian, and the
// picture changes with the game's state. Pictures are saved to $SNOWROLL_SCREENS_SHOT_DIR when set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game_flow/screens_test_support.h"
#include "platform/input/input.h"
#include "platform/render/render_test_util.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/text/text_rasterizer.h"
#include "toolkit/localisation/language.h"

namespace GameFramework::testing {
namespace {

constexpr int kWidth = 540;
// PixelRect scales both axes by the width alone, so the height has to keep the proportions of the
// interface's rendering resolution.
constexpr int kHeight = 960;

class ScreensRenderTest : public ::testing::Test {
 protected:
  // The window is shared between tests and only borrowed here. Where none can be opened the tests
  // are skipped, not failed.
  void SetUp() override {
    window_ = engine::testing::SharedOffscreenWindow(kWidth, kHeight);
    if (!window_) GTEST_SKIP() << "NO OFFSCREEN GL: SDL's offscreen driver with Mesa EGL could not open a window";
    ResetAndRegisterEverything();
  }

  // Loads a scene and steps until its first screen has settled. A null `language` leaves the
  // choice to the game; a given one is set before the scene loads, so the first texts are already
  // in that language.
  std::unique_ptr<engine::Host> Start(const char* language, const char* scene = "screens_demo") {
    if (language) {
      EXPECT_TRUE(UniLocalisation::Language::OverrideLanguageForRun(language));
    }
    engine::HostOptions options;
    options.window = window_;
    auto host = std::make_unique<engine::Host>(options);
    AsAPlayerWhoHasConsented();
    engine::SceneManager::Attach(host->world());
    EXPECT_TRUE(engine::SceneManager::LoadNow(host->world(), scene));
    host->Step(40);
    return host;
  }
  engine::Image Frame(engine::Host& host, const std::string& shot) {
    // Steps once so that the picture shows the current state. The file is an extra for people to
    // look at; the checks use the returned pixels.
    host.Step();
    if (const char* dir = std::getenv("SNOWROLL_SCREENS_SHOT_DIR")) host.renderer()->SaveScreenshot(std::string(dir) + "/" + shot + ".png");
    return host.renderer()->ReadPixels();
  }
  // An element's rectangle in the picture's pixels (the interface measures the rendering resolution).
  static engine::Rect PixelRect(const std::string& path) {
    engine::Rect r = Find(path)->GetComponent<engine::RectTransform>()->WorldRect();
    // With a rendering width of 1080, for example, the factor is 540 / 1080 = 0.5, and an element
    // at x = 100 is found at pixel 50.
    const float s = static_cast<float>(kWidth) / static_cast<float>(engine::Screen::width());
    return {r.x * s, r.y * s, r.width * s, r.height * s};
  }
  static engine::Color Pixel(const engine::Image& image, float x, float y) {
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) {
      // Records a failure without stopping the test, and returns before the buffer is read out of
      // range.
      ADD_FAILURE() << "pixel (" << px << ", " << py << ") is off the picture";
      return engine::Color::clear();
    }
    // Pixels lie row by row with four bytes each: in a picture 540 wide, pixel (3, 2) starts at
    // byte (2 * 540 + 3) * 4 = 4332.
    const uint8_t* p = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
    return engine::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
  }
  // The width of the light (text) pixels inside a dark rectangle: the printed width of its text.
  static float LightSpan(const engine::Image& image, const engine::Rect& r) {
    int first = -1, last = -1;
    // Two pixels are left out on each side, which keeps the rectangle's own border out of the
    // measurement.
    for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.xMax()) - 2; ++x) {
      for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.yMax()) - 2; ++y) {
        engine::Color c = Pixel(image, static_cast<float>(x), static_cast<float>(y));
        if (c.r > 0.75f && c.g > 0.75f && c.b > 0.75f) {
          if (first < 0) first = x;
          last = x;
          // One light pixel is enough to count the column, so the rest of it is not read.
          break;
        }
      }
    }
    // Both end columns count: light from 50 to 89 gives 40. No light pixel at all gives 0.
    return first < 0 ? 0.0f : static_cast<float>(last - first + 1);
  }
  static int DarkPixels(const engine::Image& image, const engine::Rect& r) {
    int count = 0;
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
      for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y) {
        engine::Color c = Pixel(image, static_cast<float>(x), static_cast<float>(y));
        // The comparison adds 0 or 1. The limits are looser for blue, so that dark navy letters
        // count as well as black ones.
        count += c.r < 0.35f && c.g < 0.4f && c.b < 0.5f;
      }
    }
    return count;
  }
  // Only the ratio of two such widths is used, so the result need not be in the picture's scale.
  static float RasterWidth(const std::string& text) {
    engine::TextStyle style;
    style.fontSize = 38;
    style.fontStyle = engine::FontStyle::Bold;
    return static_cast<float>(engine::TextRasterizer::Render(style, text)->width);
  }

  engine::Window* window_ = nullptr;
};

TEST_F(ScreensRenderTest, TheTitleShowsItsTextsInFrenchAndInRussian) {
  struct Shown {
    const char* code;
    const char* level;
    float span = 0;
  };
  Shown languages[] = {{"en", "Level 01"}, {"fr", "Niveau 01"}, {"ru", "Уровень 01"}};
  for (Shown& s : languages) {
    // Each language gets a fresh start; the host of the previous pass has already been destroyed
    // at the end of the loop body.
    ResetAndRegisterEverything();
    auto host = Start(s.code);
    // Checked first, since a measured width means something only if the right text is on the pill.
    ASSERT_EQ(TextOf("Title Screen/Content/Level Pill/Level"), std::string(s.level));
    engine::Image image = Frame(*host, std::string("title_") + s.code);
    s.span = LightSpan(image, PixelRect("Interface/Screens/Title Screen/Content/Level Pill"));
    EXPECT_GT(s.span, 40) << s.code << ": the level pill shows no text";
    // "Tap to play" and its translations: dark letters on the light pill.
    EXPECT_GT(DarkPixels(image, PixelRect("Interface/Screens/Title Screen/Content/Hint")), 300) << s.code;
  }
  // Each language's words are printed, not the English ones: the printed widths keep the
  // proportions of the texts themselves.
  for (const Shown& s : {languages[1], languages[2]}) {
    // The ratio to English cancels the scale. If the Russian text rasterizes 1.3 times as wide,
    // the picture must show between 1.22 and 1.38.
    const float expected = RasterWidth(s.level) / RasterWidth(languages[0].level);
    EXPECT_NEAR(s.span / languages[0].span, expected, 0.08f) << s.code;
  }
  // English text left on the pill would give a ratio of 1, so Russian has to be more than a tenth
  // wider: over 110 pixels against 100.
  EXPECT_GT(languages[2].span, languages[0].span * 1.1f);
}

TEST_F(ScreensRenderTest, TheScreensChangeWithTheState) {
  auto host = Start(nullptr);
  // The three colour tests exclude one another: coral needs high red, and teal and navy, both low
  // in red, need green above 0.7 and below 0.3.
  auto isCoral = [](engine::Color c) { return c.r > 0.9f && c.g > 0.35f && c.g < 0.5f && c.b < 0.5f; };
  auto isTeal = [](engine::Color c) { return c.r < 0.3f && c.g > 0.7f && c.b > 0.65f; };
  auto isNavy = [](engine::Color c) { return c.r < 0.2f && c.g < 0.3f && c.b > 0.25f && c.b < 0.45f; };
  // Taken while the title is up and used again below, to look at the same spot once the title has
  // gone.
  const engine::Rect banner = PixelRect("Interface/Screens/Title Screen/Content/Banner");
  engine::Image title = Frame(*host, "state_cover");
  EXPECT_TRUE(isCoral(Pixel(title, banner.x + 6, banner.y + 6)));

  Tap(*host, "GameScreenButton");
  // Long enough for the title to finish hiding, which overlaps with the play screen's show.
  host->Step(40);
  engine::Image play = Frame(*host, "state_play");
  EXPECT_FALSE(isCoral(Pixel(play, banner.x + 6, banner.y + 6)));  // the title has gone
  const engine::Rect hudLevel = PixelRect("Interface/Screens/Play Screen/Content/Level Pill");
  EXPECT_TRUE(isNavy(Pixel(play, hudLevel.x + 4, hudLevel.y + 4)));
  const engine::Rect restart = PixelRect("Interface/Screens/Play Screen/Content/Restart Button");
  EXPECT_GT(Pixel(play, restart.x + 4, restart.y + 4).r, 0.8f);

  // Together with the 40 steps above this goes past the two seconds of the demo's run and leaves
  // time for the next screen to appear.
  host->Step(120);  // the run ends: a completed level
  engine::Image done = Frame(*host, "state_completed");
  const engine::Rect completed = PixelRect("Interface/Screens/Level Completed Screen/Content/Banner");
  EXPECT_TRUE(isTeal(Pixel(done, completed.x + 6, completed.y + 6)));
  // The spot that was navy during play has changed, so the play screen's pill is no longer there.
  EXPECT_FALSE(isNavy(Pixel(done, hudLevel.x + 4, hudLevel.y + 4)));
}

TEST_F(ScreensRenderTest, AFailedRunShowsTheGameOverScreen) {
  auto host = Start("fr", "hub_demo");
  Tap(*host, "GameScreenButton");
  // Covers the whole run and the change to the screen that follows it.
  host->Step(160);
  engine::Image image = Frame(*host, "game_over_fr");
  const engine::Rect banner = PixelRect("Interface/Screens/Game Over Screen/Content/Banner");
  const engine::Color c = Pixel(image, banner.x + 6, banner.y + 6);
  EXPECT_GT(c.r, 0.9f);  // the coral banner
  EXPECT_LT(c.b, 0.5f);
  // The pill must carry light text too, at least 40 pixels wide, so a banner alone does not pass.
  EXPECT_GT(LightSpan(image, PixelRect("Interface/Screens/Game Over Screen/Content/Level Pill")), 40);
}

TEST_F(ScreensRenderTest, TheOptionsPanelOpensOverTheTitle) {
  auto host = Start("ru");
  Tap(*host, "Options/Gear Switch/Gear");
  // Gives the panel time to open before the picture is taken.
  host->Step(30);
  engine::Image image = Frame(*host, "options_ru");
  const engine::Rect card = PixelRect("Options/Panel/Card");
  EXPECT_GT(Pixel(image, card.x + 8, card.y + 8).r, 0.9f);  // the white card
  // The heading is dark on the light card, so its letters are counted as dark pixels.
  EXPECT_GT(DarkPixels(image, PixelRect("Options/Panel/Card/Heading")), 200);
}

}  // namespace
}  // namespace GameFramework::testing
