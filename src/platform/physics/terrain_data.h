// TerrainData: a square grid of normalised heights spanning size.x by size.z, scaled by size.y.
//
// Heights are stored row by row ([z][x], z along the terrain's length) in [0, 1]; values outside
// are clipped. Each grid cell is two triangles split along the diagonal from (x, z + 1) to
// (x + 1, z), the same triangles the TerrainCollider collides with, so GetInterpolatedHeight
// always agrees with a ray cast onto the collider. Plain data: copying it makes an independent copy.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/mathf.h"

namespace engine {

class TerrainData {
 public:
  TerrainData();

  // Samples per side. Setting rounds up to 2^n + 1 within [2, 4097] and flattens the terrain,
  // so a resolution of 64 cells gives 65 samples.
  int heightmapResolution() const { return resolution_; }
  void SetHeightmapResolution(int value);

  // World extent (width, height, length); each component is kept at least 1e-4.
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& value);

  // Normalised height at a sample (clamped to the grid).
  float GetHeight(int x, int z) const;
  // Writes a width x length block of normalised heights ([z * width + x]) at (xBase, zBase).
  // The part outside the grid is ignored.
  void SetHeights(int xBase, int zBase, int width, int length, const std::vector<float>& heights);
  const std::vector<float>& heights() const { return heights_; }

  // World height above the terrain's corner at normalised coordinates (each clamped to [0, 1]).
  float GetInterpolatedHeight(float x01, float z01) const;

  // Bumped by every change, so colliders know when to rebuild.
  uint64_t version() const { return version_; }

 private:
  void Edited();

  int resolution_ = 33;
  Vector3 size_{100, 30, 100};
  std::vector<float> heights_;
  uint64_t version_ = 1;
};

}  // namespace engine
