/*
 * Each feature turns a terrain object's value into one visible effect: a seeded rotation, a scale,
 * a copied pose or a door's height. The base's OnEnable applies the current value and subscribes
 * to both stages; subclasses only override a stage, or the hook that the random and scale bases
 * call from the first one. Effects that depend on another feature's result belong in the second
 * stage.
 */
#include "level_world/terrain/terrain_object_value_features.h"

#include <algorithm>
#include <cmath>

#include "level_world/terrain/perlin_noise.h"
#include "level_world/terrain/terrain_patch.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"

namespace Dashline2 {

// --- Base -----------------------------------------------------------------------------------------

TerrainObject_Value* TerrainObject_ValueFeature_Base::Value() const {
  return terrainObject ? terrainObject->value.get() : nullptr;
}

// Without a value part the feature neither reacts nor subscribes. ForceOnValueChange runs both
// stages of this component alone, so here its second stage does not wait for other features' first
// stages, as it does when the value itself notifies.
void TerrainObject_ValueFeature_Base::OnEnable() {
  TerrainObject_Value* v = Value();
  if (!v) return;
  ForceOnValueChange();
  Listen(v->onValueChange, [this] { OnValueChange(); });
  Listen(v->onValueChange2, [this] { OnValueChange2(); });
  listeningToValueChange = true;
}

void TerrainObject_ValueFeature_Base::OnDisable() { listeningToValueChange = false; }

// --- Random features ----------------------------------------------------------------------------

void TerrainObject_ValueFeature_RandomBase::OnValueChange() {
  // The state is kept here rather than in RandomUtility's single slot, so a change that itself
  // makes seeded draws cannot lose the game's sequence.
  const engine::Random::State saved = engine::Random::state();
  const TerrainObject_Value* v = Value();
  // The value is the seed, so equal values give equal draws; without a value part the seed is 0.
  engine::RandomUtility::SetRandomSeed(v ? v->value : 0.0f);
  MakeRandomChange();
  engine::Random::SetState(saved);
}

void TerrainObject_ValueFeature_RandomRotation::MakeRandomChange() {
  // Uniform over all rotations (Shoemake's three-number construction).
  const float u1 = engine::Random::value(), u2 = engine::Random::value(), u3 = engine::Random::value();
  // The squares of a and b add up to 1, which gives the quaternion below unit length.
  const float a = std::sqrt(1 - u1), b = std::sqrt(u1), t2 = 2 * engine::Mathf::PI * u2,
              t3 = 2 * engine::Mathf::PI * u3;
  const engine::Quaternion q(b * std::cos(t3), a * std::sin(t2), a * std::cos(t2), b * std::sin(t3));
  if (rotationTransform) rotationTransform->SetLocalRotation(glm::normalize(q));
}

void TerrainObject_ValueFeature_RandomRotationY::MakeRandomChange() {
  const float y = 360 * engine::Random::value();
  if (rotationTransform) rotationTransform->SetLocalEulerAngles({0, y, 0});
}

// --- Scale features -----------------------------------------------------------------------------

float TerrainObject_ValueFeature_ScaleBase::ScaleFor(float value) const {
  if (scaleUnclamped) {
    // Not limited to the range: with values 0 to 2 and scales 0 to 1, a value of 3 gives t = 1.5
    // and scale 1.5. Equal bounds would divide by zero, so the value itself serves as t.
    float t = valueMin != valueMax ? (value - valueMin) / (valueMax - valueMin) : value;
    if (useScaleCurve) t = EvaluateCurveOrLinear(scaleCurve, t);
    return engine::Mathf::LerpUnclamped(scaleMin, scaleMax, t);
  }
  float t = engine::Mathf::InverseLerp(valueMin, valueMax, value);
  if (useScaleCurve) t = EvaluateCurveOrLinear(scaleCurve, t);
  // Lerp clamps again, so a curve that overshoots 1 still stops at scaleMax here, while the
  // unclamped branch lets it through.
  return engine::Mathf::Lerp(scaleMin, scaleMax, t);
}

float TerrainObject_ValueFeature_ScaleBase::Scale() const {
  const TerrainObject_Value* v = Value();
  return ScaleFor(v ? v->value : 1.0f);
}

void TerrainObject_ValueFeature_HorizontalScale::ApplyScale(float s) {
  // Writes all three axes, so two scale features sharing one transform do not combine: the last to
  // run wins.
  if (scaleTransform) scaleTransform->SetLocalScale({s, 1, s});
}

void TerrainObject_ValueFeature_ScaleY::ApplyScale(float s) {
  if (scaleTransform) scaleTransform->SetLocalScale({1, s, 1});
}

void TerrainObject_ValueFeature_UniformScale::ApplyScale(float s) {
  if (scaleTransform) scaleTransform->SetLocalScale({s, s, s});
}

void TerrainObject_ValueFeature_MatchPositionAndRotation::OnValueChange2() {
  // Runs in the second stage so that a target moved by a first-stage reaction is copied where it
  // ended up.
  if (controlledTransform && targetTransform) {
    controlledTransform->SetPositionAndRotation(targetTransform->position(), targetTransform->rotation());
  }
}

// --- Doors on the ground ------------------------------------------------------------------------

engine::Vector3 TerrainDoor_Body::Position() const {
  return bodyTransform ? bodyTransform->position() : transform()->position();
}

// Picks the same transform as Position(), so a position read, changed and written back stays on
// one object.
void TerrainDoor_Body::SetPosition(const engine::Vector3& position) {
  (bodyTransform ? bodyTransform.get() : transform())->SetPosition(position);
}

void TerrainDoor_PositionOnGround::OnValueChange() { PositionOnGround(); }

void TerrainDoor_PositionOnGround::PositionOnGround() {
  const TerrainObject* object = terrainObject.get();
  if (!object || !object->terrainPatch || !terrainDoor || !terrainDoor->body || !left || !right) return;
  TerrainDoor_Body& body = *terrainDoor->body;
  const float hl = SampleHeight(*left), hr = SampleHeight(*right);
  engine::Vector3 p = body.Position();
  // With ground at 3 and 4.2 under the posts, a body at 3.5 rises to 4.2, and one at 5 stays.
  p.y = std::max({hl, hr, p.y});
  body.SetPosition(p);
}

float TerrainDoor_PositionOnGround::SampleHeight(const engine::Transform& checkTransform) const {
  const TerrainPatch* patch = terrainObject ? terrainObject->terrainPatch.get() : nullptr;
  return patch ? patch->SampleHeight(checkTransform.position()) : checkTransform.position().y;
}

}  // namespace Dashline2
