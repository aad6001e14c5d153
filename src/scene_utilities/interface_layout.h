// Interface layout and alpha links: components that keep one visual property in step with another
// every frame, fit an element to a narrow screen, turn an element to the camera, size a
// rounded-square image, and play shine effects at random intervals.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/renderer_component.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shiny_effect.h"

namespace UniUtilities {

// Shrinks the object on screens narrower than the reference proportions (9:16): its local scale
// becomes (s, s, 1) with s = min(1, (width / height) x referenceHeight / referenceWidth).
class ScaleToMatchInferiorRatio final : public engine::Component {
  SNOWROLL_COMPONENT("ScaleToMatchInferiorRatio")

 public:
  int referenceWidth = 9;
  int referenceHeight = 16;
  bool updateEachFrame = false;

  // The scale for a screen of that size.
  float ScaleFor(int screenWidth, int screenHeight) const;
  void Apply();
  SNOWROLL_FIELDS(engine::Component, referenceWidth, referenceHeight, updateEachFrame)
  void Awake() override { Apply(); }
  void Update() override {
    if (updateEachFrame) Apply();
  }
};

// Lies parallel to the main camera's image plane: its forward is the camera's, negated.
class LookAtCamera final : public engine::Component {
  SNOWROLL_COMPONENT("LookAtCamera")

 public:
  void LateUpdate() override;
};

// Copies the master element's colour (alpha included) to the element on this object.
class CanvasRendererSlave final : public engine::Component {
  SNOWROLL_COMPONENT("CanvasRendererSlave")

 public:
  engine::Ref<engine::CanvasRenderer> master;
  engine::Ref<engine::CanvasRenderer> slave;
  SNOWROLL_FIELDS(engine::Component, master)
  void Awake() override;
  void LateUpdate() override;
};

// The group's alpha as the alpha of each renderer's own material colour.
class LinkCanvasGroupAlphaToRendererMaterialAlpha final : public engine::Component {
  SNOWROLL_COMPONENT("LinkCanvasGroupAlphaToRendererMaterialAlpha")

 public:
  engine::Ref<engine::CanvasGroup> canvasGroupFrom;
  std::vector<engine::Ref<engine::RendererComponent>> renderers;
  SNOWROLL_FIELDS(engine::Component, canvasGroupFrom, renderers)
  void LateUpdate() override;
};

// The group's alpha = 1 - (1 - the element's own alpha) x scale.
class LinkCanvasRendererAlphaToCanvasGroupAlpha final : public engine::Component {
  SNOWROLL_COMPONENT("LinkCanvasRendererAlphaToCanvasGroupAlpha")

 public:
  engine::Ref<engine::CanvasRenderer> canvasFrom;
  engine::Ref<engine::CanvasGroup> canvasGroupTo;
  float scale = 1;
  SNOWROLL_FIELDS(engine::Component, canvasFrom, canvasGroupTo, scale)
  void LateUpdate() override;
};

// The element's seen alpha (inherited x own) as the alpha of each renderer's own material colour.
class LinkCanvasRendererAlphaToRendererMaterialAlpha final : public engine::Component {
  SNOWROLL_COMPONENT("LinkCanvasRendererAlphaToRendererMaterialAlpha")

 public:
  engine::Ref<engine::CanvasRenderer> canvasRendererFrom;
  std::vector<engine::Ref<engine::RendererComponent>> renderers;
  SNOWROLL_FIELDS(engine::Component, canvasRendererFrom, renderers)
  void LateUpdate() override;
};

// Fills its parent while one sprite spans the parent's shorter side x roundedScale, so rounded
// corners keep their proportion whatever the parent's shape. UpdateScale is an authoring step:
// nothing calls it while the game runs.
class RoundedSquareImage final : public engine::Component {
  SNOWROLL_COMPONENT("RoundedSquareImage")

 public:
  engine::Ref<engine::RectTransform> parentRectTransform;
  engine::Ref<engine::RectTransform> rectTransform;  // this object's when none is set
  std::shared_ptr<const engine::Sprite> sprite;     // scene files name a picture: "sprite"
  float roundedScale = 1;

  void UpdateScale();
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  std::string spritePath_;
};

// Plays its shine effects one after another at random intervals.
class UIShinyEffectRandomiser final : public engine::Component {
  SNOWROLL_COMPONENT("UIShinyEffectRandomiser")

 public:
  bool autoFill = true;  // authoring only
  std::vector<engine::Ref<engine::ui::ShinyEffect>> uiShinyEffects;
  float loopDelayMin = 1;
  float loopDelayMax = 3;
  float durationMin = 0.3f;
  float durationMax = 0.6f;
  float delayBetweenEffectsInDurationPercent = 0.5f;
  float currentPlayDuration = 0;
  float remainingTimeBeforeNextPlay = 0;

  // One pass: a drawn duration for every effect, started one after another.
  void Play();
  SNOWROLL_FIELDS(engine::Component, autoFill, uiShinyEffects, loopDelayMin, loopDelayMax, durationMin, durationMax,
                  delayBetweenEffectsInDurationPercent)
  void Start() override;
  void Update() override;

 private:
  engine::Routine Pass(std::vector<engine::Ref<engine::ui::ShinyEffect>> effects, float wait);
};

}  // namespace UniUtilities
