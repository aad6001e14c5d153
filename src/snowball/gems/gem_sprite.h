// The interface side of the gems: GemManager (the tuning and the sprite factory), the panel that
// hosts flying sprites, and the sprite with its flight and its pay-out on arrival.
//
// Positions of a sprite are points in its parent's local space (pivot at the origin), whatever
// the sprite's anchors: the flight converts through the screen, so a target in another branch of
// the interface (the counter's gem icon) is reached exactly, and followed if it moves.
//
// A sprite pays once: arriving raises onReachTarget once and ends the flight. A sprite whose
// object is hidden with its screen and shown again (a continue after a game over) resumes its
// flight instead of freezing where it was.
#pragma once

#include <string>

#include "game_flow/singleton.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/mathf.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace Avalanche2 {

class GemSprite;
class GemSpritePanel;
class GemSprite_Body;
class GemSprite_GoToTarget;

class GemManager final : public UniSingleton::Singleton<GemManager> {
  SNOWROLL_COMPONENT("GemManager")

 public:
  std::string gemMoneyName = "Gem";
  std::string gemSpritePrefab;  // template path of a GemSprite
  engine::Ref<GemSpritePanel> gemSpritePanel;
  float gemSpriteCollectSmoothTime = 1;
  float gemSpriteCollectReachTargetDistance = 0.01f;

  // A new sprite from the template, stuck at the world point's place on screen and sent to the
  // counter; null (with a log line) without a template or a panel.
  GemSprite* SpawnGemSprite(const engine::Vector3& worldPosition);

  SNOWROLL_FIELDS(engine::Component, gemMoneyName, gemSpritePrefab, gemSpritePanel, gemSpriteCollectSmoothTime,
                  gemSpriteCollectReachTargetDistance)
};

class GemSpritePanel final : public engine::Component {
  SNOWROLL_COMPONENT("GemSpritePanel")

 public:
  // The interface canvas. Every canvas of the engine maps its units straight onto the screen, so
  // the conversions need no camera whatever its render mode.
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::RectTransform> panel;              // hosts the sprites
  engine::Ref<engine::RectTransform> gemTargetTransform;  // the money counter's gem icon

  void StickSpriteAndGoToTarget(GemSprite& sprite, const engine::Vector3& worldPosition);
  // The world point's place on screen (through the main camera) as a local point of `panel`.
  engine::Vector2 ComputePanelPosition(const engine::Vector3& worldPosition) const;

  SNOWROLL_FIELDS(engine::Component, canvas, panel, gemTargetTransform)
};

class GemSprite final : public engine::Component {
  SNOWROLL_COMPONENT("GemSprite")

 public:
  engine::Ref<GemSprite_Body> body;
  engine::Ref<GemSprite_GoToTarget> goToTarget;
  bool destroyed = false;

  void DestroyIt();
  SNOWROLL_FIELDS(engine::Component, body, goToTarget)
};

class GemSprite_Body final : public engine::Component {
  SNOWROLL_COMPONENT("GemSprite_Body")

 public:
  engine::Ref<engine::RectTransform> rectTransform;  // its own when empty

  // Re-parents the rectangle, keeping its local position, rotation and scale values.
  void SetParent(engine::RectTransform* parent);
  // The sprite's pivot as a point of its parent's local space.
  engine::Vector2 Position() const;
  void SetPosition(engine::Vector2 localPosition);

  SNOWROLL_FIELDS(engine::Component, rectTransform)
  void Awake() override;
};

class GemSprite_GoToTarget final : public engine::Component {
  SNOWROLL_COMPONENT("GemSprite_GoToTarget")

 public:
  engine::Event<> onReachTarget;
  engine::Ref<GemSprite> gemSprite;
  engine::Vector2 smoothDampVelocity{0, 0};

  // Starts (or restarts) the flight towards `target`.
  void GoToTarget(engine::RectTransform* target);
  bool Flying() const { return flying_; }

  SNOWROLL_FIELDS(engine::Component, gemSprite)
  void OnEnable() override;

 private:
  engine::Routine Flight();
  // One frame of flight; true on arrival.
  bool Step(float deltaTime);

  engine::Ref<engine::RectTransform> target_;
  bool flying_ = false;
  engine::RoutineId routine_ = 0;
};

// Adds one gem of GemManager::gemMoneyName ("Gem") when the sprite lands.
class GemSprite_AddMoneyOnReachTarget final : public engine::Component {
  SNOWROLL_COMPONENT("GemSprite_AddMoneyOnReachTarget")

 public:
  engine::Ref<GemSprite> gemSprite;
  SNOWROLL_FIELDS(engine::Component, gemSprite)
  void OnEnable() override;
};

class GemSprite_DestroyOnReachTarget final : public engine::Component {
  SNOWROLL_COMPONENT("GemSprite_DestroyOnReachTarget")

 public:
  engine::Ref<GemSprite> gemSprite;
  SNOWROLL_FIELDS(engine::Component, gemSprite)
  void OnEnable() override;
};

}  // namespace Avalanche2
