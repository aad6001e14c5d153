#include "level_world/terrain/height_patch.h"

#include <algorithm>
#include <cmath>

namespace Dashline2 {

engine::Vector2 HeightPatch::IndexToCoordinates(int x, int z, int resolution, const engine::Vector2& safeZone,
                                                const engine::Vector2& offset, float size) {
  // The place along the strip in world units, then one patch per noise unit. Going through the
  // world position (exact for the dyadic fractions of a power-of-two grid) instead of adding
  // offset / size to index / resolution makes index `resolution` of patch k and index 0 of
  // patch k + 1 the same double, hence the same float, whenever their offsets differ by exactly
  // `size` (see InfiniteTerrain::SetupPatch).
  const double n = resolution != 0 ? resolution : 1;
  const double s = size;
  const double px = offset.x + s * (safeZone.x * (x / n) + (1.0 - safeZone.x) / 2.0);
  const double pz = offset.y + s * (safeZone.y * (z / n) + (1.0 - safeZone.y) / 2.0);
  return {static_cast<float>(px / s), static_cast<float>(pz / s)};
}

HeightPatch::HeightPatch(const PerlinNoiseLayer& layer, float size_, float height_, int resolution_,
                         const engine::Vector2& safeZone_, const engine::Vector3& offset_)
    : noiseLayer(layer), size(size_), height(height_), resolution(resolution_), safeZone(safeZone_), offset(offset_) {
  // x's coordinate depends on x alone and z's on z alone: the grid is the product of one row and
  // one column of coordinates, which lets the layer do the per-axis work once.
  const int side = resolution + 3;
  const engine::Vector2 offset2(offset.x, offset.y);
  std::vector<float> xs(static_cast<size_t>(side)), zs(static_cast<size_t>(side));
  for (int i = -1; i <= resolution + 1; ++i) {
    xs[static_cast<size_t>(i + 1)] = IndexToCoordinates(i, 0, resolution, safeZone, offset2, size).x;
    zs[static_cast<size_t>(i + 1)] = IndexToCoordinates(0, i, resolution, safeZone, offset2, size).y;
  }
  layer.EvaluateGrid(xs, zs, height, heightsWithMargin_);
  FillFromMargin();
}

HeightPatch::HeightPatch(const std::vector<HeightPatch>& patches, float size_, float height_, int resolution_,
                         const engine::Vector2& safeZone_, const engine::Vector3& offset_)
    : size(size_), height(height_), resolution(resolution_), safeZone(safeZone_), offset(offset_) {
  const int side = resolution + 3;
  heightsWithMargin_.assign(static_cast<size_t>(side) * side, 0.0f);
  for (const HeightPatch& p : patches) {
    if (p.heightsWithMargin_.size() != heightsWithMargin_.size()) continue;  // another resolution: not addable
    for (size_t i = 0; i < heightsWithMargin_.size(); ++i) heightsWithMargin_[i] += p.heightsWithMargin_[i];
  }
  FillFromMargin();
}

void HeightPatch::FillFromMargin() {
  const int side = resolution + 3, inner = resolution + 1;
  heights_.resize(static_cast<size_t>(inner) * inner);
  normalizedHeights_.resize(heights_.size());
  for (int z = 0; z < inner; ++z) {
    for (int x = 0; x < inner; ++x) {
      const float h = heightsWithMargin_[static_cast<size_t>(z + 1) * side + (x + 1)];
      heights_[static_cast<size_t>(z) * inner + x] = h;
      normalizedHeights_[static_cast<size_t>(z) * inner + x] = height != 0 ? h / height : 0.0f;
    }
  }
}

float HeightPatch::HeightAt(int x, int z) const {
  const int inner = resolution + 1;
  x = std::clamp(x, 0, resolution);
  z = std::clamp(z, 0, resolution);
  return heights_[static_cast<size_t>(z) * inner + x];
}

}  // namespace Dashline2
