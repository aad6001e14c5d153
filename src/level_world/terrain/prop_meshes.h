// The terrain's props as our own low-poly meshes, built once on first use and shared by every
// copy: snowy pines, rocks with snow on top, and gift boxes (red with a white ribbon, or green
// with a red one). Colours live in the vertices, so one white lit material
// ("terrain/prop_material.json") draws them all.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace Dashline2 {

enum class EPropShape { Pine = 0, Rock = 1, GiftBox = 2, GiftBoxGreen = 3 };
SNOWROLL_ENUM(EPropShape, Pine, Rock, GiftBox, GiftBoxGreen)

struct PropMeshes {
  // The shared mesh of a shape (built on the first call).
  static std::shared_ptr<const engine::Mesh> Get(EPropShape shape);
};

// Gives its object's MeshFilter the shared mesh of `shape` when it wakes.
class TerrainPropMesh final : public engine::Component {
  SNOWROLL_COMPONENT("TerrainPropMesh")

 public:
  EPropShape shape = EPropShape::Pine;
  SNOWROLL_FIELDS(engine::Component, shape)

  void Awake() override;
};

}  // namespace Dashline2
