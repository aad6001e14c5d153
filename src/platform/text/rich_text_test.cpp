/*
 * Runs ParseRichText over a table of inputs and compares each resulting run, field by field, with
 * the expected ones. The cases cover looks that nest or cross, values that are clamped, and
 * malformed tags that must survive as literal text.
 */
#include "platform/text/rich_text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The defaults equal the base look used by the test, so a case spells out fields only up to the
// last one that differs.
struct Expect {
  std::string text;
  bool bold = false;
  bool italic = false;
  Color color = Color::white();
  int size = 14;
};

struct Case {
  const char* name;
  std::string input;
  std::vector<Expect> runs;
};

class RichTextParse : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextParse, SplitsIntoRuns) {
  const Case& c = GetParam();
  TextRun base;
  base.size = 14;
  std::vector<TextRun> runs = ParseRichText(c.input, base);
  // Must be an ASSERT: the loop below indexes both lists by the same i, and a differing count
  // would read past the shorter one.
  ASSERT_EQ(runs.size(), c.runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].text, c.runs[i].text);
    EXPECT_EQ(runs[i].bold, c.runs[i].bold);
    EXPECT_EQ(runs[i].italic, c.runs[i].italic);
    EXPECT_EQ(runs[i].color, c.runs[i].color);
    EXPECT_EQ(runs[i].size, c.runs[i].size);
  }
}

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

// In the crossed case "</b>" restores only bold, so "y" stays italic. The quoted colour ends in 80
// hex, which is 128, hence an alpha of 128 / 255. The name given last becomes part of the test's
// name, so it must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RichTextParse,
    ::testing::Values(
        Case{"plain", "Level 01", {{"Level 01"}}},
        Case{"empty", "", {}},
        Case{"bold_middle", "a<b>b</b>c", {{"a"}, {"b", true}, {"c"}}},
        Case{"italic", "<i>x</i>", {{"x", false, true}}},
        Case{"color", "<color=#ff0000>r</color>w", {{"r", false, false, kRed}, {"w"}}},
        Case{"color_quoted_alpha", "<color=\"#00ff0080\">g", {{"g", false, false, Color{0, 1, 0, 128 / 255.0f}}}},
        Case{"size", "<size=30>x</size>y", {{"x", false, false, Color::white(), 30}, {"y"}}},
        Case{"size_clamped", "<size=99999>x", {{"x", false, false, Color::white(), kMaxFontSize}}},
        Case{"crossed_closing_keeps_inner", "<b><i>x</b>y</i>z", {{"x", true, true}, {"y", false, true}, {"z"}}},
        Case{"nested_colors", "<color=#ff0000>a<color=#00ff00>b</color>c</color>",
             {{"a", false, false, kRed}, {"b", false, false, kGreen}, {"c", false, false, kRed}}},
        Case{"unclosed_tag_runs_to_end", "<b>bold", {{"bold", true}}},
        Case{"less_than_is_text", "1 < 2 > 0", {{"1 < 2 > 0"}}},
        Case{"unknown_tag_is_text", "<u>x</u>", {{"<u>x</u>"}}},
        Case{"stray_closing_is_text", "</b>x", {{"</b>x"}}},
        Case{"bad_color_is_text", "<color=#zzzzzz>x", {{"<color=#zzzzzz>x"}}},
        Case{"bad_size_is_text", "<size=12px>x", {{"<size=12px>x"}}},
        Case{"unterminated_angle", "a<b", {{"a<b"}}},
        Case{"lt_inside_tag_restarts", "<<b>x</b>", {{"<"}, {"x", true}}},
        Case{"same_look_merges", "a<b></b>b", {{"ab"}}},
        Case{"newline_kept", "a\n<b>b</b>", {{"a\n"}, {"b", true}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
