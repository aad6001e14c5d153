#include "level_world/terrain/prop_meshes.h"

#include <array>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/renderer_component.h"

namespace Dashline2 {

namespace {

using engine::Color;
using engine::Vector3;

// Flat-shaded triangles: each gets its own three vertices and its face normal (the faceted look
// reads better at a distance than smooth shading on so few faces).
void AddTriangle(engine::Mesh& m, Vector3 a, Vector3 b, Vector3 c, Color color) {
  const Vector3 n = glm::normalize(glm::cross(b - a, c - a));
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (const Vector3& p : {a, b, c}) {
    engine::Vertex v;
    v.position = p;
    v.normal = n;
    v.color = color;
    m.vertices.push_back(v);
  }
  // The engine's front faces wind clockwise in this right-handed arithmetic (see Mesh::Plane):
  // the outward normal is (b - a) x (c - a), the indices run a, c, b.
  m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
}

Vector3 Ring(float radius, float y, int i, int sides, float twist = 0) {
  const float a = (static_cast<float>(i) + twist) / static_cast<float>(sides) * 2 * engine::Mathf::PI;
  return {radius * std::cos(a), y, radius * std::sin(a)};
}

const Color kTrunk{0.42f, 0.28f, 0.18f, 1};
const Color kNeedles{0.13f, 0.38f, 0.26f, 1};
const Color kNeedlesDark{0.09f, 0.29f, 0.21f, 1};
const Color kSnow{0.96f, 0.97f, 1.0f, 1};
const Color kRock{0.47f, 0.50f, 0.56f, 1};
const Color kRockDark{0.36f, 0.38f, 0.44f, 1};
const Color kGiftRed{0.85f, 0.09f, 0.13f, 1};
const Color kGiftGreen{0.07f, 0.52f, 0.25f, 1};
const Color kRibbonWhite{0.98f, 0.97f, 0.93f, 1};

// Sides of a vertical prism or frustum between two rings (counter-clockwise seen from outside).
void AddBand(engine::Mesh& m, float r0, float y0, float r1, float y1, int sides, Color color, float twist = 0) {
  for (int i = 0; i < sides; ++i) {
    const Vector3 a = Ring(r0, y0, i, sides, twist), b = Ring(r0, y0, i + 1, sides, twist);
    const Vector3 c = Ring(r1, y1, i + 1, sides, twist), d = Ring(r1, y1, i, sides, twist);
    AddTriangle(m, a, c, b, color);
    AddTriangle(m, a, d, c, color);
  }
}

void AddCap(engine::Mesh& m, float r, float y, int sides, Color color, bool facingUp, float twist = 0) {
  const Vector3 centre(0, y, 0);
  for (int i = 0; i < sides; ++i) {
    const Vector3 a = Ring(r, y, i, sides, twist), b = Ring(r, y, i + 1, sides, twist);
    if (facingUp)
      AddTriangle(m, centre, b, a, color);
    else
      AddTriangle(m, centre, a, b, color);
  }
}

// A pine about 4.5 units tall on its base: a trunk and three tiers of needles, each tier's tip
// under snow.
std::shared_ptr<engine::Mesh> BuildPine() {
  auto m = std::make_shared<engine::Mesh>();
  m->name = "Pine";
  constexpr int kSides = 7;
  AddBand(*m, 0.22f, 0, 0.18f, 1.0f, 5, kTrunk);
  struct Tier {
    float y0, r, height;
  };
  const std::array<Tier, 3> tiers{{{0.7f, 1.45f, 1.9f}, {1.75f, 1.1f, 1.65f}, {2.7f, 0.75f, 1.75f}}};
  for (size_t t = 0; t < tiers.size(); ++t) {
    const Tier& tier = tiers[t];
    const float twist = 0.5f * static_cast<float>(t);
    const float snowY = tier.y0 + tier.height * 0.62f, snowR = tier.r * 0.38f;
    AddBand(*m, tier.r, tier.y0, snowR, snowY, kSides, t % 2 ? kNeedlesDark : kNeedles, twist);
    AddBand(*m, snowR, snowY, 0.001f, tier.y0 + tier.height, kSides, kSnow, twist);
    AddCap(*m, tier.r, tier.y0, kSides, kNeedlesDark, false, twist);
  }
  m->MarkChanged();
  return m;
}

// A rock about 2 units across: a squashed, jittered ball of facets, snow on the faces that look up.
std::shared_ptr<engine::Mesh> BuildRock() {
  auto m = std::make_shared<engine::Mesh>();
  m->name = "Rock";
  constexpr int kSides = 7, kRings = 4;
  auto point = [](int ring, int i) {
    if (ring == 0) return Vector3(0, -0.05f, 0);
    if (ring == kRings) return Vector3(0.08f, 1.1f, -0.05f);
    const float v = static_cast<float>(ring) / kRings;
    const float r = std::sin(v * engine::Mathf::PI) * 1.1f;
    // A fixed jitter per vertex: the same rock every time, without a random generator.
    const float jitter = 0.82f + 0.3f * std::fabs(std::sin(static_cast<float>(ring * 13 + i * 7) * 1.7f));
    Vector3 p = Ring(r * jitter, (1 - std::cos(v * engine::Mathf::PI)) * 0.55f, i, kSides, 0.5f * ring);
    return p;
  };
  for (int ring = 0; ring < kRings; ++ring) {
    for (int i = 0; i < kSides; ++i) {
      const Vector3 a = point(ring, i), b = point(ring, i + 1), c = point(ring + 1, i + 1), d = point(ring + 1, i);
      auto colour = [](Vector3 p0, Vector3 p1, Vector3 p2) {
        const Vector3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
        return n.y > 0.55f ? kSnow : (n.y > 0 ? kRock : kRockDark);
      };
      if (ring > 0) AddTriangle(*m, a, c, b, colour(a, c, b));
      if (ring + 1 < kRings) AddTriangle(*m, a, d, c, colour(a, d, c));
    }
  }
  m->MarkChanged();
  return m;
}

// A box given by its centre, half extents and a turn about z (the bow's loops lean out).
void AddBox(engine::Mesh& m, Vector3 centre, Vector3 half, float turnZDegrees, Color color) {
  const float a = turnZDegrees * engine::Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
  Vector3 k[8];
  for (int i = 0; i < 8; ++i) {
    const Vector3 p((i & 1 ? 1 : -1) * half.x, (i & 2 ? 1 : -1) * half.y, (i & 4 ? 1 : -1) * half.z);
    k[i] = centre + Vector3(p.x * c - p.y * s, p.x * s + p.y * c, p.z);
  }
  // Corners by bits (x, y, z); each face wound so its outward normal is (b - a) x (c - a).
  const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1}, {4, 5, 7, 6}, {1, 3, 7, 5}, {0, 4, 6, 2}};
  for (const auto& f : faces) {
    AddTriangle(m, k[f[0]], k[f[1]], k[f[2]], color);
    AddTriangle(m, k[f[0]], k[f[2]], k[f[3]], color);
  }
}

// A one-unit gift box on its base: the box, a ribbon both ways round it and a bow of two loops
// on top. The colours stay saturated under the scenes' cold ambient light, so the shaded sides
// still read as a present rather than a brown crate.
std::shared_ptr<engine::Mesh> BuildGiftBox(const char* name, Color box, Color ribbon) {
  auto m = std::make_shared<engine::Mesh>();
  m->name = name;
  AddBox(*m, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0, box);
  AddBox(*m, {0, 0.5f, 0}, {0.51f, 0.51f, 0.09f}, 0, ribbon);
  AddBox(*m, {0, 0.5f, 0}, {0.09f, 0.51f, 0.51f}, 0, ribbon);
  AddBox(*m, {-0.15f, 1.08f, 0}, {0.15f, 0.05f, 0.08f}, -32, ribbon);
  AddBox(*m, {0.15f, 1.08f, 0}, {0.15f, 0.05f, 0.08f}, 32, ribbon);
  AddBox(*m, {0, 1.04f, 0}, {0.07f, 0.05f, 0.09f}, 0, ribbon);  // the knot
  m->MarkChanged();
  return m;
}

}  // namespace

std::shared_ptr<const engine::Mesh> PropMeshes::Get(EPropShape shape) {
  static const std::shared_ptr<const engine::Mesh> pine = BuildPine();
  static const std::shared_ptr<const engine::Mesh> rock = BuildRock();
  static const std::shared_ptr<const engine::Mesh> gift = BuildGiftBox("GiftBox", kGiftRed, kRibbonWhite);
  static const std::shared_ptr<const engine::Mesh> giftGreen = BuildGiftBox("GiftBoxGreen", kGiftGreen, kGiftRed);
  switch (shape) {
    case EPropShape::Pine:
      return pine;
    case EPropShape::Rock:
      return rock;
    case EPropShape::GiftBox:
      return gift;
    case EPropShape::GiftBoxGreen:
      return giftGreen;
  }
  return pine;
}

void TerrainPropMesh::Awake() {
  engine::MeshFilter* filter = GetComponent<engine::MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
  filter->SetSharedMesh(PropMeshes::Get(shape));
}

}  // namespace Dashline2
