#include "toolkit/localisation/text_case.h"

#include <cstdint>

#include "platform/core/game_object.h"

namespace UniLocalisation {

namespace {

// Decodes the UTF-8 sequence at text[i] and advances i past it; false (i unmoved) when the bytes
// there are not a well-formed sequence.
bool Decode(std::string_view text, size_t& i, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  }
  const int extra = b0 >= 0xF0 && b0 < 0xF8 ? 3 : b0 >= 0xE0 && b0 < 0xF0 ? 2 : b0 >= 0xC0 && b0 < 0xE0 ? 1 : 0;
  if (extra == 0 || i + extra >= text.size()) return false;
  char32_t value = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return false;
    value = (value << 6) | (b & 0x3F);
  }
  cp = value;
  i += extra + 1;
  return true;
}

void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Ranges where upper and lower case alternate, upper first (Latin Extended-A, Cyrillic
// extensions): even is upper, odd is lower.
bool InAlternatingRange(char32_t cp) {
  return (cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177) || (cp >= 0x460 && cp <= 0x481) ||
         (cp >= 0x48A && cp <= 0x4BF) || (cp >= 0x4D0 && cp <= 0x52F);
}
// Latin Extended-A pairs that start on an odd code point (upper odd, lower even).
bool InOddAlternatingRange(char32_t cp) { return (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E); }

// Greek letters with a tonos: lower, upper.
constexpr char32_t kGreekTonos[][2] = {{0x3AC, 0x386}, {0x3AD, 0x388}, {0x3AE, 0x389}, {0x3AF, 0x38A},
                                       {0x3CC, 0x38C}, {0x3CD, 0x38E}, {0x3CE, 0x38F}};

char32_t Upper(char32_t cp) {
  for (const auto& pair : kGreekTonos) {
    if (cp == pair[0]) return pair[1];
  }
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;   // Latin-1: à..þ
  if (cp == 0xFF) return 0x178;                                  // ÿ
  if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2) return cp - 32;  // Greek α..ω (final sigma stays)
  if (cp >= 0x430 && cp <= 0x44F) return cp - 32;                // Cyrillic а..я
  if (cp >= 0x450 && cp <= 0x45F) return cp - 80;                // ѐ..џ
  if (InAlternatingRange(cp) && cp % 2 == 1) return cp - 1;
  if (InOddAlternatingRange(cp) && cp % 2 == 0) return cp - 1;
  return cp;
}

char32_t Lower(char32_t cp) {
  for (const auto& pair : kGreekTonos) {
    if (cp == pair[1]) return pair[0];
  }
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
  if (cp == 0x178) return 0xFF;
  if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 32;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
  if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
  if (InAlternatingRange(cp) && cp % 2 == 0) return cp + 1;
  if (InOddAlternatingRange(cp) && cp % 2 == 1) return cp + 1;
  return cp;
}

// The end of a markup tag starting at text[i] ("<b>", "</color>", "<size=40>"), or 0: a tag opens
// with a letter or '/' and holds no blank, so "a < b > c" stays text.
size_t TagEnd(std::string_view text, size_t i) {
  if (text[i] != '<' || i + 1 >= text.size()) return 0;
  const char first = text[i + 1];
  if (!(first == '/' || (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return 0;
  for (size_t k = i + 1; k < text.size(); ++k) {
    if (text[k] == '>') return k + 1;
    if (text[k] == ' ' || text[k] == '<' || text[k] == '\n') return 0;
  }
  return 0;
}

template <class Map>
std::string MapCase(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (const size_t end = TagEnd(text, i); end != 0) {
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    char32_t cp = 0;
    if (Decode(text, i, cp)) {
      Encode(map(cp), out);
    } else {
      out += text[i++];  // not UTF-8: passed through as it is
    }
  }
  return out;
}

}  // namespace

std::string ToUpperCase(std::string_view text) { return MapCase(text, Upper); }
std::string ToLowerCase(std::string_view text) { return MapCase(text, Lower); }

std::string ApplyTextCase(std::string_view text, ETextCase textCase) {
  switch (textCase) {
    case ETextCase::UpperCase:
      return ToUpperCase(text);
    case ETextCase::LowerCase:
      return ToLowerCase(text);
    case ETextCase::Free:
      break;
  }
  return std::string(text);
}

void TextLabelCase::Awake() {
  if (!textLabel) textLabel = GetComponent<engine::TextLabel>();
}

void TextLabelCase::Apply() {
  if (!textLabel || textCase == ETextCase::Free) return;
  textLabel->text = ApplyTextCase(textLabel->text, textCase);
}

}  // namespace UniLocalisation
