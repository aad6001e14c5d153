// Text to pixels: a UTF-8 string, plain or with rich tags (see rich_text.h), rasterised through
// SDL2_ttf into an engine::Image. Interface labels and world-space labels both draw with it.
//
//   engine::TextStyle style;
//   style.fontSize = 32;
//   style.color = engine::Color::white();
//   std::shared_ptr<const engine::Image> pixels = engine::TextRasterizer::Render(style, "Level <b>12</b>");
//
// The picture is as small as the text (or `wrapWidth` wide when wrapping), with straight (not
// premultiplied) alpha, rows bottom to top like every Image. Lines are aligned inside it by the
// horizontal part of `alignment`; placing the picture is the caller's business.
// Fonts are named by file stem ("DejaVuSans", "DejaVuSerif") and looked up in the font folders;
// bold and italic use the family's own Bold/Oblique/Italic files when they exist, SDL_ttf's
// synthetic styles otherwise. An unknown font is logged once and replaced by DejaVuSans.
// Results are cached by (style, text), so drawing the same label every frame costs a look-up.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/mathf.h"
#include "platform/render/ui_draw_list.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct TextStyle {
  std::string font;  // file stem; empty means the default font
  int fontSize = 14;  // pixels
  Color color = Color::white();
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1.0f;
  int wrapWidth = 0;  // pixels; 0 keeps each line whole
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextRasterizer {
  static constexpr std::string_view kDefaultFont = "DejaVuSans";

  // Never null; an empty text (or one without any drawable glyph) gives a 0 x 0 picture.
  static std::shared_ptr<const Image> Render(const TextStyle& style, std::string_view text);

  // Folders searched for fonts, in order, after those added here: the DejaVu folder of the system.
  static void AddFontDirectory(std::string directory);

  static size_t CacheSize();
  static void ClearCache();
};

// Pictures are never larger than this on either side, and only this much of a text is read:
// anything beyond is cut, so no text can ask for unbounded memory.
inline constexpr int kMaxTextImageSide = 4096;
inline constexpr size_t kMaxTextBytes = 64 * 1024;

}  // namespace engine
