// Render order under control: a renderer's (or a material's) render queue forced every frame, a
// renderer's sorting layer and order, and sprites ordered by their depth (nearer along -z on top,
// to a hundredth of a unit), relative to the nearest depth-sorted sprite above them.
#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/material.h"

namespace UniUtilities {

class RenderQueueOverride final : public engine::Component {
  SNOWROLL_COMPONENT("RenderQueueOverride")

 public:
  int renderQueue = 3000;
  bool useSharedMaterial = true;  // else the renderer's own copy of its material
  SNOWROLL_FIELDS(engine::Component, renderQueue, useSharedMaterial)
  void Update() override;
};

class RenderQueueOverride_Material final : public engine::Component {
  SNOWROLL_COMPONENT("RenderQueueOverride_Material")

 public:
  int renderQueue = 3000;
  std::shared_ptr<engine::Material> material;  // scene files name a material file: "material"
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  std::string materialPath_;
};

class SortingLayer final : public engine::Component {
  SNOWROLL_COMPONENT("SortingLayer")

 public:
  std::string sortingLayerName = "Default";
  int orderInLayer = 0;
  // Applies the layer and order (not while the game is paused).
  void UpdateSortingLayer();
  SNOWROLL_FIELDS(engine::Component, sortingLayerName, orderInLayer)
  void Awake() override { UpdateSortingLayer(); }
};

class SpriteDepthSorting final : public engine::Component {
  SNOWROLL_COMPONENT("SpriteDepthSorting")

 public:
  int sortingDepthOffset = 0;
  bool useLocalZPosition = true;
  engine::Ref<SpriteDepthSorting> spriteDepthSortingParent;
  static constexpr int depthPrecision = 100;

  // Without a parent: world z x -100, rounded (halves to even); with one: the parent's depth plus,
  // with useLocalZPosition, the local z the same way; plus the offset in both cases.
  int SortingDepth() const;
  // Sets the parent; one that would make a loop is refused.
  void ForceSetParent(SpriteDepthSorting* parent);
  // Finds the nearest depth-sorted sprite above again.
  void NotifyUpdateParent();
  SNOWROLL_FIELDS(engine::Component, sortingDepthOffset, useLocalZPosition)
  void Awake() override { NotifyUpdateParent(); }
  void Update() override;
};

}  // namespace UniUtilities
