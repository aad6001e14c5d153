/*
 * Holds a square grid of heights in [0, 1], lets callers reshape or overwrite it, and samples it
 * in world units. Input is cleaned on the way in, so the readers can use the stored values as they
 * are. Each change that is carried out ends in Edited, which raises both the terrain's own version
 * and a total shared by all terrains.
 */
#include "platform/physics/terrain_data.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
uint64_t g_edits = 0;  // every edit of any terrain, so physics knows when to look
}

namespace physics_detail {
uint64_t TerrainEdits() { return g_edits; }
}  // namespace physics_detail

void TerrainData::Edited() {
  ++version_;
  ++g_edits;
}

TerrainData::TerrainData() : heights_(static_cast<size_t>(resolution_) * resolution_, 0.0f) {}

void TerrainData::SetHeightmapResolution(int value) {
  // Doubling the cell count keeps the samples at 2^n + 1: a request for 64 goes 2, 3, 5, 9, 17,
  // 33, 65. Requests of 2 or less, negative ones included, give 2, so there is at least one cell
  // to interpolate in.
  int samples = 2;
  while (samples < std::min(value, 4097)) samples = (samples - 1) * 2 + 1;
  resolution_ = samples;
  heights_.assign(static_cast<size_t>(samples) * samples, 0.0f);
  Edited();
}

void TerrainData::SetSize(const Vector3& value) {
  // NaN and infinity become 1, a negative size loses its sign and zero becomes 1e-4.
  auto fix = [](float v) { return std::isfinite(v) ? std::max(std::fabs(v), 1e-4f) : 1.0f; };
  size_ = Vector3(fix(value.x), fix(value.y), fix(value.z));
  Edited();
}

float TerrainData::GetHeight(int x, int z) const {
  x = std::clamp(x, 0, resolution_ - 1);
  z = std::clamp(z, 0, resolution_ - 1);
  return heights_[static_cast<size_t>(z) * resolution_ + x];
}

void TerrainData::SetHeights(int xBase, int zBase, int width, int length, const std::vector<float>& heights) {
  // A source too short for the block is refused whole, before anything is written or counted as an
  // edit.
  if (width <= 0 || length <= 0 || heights.size() < static_cast<size_t>(width) * length) return;
  for (int z = 0; z < length; ++z) {
    int gz = zBase + z;
    if (gz < 0 || gz >= resolution_) continue;
    for (int x = 0; x < width; ++x) {
      int gx = xBase + x;
      if (gx < 0 || gx >= resolution_) continue;
      float h = heights[static_cast<size_t>(z) * width + x];
      // The finite test must come first, because clamp would let NaN through.
      heights_[static_cast<size_t>(gz) * resolution_ + gx] = std::isfinite(h) ? std::clamp(h, 0.0f, 1.0f) : 0.0f;
    }
  }
  Edited();
}

float TerrainData::GetInterpolatedHeight(float x01, float z01) const {
  float cells = static_cast<float>(resolution_ - 1);
  float fx = std::clamp(std::isfinite(x01) ? x01 : 0.0f, 0.0f, 1.0f) * cells;
  float fz = std::clamp(std::isfinite(z01) ? z01 : 0.0f, 0.0f, 1.0f) * cells;
  // At the far edge the index stays on the last cell and the fraction reaches 1: with 33 samples,
  // x01 = 1 gives fx = 32, x = 31, u = 1.
  int x = std::min(static_cast<int>(fx), resolution_ - 2);
  int z = std::min(static_cast<int>(fz), resolution_ - 2);
  float u = fx - x, w = fz - z;
  float h00 = GetHeight(x, z), h10 = GetHeight(x + 1, z), h01 = GetHeight(x, z + 1), h11 = GetHeight(x + 1, z + 1);
  // The cell's two triangles meet on the diagonal from (x, z + 1) to (x + 1, z).
  float h = u + w <= 1.0f ? h00 + (h10 - h00) * u + (h01 - h00) * w
                          : h11 + (h01 - h11) * (1.0f - u) + (h10 - h11) * (1.0f - w);
  return h * size_.y;
}

}  // namespace engine
