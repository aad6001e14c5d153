// HeightPatch: one patch's grid of heights for one noise layer, or the sum of several.
//
// The grid holds one extra sample on every side (HeightsWithMargin) so that slopes at the edges
// have neighbours; Heights is its inner (resolution + 1)^2 part, NormalizedHeights the same divided
// by the terrain's height (what the heightmap receives). All grids are row-major, [z][x]. The
// editor-only derived grids (tangents, normals, flows, slopes) are not built: the game has no
// editor view to draw them in, and the mesh takes its normals from the margin itself.
#pragma once

#include <optional>
#include <vector>

#include "level_world/terrain/perlin_noise.h"
#include "platform/core/mathf.h"

namespace Dashline2 {

class HeightPatch {
 public:
  // One layer's heights over the patch at `offset` (the patch's noise-space position, (x, y, 0)).
  HeightPatch(const PerlinNoiseLayer& noiseLayer, float size, float height, int resolution,
              const engine::Vector2& safeZone, const engine::Vector3& offset);
  // The element-wise sum of the given patches (zeros for an empty list).
  HeightPatch(const std::vector<HeightPatch>& heightPatchesToCombine, float size, float height, int resolution,
              const engine::Vector2& safeZone, const engine::Vector3& offset);

  std::optional<PerlinNoiseLayer> noiseLayer;  // none for a combined patch
  float size = 72;
  float height = 12;
  int resolution = 64;
  engine::Vector2 safeZone{1, 1};
  engine::Vector3 offset{0, 0, 0};

  // (resolution + 3)^2, indexed [(z + 1) * (resolution + 3) + x + 1] for x, z in [-1, resolution + 1].
  const std::vector<float>& HeightsWithMargin() const { return heightsWithMargin_; }
  // (resolution + 1)^2, indexed [z * (resolution + 1) + x].
  const std::vector<float>& Heights() const { return heights_; }
  const std::vector<float>& NormalizedHeights() const { return normalizedHeights_; }
  // A sample of Heights by index (clamped to the grid).
  float HeightAt(int x, int z) const;

  // The noise-space coordinates of grid index (x, z) for a patch at `offset` of `size`: one patch
  // spans one unit along each axis. Computed in double from the sample's position along the strip,
  // so a patch's last row and its neighbour's first row are the same number (see terrain.md).
  static engine::Vector2 IndexToCoordinates(int x, int z, int resolution, const engine::Vector2& safeZone,
                                            const engine::Vector2& offset, float size);

 private:
  void FillFromMargin();
  std::vector<float> heightsWithMargin_;
  std::vector<float> heights_;
  std::vector<float> normalizedHeights_;
};

}  // namespace Dashline2
