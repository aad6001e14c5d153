// The rules that spread a list over a row of elements: the sequence rule's head, loop and tail,
// and the gradient's sampling.
#include "economy/skins/skin_items.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/world.h"

namespace UniSkin {
namespace {

std::vector<int> Row(ESequenceMode mode, int head, int tail, int count, int entries) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(SequencePosition(mode, head, tail, i, count, entries));
  return out;
}

TEST(SequenceRule, HeadLoopAndTailForEachMode) {
  struct Case {
    ESequenceMode mode;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {ESequenceMode::Repeat, {0, 1, 2, 3, 1, 2, 3, 1, 2, 4}},
      {ESequenceMode::Clamp, {0, 1, 2, 3, 3, 3, 3, 3, 3, 4}},
      {ESequenceMode::PingPong, {0, 1, 2, 3, 2, 1, 2, 3, 2, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Row(c.mode, 1, 1, 10, 5), c.expected) << engine::EnumNameOf(c.mode);
  }
}

TEST(SequenceRule, NeverNamesAnEntryOutsideTheList) {
  // Heads and tails longer than the list, rows shorter than both, a loop of one entry, negative
  // settings, indices outside the row: every answer is still an entry.
  for (ESequenceMode mode : {ESequenceMode::Clamp, ESequenceMode::Repeat, ESequenceMode::PingPong}) {
    for (int entries = 1; entries <= 4; ++entries) {
      for (int head = -1; head <= 6; ++head) {
        for (int tail = -1; tail <= 6; ++tail) {
          for (int count = 0; count <= 7; ++count) {
            for (int index = -2; index <= 9; ++index) {
              const int p = SequencePosition(mode, head, tail, index, count, entries);
              ASSERT_GE(p, 0);
              ASSERT_LT(p, entries) << "mode " << engine::EnumNameOf(mode) << " head " << head << " tail " << tail
                                    << " count " << count << " index " << index;
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(SequencePosition(ESequenceMode::Repeat, 0, 0, 3, 0, 4), 0);  // no row: position 0
}

TEST(GradientRule, ScaledWithCountSpreadsTheRowOverTheList) {
  engine::World world;
  auto* item = engine::GameObject::Create("Skin")->AddComponent<SkinItem_ColorGradient>(
      [](SkinItem_ColorGradient& g) { g.colors = {engine::Color(0, 0, 0, 1), engine::Color(1, 1, 1, 1)}; });
  const float expected[] = {0, 0.25f, 0.5f, 0.75f, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(GradientPosition(EGradientType::ScaledWithCount, 20, i, 5, 2), expected[i]);
    EXPECT_FLOAT_EQ(item->GetColor(i, 5).r, expected[i]);
  }
  // FixedMax measures against maxIndex whatever the count; past it the last entry holds.
  EXPECT_FLOAT_EQ(GradientPosition(EGradientType::FixedMax, 4, 1, 100, 3), 0.5f);
  EXPECT_FLOAT_EQ(GradientPosition(EGradientType::FixedMax, 4, 9, 100, 3), 2.0f);
  EXPECT_FLOAT_EQ(GradientPosition(EGradientType::FixedMax, 0, 3, 5, 3), 0.0f);  // maximum 0: t = 0
}

TEST(GradientRule, WithoutInterpolationTheNearestEntryWins) {
  engine::World world;
  auto* item = engine::GameObject::Create("Skin")->AddComponent<SkinItem_ColorGradient>([](SkinItem_ColorGradient& g) {
    g.interpolateColor = false;
    g.colors = {engine::Color::red(), engine::Color::green(), engine::Color::blue()};
  });
  // Five elements over three entries: f = 0, 0.5, 1, 1.5, 2.
  const engine::Color expected[] = {engine::Color::red(), engine::Color::green(), engine::Color::green(),
                                    engine::Color::blue(), engine::Color::blue()};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(item->GetColor(i, 5), expected[i]) << i;
  item->colors.clear();
  EXPECT_EQ(item->GetColor(2, 5), engine::Color::white());

  auto* floats = engine::GameObject::Create("Skin")->AddComponent<SkinItem_FloatGradient>(
      [](SkinItem_FloatGradient& g) { g.values = {10, 20}; });
  EXPECT_FLOAT_EQ(floats->GetFloat(1, 5), 12.5f);  // floats always interpolate
}

}  // namespace
}  // namespace UniSkin
