// The properties one animator writes (internal to the animator).
//
// Every curve of every clip is resolved once against the animated object's hierarchy: the object
// or child by path, the component by type, the property by name, down to a field-table entry or a
// transform channel. Playback then only passes numbers: each evaluation samples the playing
// states into per-binding slots, blends the layers, and writes each touched property once
// (a transform's position, rotation and scale each in one call, a renderer's overrides in one
// block).
//
// What a property holds when nothing plays it: the value it was left at. A property is written
// only while some playing state animates it, so game code may drive the same field at other
// times. Blending a layer of weight w onto a property no lower layer plays blends with the value
// the property had when the animator bound (its rest value), so partial weights never drift.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/field_table.h"
#include "platform/core/game_object.h"
#include "platform/render/material.h"

namespace engine {
class RendererComponent;
}

namespace engine::anim_detail {

class PoseBindings {
 public:
  // Resolves every curve of `controller` below `root`. A curve that finds nothing to animate is
  // logged once per controller file and skipped.
  void Bind(GameObject& root, const AnimatorController& controller);

  // The binding of a clip's curve, or -1.
  int BindingOf(size_t clip, size_t curve) const {
    return clip < curveBindings_.size() && curve < curveBindings_[clip].size() ? curveBindings_[clip][curve] : -1;
  }

  // One evaluation: BeginPose; per layer BeginLayer, Sample..., EndLayer; then Apply.
  void BeginPose();
  void BeginLayer();
  // `blend` mixes this value with one already sampled for the binding in this layer (the
  // cross-fade's source state); a first sample is taken whole.
  void Sample(int binding, float value, float blend);
  void EndLayer(float weight);
  void Apply();

 private:
  enum class EKind : uint8_t { Position, Euler, Scale, Field, MaterialColor, MaterialFloat };
  struct Binding {
    EKind kind = EKind::Field;
    int channel = -1;  // vector/colour component, -1 for a whole number
    int group = -1;    // transform or renderer group
    Ref<Component> target;
    const FieldTable::Entry* entry = nullptr;
    std::string materialProperty;
    float rest = 0;
    float layerValue = 0, value = 0;
    uint32_t layerMark = 0, poseMark = 0;
  };
  struct TransformGroup {
    Ref<Component> transform;
    Vector3 position{0}, euler{0}, scale{1};
    uint8_t positionMask = 0, eulerMask = 0, scaleMask = 0;
  };
  struct RendererGroup {
    Ref<Component> renderer;
    std::vector<int> bindings;
    bool touched = false;
  };

  int Resolve(GameObject& root, const AnimationClipCurve& curve, std::string& why);
  int TransformGroupOf(Transform* t);
  int RendererGroupOf(RendererComponent* r);
  float Read(const Binding& b) const;
  void WriteField(Binding& b);

  std::vector<Binding> bindings_;
  std::vector<std::string> keys_;  // "path|component|property" of each binding
  std::vector<std::vector<int>> curveBindings_;
  std::vector<TransformGroup> transforms_;
  std::vector<RendererGroup> renderers_;
  std::vector<int> layerTouched_, poseTouched_, touchedTransforms_;
  uint32_t layerStamp_ = 0, poseStamp_ = 0;
  MaterialPropertyBlock block_;  // scratch, so writing overrides does not allocate
};

}  // namespace engine::anim_detail
