#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace engine {
namespace {

TEST(MeshTest, PrimitivesHaveTheirConventionalSizesAndFaceOutwards) {
  struct Case {
    const char* name;
    Vector3 min, max;
  };
  const Case cases[] = {
      {"Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {"Plane", {-5, 0, -5}, {5, 0, 5}},
      {"Quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = Mesh::Load(c.name);
    ASSERT_NE(mesh, nullptr);
    EXPECT_LT(glm::length(mesh->boundsMin() - c.min), 1e-4f);
    EXPECT_LT(glm::length(mesh->boundsMax() - c.max), 1e-4f);
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    // Counter-clockwise seen from outside: in our left-handed axes the edge cross product
    // points against the normal. A wrong winding would be culled away.
    int wrong = 0, degenerate = 0;
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
      const Vertex& a = mesh->vertices[mesh->indices[i]];
      const Vertex& b = mesh->vertices[mesh->indices[i + 1]];
      const Vertex& d = mesh->vertices[mesh->indices[i + 2]];
      Vector3 edges = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(edges) < 1e-7f) {
        ++degenerate;  // the sphere's poles
        continue;
      }
      if (glm::dot(edges, a.normal + b.normal + d.normal) >= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(degenerate * 3, static_cast<int>(mesh->indices.size()) / 3);
  }
  EXPECT_EQ(Mesh::Load("Cube"), Mesh::Box());
}

TEST(MeshTest, ParsesObjFacesIntoTriangles) {
  Mesh mesh;
  ASSERT_TRUE(Mesh::ParseObj(
      "# a square and a triangle\r\n"
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
      "vt 0 0\nvt 1 1\n"
      "vn 0 0 -2\n"
      "f 1/1/1 2/1/1 3/2/1 4/2/1\n"
      "f -4 -3 -2\n",
      mesh));
  EXPECT_EQ(mesh.indices.size(), 9u);  // the square fanned into two triangles, plus one
  EXPECT_EQ(mesh.vertices[2].uv, Vector2(1, 1));
  EXPECT_EQ(mesh.vertices[0].normal, Vector3(0, 0, -1));
  EXPECT_EQ(mesh.vertices[4].position, Vector3(0, 0, 0));  // -4 counts back from the end
  EXPECT_EQ(mesh.vertices[6].position, Vector3(1, 1, 0));
  EXPECT_EQ(mesh.boundsMax(), Vector3(1, 1, 0));
}

TEST(MeshTest, RefusesMalformedObj) {
  const char* cases[] = {
      "",                                  // no faces
      "v 0 0 0\nv 1 0 0\nf 1 2\n",         // a face of two corners
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 4\n",  // index past the end
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 0 1 2\n",  // OBJ counts from 1
      "v 0 0 zero\nf 1 1 1\n",             // not a number
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1/9 2 3\n",  // texture index past the end
      "v nan 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n",
  };
  for (const char* text : cases) {
    Mesh mesh;
    EXPECT_FALSE(Mesh::ParseObj(text, mesh)) << text;
  }
}

TEST(MeshTest, UnknownNamesAndMissingFilesLogOnceAndGiveNull) {
  LogCapture log;
  EXPECT_EQ(Mesh::Load("Teapot"), nullptr);
  EXPECT_EQ(Mesh::Load("Teapot"), nullptr);
  EXPECT_EQ(Mesh::Load("meshes/nothing_here.obj"), nullptr);
  EXPECT_EQ(log.Count("Mesh : Load : unknown mesh Teapot"), 1);
  int lines = 0;
  for (const auto& line : log.Lines()) lines += line.find("meshes/nothing_here.obj") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace engine
