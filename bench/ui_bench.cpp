// Interface costs per frame: building the draw list of a busy screen, hit-testing a pointer
// on it, and rasterising a label that is not in the text cache.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/input/input.h"
#include "platform/text/text_rasterizer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace engine;

// 200 images in 20 panels, each panel with two labels: a shop screen's worth.
struct BusyScreen {
  // Declared before the interface system, which is built from it: members are initialised in this
  // order and destroyed in reverse, so the world outlives its user.
  World world;
  UiSystem ui{world};
  BusyScreen() {
    Screen::SetSize(540, 960);
    GameObject* root = world.CreateGameObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    for (int p = 0; p < 20; ++p) {
      // The panels run diagonally over the 540 x 960 screen, from (13, 24) for p = 0 to (526, 936)
      // for p = 19. A step of 27 by 48 is smaller than the 100 x 60 panel, so neighbours overlap.
      RectTransform* panel = Add(root->transform(), {0, 0}, {27.0f * p + 13, 48.0f * p + 24}, {100, 60});
      panel->gameObject()->AddComponent<ui::Image>();
      for (int i = 0; i < 9; ++i) {
        RectTransform* icon = Add(panel->transform(), {0, 0}, {10.0f * i + 5, 10}, {8, 8});
        auto* image = icon->gameObject()->AddComponent<ui::Image>();
        image->type = ui::Image::Type::Filled;
        image->fillMethod = ui::Image::FillMethod::Radial360;
        // Runs from 0 for the first icon to 0.8 for the ninth, so the icons cover different sweep
        // angles and none is a full circle.
        image->fillAmount = 0.1f * static_cast<float>(i);
      }
      for (int t = 0; t < 2; ++t) {
        RectTransform* label = Add(panel->transform(), {0, 1}, {50, -15.0f - 20.0f * t}, {100, 20});
        // The number p * 2 + t runs from 0 to 39, so no two labels share a text and none can reuse
        // another's rasterised result.
        label->gameObject()->AddComponent<ui::Text>()->SetText("Skin " + std::to_string(p * 2 + t) + " <b>250</b>");
      }
    }
  }
  // Gives both anchors the same point, so callers place an element by one anchor, an offset and a
  // size.
  RectTransform* Add(Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = world.CreateGameObject("e");
    go->transform()->SetParent(parent, false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
  }
};

void BM_UiBuildBusyScreen(benchmark::State& state) {
  BusyScreen screen;
  // One list serves the warm-up and the timed builds; the command counter below reads what the
  // last build left in it.
  UiDrawList list;
  screen.ui.Build(list);  // warm the text cache, as every frame after the first
  for (auto _ : state) {
    screen.ui.Build(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_UiBuildBusyScreen)->Unit(benchmark::kMicrosecond);

void BM_UiRaycastBusyScreen(benchmark::State& state) {
  BusyScreen screen;
  // The point is the middle of the screen, between the panels placed at (256, 456) and (283, 504).
  for (auto _ : state) benchmark::DoNotOptimize(screen.ui.Raycast({270, 480}));
}
BENCHMARK(BM_UiRaycastBusyScreen)->Unit(benchmark::kMicrosecond);

void BM_TextRasterizeUncachedLabel(benchmark::State& state) {
  TextStyle style;
  style.fontSize = 32;
  for (auto _ : state) {
    // Cleared inside the timed loop, so its cost is part of the figure; without it the second
    // iteration would find the label already cached.
    TextRasterizer::ClearCache();
    benchmark::DoNotOptimize(TextRasterizer::Render(style, "Level <b>12</b> <color=#ffcc00>x3</color>"));
  }
}
BENCHMARK(BM_TextRasterizeUncachedLabel)->Unit(benchmark::kMicrosecond);

}  // namespace
