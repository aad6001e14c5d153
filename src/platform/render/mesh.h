// Triangle meshes: the procedural primitives every scene uses and meshes from data files.
//
// Primitive sizes follow the usual editor conventions, so scale values in scene files read the
// same way: sphere of diameter 1, box of side 1, cylinder of radius 0.5 and height 2, plane of
// 10 x 10 on x/z facing up, quad of 1 x 1 on x/y facing -z (towards a camera looking along +z).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/mathf.h"

namespace engine {

struct Vertex {
  Vector3 position{0, 0, 0};
  Vector3 normal{0, 1, 0};
  Vector2 uv{0, 0};
  Color color = Color::white();
};

class Mesh {
 public:
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  // Call after changing vertices or indices: bumps the version (the renderer uploads again)
  // and recomputes the bounds.
  void MarkChanged();
  uint64_t version() const { return version_; }
  // Appends a quad of four corners, counter-clockwise as seen from the side `normal` points to;
  // the first corner gets `uvMin`, the third `uvMax`. Call MarkChanged when the mesh is done.
  void AddQuad(const std::array<Vector3, 4>& corners, Vector3 normal, Color color, Vector2 uvMin = {0, 0},
               Vector2 uvMax = {1, 1});
  Vector3 boundsMin() const { return boundsMin_; }
  Vector3 boundsMax() const { return boundsMax_; }

  // Shared primitives, built once.
  static std::shared_ptr<const Mesh> Sphere();
  static std::shared_ptr<const Mesh> Box();
  static std::shared_ptr<const Mesh> Cylinder();
  static std::shared_ptr<const Mesh> Plane();
  static std::shared_ptr<const Mesh> Quad();

  // A primitive by name ("Sphere", "Box" or "Cube", "Cylinder", "Plane", "Quad") or a Wavefront
  // OBJ file of the data folder ("meshes/rock.obj"), cached. Null, logged once per name, when the
  // name is unknown or the file is missing or malformed; renderers then draw a placeholder.
  static std::shared_ptr<const Mesh> Load(std::string_view nameOrPath);
  // Parses OBJ text (v, vt, vn, f; polygons are fanned into triangles). False on malformed input.
  static bool ParseObj(std::string_view text, Mesh& out);

 private:
  uint64_t version_ = 0;
  Vector3 boundsMin_{0, 0, 0};
  Vector3 boundsMax_{0, 0, 0};
};

}  // namespace engine
