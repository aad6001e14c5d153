// HeightmapTerrain: draws a TerrainData as a lit mesh whose triangles are exactly the ones the
// TerrainCollider collides with (same samples, same diagonal), and answers height queries.
//
// The mesh is built whenever the data changes (Rebuild), coloured snow-white on the flat and
// shaded blue-grey on steep slopes through its vertex colours; lighting and distance fog come
// from the scene's sun and RenderSettings. One shared material for every patch
// ("terrain/snow_material.json" unless the renderer names another).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/terrain_data.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer_component.h"

namespace Dashline2 {

class HeightmapTerrain final : public engine::RendererComponent {
  SNOWROLL_COMPONENT("HeightmapTerrain")

 public:
  ~HeightmapTerrain() override;

  const std::shared_ptr<engine::TerrainData>& terrainData() const { return terrainData_; }
  // Sets the data and rebuilds the mesh from it. `marginHeights`, when given, are the heights in
  // world units of the (samples + 2)^2 grid with one extra sample on every side ([z][x]): the
  // normals then take their slopes from beyond the edge, so two neighbouring terrains built from
  // one continuous surface shade alike along their shared edge. Without it the edges use
  // one-sided slopes.
  void SetTerrainData(std::shared_ptr<engine::TerrainData> data, const std::vector<float>& marginHeights = {});

  // The interpolated surface height at a world position's x and z, relative to the terrain's
  // origin (its corner); positions outside read the nearest edge.
  float SampleHeight(const engine::Vector3& worldPosition) const;

  const engine::Mesh* mesh() const { return mesh_.get(); }
  // How many terrain meshes exist right now (one per live terrain with data).
  static int LiveMeshCount();

  bool PrepareDraw(const engine::CameraView& view, engine::DrawItem& out) override;
  std::shared_ptr<engine::Material> DefaultMaterial() const override;

 private:
  std::shared_ptr<engine::TerrainData> terrainData_;
  std::shared_ptr<engine::Mesh> mesh_;
};

}  // namespace Dashline2
