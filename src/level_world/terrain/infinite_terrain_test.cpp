/*
 * Drives a strip of terrain patches through a small scene and checks which patches live around a
 * moving zone, what heights they give and how their edges meet. MakeTerrain sets up the objects,
 * MoveZone shifts the zone along z, and world->Step lets the terrain follow. A patch made in one
 * frame is built in the next, so tests that read heights step at least twice or ask through a
 * query that builds at once. Captured events and log lines show the order of creation and that a
 * warning appears once. The numbers rest on patches 72 long and a zone reaching from 20 behind its
 * object to 200 ahead of it.
 */
#include "level_world/terrain/infinite_terrain.h"

#include <gtest/gtest.h>

#include <cstring>

#include "level_world/terrain/heightmap_terrain.h"
#include "level_world/terrain/terrain_patch.h"
#include "level_world/terrain/terrain_test_support.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"

namespace Dashline2 {
namespace {

using engine::Vector3;

class InfiniteTerrainTest : public testing::TerrainTest {
 protected:
  void MoveZone(float z) { zoneObject->transform()->SetLocalPosition({0, 0, z}); }
  // Picks one event's "index" fields in the order they were recorded, so a test can check order as
  // well as content. A record of that event must hold the index as an int64_t, or std::get throws.
  std::vector<int64_t> Indices(const engine::EventCapture& cap, const std::string& event) const {
    std::vector<int64_t> out;
    for (const auto& r : cap.records) {
      if (r.event == event) out.push_back(std::get<int64_t>(r.Find("index")->value()));
    }
    return out;
  }
};

TEST_F(InfiniteTerrainTest, KeepsThePatchesOfTheZoneAndRecyclesAtTheEnds) {
  MakeTerrain();
  engine::EventCapture cap;
  world->Step(1);
  // floor(-20 / 72) = -1 and floor(200 / 72) = 2.
  EXPECT_EQ(LiveIndices(), (std::vector<int>{-1, 0, 1, 2}));
  EXPECT_EQ(Indices(cap, "terrainPatchCreated"), (std::vector<int64_t>{-1, 0, 1, 2}));

  cap.records.clear();
  // The zone now covers z = 52 to 272; 52 / 72 floors to 0 and 272 / 72 to 3, so one patch leaves
  // at the back and one joins at the front.
  MoveZone(72);
  world->Step(1);
  EXPECT_EQ(LiveIndices(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Indices(cap, "terrainPatchDestroyed"), (std::vector<int64_t>{-1}));
  EXPECT_EQ(Indices(cap, "terrainPatchCreated"), (std::vector<int64_t>{3}));

  // Backwards, both ends move the other way.
  cap.records.clear();
  MoveZone(-80);
  world->Step(1);
  EXPECT_EQ(LiveIndices(), (std::vector<int>{-2, -1, 0, 1}));
  // The zone covers -100 to 120, so the range is -2 to 1. New patches grow outwards from the old
  // first patch 0, hence -1 before -2, and old ones go from the far end inwards.
  EXPECT_EQ(Indices(cap, "terrainPatchCreated"), (std::vector<int64_t>{-1, -2}));
  EXPECT_EQ(Indices(cap, "terrainPatchDestroyed"), (std::vector<int64_t>{3, 2}));

  // A jump far ahead shares nothing with the old range: all go, the new ones come in order.
  cap.records.clear();
  MoveZone(7200);
  world->Step(1);
  // 7180 / 72 floors to 99 and 7400 / 72 to 102.
  EXPECT_EQ(LiveIndices(), (std::vector<int>{99, 100, 101, 102}));
  EXPECT_EQ(Indices(cap, "terrainPatchDestroyed").size(), 4u);
  EXPECT_EQ(Indices(cap, "terrainPatchCreated"), (std::vector<int64_t>{99, 100, 101, 102}));
  EXPECT_EQ(terrain->minPatchIndex, 99);
  EXPECT_EQ(terrain->maxPatchIndex, 102);
}

// Swapped ends must give the same patches and the same positive length (220) as the usual order.
// Three steps with one matching line show that the warning is not repeated each frame.
TEST_F(InfiniteTerrainTest, AZoneWithItsFrontBehindItsBackIsReadSwappedWithOneLine) {
  MakeTerrain();
  zone->front = -20;
  zone->back = 200;
  engine::LogCapture log;
  world->Step(3);
  EXPECT_EQ(LiveIndices(), (std::vector<int>{-1, 0, 1, 2}));
  int lines = 0;
  for (const auto& line : log.Lines()) lines += line.find("front lies behind back") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_FLOAT_EQ(zone->Length(), 220);
}

TEST_F(InfiniteTerrainTest, StaleIndicesNeverRemoveMorePatchesThanTheListHolds) {
  MakeTerrain();
  world->Step(1);
  // Indices that claim a wider range than the list holds (as after an outside edit): the list is
  // rebuilt for the zone instead of trimmed by counts it cannot honour.
  terrain->minPatchIndex = -6;
  // The false range -6 to 9 claims 16 patches while the list holds four. Trimming to -1 to 2 by
  // index alone would ask for 5 + 7 = 12 removals.
  terrain->maxPatchIndex = 9;
  MoveZone(0);
  world->Step(1);
  EXPECT_EQ(LiveIndices(), (std::vector<int>{-1, 0, 1, 2}));
  EXPECT_EQ(terrain->minPatchIndex, -1);
  EXPECT_EQ(terrain->maxPatchIndex, 2);
}

TEST_F(InfiniteTerrainTest, TheZoneBoxSpansTheStripFromBackToFront) {
  MakeTerrain();
  terrain->transform()->SetPosition({4, 2, 0});
  zoneObject->transform()->SetPosition({0, 0, 100});
  // x and the top y come from the terrain (4 and 2), z from the zone object. The box is 12 high
  // and hangs below y = 2, so its middle is 6 lower; z runs from 80 to 300, with the middle at
  // 190.
  EXPECT_EQ(zone->Center(), Vector3(4, 2 - 6, 100 - 20 + 110));
  EXPECT_EQ(zone->Size(), Vector3(72, 12, 220));
  // The box spans x = -32 to 40, y = -10 to 2 and z = 80 to 300, so this point lies one unit
  // inside the side and the back.
  EXPECT_TRUE(zone->Contains({-31, -3, 81}));
  EXPECT_FALSE(zone->Contains({-33, -3, 81}));  // beyond the strip's side
  EXPECT_FALSE(zone->Contains({0, 3, 150}));    // above the heightmap
  // This check looks at z alone: x and y of 500 do not matter, and the front end at 300 itself
  // counts as inside.
  EXPECT_TRUE(zone->IsBetweenFrontAndBack({500, 500, 300}));
  EXPECT_FALSE(zone->IsBetweenFrontAndBack({0, 0, 79}));
}

TEST_F(InfiniteTerrainTest, AnEndlessZoneIsCutInsteadOfStallingTheGame) {
  MakeTerrain();
  // 1e9 / 72 would ask for nearly 14 million patches. The cut keeps the back end, so the first
  // index is still -1 and the list stops at kMaxPatches.
  zone->front = 1e9f;
  engine::LogCapture log;
  world->Step(2);
  EXPECT_EQ(terrain->patches.size(), static_cast<size_t>(InfiniteTerrain::kMaxPatches));
  EXPECT_EQ(terrain->minPatchIndex, -1);
  EXPECT_EQ(log.Count("InfiniteTerrain : ComputeVisiblePatchIndex : zone too long, cut"), 1);
}

TEST_F(InfiniteTerrainTest, AWidthOfZeroBuildsNothingAndSaysSoOnce) {
  // The capture starts before the terrain is made, so a line logged during set-up would be counted
  // too.
  engine::LogCapture log;
  MakeTerrain(testing::HillLayers(), 0);
  world->Step(3);
  EXPECT_TRUE(terrain->patches.empty());
  EXPECT_EQ(log.Count("InfiniteTerrain : ComputeVisiblePatchIndex : width must be above 0"), 1);
}

TEST_F(InfiniteTerrainTest, PlacesEachPatchAlongTheStripWithItsNoiseOffset) {
  MakeTerrain();
  terrain->offset = {5.5f, -300};
  world->Step(2);  // created after the first frame's updates, built at the start of the next
  ASSERT_EQ(terrain->patches.size(), 4u);
  for (const auto& ref : terrain->patches) {
    const TerrainPatch& p = *ref;
    const int k = p.patchIndex;
    EXPECT_EQ(p.transform()->localPosition(), Vector3(0, 0, 72.0f * k));
    // The noise offset moves with the patch: patch -1 reads from -372 and patch 2 from -156.
    // Neighbours therefore sample one continuous field.
    EXPECT_EQ(p.offset, engine::Vector2(5.5f, -300 + 72.0f * k));
    // The terrain child is shifted half a width to centre it on the strip, and down by its full
    // height, so heights of 0 to 12 land at y = -12 to 0.
    EXPECT_EQ(p.terrain->transform()->localPosition(), Vector3(-36, -12, 0));
    ASSERT_TRUE(p.terrainData_Generated);
    // 64 cells need 65 samples a side, because both edges are stored; the shared edge rows depend
    // on this.
    EXPECT_EQ(p.terrainData_Generated->heightmapResolution(), 65);
    EXPECT_EQ(p.terrainData_Generated->size(), Vector3(72, 12, 72));
    EXPECT_EQ(p.terrainCollider->terrainData(), p.terrainData_Generated);
    EXPECT_EQ(p.GetCombinedHeights().size(), 65u * 65u);
    EXPECT_EQ(p.heightPatches.size(), 3u);
  }
}

TEST_F(InfiniteTerrainTest, NeighbouringPatchesMeetWithoutASeam) {
  engine::Random::InitState(77);
  MakeTerrain();
  terrain->gameObject()->AddComponent<InfiniteTerrain_RandomizeTerrainOnAwake>(
      [&](InfiniteTerrain_RandomizeTerrainOnAwake& r) { r.infiniteTerrain = terrain; });
  for (int step = 0; step < 6; ++step) {
    // A move of 61 is shorter than a patch, so the ranges of successive rounds overlap and newly
    // made patches are compared with ones kept from earlier rounds.
    MoveZone(step * 61.0f);
    world->Step(2);
    for (size_t i = 0; i + 1 < terrain->patches.size(); ++i) {
      const TerrainPatch& a = *terrain->patches[i];
      const TerrainPatch& b = *terrain->patches[i + 1];
      const auto& ha = a.terrainData_Generated->heights();
      const auto& hb = b.terrainData_Generated->heights();
      // The last row of one is the first row of the next, bit for bit.
      ASSERT_EQ(std::memcmp(&ha[64 * 65], &hb[0], 65 * sizeof(float)), 0) << a.patchIndex << " / " << b.patchIndex;
      // And the surface meets in world space too.
      const Vector3 edge(7.3f, 0, b.transform()->position().z);
      EXPECT_FLOAT_EQ(a.SampleHeight(edge), b.SampleHeight(edge));
      // The drawn edges meet too, shaded alike: the normals take their slopes from beyond the edge.
      const engine::Mesh& ma = *a.terrain->mesh();
      const engine::Mesh& mb = *b.terrain->mesh();
      for (int x = 0; x <= 64; x += 8) {
        const engine::Vertex& va = ma.vertices[64 * 65 + x];
        const engine::Vertex& vb = mb.vertices[x];
        ASSERT_EQ(va.position.y, vb.position.y) << x;
        // Exact equality is wanted here: a normal worked out from one patch's own samples would
        // differ at the border and show as a line in the shading.
        ASSERT_EQ(va.normal, vb.normal) << x;
        ASSERT_EQ(va.color, vb.color) << x;
      }
    }
  }
}

TEST_F(InfiniteTerrainTest, HeightQueriesAgreeWithTheCollidersTriangles) {
  MakeTerrain();
  terrain->offset = {-1234.5f, 987.25f};
  world->Step(3);
  for (int i = 0; i < 300; ++i) {
    // The points stay within x = -35.9 to 35.9 and z = -19 to 211, inside the strip's -72 to 216,
    // so a patch must be found for each. The ray starts at y = 50, well above the surface's top at
    // 0.
    const Vector3 p(-35.9f + std::fmod(i * 7.31f, 71.8f), 50, -19 + std::fmod(i * 13.7f, 230.0f));
    if (std::fabs(std::remainder(p.z, 72.0f)) < 1e-3f) continue;  // on an edge the ray may slip past either
    TerrainPatch* patch = terrain->GetTerrainPatch(p);
    ASSERT_NE(patch, nullptr) << p.z;
    engine::RaycastHit hit;
    ASSERT_TRUE(patch->terrainCollider->Raycast(p, {0, -1, 0}, hit, engine::Mathf::Infinity)) << i;
    EXPECT_NEAR(patch->SampleHeight(p), hit.point.y, 2e-3f) << i;
    EXPECT_NEAR(terrain->ProjectOnTerrain(p).y, hit.point.y, 2e-3f) << i;
  }
  // The drawn mesh is the collider's surface: same samples, same diagonal.
  const TerrainPatch& p0 = *terrain->patches[1];
  const engine::Mesh* mesh = p0.terrain->mesh();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertices.size(), 65u * 65u);
  ASSERT_EQ(mesh->indices.size(), 64u * 64u * 6u);
  const Vector3 corner = p0.terrain->transform()->position();
  // Front faces wind as the built-in plane's, which faces up.
  const engine::Mesh& plane = *engine::Mesh::Plane();
  // Takes the sign of the y part of a triangle's cross product; t is the position of its first
  // index, not the triangle's number.
  const auto winding = [](const engine::Mesh& m, size_t t) {
    const Vector3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                  c = m.vertices[m.indices[t + 2]].position;
    return glm::cross(b - a, c - a).y > 0;
  };
  // Samples nine of the 8192 triangles. The step must be a multiple of 3 to land on a triangle's
  // first index, and 997 is odd, so odd and even triangles take turns.
  for (size_t t = 0; t < mesh->indices.size(); t += 997 * 3) {
    const Vector3 a = mesh->vertices[mesh->indices[t]].position, b = mesh->vertices[mesh->indices[t + 1]].position,
                  c = mesh->vertices[mesh->indices[t + 2]].position;
    const Vector3 centre = corner + (a + b + c) / 3.0f;
    // The centroid lies inside the triangle, so a query that split the cell along the other
    // diagonal would give another height wherever the cell is not flat.
    EXPECT_NEAR(p0.SampleHeight(centre), centre.y, 1e-3f) << t;
    EXPECT_EQ(winding(*mesh, t), winding(plane, 0)) << "faces up";
  }
  // Off the strip: no patch, the position unchanged.
  EXPECT_EQ(terrain->GetTerrainPatch({0, 0, 5000}), nullptr);
  EXPECT_EQ(terrain->ProjectOnTerrain({1, 2, 5000}), Vector3(1, 2, 5000));
}

TEST_F(InfiniteTerrainTest, TheSameOffsetGivesTheSameHeights) {
  MakeTerrain();
  terrain->offset = {321.5f, -77.75f};
  world->Step(2);
  // Copied by value, so regenerating the patches cannot change what the later results are compared
  // with.
  std::vector<float> first = terrain->patches[2]->terrainData_Generated->heights();
  terrain->ForceRegenerate();
  world->Step(2);
  EXPECT_EQ(terrain->patches[2]->terrainData_Generated->heights(), first);
  // A shift of a quarter unit, 1/288 of a patch, must already change the heights. This shows that
  // regeneration reads the offset afresh.
  terrain->offset = {321.5f, -77.5f};
  terrain->ForceRegenerate();
  world->Step(2);
  EXPECT_NE(terrain->patches[2]->terrainData_Generated->heights(), first);
}

TEST_F(InfiniteTerrainTest, AnEmptyLayerListIsFlatAtTheBottom) {
  MakeTerrain({});
  world->Step(2);
  const TerrainPatch& p = *terrain->patches[0];
  // No layers sum to a height of 0, which is the terrain's base, 12 below the strip.
  EXPECT_FLOAT_EQ(p.SampleHeight({3, 0, p.transform()->position().z + 10}), -12);
}

TEST_F(InfiniteTerrainTest, APatchAskedAboutBeforeItsStartIsBuiltAtOnce) {
  MakeTerrain();
  terrain->ForceRegenerate();  // patches exist, none has started yet
  // No step runs between regeneration and this query, so the query itself has to build the patch.
  // A height above -12 then shows that real samples were read rather than an empty base.
  TerrainPatch* patch = terrain->GetTerrainPatch({0, 0, 10});
  ASSERT_NE(patch, nullptr);
  EXPECT_TRUE(patch->IsBuilt());
  EXPECT_GT(terrain->ProjectOnTerrain({0, 0, 10}).y, -12);
}

TEST_F(InfiniteTerrainTest, RandomisedStripsDifferAndKeepTheirOffsetOnAFineGrid) {
  MakeTerrain();
  auto* r = terrain->gameObject()->AddComponent<InfiniteTerrain_RandomizeTerrainOnAwake>(
      [&](InfiniteTerrain_RandomizeTerrainOnAwake& c) { c.infiniteTerrain = terrain; });
  (void)r;
  const engine::Vector2 o = terrain->offset;
  EXPECT_LE(std::fabs(o.x), 10000);
  EXPECT_LE(std::fabs(o.y), 10000);
  EXPECT_NE(o, engine::Vector2(0, 0));
  // y must be a whole multiple of 1/256. A float holds such values exactly up to 65536, so adding
  // whole patches of 72 to a start within 10000 stays exact for hundreds of patches, and
  // neighbours agree on their shared edge.
  EXPECT_EQ(o.y * 256, std::round(o.y * 256));
  EXPECT_EQ(terrain->patches.size(), 4u);  // filled at once
}

}  // namespace
}  // namespace Dashline2
