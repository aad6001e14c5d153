/*
 * Scans the text from left to right, copying literal stretches into runs and handing what lies
 * between '<' and '>' to ApplyTag, which changes the current look and keeps a stack of open tags.
 * A refused tag leaves look and stack untouched; the scan then keeps its '<' as text and resumes
 * right after it. Tags still open at the end simply apply to the rest.
 */
#include "platform/text/rich_text.h"

#include <charconv>

namespace engine {
namespace {

enum class ETag { Bold, Italic, Color, Size };

struct OpenTag {
  ETag kind;
  TextRun look;  // the look in force before this tag opened
};

bool ParseSize(std::string_view value, int& out) {
  int n = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  // The whole value must be one number that fits an int: "12px" stops at 'p' and is refused, while
  // 99999 parses and is clamped to 512.
  if (ec != std::errc() || end != value.data() + value.size()) return false;
  out = Mathf::Clamp(n, kMinFontSize, kMaxFontSize);
  return true;
}

bool ParseColor(std::string_view value, Color& out) {
  // The length check comes first so that a lone quote is not taken as both the opening and the
  // closing one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  // Seven characters are '#' and six digits, nine add two digits of alpha; other lengths are
  // refused before the colour parser sees them.
  if (value.size() != 7 && value.size() != 9) return false;
  return Color::TryParseHtml(std::string(value).c_str(), out);
}

// Applies the tag `body` (the text between '<' and '>'); false when it is not a tag we know.
bool ApplyTag(std::string_view body, TextRun& look, std::vector<OpenTag>& open) {
  if (!body.empty() && body.front() == '/') {
    std::string_view name = body.substr(1);
    ETag kind;
    if (name == "b") kind = ETag::Bold;
    else if (name == "i") kind = ETag::Italic;
    else if (name == "color") kind = ETag::Color;
    else if (name == "size") kind = ETag::Size;
    else return false;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      if (it->kind != kind) continue;
      // Restore only the attribute this tag changed; tags opened inside it keep theirs.
      switch (kind) {
        case ETag::Bold: look.bold = it->look.bold; break;
        case ETag::Italic: look.italic = it->look.italic; break;
        case ETag::Color: look.color = it->look.color; break;
        case ETag::Size: look.size = it->look.size; break;
      }
      // A reverse iterator's base() points one element past it, so stepping on by one first makes
      // base() the very tag that was found.
      open.erase(std::next(it).base());
      return true;
    }
    return false;
  }
  if (body == "b" || body == "i") {
    // The look is saved before it changes; the closing tag reads the old value from here.
    open.push_back({body == "b" ? ETag::Bold : ETag::Italic, look});
    (body == "b" ? look.bold : look.italic) = true;
    return true;
  }
  const size_t eq = body.find('=');
  if (eq == std::string_view::npos) return false;
  const std::string_view name = body.substr(0, eq);
  const std::string_view value = body.substr(eq + 1);
  if (name == "color") {
    Color c;
    if (!ParseColor(value, c)) return false;
    open.push_back({ETag::Color, look});
    look.color = c;
    return true;
  }
  if (name == "size") {
    int size = 0;
    if (!ParseSize(value, size)) return false;
    open.push_back({ETag::Size, look});
    look.size = size;
    return true;
  }
  return false;
}

bool SameLook(const TextRun& a, const TextRun& b) {
  return a.bold == b.bold && a.italic == b.italic && a.color == b.color && a.size == b.size;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const TextRun& base) {
  std::vector<TextRun> runs;
  std::vector<OpenTag> open;
  TextRun look = base;
  look.text.clear();
  look.size = Mathf::Clamp(look.size, kMinFontSize, kMaxFontSize);

  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    // Comparing with the last run merges text across tags that cancel out: "a<b></b>b" becomes the
    // single run "ab".
    if (runs.empty() || !SameLook(runs.back(), look)) {
      runs.push_back(look);
      runs.back().text.clear();
    }
    runs.back().text.append(piece);
  };

  size_t i = 0;
  size_t gt = 0;  // the first '>' after the current '<', searched again only once passed
  while (i < text.size()) {
    const size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      append(text.substr(i));
      break;
    }
    append(text.substr(i, lt - i));
    // A '>' still ahead of this '<' is reused, so text with many '<' and a distant '>' is not
    // searched to that '>' every time.
    if (gt != std::string_view::npos && gt <= lt) gt = text.find('>', lt + 1);
    if (gt == std::string_view::npos) {
      append(text.substr(lt));  // no tag can close any more
      break;
    }
    const size_t nextLt = text.find('<', lt + 1);
    // A second '<' before the '>' means the first one opens no tag: in "<<b>x" the first is text
    // and "<b>" is read next. With no further '<', nextLt is npos, the largest value, and the test
    // passes on to ApplyTag.
    if (nextLt < gt || !ApplyTag(text.substr(lt + 1, gt - lt - 1), look, open)) {
      append(text.substr(lt, 1));  // not a tag: the '<' is text
      i = lt + 1;
      continue;
    }
    i = gt + 1;
  }
  return runs;
}

}  // namespace engine
