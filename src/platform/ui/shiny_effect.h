// ShinyEffect: a band of light that sweeps once across its element, a glint on a button, a badge
// or a reward. It is a graphic of its own, drawn over the graphics before it on the same object
// (or over its siblings below it), and it catches no touches.
//
// Play() starts a sweep from the left edge, also while one is running (a restart); the band
// crosses the element in `duration` seconds of game time and is gone at the end.
#pragma once

#include "platform/ui/graphic.h"

namespace engine::ui {

class ShinyEffect final : public Graphic {
  SNOWROLL_COMPONENT("ShinyEffect")

 public:
  ShinyEffect();  // white at half opacity, not a raycast target

  float duration = 1;    // seconds one sweep takes; 0 or less shows nothing
  float width = 0.25f;   // the band's width, as a fraction of the element's width
  float rotation = 20;   // degrees the band leans from upright (positive: its top to the right)
  float softness = 1;    // 0: even light; 1: fading from the band's middle to nothing at its edges
  bool playOnEnable = false;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  // How far the sweep has gone: 0 at its start (the band still left of the element), 1 at its
  // end (right of it).
  float location() const;

  void OnEnable() override;
  void Update() override;
  void Populate(const GraphicContext& context, UiMesh& mesh) const override;
  SNOWROLL_FIELDS(Graphic, duration, width, rotation, softness, playOnEnable)

 private:
  bool playing_ = false;
  float elapsed_ = 0;
};

}  // namespace engine::ui
