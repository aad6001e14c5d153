// Value features of terrain objects: small components that recompute one effect from the
// object's value on every change. The base reacts once with the current value when enabled and
// then follows the value's two notification stages.
//
//   TerrainObject_ValueFeature_RandomBase / RandomRotation / RandomRotationY   seeded by the value
//   TerrainObject_ValueFeature_ScaleBase / HorizontalScale / ScaleY / UniformScale
//   TerrainObject_ValueFeature_MatchPositionAndRotation                        second stage
//   TerrainDoor, TerrainDoor_Body, TerrainDoor_PositionOnGround                doors on the ground
#pragma once

#include <vector>

#include "level_world/terrain/terrain_objects.h"
#include "platform/core/component.h"
#include "platform/core/curve.h"
#include "platform/core/mathf.h"
#include "snowball/doors/door.h"

namespace Dashline2 {

class TerrainObject_ValueFeature_Base : public engine::Component {
 public:
  engine::Ref<TerrainObject> terrainObject;
  bool listeningToValueChange = false;
  SNOWROLL_FIELDS(engine::Component, terrainObject)

  // First stage; nothing in the base.
  virtual void OnValueChange() {}
  // Second stage; nothing in the base.
  virtual void OnValueChange2() {}

  // The object's value part, or null.
  TerrainObject_Value* Value() const;
  void ForceOnValueChange() {
    OnValueChange();
    OnValueChange2();
  }

  void OnEnable() override;
  void OnDisable() override;
};

// Runs MakeRandomChange under the global generator seeded by the value, then puts the generator
// back, so an object placed at the same place always looks the same.
class TerrainObject_ValueFeature_RandomBase : public TerrainObject_ValueFeature_Base {
 public:
  void OnValueChange() override;
  virtual void MakeRandomChange() = 0;
};

class TerrainObject_ValueFeature_RandomRotation final : public TerrainObject_ValueFeature_RandomBase {
  SNOWROLL_COMPONENT("TerrainObject_ValueFeature_RandomRotation")

 public:
  engine::Ref<engine::Transform> rotationTransform;
  SNOWROLL_FIELDS(TerrainObject_ValueFeature_RandomBase, rotationTransform)
  void MakeRandomChange() override;
};

class TerrainObject_ValueFeature_RandomRotationY final : public TerrainObject_ValueFeature_RandomBase {
  SNOWROLL_COMPONENT("TerrainObject_ValueFeature_RandomRotationY")

 public:
  engine::Ref<engine::Transform> rotationTransform;
  SNOWROLL_FIELDS(TerrainObject_ValueFeature_RandomBase, rotationTransform)
  void MakeRandomChange() override;
};

class TerrainObject_ValueFeature_ScaleBase : public TerrainObject_ValueFeature_Base {
 public:
  float valueMin = 0;
  float valueMax = 1;
  float scaleMin = 0;
  float scaleMax = 1;
  bool scaleUnclamped = false;
  bool useScaleCurve = false;
  engine::AnimationCurve scaleCurve;
  SNOWROLL_FIELDS(TerrainObject_ValueFeature_Base, valueMin, valueMax, scaleMin, scaleMax, scaleUnclamped,
                  useScaleCurve, scaleCurve)

  // The scale for the current value (for the default value 1 without a value part).
  float Scale() const;
  // The scale for a given value.
  float ScaleFor(float value) const;
  void OnValueChange() override { ApplyScale(Scale()); }
  virtual void ApplyScale(float scale) = 0;
};

class TerrainObject_ValueFeature_HorizontalScale final : public TerrainObject_ValueFeature_ScaleBase {
  SNOWROLL_COMPONENT("TerrainObject_ValueFeature_HorizontalScale")

 public:
  engine::Ref<engine::Transform> scaleTransform;
  SNOWROLL_FIELDS(TerrainObject_ValueFeature_ScaleBase, scaleTransform)
  void ApplyScale(float scale) override;
};

class TerrainObject_ValueFeature_ScaleY final : public TerrainObject_ValueFeature_ScaleBase {
  SNOWROLL_COMPONENT("TerrainObject_ValueFeature_ScaleY")

 public:
  engine::Ref<engine::Transform> scaleTransform;
  SNOWROLL_FIELDS(TerrainObject_ValueFeature_ScaleBase, scaleTransform)
  void ApplyScale(float scale) override;
};

class TerrainObject_ValueFeature_UniformScale final : public TerrainObject_ValueFeature_ScaleBase {
  SNOWROLL_COMPONENT("TerrainObject_ValueFeature_UniformScale")

 public:
  engine::Ref<engine::Transform> scaleTransform;
  SNOWROLL_FIELDS(TerrainObject_ValueFeature_ScaleBase, scaleTransform)
  void ApplyScale(float scale) override;
};

class TerrainObject_ValueFeature_MatchPositionAndRotation final : public TerrainObject_ValueFeature_Base {
  SNOWROLL_COMPONENT("TerrainObject_ValueFeature_MatchPositionAndRotation")

 public:
  engine::Ref<engine::Transform> controlledTransform;
  engine::Ref<engine::Transform> targetTransform;
  SNOWROLL_FIELDS(TerrainObject_ValueFeature_Base, controlledTransform, targetTransform)
  void OnValueChange2() override;
};

class TerrainDoor_Body final : public engine::Component {
  SNOWROLL_COMPONENT("TerrainDoor_Body")

 public:
  engine::Ref<engine::Transform> bodyTransform;
  SNOWROLL_FIELDS(engine::Component, bodyTransform)

  engine::Vector3 Position() const;
  void SetPosition(const engine::Vector3& position);
};

// A row of gates (the doors of the track) standing on a patch.
class TerrainDoor final : public engine::Component {
  SNOWROLL_COMPONENT("TerrainDoor")

 public:
  std::vector<engine::Ref<Door>> doors;
  engine::Ref<TerrainObject> terrainObject;
  engine::Ref<TerrainDoor_Body> body;
  SNOWROLL_FIELDS(engine::Component, doors, terrainObject, body)
};

// Raises the door so that neither post sinks into a slope; never lowers it.
class TerrainDoor_PositionOnGround final : public TerrainObject_ValueFeature_Base {
  SNOWROLL_COMPONENT("TerrainDoor_PositionOnGround")

 public:
  engine::Ref<TerrainDoor> terrainDoor;
  engine::Ref<engine::Transform> left;
  engine::Ref<engine::Transform> right;
  SNOWROLL_FIELDS(TerrainObject_ValueFeature_Base, terrainDoor, left, right)

  void OnValueChange() override;
  void PositionOnGround();
  // The patch's surface height under the transform; its own y without a patch.
  float SampleHeight(const engine::Transform& checkTransform) const;
};

}  // namespace Dashline2
