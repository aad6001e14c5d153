/*
 * Checks rendered text by examining its pixels instead of comparing it with stored pictures. Style
 * builds a TextStyle, Render turns it and a string into an image, and Scan counts the pixels of
 * one pure colour and records their bounds. Colour tags mark the glyphs whose position a test
 * needs to find. The cache is shared between tests, so the test that counts entries empties it
 * first.
 */
#include "platform/text/text_rasterizer.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/text/rich_text.h"

namespace engine {
namespace {

// The bounds start inverted, so with no match maxX stays -1 and minX stays 1 << 30, and a
// comparison such as maxX < minX would hold on its own.
struct Stats {
  int covered = 0;  // pixels with alpha above one half
  int matching = 0;  // of those, pixels of the expected colour
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

Stats Scan(const Image& img, uint8_t r, uint8_t g, uint8_t b) {
  Stats s;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.rgba.data() + (static_cast<size_t>(y) * img.width + x) * 4;
      // Faint antialiased edge pixels are skipped; the bounds below follow matching pixels only,
      // not all covered ones.
      if (p[3] < 128) continue;
      ++s.covered;
      if (std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2) {
        ++s.matching;
        s.minX = std::min(s.minX, x);
        s.maxX = std::max(s.maxX, x);
        s.minY = std::min(s.minY, y);
        s.maxY = std::max(s.maxY, y);
      }
    }
  }
  return s;
}

TextStyle Style(int size = 24, Color color = Color::white()) {
  TextStyle s;
  s.fontSize = size;
  s.color = color;
  return s;
}

TEST(TextRasterizer, LabelProducesPixelsOfItsColour) {
  auto img = TextRasterizer::Render(Style(32, Color::red()), "Snow");
  ASSERT_GT(img->width, 0);
  ASSERT_EQ(img->rgba.size(), static_cast<size_t>(img->width) * img->height * 4);
  Stats s = Scan(*img, 255, 0, 0);
  EXPECT_GT(s.covered, 50);
  // With straight alpha a half-covered edge pixel is still (255, 0, 0); premultiplied it would be
  // near (128, 0, 0) and miss Scan's tolerance of 2.
  EXPECT_EQ(s.matching, s.covered);  // coverage lives in alpha; colour stays pure
}

TEST(TextRasterizer, RichColourTagsColourTheirOwnGlyphsInReadingOrder) {
  auto img = TextRasterizer::Render(Style(32, Color::blue()), "<color=#00ff00>GG</color>BB");
  Stats green = Scan(*img, 0, 255, 0);
  Stats blue = Scan(*img, 0, 0, 255);
  ASSERT_GT(green.matching, 20);
  ASSERT_GT(blue.matching, 20);
  // Both counts are asserted first because an empty scan would satisfy this comparison.
  EXPECT_LT(green.maxX, blue.minX);
}

TEST(TextRasterizer, RowsRunBottomToTop) {
  // Two lines: the first line's glyphs must land in the upper rows (higher y).
  auto img = TextRasterizer::Render(Style(24, Color::white()), "<color=#ff0000>A</color>\n<color=#00ff00>A</color>");
  Stats top = Scan(*img, 255, 0, 0);
  Stats bottom = Scan(*img, 0, 255, 0);
  ASSERT_GT(top.matching, 0);
  ASSERT_GT(bottom.matching, 0);
  EXPECT_GT(top.minY, bottom.maxY);
}

TEST(TextRasterizer, SizeBoldAndWrapChangeTheShape) {
  auto small = TextRasterizer::Render(Style(16), "Gate");
  auto large = TextRasterizer::Render(Style(48), "Gate");
  // The size triples from 16 to 48, so asking for more than double leaves room for rounding in the
  // font's metrics.
  EXPECT_GT(large->height, small->height * 2);

  TextStyle bold = Style(32);
  bold.fontStyle = FontStyle::Bold;
  auto regular = TextRasterizer::Render(Style(32), "Gate");
  EXPECT_GT(TextRasterizer::Render(bold, "Gate")->width, regular->width);
  EXPECT_GT(TextRasterizer::Render(Style(32), "<b>Gate</b>")->width, regular->width);

  TextStyle wrap = Style(24);
  auto one = TextRasterizer::Render(wrap, "snow snow snow");
  // Half the measured one-line width forces at least one break, whatever the font's metrics are.
  wrap.wrapWidth = one->width / 2;
  auto wrapped = TextRasterizer::Render(wrap, "snow snow snow");
  EXPECT_GE(wrapped->height, one->height * 2);
  EXPECT_EQ(wrapped->width, wrap.wrapWidth);
}

TEST(TextRasterizer, AlignmentPlacesShortLines) {
  TextStyle s = Style(24);
  // The wide second line sets the picture's width and leaves the red "i" room to move; the white
  // glyphs never match the red scan.
  const char* text = "<color=#ff0000>i</color>\nWWWWWW";
  s.alignment = TextAnchor::UpperLeft;
  Stats left = Scan(*TextRasterizer::Render(s, text), 255, 0, 0);
  s.alignment = TextAnchor::MiddleRight;
  auto rightImg = TextRasterizer::Render(s, text);
  Stats right = Scan(*rightImg, 255, 0, 0);
  s.alignment = TextAnchor::LowerCenter;
  Stats centre = Scan(*TextRasterizer::Render(s, text), 255, 0, 0);
  EXPECT_LT(left.maxX, rightImg->width / 4);
  EXPECT_GT(right.minX, rightImg->width * 3 / 4);
  EXPECT_GT(centre.minX, left.maxX);
  EXPECT_LT(centre.maxX, right.minX);
}

TEST(TextRasterizer, MissingOrUnsafeFontFallsBackToDefaultAndLogsOnce) {
  auto reference = TextRasterizer::Render(Style(20), "fallback");
  for (const char* name : {"NoSuchFont", "../../../etc/passwd"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    TextStyle s = Style(20);
    s.font = name;
    auto first = TextRasterizer::Render(s, "fallback");
    // A new size makes a different cache key, so this call cannot be answered from the cache and
    // meets the missing font again, yet the log must still hold one entry.
    s.fontSize = 21;
    TextRasterizer::Render(s, "fallback");
    EXPECT_EQ(first->rgba, reference->rgba);
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_TRUE(log.ContainsPart("not found"));
  }
}

TEST(TextRasterizer, CachesByStyleAndText) {
  TextRasterizer::ClearCache();
  auto a = TextRasterizer::Render(Style(20), "x 1");
  auto b = TextRasterizer::Render(Style(20), "x 1");
  auto c = TextRasterizer::Render(Style(20, Color::green()), "x 1");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), c.get());
  EXPECT_NE(a->version, c->version);
  // Two entries for three calls: a and b share one, and c's colour makes the second.
  EXPECT_EQ(TextRasterizer::CacheSize(), 2u);
}

TEST(TextRasterizer, DegenerateInputsStayBounded) {
  auto empty = TextRasterizer::Render(Style(), "");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->width, 0);
  EXPECT_EQ(empty->height, 0);
  // Absurd sizes are clamped and long lines cut rather than allocating without bound.
  auto huge = TextRasterizer::Render(Style(100000), std::string(200, 'W'));
  EXPECT_LE(huge->width, kMaxTextImageSide);
  EXPECT_LE(huge->height, kMaxTextImageSide);
  // A single giant word is cut at the picture's edge, and endless text at the byte limit.
  auto word = TextRasterizer::Render(Style(kMaxFontSize), std::string(20000, 'W'));
  EXPECT_EQ(word->width, kMaxTextImageSide);
  // That is 262144 newlines against a limit of 65536 bytes, so the final "x" lies past what is
  // read.
  auto lines = TextRasterizer::Render(Style(8), std::string(kMaxTextBytes * 4, '\n') + "x");
  EXPECT_LE(lines->height, kMaxTextImageSide);
  // Bytes that are not UTF-8 must not crash the rasteriser.
  TextRasterizer::Render(Style(), std::string("\xff\xfe\xc3 ok", 6));
}

}  // namespace
}  // namespace engine
