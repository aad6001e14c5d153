// Rich-text markup: splits a label's text into runs that share one look.
//
// Tags: <b>…</b>, <i>…</i>, <color=#rrggbb>…</color> (also #rrggbbaa, optionally quoted) and
// <size=N>…</size> (N in pixels). Tags nest; a closing tag ends the innermost open tag of its kind.
// Anything that is not a well-formed tag — an unknown name, a bad value, a closing tag with nothing
// open — is kept as literal text, so a stray "<" in a translated string still shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/mathf.h"

namespace engine {

struct TextRun {
  std::string text;  // UTF-8, may contain '\n'
  bool bold = false;
  bool italic = false;
  Color color = Color::white();
  int size = 14;  // pixels
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Sizes from <size=N> are clamped to this range so that data cannot ask for absurd glyphs.
inline constexpr int kMinFontSize = 1;
inline constexpr int kMaxFontSize = 512;

// Runs in reading order; neighbours with the same look are merged. `base` gives the look outside
// any tag (its text is ignored).
std::vector<TextRun> ParseRichText(std::string_view text, const TextRun& base);

}  // namespace engine
