#include "level_world/terrain/heightmap_terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"

namespace Dashline2 {

namespace {

int g_liveMeshes = 0;

// Snow on the flat, a cold blue-grey where the slope steepens: the hills read at a glance
// even under a flat sun.
const engine::Color kSnow{0.97f, 0.98f, 1.0f, 1};
const engine::Color kSteep{0.70f, 0.78f, 0.90f, 1};

engine::Color SlopeColor(float normalY) {
  const float t = engine::Mathf::SmoothStep(0, 1, engine::Mathf::InverseLerp(0.97f, 0.72f, normalY));
  return {kSnow.r + (kSteep.r - kSnow.r) * t, kSnow.g + (kSteep.g - kSnow.g) * t, kSnow.b + (kSteep.b - kSnow.b) * t,
          1};
}

}  // namespace

HeightmapTerrain::~HeightmapTerrain() {
  if (mesh_) --g_liveMeshes;
}

int HeightmapTerrain::LiveMeshCount() { return g_liveMeshes; }

void HeightmapTerrain::SetTerrainData(std::shared_ptr<engine::TerrainData> data, const std::vector<float>& margin) {
  terrainData_ = std::move(data);
  if (!terrainData_) {
    if (mesh_) --g_liveMeshes;
    mesh_.reset();
    return;
  }
  if (!mesh_) {
    mesh_ = std::make_shared<engine::Mesh>();
    mesh_->name = "HeightmapTerrain";
    ++g_liveMeshes;
  }
  const engine::TerrainData& d = *terrainData_;
  const int n = d.heightmapResolution();
  const engine::Vector3 size = d.size();
  const float stepX = size.x / static_cast<float>(n - 1), stepZ = size.z / static_cast<float>(n - 1);
  const bool useMargin = margin.size() == static_cast<size_t>(n + 2) * (n + 2);
  // Height in world units at a sample, one beyond the edges when the margin is known.
  auto h = [&](int x, int z) {
    if (useMargin) return std::clamp(margin[static_cast<size_t>(z + 1) * (n + 2) + (x + 1)], 0.0f, size.y);
    return d.GetHeight(x, z) * size.y;
  };

  engine::Mesh& m = *mesh_;
  m.vertices.resize(static_cast<size_t>(n) * n);
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      engine::Vertex& v = m.vertices[static_cast<size_t>(z) * n + x];
      v.position = {x * stepX, d.GetHeight(x, z) * size.y, z * stepZ};
      // Central differences; at an edge without a margin, the one-sided slope inside.
      const int x0 = useMargin ? x - 1 : std::max(x - 1, 0), x1 = useMargin ? x + 1 : std::min(x + 1, n - 1);
      const int z0 = useMargin ? z - 1 : std::max(z - 1, 0), z1 = useMargin ? z + 1 : std::min(z + 1, n - 1);
      const float dx = (h(x1, z) - h(x0, z)) / ((x1 - x0) * stepX);
      const float dz = (h(x, z1) - h(x, z0)) / ((z1 - z0) * stepZ);
      v.normal = glm::normalize(engine::Vector3(-dx, 1, -dz));
      v.uv = {x / static_cast<float>(n - 1), z / static_cast<float>(n - 1)};
      v.color = SlopeColor(v.normal.y);
    }
  }
  // Each cell's two triangles meet on the diagonal from (x, z + 1) to (x + 1, z), as the
  // collider's do; wound like Mesh::Plane, whose front faces look up.
  m.indices.resize(static_cast<size_t>(n - 1) * (n - 1) * 6);
  size_t i = 0;
  for (int z = 0; z + 1 < n; ++z) {
    for (int x = 0; x + 1 < n; ++x) {
      const uint32_t a = static_cast<uint32_t>(z * n + x), b = a + 1, c = a + static_cast<uint32_t>(n), e = c + 1;
      m.indices[i++] = a;
      m.indices[i++] = b;
      m.indices[i++] = c;
      m.indices[i++] = b;
      m.indices[i++] = e;
      m.indices[i++] = c;
    }
  }
  m.MarkChanged();
}

float HeightmapTerrain::SampleHeight(const engine::Vector3& worldPosition) const {
  if (!terrainData_) return 0;
  const engine::Vector3 local = worldPosition - transform()->position();  // terrains stay axis aligned
  const engine::Vector3 size = terrainData_->size();
  return terrainData_->GetInterpolatedHeight(local.x / size.x, local.z / size.z);
}

bool HeightmapTerrain::PrepareDraw(const engine::CameraView&, engine::DrawItem& out) {
  if (!mesh_) return false;
  out.mesh = mesh_.get();
  // Axis aligned like the collider: only the position counts.
  out.model = glm::translate(engine::Matrix4x4(1.0f), transform()->position());
  return true;
}

std::shared_ptr<engine::Material> HeightmapTerrain::DefaultMaterial() const {
  static const std::shared_ptr<engine::Material> material = engine::Material::Load("terrain/snow_material.json");
  return material;
}

}  // namespace Dashline2
