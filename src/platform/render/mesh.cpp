/*
 * Builds the engine's triangle meshes, either from formulas for the five built-in shapes or from
 * OBJ text, and hands them out as shared read-only objects. Mesh::Load is the entry by name:
 * built-in names go to the shape functions, other names to a cache and then to ParseObj. Geometry
 * is first written straight into the vertex and index lists, and MarkChanged must follow, because
 * it alone refreshes the bounds and the version. Every generated shape winds its triangles the
 * same way, so that (second - first) x (third - first) points against the normal.
 */
#include "platform/render/mesh.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/core/log.h"
#include "platform/scene/resources.h"

namespace engine {
namespace {

// One counter serves all meshes, so a version number is never given to two meshes or to two states
// of one mesh. The first value is 1.
uint64_t NextVersion() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, std::string name) {
  mesh->name = std::move(name);
  mesh->MarkChanged();
  return mesh;
}

// Lays out a grid of (rings + 1) x (segments + 1) vertices on a sphere of diameter 1; 32 by 16
// gives 33 x 17 = 561.
std::shared_ptr<Mesh> BuildSphere(int segments, int rings) {
  auto mesh = std::make_shared<Mesh>();
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / rings;
    float theta = v * Mathf::PI;  // from the top pole down
    // The last column repeats the first one's position with u = 1 instead of 0; sharing it would
    // squeeze the whole texture backwards into the final segment.
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / segments;
      float phi = u * 2.0f * Mathf::PI;
      Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      mesh->vertices.push_back({n * 0.5f, n, {u, 1.0f - v}, Color::white()});
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // `b` lies directly below `a`, one row on: with 32 segments, r = 1 and s = 2 give a = 35 and
      // b = 68. At each pole one triangle of the pair has no area, as its row is a single point.
      uint32_t a = r * row + s, b = a + row;
      mesh->indices.insert(mesh->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  return mesh;
}

// One quad of four vertices, counter-clockwise as seen from the side `normal` points to. In our
// left-handed axes that means right x up = -normal.
void AddFace(Mesh& mesh, Vector3 center, Vector3 right, Vector3 up, Vector3 normal) {
  mesh.AddQuad({center - right - up, center + right - up, center + right + up, center - right + up}, normal,
               Color::white());
}

std::shared_ptr<Mesh> BuildBox() {
  auto mesh = std::make_shared<Mesh>();
  const float h = 0.5f;
  AddFace(*mesh, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
  AddFace(*mesh, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
  AddFace(*mesh, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
  AddFace(*mesh, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
  AddFace(*mesh, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
  AddFace(*mesh, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
  return mesh;
}

std::shared_ptr<Mesh> BuildCylinder(int segments) {
  auto mesh = std::make_shared<Mesh>();
  const float radius = 0.5f, half = 1.0f;
  // Side vertices come in top and bottom pairs, with the seam pair doubled for its texture
  // coordinate. The shape is 2 high and 1 across.
  for (int s = 0; s <= segments; ++s) {
    float u = static_cast<float>(s) / segments;
    float phi = u * 2.0f * Mathf::PI;
    Vector3 n(std::cos(phi), 0, std::sin(phi));
    mesh->vertices.push_back({n * radius + Vector3(0, half, 0), n, {u, 1}, Color::white()});
    mesh->vertices.push_back({n * radius - Vector3(0, half, 0), n, {u, 0}, Color::white()});
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = s * 2;  // top, bottom, next top, next bottom
    mesh->indices.insert(mesh->indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  // The caps get vertices of their own because their normals point along the axis, while the
  // side's point outwards.
  for (float side : {1.0f, -1.0f}) {
    uint32_t center = static_cast<uint32_t>(mesh->vertices.size());
    Vector3 n(0, side, 0);
    mesh->vertices.push_back({n * half, n, {0.5f, 0.5f}, Color::white()});
    for (int s = 0; s <= segments; ++s) {
      float phi = static_cast<float>(s) / segments * 2.0f * Mathf::PI;
      Vector3 p(std::cos(phi) * radius, side * half, std::sin(phi) * radius);
      // With a radius of 0.5, p.x and p.z run from -0.5 to 0.5, so the cap's disc just fills the 0
      // to 1 texture range.
      mesh->vertices.push_back({p, n, {0.5f + p.x, 0.5f + p.z}, Color::white()});
    }
    for (int s = 0; s < segments; ++s) {
      uint32_t a = center + 1 + s;
      // Seen from below the ring runs the other way round, so the bottom cap swaps two corners to
      // keep facing outwards.
      if (side > 0) {
        mesh->indices.insert(mesh->indices.end(), {center, a, a + 1});
      } else {
        mesh->indices.insert(mesh->indices.end(), {center, a + 1, a});
      }
    }
  }
  return mesh;
}

std::shared_ptr<Mesh> BuildPlane() {
  auto mesh = std::make_shared<Mesh>();
  const int cells = 10;
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      float u = static_cast<float>(x) / cells, v = static_cast<float>(z) / cells;
      // Spans -5 to 5 on both axes in cells of one unit; x = 3, z = 2 lands at (-2, 0, -3).
      mesh->vertices.push_back({{10.0f * u - 5.0f, 0, 10.0f * v - 5.0f}, {0, 1, 0}, {u, v}, Color::white()});
    }
  }
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      uint32_t a = z * (cells + 1) + x, b = a + cells + 1;
      mesh->indices.insert(mesh->indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  }
  return mesh;
}

std::shared_ptr<Mesh> BuildQuad() {
  auto mesh = std::make_shared<Mesh>();
  AddFace(*mesh, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return mesh;
}

// Reads numbers separated by blanks; false on anything else.
bool ParseFloats(std::string_view text, float* out, int count) {
  // Only the first `count` numbers are read and text after them is ignored, so a fourth value on a
  // "v" line does no harm. Too few numbers fail, since from_chars finds nothing to read.
  const char* p = text.data();
  const char* end = p + text.size();
  for (int i = 0; i < count; ++i) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    auto [next, ec] = std::from_chars(p, end, out[i]);
    // from_chars accepts "inf" and "nan", which would spoil the bounds, so they are refused here.
    if (ec != std::errc() || !std::isfinite(out[i])) return false;
    p = next;
  }
  return true;
}

// An OBJ index: 1-based, or negative counting back from the end. -1 when absent or out of range.
long ResolveIndex(std::string_view text, size_t count) {
  // Absent gives -1, while malformed or out of range gives -2. ParseObj needs the difference: a
  // corner may omit its uv or normal, but may not name a bad one.
  if (text.empty()) return -1;
  long value = 0;
  auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || next != text.data() + text.size()) return -2;
  // With 8 entries, "8" and "-1" both give 7. "0" gives 8, which the range check turns into -2.
  long index = value > 0 ? value - 1 : static_cast<long>(count) + value;
  return index >= 0 && index < static_cast<long>(count) ? index : -2;
}

}  // namespace

// Corners go round the quad, starting at uvMin, and the two triangles share the diagonal from
// corner 0 to corner 2. Vertices are appended, so many quads can be gathered before one
// MarkChanged call.
void Mesh::AddQuad(const std::array<Vector3, 4>& corners, Vector3 normal, Color color, Vector2 uvMin, Vector2 uvMax) {
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({corners[0], normal, uvMin, color});
  vertices.push_back({corners[1], normal, {uvMax.x, uvMin.y}, color});
  vertices.push_back({corners[2], normal, uvMax, color});
  vertices.push_back({corners[3], normal, {uvMin.x, uvMax.y}, color});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Mesh::MarkChanged() {
  version_ = NextVersion();
  if (vertices.empty()) {
    boundsMin_ = boundsMax_ = Vector3(0);
    return;
  }
  // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
  // it.
  boundsMin_ = boundsMax_ = vertices[0].position;
  for (const Vertex& v : vertices) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
  }
}

// Each built-in shape is built on first use and then shared, so two requests compare equal by
// pointer.
std::shared_ptr<const Mesh> Mesh::Sphere() {
  static const auto mesh = Finish(BuildSphere(32, 16), "Sphere");
  return mesh;
}
std::shared_ptr<const Mesh> Mesh::Box() {
  static const auto mesh = Finish(BuildBox(), "Box");
  return mesh;
}
std::shared_ptr<const Mesh> Mesh::Cylinder() {
  static const auto mesh = Finish(BuildCylinder(32), "Cylinder");
  return mesh;
}
std::shared_ptr<const Mesh> Mesh::Plane() {
  static const auto mesh = Finish(BuildPlane(), "Plane");
  return mesh;
}
std::shared_ptr<const Mesh> Mesh::Quad() {
  static const auto mesh = Finish(BuildQuad(), "Quad");
  return mesh;
}

// Makes one pass over the lines and ignores kinds it does not know. On false, `out` has lost its
// old geometry and may hold part of the new, without MarkChanged, so the caller should discard it.
bool Mesh::ParseObj(std::string_view text, Mesh& out) {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  out.vertices.clear();
  out.indices.clear();
  size_t lineStart = 0;
  while (lineStart <= text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The blank in the prefix keeps "vt" and "vn" lines from being taken for positions.
    if (line.starts_with("v ")) {
      float f[3];
      if (!ParseFloats(line.substr(2), f, 3)) return false;
      positions.emplace_back(f[0], f[1], f[2]);
    } else if (line.starts_with("vt ")) {
      float f[2];
      if (!ParseFloats(line.substr(3), f, 2)) return false;
      uvs.emplace_back(f[0], f[1]);
    } else if (line.starts_with("vn ")) {
      float f[3];
      if (!ParseFloats(line.substr(3), f, 3)) return false;
      // A zero-length normal cannot be normalized without producing NaN, so it becomes straight
      // up.
      normals.push_back(glm::length(Vector3(f[0], f[1], f[2])) > 0 ? glm::normalize(Vector3(f[0], f[1], f[2]))
                                                                   : Vector3(0, 1, 0));
    } else if (line.starts_with("f ")) {
      std::vector<uint32_t> corners;
      size_t p = 2;
      while (p < line.size()) {
        while (p < line.size() && line[p] == ' ') ++p;
        if (p >= line.size()) break;
        size_t q = line.find(' ', p);
        if (q == std::string_view::npos) q = line.size();
        std::string_view corner = line.substr(p, q - p);
        p = q;
        std::string_view parts[3];
        // "7//3" splits into "7", "" and "3"; parts that are not written stay empty and resolve to
        // -1.
        for (int i = 0; i < 3 && !corner.empty(); ++i) {
          size_t slash = corner.find('/');
          parts[i] = corner.substr(0, slash);
          corner = slash == std::string_view::npos ? std::string_view{} : corner.substr(slash + 1);
        }
        // Indices resolve against what has been read so far, so a face can only use data from
        // lines above it, and negative ones count back from this point.
        long pi = ResolveIndex(parts[0], positions.size());
        long ti = ResolveIndex(parts[1], uvs.size());
        long ni = ResolveIndex(parts[2], normals.size());
        if (pi < 0 || ti == -2 || ni == -2) return false;
        Vertex v;
        v.position = positions[pi];
        if (ti >= 0) v.uv = uvs[ti];
        if (ni >= 0) v.normal = normals[ni];
        // Every face corner becomes a new vertex, even when an identical one exists.
        corners.push_back(static_cast<uint32_t>(out.vertices.size()));
        out.vertices.push_back(v);
      }
      if (corners.size() < 3) return false;
      // Splits the polygon into a fan around its first corner: five corners give 0 1 2, 0 2 3 and
      // 0 3 4. This suits convex faces.
      for (size_t i = 1; i + 1 < corners.size(); ++i) {
        out.indices.insert(out.indices.end(), {corners[0], corners[i], corners[i + 1]});
      }
    }
  }
  if (out.indices.empty()) return false;
  out.MarkChanged();
  return true;
}

std::shared_ptr<const Mesh> Mesh::Load(std::string_view nameOrPath) {
  if (nameOrPath == "Sphere") return Sphere();
  if (nameOrPath == "Box" || nameOrPath == "Cube") return Box();
  if (nameOrPath == "Cylinder") return Cylinder();
  if (nameOrPath == "Plane") return Plane();
  if (nameOrPath == "Quad") return Quad();
  static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> cache;
  if (auto it = cache.find(nameOrPath); it != cache.end()) return it->second;
  std::shared_ptr<Mesh> mesh;
  if (!nameOrPath.ends_with(".obj")) {
    Debug::LogWarning("Mesh : Load : unknown mesh " + std::string(nameOrPath));
  } else if (auto text = Resources::LoadText(nameOrPath)) {
    mesh = std::make_shared<Mesh>();
    mesh->name = std::string(nameOrPath);
    if (!ParseObj(*text, *mesh)) {
      Debug::LogWarning("Mesh : Load : malformed " + std::string(nameOrPath));
      mesh = nullptr;
    }
  }  // a missing file is reported by Resources
  // Failures are cached as null too, so a bad name is tried and logged once, and callers must be
  // ready for null on every request.
  cache.emplace(std::string(nameOrPath), mesh);
  return mesh;
}

}  // namespace engine
