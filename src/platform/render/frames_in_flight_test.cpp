// A long rendered run keeps its memory flat: the renderer never lets more than two frames wait in
// the driver, however much faster than the rasteriser the game submits them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/core/frame_stats.h"
#include "platform/render/light.h"
#include "platform/render/render_test_util.h"
#include "platform/render/renderer_component.h"

namespace engine {
namespace {

// Portrait, small enough for a minute of frames to render in seconds on two cores, and enough
// fill for frames to queue up behind the rasteriser when nothing holds the game back (a renderer
// that never waits reaches about 1 GB here).
constexpr int kWidth = 240;
constexpr int kHeight = 426;

// How much the resident memory may grow after the first seconds.
constexpr int64_t kAllowedGrowth = 16 << 20;

class FramesInFlightTest : public testing::OffscreenTestOfSize<kWidth, kHeight> {};

TEST_F(FramesInFlightTest, SixtySecondsOfFramesKeepPeakMemoryFlat) {
  AddCamera({0, 0, -30});
  GameObject::Create("Sun")->AddComponent<Light>();
  auto lit = std::make_shared<Material>(Shader::Find("Standard"));
  // Overlapping boxes across the whole view: every pixel is shaded several times a frame.
  for (int i = 0; i < 100; ++i) {
    auto* go = GameObject::Create("Box");
    go->transform()->SetPosition({(i % 10) * 2.0f - 9.0f, (i / 10) * 3.2f - 16.0f, static_cast<float>(i % 5)});
    go->transform()->SetLocalScale(Vector3(2.5f));
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box());
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(lit);
  }
  // The interface streams its vertices every frame, as the game's does.
  renderer_->SetUiSource([](UiDrawList& list) {
    for (int i = 0; i < 20; ++i) {
      const float y = 10.0f + 20.0f * i;
      list.commands.push_back(testing::SolidRect({10, y}, {kWidth - 10.0f, y + 20}, Color(0, 0, 1, 0.5f)));
    }
  });

  constexpr int kFrames = 60 * 60;  // a minute at 60 frames a second, stepped as fast as it goes
  constexpr int kSettled = 3 * 60;  // after the first seconds nothing should grow any more
  int64_t settledPeak = 0, peak = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    world_.Step();
    window_->Present();
    if (frame % 60 != 0) continue;
    peak = std::max(peak, ReadMemoryUse().residentBytes);
    if (frame == kSettled) settledPeak = peak;
  }
  ASSERT_GT(settledPeak, 0) << "this system does not tell the process's memory";
  EXPECT_LT(peak - settledPeak, kAllowedGrowth) << "resident memory went from " << (settledPeak >> 20) << " MB at "
                                          << kSettled / 60 << " s to " << (peak >> 20) << " MB at "
                                          << kFrames / 60 << " s";
}

}  // namespace
}  // namespace engine

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer holds freed memory back before handing it out again (256 MB by default),
// and the system counts what it holds as resident: with that much held back the run above would
// seem to grow. 8 MB still catches a use of memory freed a few frames earlier.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }
#endif
