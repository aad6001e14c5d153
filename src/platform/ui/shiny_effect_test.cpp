#include "platform/ui/shiny_effect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/time.h"
#include "platform/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

struct Band {
  float area = 0;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  float maxAlpha = 0, minAlpha = 1;
};

Band Measure(const ui::UiMesh& mesh) {
  Band b;
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    const Vector2 p = mesh.triangles[i].position, q = mesh.triangles[i + 1].position, r = mesh.triangles[i + 2].position;
    b.area += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  for (const UiVertex& v : mesh.triangles) {
    b.minX = std::min(b.minX, v.position.x);
    b.maxX = std::max(b.maxX, v.position.x);
    b.minY = std::min(b.minY, v.position.y);
    b.maxY = std::max(b.maxY, v.position.y);
    b.maxAlpha = std::max(b.maxAlpha, v.color.a);
    b.minAlpha = std::min(b.minAlpha, v.color.a);
  }
  return b;
}

const ui::GraphicContext kContext{{100, 50, 200, 100}, Color(1, 1, 1, 0.5f), {1, 1}, 1};

class ShinyEffectTest : public UiFixture {
 protected:
  ui::ShinyEffect* Shine() {
    RectTransform* rt = Element(MakeCanvas(), "shine", {0, 0}, {200, 100}, {200, 100});
    auto* shine = rt->gameObject()->AddComponent<ui::ShinyEffect>();
    shine->duration = 1;
    return shine;
  }
  // Steps frames until the sweep has run `seconds` of game time.
  void Run(float seconds) {
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) world.Step();
  }
};

TEST_F(ShinyEffectTest, SweepsOnceAcrossInItsDurationAndRestarts) {
  ui::ShinyEffect* shine = Shine();
  ui::UiMesh idle;
  shine->Populate(kContext, idle);
  EXPECT_TRUE(idle.triangles.empty());  // nothing before Play

  shine->Play();
  ui::UiMesh start;
  shine->Populate(kContext, start);
  EXPECT_TRUE(start.triangles.empty());  // the band waits left of the element

  Run(0.5f);
  EXPECT_NEAR(shine->location(), 0.5f, 1e-3f);
  ui::UiMesh middle;
  shine->Populate(kContext, middle);
  ASSERT_FALSE(middle.triangles.empty());

  shine->Play();  // a restart, from the start
  EXPECT_EQ(shine->location(), 0.0f);
  Run(0.75f);
  EXPECT_TRUE(shine->isPlaying());
  Run(0.3f);
  EXPECT_FALSE(shine->isPlaying());
  ui::UiMesh after;
  shine->Populate(kContext, after);
  EXPECT_TRUE(after.triangles.empty());

  // Game time: a paused game holds the band where it is.
  shine->Play();
  Run(0.25f);
  Time::SetTimeScale(0);
  Run(1);
  Time::SetTimeScale(1);
  EXPECT_NEAR(shine->location(), 0.25f, 1e-3f);
}

TEST_F(ShinyEffectTest, BandStaysInsideTheElementAndFadesToItsEdges) {
  ui::ShinyEffect* shine = Shine();
  shine->Play();
  Run(0.5f);
  for (float rotation : {0.0f, 20.0f, -35.0f}) {
    SCOPED_TRACE(rotation);
    shine->rotation = rotation;
    ui::UiMesh mesh;
    shine->Populate(kContext, mesh);
    Band b = Measure(mesh);
    // In the middle of the sweep the whole band is inside: a parallelogram 50 wide, 100 high.
    EXPECT_NEAR(b.area, 0.25f * 200 * 100, 1e-2f);
    EXPECT_GE(b.minX, 100 - 1e-3f);
    EXPECT_LE(b.maxX, 300 + 1e-3f);
    EXPECT_FLOAT_EQ(b.minY, 50);
    EXPECT_FLOAT_EQ(b.maxY, 150);
    EXPECT_FLOAT_EQ(b.maxAlpha, 0.5f);  // the tint's alpha in the middle
    EXPECT_FLOAT_EQ(b.minAlpha, 0.0f);  // nothing at the edges
  }

  // Near the end only the band's left part is still over the element; the rest is cut off.
  Run(0.4f);
  shine->rotation = 0;
  shine->softness = 0;
  ui::UiMesh late;
  shine->Populate(kContext, late);
  Band b = Measure(late);
  EXPECT_GT(b.area, 0);
  EXPECT_LT(b.area, 0.25f * 200 * 100);
  EXPECT_LE(b.maxX, 300 + 1e-3f);
  EXPECT_FLOAT_EQ(b.minAlpha, 0.5f);  // no softness: even light
}

TEST_F(ShinyEffectTest, DrawsOverItsElementAndCatchesNoTouches) {
  RectTransform* rt = Element(MakeCanvas(), "button", {0, 0}, {200, 100}, {200, 100});
  rt->gameObject()->AddComponent<ui::Image>()->raycastTarget = false;
  auto* shine = rt->gameObject()->AddComponent<ui::ShinyEffect>();
  shine->playOnEnable = true;
  rt->gameObject()->SetActive(false);
  rt->gameObject()->SetActive(true);
  EXPECT_TRUE(shine->isPlaying());
  Run(0.5f);
  UiDrawList list;
  ui.Build(list);
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].triangles.size(), 6u + 12u);  // the image's quad, then the band's halves
  EXPECT_EQ(ui.Raycast({200, 100}), nullptr);
}

}  // namespace
}  // namespace engine::ui_test
