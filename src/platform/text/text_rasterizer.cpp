/*
 * Draws styled text into an RGBA picture and keeps recent pictures for reuse. Render looks the
 * style and text up in the cache; on a miss Rasterize gets runs from the markup or the plain text,
 * LayOut measures them and breaks them into lines, and Composite blends each word's glyphs into
 * the picture. Fonts come from one shared FontLibrary that opens them on first use. The library
 * and the cache are process-wide and nothing here locks them, so calls must not overlap between
 * threads.
 */
#include "platform/text/text_rasterizer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <list>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/log.h"
#include "platform/text/rich_text.h"

namespace engine {
namespace {

constexpr const char* kSystemFontDirectory = "/usr/share/fonts/truetype/dejavu";
constexpr size_t kCacheCapacity = 512;

struct Face {
  std::string path;
  int syntheticStyle = TTF_STYLE_NORMAL;  // what the file itself lacks
};

// Owns each font it opens until it is destroyed; callers borrow the pointers and must not close
// them.
class FontLibrary {
 public:
  ~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& [key, font] : open_) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
  }

  std::vector<std::string> directories;

  // The font for this family and look, or null when not even the default font can be opened.
  TTF_Font* Get(std::string_view family, bool bold, bool italic, int size) {
    if (!Ready()) return nullptr;
    std::optional<Face> face = Resolve(family, bold, italic);
    if (!face) return nullptr;
    // The style is part of the key because it is set on the font handle itself: when a family has
    // no bold file, regular and bold share a path but need two handles.
    std::string key = face->path + '|' + std::to_string(size) + '|' + std::to_string(face->syntheticStyle);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(face->path.c_str(), size);
    if (!font) {
      WarnOnce("open:" + face->path, "TextRasterizer : Render : cannot open font " + face->path + " : " + TTF_GetError());
      return nullptr;
    }
    TTF_SetFontStyle(font, face->syntheticStyle);
    open_.emplace(std::move(key), font);
    return font;
  }

 private:
  bool Ready() {
    // Initialisation is tried once; after a failure every later call returns false without logging
    // again.
    if (!tried_) {
      tried_ = true;
      ready_ = TTF_Init() == 0;
      if (!ready_) Debug::LogError(std::string("TextRasterizer : Render : TTF_Init failed : ") + TTF_GetError());
    }
    return ready_;
  }

  void WarnOnce(const std::string& key, const std::string& line) {
    if (warned_.insert(key).second) Debug::LogWarning(line);
  }

  // Allows letters, digits, '-', '_', '.' and spaces, but no "..". Without a path separator the
  // name cannot lead out of the directory it is joined to. The cast matters because isalnum is
  // undefined for negative char values.
  static bool SafeName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == ' ';
    });
  }

  std::optional<std::string> FindFile(std::string_view stem) const {
    if (!SafeName(stem)) return std::nullopt;
    // Added directories are searched before the system one, in the order they were added. All
    // extensions are tried in one directory before the next, and the empty one comes first so that
    // a full file name also matches.
    std::vector<std::string> dirs = directories;
    dirs.emplace_back(kSystemFontDirectory);
    for (const std::string& dir : dirs) {
      for (const char* ext : {"", ".ttf", ".otf", ".ttc"}) {
        std::string path = dir + "/" + std::string(stem) + ext;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
      }
    }
    return std::nullopt;
  }

  // Finds the file for a family and look and remembers the answer, misses included, so the disk is
  // searched once per combination.
  std::optional<Face> Resolve(std::string_view family, bool bold, bool italic) {
    std::string name(family.empty() ? TextRasterizer::kDefaultFont : family);
    std::string key = name + (bold ? "|b" : "|") + (italic ? "i" : "");
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;

    std::optional<std::string> regular = FindFile(name);
    if (!regular && name != TextRasterizer::kDefaultFont) {
      WarnOnce("family:" + name, "TextRasterizer : Render : font " + name + " not found, using " +
                                     std::string(TextRasterizer::kDefaultFont));
      // Recurses one level at most, since the name is then the default font's. The result is
      // stored under the missing family's key too.
      std::optional<Face> fallback = Resolve(TextRasterizer::kDefaultFont, bold, italic);
      faces_.emplace(key, fallback);
      return fallback;
    }
    if (!regular) {
      WarnOnce("family:" + name, "TextRasterizer : Render : default font " + name + " not found, text is not drawn");
      faces_.emplace(key, std::nullopt);
      return std::nullopt;
    }

    std::vector<std::string> variants;
    if (bold && italic) variants = {name + "-BoldOblique", name + "-BoldItalic"};
    else if (bold) variants = {name + "-Bold"};
    else if (italic) variants = {name + "-Oblique", name + "-Italic"};
    // Starts from the regular file with bold and italic imitated by SDL_ttf. If a variant file
    // exists, it replaces this with the normal style, as otherwise the effect would be applied
    // twice.
    Face face{*regular, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0)};
    for (const std::string& v : variants) {
      if (std::optional<std::string> path = FindFile(v)) {
        face = Face{*path, TTF_STYLE_NORMAL};
        break;
      }
    }
    faces_.emplace(key, face);
    return face;
  }

  bool tried_ = false;
  bool ready_ = false;
  std::unordered_map<std::string, TTF_Font*> open_;
  std::unordered_map<std::string, std::optional<Face>> faces_;
  std::unordered_set<std::string> warned_;
};

FontLibrary& Fonts() {
  static FontLibrary library;
  return library;
}

// The index holds iterators into the list. Moving or adding list entries leaves them valid, so
// only removal has to touch both containers.
struct ImageCache {
  std::list<std::pair<std::string, std::shared_ptr<const Image>>> entries;  // most recent first
  std::unordered_map<std::string, decltype(entries)::iterator> index;
  uint64_t nextVersion = 1;
};

ImageCache& Cache() {
  static ImageCache cache;
  return cache;
}

std::string CacheKey(const TextStyle& s, std::string_view text) {
  // The numbers go in as raw bytes: formatting them costs more than the whole look-up.
  // All members four bytes wide, so the record has no padding of undefined value.
  struct Numbers {
    int fontSize, fontStyle, alignment, wrapWidth, richText;
    float lineSpacing, r, g, b, a;
  } n{s.fontSize, static_cast<int>(s.fontStyle), static_cast<int>(s.alignment), s.wrapWidth, s.richText ? 1 : 0,
      s.lineSpacing, s.color.r, s.color.g, s.color.b, s.color.a};
  static_assert(sizeof(Numbers) == 10 * 4);
  std::string key;
  key.reserve(sizeof(n) + s.font.size() + text.size() + 1);
  key.append(reinterpret_cast<const char*>(&n), sizeof(n));
  key.append(s.font);
  // Separates font from text, so that font "a" with text "bc" and font "ab" with text "c" give
  // different keys.
  key += '\0';
  key.append(text);
  return key;
}

// One word or one stretch of spaces in one look.
struct Piece {
  std::string text;
  TTF_Font* font;
  Color color;
  int width;
  bool space;
};

struct Line {
  std::vector<Piece> pieces;
  int width = 0;
};

int Measure(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// The longest start of `text` (whole characters) at most `width` pixels wide, plus one more
// character so that a glyph cut by the picture's edge still shows its visible part.
std::string FittingPrefix(TTF_Font* font, const std::string& text, int width) {
  int extent = 0, count = 0;
  if (TTF_MeasureUTF8(font, text.c_str(), width, &extent, &count) != 0) return {};
  size_t bytes = 0;
  // `count` characters fit; `<=` takes one more, so a count of 3 gives four characters if the text
  // has them. The inner loop steps over UTF-8 continuation bytes, so no character is split.
  for (int chars = 0; bytes < text.size() && chars <= count; ++chars) {
    do ++bytes;
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80);
  }
  return text.substr(0, bytes);
}

// Breaks the runs into lines: at every '\n', and before a word that would pass `wrapWidth`.
std::vector<Line> LayOut(const std::vector<TextRun>& runs, const TextStyle& style) {
  // There is at least one line from the start, and a '\n' at the very end leaves an empty last
  // line that still takes up height.
  std::vector<Line> lines(1);
  bool wrapped = false;  // the current line began at a wrap: leading spaces are dropped
  auto newLine = [&](bool byWrap) {
    Line& last = lines.back();
    // Spaces before a wrap are removed along with their width; otherwise centred and right-aligned
    // lines would sit too far left. Lines ended by '\n' keep theirs.
    while (byWrap && !last.pieces.empty() && last.pieces.back().space) {
      last.width -= last.pieces.back().width;
      last.pieces.pop_back();
    }
    lines.emplace_back();
    wrapped = byWrap;
  };
  const bool styleBold = style.fontStyle == FontStyle::Bold || style.fontStyle == FontStyle::BoldAndItalic;
  const bool styleItalic = style.fontStyle == FontStyle::Italic || style.fontStyle == FontStyle::BoldAndItalic;
  for (const TextRun& run : runs) {
    // The style's bold and italic are added to the markup's, so a closing tag cannot switch them
    // off.
    TTF_Font* font = Fonts().Get(style.font, run.bold || styleBold, run.italic || styleItalic, run.size);
    if (!font) continue;
    const std::string& t = run.text;
    size_t i = 0;
    while (i < t.size()) {
      if (t[i] == '\n') {
        newLine(false);
        ++i;
        continue;
      }
      const bool space = t[i] == ' ';
      size_t j = i;
      while (j < t.size() && t[j] != '\n' && (t[j] == ' ') == space) ++j;
      Piece piece{t.substr(i, j - i), font, run.color, 0, space};
      i = j;
      piece.width = Measure(font, piece.text);
      if (space && wrapped && lines.back().pieces.empty()) continue;
      // With a wrap width of 100 and 80 used, a word of 30 wraps and one of 20 still fits. The
      // line must already hold a word: one wider than the limit would otherwise leave an empty
      // line before it and fit no better on the next.
      if (!space && style.wrapWidth > 0 && lines.back().width + piece.width > style.wrapWidth &&
          std::any_of(lines.back().pieces.begin(), lines.back().pieces.end(), [](const Piece& p) { return !p.space; })) {
        newLine(true);
      }
      lines.back().width += piece.width;
      lines.back().pieces.push_back(std::move(piece));
    }
  }
  return lines;
}

// Draws white glyph coverage from `surface` in `color` over the picture, top-left at (x, top).
void Composite(const SDL_Surface* surface, Color color, int x, int top, Image& image) {
  const float ca = Mathf::Clamp01(color.a);
  const uint8_t rgb[3] = {static_cast<uint8_t>(std::lround(Mathf::Clamp01(color.r) * 255)),
                          static_cast<uint8_t>(std::lround(Mathf::Clamp01(color.g) * 255)),
                          static_cast<uint8_t>(std::lround(Mathf::Clamp01(color.b) * 255))};
  for (int sy = 0; sy < surface->h; ++sy) {
    const int y = top + sy;
    if (y < 0 || y >= image.height) continue;
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + sy * surface->pitch);
    // The picture stores its bottom row first: in a height of 10, y = 0 at the top is written to
    // row 9.
    uint8_t* out = image.rgba.data() + static_cast<size_t>(image.height - 1 - y) * image.width * 4;
    for (int sx = 0; sx < surface->w; ++sx) {
      const int px = x + sx;
      if (px < 0 || px >= image.width) continue;
      // The glyphs are rendered white, so only their alpha, the top byte of ARGB8888, is used.
      const float sa = static_cast<float>(row[sx] >> 24) / 255.0f * ca;
      if (sa <= 0.0f) continue;
      uint8_t* d = out + px * 4;
      const float da = d[3] / 255.0f;
      // Source-over blending with colour not multiplied by alpha, hence the division by `oa`; it
      // cannot be zero because `sa` is above zero here. Half over half gives an alpha of 0.75,
      // with two thirds of the new colour and one third of the old.
      const float oa = sa + da * (1.0f - sa);
      for (int k = 0; k < 3; ++k) {
        d[k] = static_cast<uint8_t>(std::lround((rgb[k] * sa + d[k] * da * (1.0f - sa)) / oa));
      }
      d[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
    }
  }
}

std::shared_ptr<Image> Rasterize(const TextStyle& style, std::string_view text) {
  auto image = std::make_shared<Image>();
  text = text.substr(0, std::min(text.size(), kMaxTextBytes));
  TextRun base;
  base.color = style.color;
  base.size = Mathf::Clamp(style.fontSize, kMinFontSize, kMaxFontSize);
  std::vector<TextRun> runs;
  if (style.richText) {
    runs = ParseRichText(text, base);
  } else if (!text.empty()) {
    base.text = std::string(text);
    runs.push_back(base);
  }
  if (runs.empty()) return image;
  // Gives blank lines their height, and ends the work early when no font can be opened.
  TTF_Font* baseFont = Fonts().Get(style.font, false, false, base.size);
  if (!baseFont) return image;

  std::vector<Line> lines = LayOut(runs, style);
  struct Metrics {
    int ascent, height;
  };
  std::vector<Metrics> metrics;
  // The wrap width is the least width of the picture, so short lines are aligned within the full
  // box.
  int width = std::max(style.wrapWidth, 0), height = 0;
  for (const Line& line : lines) {
    int ascent = 0, skip = 0;
    if (line.pieces.empty()) {
      ascent = TTF_FontAscent(baseFont);
      skip = TTF_FontLineSkip(baseFont);
    }
    for (const Piece& p : line.pieces) {
      ascent = std::max(ascent, TTF_FontAscent(p.font));
      skip = std::max(skip, TTF_FontLineSkip(p.font));
    }
    // A skip of 17 at spacing 1.5 gives 25.5, rounded to 26. The minimum of 1 keeps every line
    // advancing even when the spacing is zero or negative.
    const int lineHeight = std::max(1, static_cast<int>(std::lround(skip * std::max(style.lineSpacing, 0.0f))));
    metrics.push_back({ascent, lineHeight});
    width = std::max(width, line.width);
    height += lineHeight;
  }
  if (width <= 0 || height <= 0) return image;
  // Only the picture is limited; `width` keeps the full layout width, which the alignment below
  // still uses.
  image->width = std::min(width, kMaxTextImageSide);
  image->height = std::min(height, kMaxTextImageSide);
  image->rgba.assign(static_cast<size_t>(image->width) * image->height * 4, 0);

  const int column = static_cast<int>(style.alignment) % 3;  // 0 left, 1 centre, 2 right
  int top = 0;
  for (size_t li = 0; li < lines.size() && top < image->height; ++li) {
    const Line& line = lines[li];
    // With a width of 200 and a line of 120, centred text starts at 40 and right-aligned text at
    // 80.
    int x = column == 0 ? 0 : (column == 1 ? (width - line.width) / 2 : width - line.width);
    const int baseline = top + metrics[li].ascent;
    for (const Piece& p : line.pieces) {
      if (x >= image->width) break;
      if (!p.space) {
        // Only what fits is rasterised: a giant word must not become a giant surface.
        const std::string visible = p.width > image->width - x ? FittingPrefix(p.font, p.text, image->width - x) : p.text;
        SDL_Surface* surface = visible.empty() ? nullptr : TTF_RenderUTF8_Blended(p.font, visible.c_str(), SDL_Color{255, 255, 255, 255});
        // Composite reads 32-bit pixels with alpha on top, so other formats are converted first.
        // If that fails, the surface is null and the word is skipped.
        if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
          SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
          SDL_FreeSurface(surface);
          surface = converted;
        }
        if (surface) {
          SDL_LockSurface(surface);
          // Subtracting the piece's own ascent puts all sizes on one baseline: in a line with
          // ascent 30, a piece with ascent 12 starts 18 pixels lower.
          Composite(surface, p.color, x, baseline - TTF_FontAscent(p.font), *image);
          SDL_UnlockSurface(surface);
          SDL_FreeSurface(surface);
        }
      }
      x += p.width;
    }
    top += metrics[li].height;
  }
  return image;
}

}  // namespace

// Pictures are shared with the cache, so callers get them as const, and one that is evicted lives
// on while a caller still holds it.
std::shared_ptr<const Image> TextRasterizer::Render(const TextStyle& style, std::string_view text) {
  ImageCache& cache = Cache();
  std::string key = CacheKey(style, text);
  if (auto it = cache.index.find(key); it != cache.index.end()) {
    cache.entries.splice(cache.entries.begin(), cache.entries, it->second);
    return it->second->second;
  }
  std::shared_ptr<Image> image = Rasterize(style, text);
  // Set before the picture is shared, as it is not changed afterwards.
  image->version = cache.nextVersion++;
  // The key is copied here and moved only in the next statement; the list needs its own copy to
  // find the index entry at eviction.
  cache.entries.emplace_front(key, image);
  cache.index.emplace(std::move(key), cache.entries.begin());
  if (cache.entries.size() > kCacheCapacity) {
    // The index entry goes first, because its key is read from the list entry about to be removed.
    cache.index.erase(cache.entries.back().first);
    cache.entries.pop_back();
  }
  return image;
}

// Affects only lookups not yet remembered: a family and look already resolved keep their file, or
// their fallback.
void TextRasterizer::AddFontDirectory(std::string directory) { Fonts().directories.push_back(std::move(directory)); }

size_t TextRasterizer::CacheSize() { return Cache().entries.size(); }

// The version counter is not reset, so a text drawn again gets a new version. Open fonts stay
// open.
void TextRasterizer::ClearCache() {
  Cache().entries.clear();
  Cache().index.clear();
}

}  // namespace engine
