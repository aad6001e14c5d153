#include "levels/level_content.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "game_flow/level_manager.h"
#include "game_flow/shuffled_int_mapping.h"
#include "platform/core/random.h"

namespace levelgen {

namespace {

using json = nlohmann::ordered_json;

json Vec(float x, float y, float z) { return json::array({x, y, z}); }

json Renderer(const std::string& mesh, const std::string& material) {
  return json::array({json{{"type", "MeshFilter"}, {"fields", {{"mesh", mesh}}}},
                      json{{"type", "MeshRenderer"}, {"fields", {{"material", material}}}}});
}

// A visible box; solid ones collide.
json Box(const std::string& name, json position, json scale, const std::string& material, bool solid, int layer = 0) {
  json components = Renderer("Box", material);
  if (solid) components.insert(components.begin(), json{{"type", "BoxCollider"}});
  json o = {{"name", name}};
  if (layer) o["layer"] = layer;
  o["position"] = std::move(position);
  o["scale"] = std::move(scale);
  o["components"] = std::move(components);
  return o;
}

constexpr int kGroundLayer = 14;

// What a pattern holds besides its floor: content objects, and the floor's holes as z ranges on
// the left half, the right half or both.
struct Hole {
  float z0, z1;
  float x0, x1;
};

struct Pattern {
  std::string name;
  float length = 40;
  std::vector<json> objects;
  std::vector<Hole> holes;
  std::string snowMaterial = "materials/snowfield.json";
};

json Template(const std::string& path, const std::string& name, json position, json overrides = nullptr) {
  json o = {{"template", path}, {"name", name}, {"position", std::move(position)}};
  if (!overrides.is_null()) o["overrides"] = std::move(overrides);
  return o;
}

json Value(int v) { return json::array({json{{"type", "ValueCounter_Value"}, {"fields", {{"value", v}}}}}); }

json Door(char op, int v) {
  const bool mul = op == 'x' || op == '/';
  const bool inverse = op == '-' || op == '/';
  return {{"value", v}, {"operationType", mul ? "Multiplication" : "Addition"}, {"inverseOperation", inverse}};
}

void Item(Pattern& p, float x, float z, int v = 2) {
  p.objects.push_back(Template("templates/track/snow_item.json", "Snow", Vec(x, 0, z), Value(v)));
}
void Heap(Pattern& p, const std::string& size, float x, float z, int v) {
  p.objects.push_back(Template("templates/track/snow_heap_" + size + ".json", "Heap", Vec(x, 0, z), Value(v)));
}
void Wall(Pattern& p, float x, float z, int price) {
  p.objects.push_back(Template("templates/track/obstacle_wall.json", "Wall", Vec(x, 0, z), Value(price)));
}
void Gates(Pattern& p, float z, char lop, int lv, char rop, int rv) {
  p.objects.push_back(Template(
      "templates/track/gate_pair.json", "Gates", Vec(0, 0, z),
      json::array({json{{"path", "Left"}, {"type", "Door_Value"}, {"fields", {{"doorValue", Door(lop, lv)}}}},
                   json{{"path", "Right"}, {"type", "Door_Value"}, {"fields", {{"doorValue", Door(rop, rv)}}}}})));
}
void Gate(Pattern& p, float z, char op, int v) {
  p.objects.push_back(Template("templates/track/gate_single.json", "Gate", Vec(0, 0, z),
                               json::array({json{{"type", "Door_Value"}, {"fields", {{"doorValue", Door(op, v)}}}}})));
}
void Line(Pattern& p, float x0, float z0, float x1, float z1, int count, int v = 2) {
  for (int i = 0; i < count; ++i) {
    const float t = count == 1 ? 0.f : static_cast<float>(i) / static_cast<float>(count - 1);
    Item(p, x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, v);
  }
}
void JumpPad(Pattern& p, float z) {
  p.objects.push_back({{"name", "Jump Pad"},
                       {"position", Vec(0, 0, z)},
                       {"components", json::array({json{{"type", "JumpPad"}}})},
                       {"children", json::array({Box("Pad", Vec(0, 0.15f, 0), Vec(10, 0.3f, 2.5f), "materials/jump_pad.json", false),
                                                 json{{"name", "Trigger"},
                                                      {"position", Vec(0, 0.75f, 0)},
                                                      {"components", json::array({json{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", Vec(10, 1.5f, 2.5f)}}}},
                                                                                  json{{"type", "JumpPad_JumpTrigger"}}})}}})}});
}
// A checkpoint gate across the track at z: a respawn, or a continue, brings the ball back here.
void Checkpoint(Pattern& p, float z) {
  p.objects.push_back(Template("templates/track/checkpoint.json", "Checkpoint", Vec(0, 0, z)));
}
// An invisible volume that kills the ball on contact once the game has started.
json DeathVolume(json position, json size) {
  return {{"name", "Death Volume"},
          {"position", std::move(position)},
          {"components", json::array({json{{"type", "DeathTrigger"}},
                                      json{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", std::move(size)}}}},
                                      json{{"type", "DeathTrigger_Trigger"}}})}};
}
// A side wall that narrows the corridor: its inner edge at `inner` (negative: the left side).
void Narrow(Pattern& p, float inner, float z0, float z1) {
  const float outer = inner < 0 ? -6.1f : 6.1f;
  const float cx = (inner + outer) / 2, w = std::abs(outer - inner);
  p.objects.push_back(Box("Narrowing", Vec(cx, 0.6f, (z0 + z1) / 2), Vec(w, 1.2f, z1 - z0), "materials/rail.json", true));
}

// Gems, hovering at the ball's height: `count` of them from (x0, z0) to (x1, z1), the line bent
// sideways by `bulge` at its middle (an arc; 0 keeps it straight) and lifted by `rise` (an arc
// over a jump).
void Gems(Pattern& p, float x0, float z0, float x1, float z1, int count, float bulge = 0, float rise = 0) {
  for (int i = 0; i < count; ++i) {
    const float t = count == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(count - 1);
    const float arc = 4 * t * (1 - t);
    p.objects.push_back(Template("templates/track/gem.json", "Gem",
                                 Vec(x0 + (x1 - x0) * t + bulge * arc, rise * arc, z0 + (z1 - z0) * t)));
  }
}

// Where each pattern keeps its gems. The gentle openers carry a short row; the hazards that
// later levels bring carry rows and arcs along their safe lines, so later levels pay more.
void AddGems(Pattern& p) {
  static const std::map<std::string, std::function<void(Pattern&)>> gems = {
      {"snow_lane_center", [](Pattern& q) { Gems(q, 0, 35.5f, 0, 38.5f, 3); }},
      {"snow_lanes_sides", [](Pattern& q) { Gems(q, 0, 10, 0, 30, 5); }},
      {"snow_zigzag", [](Pattern& q) { Gems(q, 0, 1.5f, 0, 4.5f, 3); }},
      {"heaps_small_row", [](Pattern& q) { Gems(q, 0, 5, 0, 12, 4); }},
      {"heaps_small_scatter", [](Pattern& q) { Gems(q, 0, 38.5f, 0, 42.5f, 3); }},
      {"heaps_medium_pair", [](Pattern& q) { Gems(q, -2.5f, 30, -2.5f, 40, 5); }},
      {"heaps_large_center", [](Pattern& q) { Gems(q, 0, 6, 0, 20, 6); }},
      {"heaps_mixed", [](Pattern& q) { Gems(q, 2, 26, -1, 38, 6, 2); Gems(q, -1, 46, -1, 50, 3); }},
      {"wall_left_10", [](Pattern& q) { Gems(q, -3, 26, -3, 34, 4); }},
      {"wall_right_25", [](Pattern& q) { Gems(q, 3, 26, 3, 34, 4); }},
      {"wall_center_50", [](Pattern& q) { Gems(q, 0, 4, 0, 15, 5, 2.5f); Gems(q, 0, 27, 0, 36, 4); }},
      {"walls_choice_15_60", [](Pattern& q) { Gems(q, -3, 27, 3, 37, 6, 2); }},
      {"walls_triple_20_80_200", [](Pattern& q) { Gems(q, 3.5f, 8, 3.5f, 18, 4); Gems(q, -3.5f, 31, 3.5f, 41, 7, 2); }},
      {"walls_slalom_40", [](Pattern& q) { Gems(q, 3, 19, -3, 23, 4); Gems(q, -3, 33, 3, 37, 4); Gems(q, 0, 48, 0, 50.5f, 2); }},
      {"gates_add10_sub10", [](Pattern& q) { Gems(q, 0, 5, 0, 14, 4); }},
      {"gates_add20_mul2", [](Pattern& q) { Gems(q, 0, 5, 0, 14, 4); }},
      {"gates_div2_mul3", [](Pattern& q) { Gems(q, 0, 5, 0, 14, 4); Gems(q, -2.5f, 26, 2.5f, 33, 5, 1.5f); }},
      {"gates_sub5_div3", [](Pattern& q) { Gems(q, 0, 5, 0, 14, 4); Gems(q, 2.5f, 26, -2.5f, 33, 5, -1.5f); }},
      {"gates_mul2_add50", [](Pattern& q) { Gems(q, 0, 5, 0, 14, 4); }},
      {"gates_sub30_add30", [](Pattern& q) { Gems(q, -3, 28, 3, 36, 6, 2); }},
      {"gate_add15", [](Pattern& q) { Gems(q, 0, 5, 0, 11, 3); }},
      {"gate_mul2", [](Pattern& q) { Gems(q, 0, 5, 0, 11, 3); }},
      {"gate_sub20", [](Pattern& q) { Gems(q, 0, 27, 0, 34, 4); }},
      {"narrowing_center", [](Pattern& q) { Gems(q, -2, 13, -2, 31, 7, 4); }},
      {"narrowing_left", [](Pattern& q) { Gems(q, -1, 13, -1, 31, 6); }},
      {"jump_pad", [](Pattern& q) { Gems(q, 0, 13, 0, 27, 6, 0, 2.5f); }},
      {"ramp_up", [](Pattern& q) { Gems(q, 2.5f, 40, 2.5f, 46, 3); }},
      {"gap_left", [](Pattern& q) { Gems(q, 1.5f, 12, 1.5f, 28, 6, 2.5f); }},
      {"gap_right", [](Pattern& q) { Gems(q, -1.5f, 12, -1.5f, 28, 6, -2.5f); }},
      {"gap_center", [](Pattern& q) { Gems(q, -3.8f, 14, -3.8f, 30, 5, -1); Gems(q, 3.8f, 14, 3.8f, 30, 5, 1); }},
  };
  if (auto it = gems.find(p.name); it != gems.end()) it->second(p);
}

// Builds a pattern file: the root with LevelPattern, the end marker, the floor (split around
// holes, each hole over a death volume), the snow strip, the rails and the content.
json Build(const Pattern& p) {
  const float L = p.length;
  json children = json::array();
  children.push_back({{"id", 2}, {"name", "End"}, {"position", Vec(0, 0, L)}, {"components", json::array({json{{"type", "PatternEnd"}}})}});
  // The floor in strips along z, each strip whole or split where a hole takes a half.
  std::vector<float> cuts = {0, L};
  for (const Hole& h : p.holes) {
    cuts.push_back(h.z0);
    cuts.push_back(h.z1);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const float z0 = cuts[i], z1 = cuts[i + 1], zc = (z0 + z1) / 2;
    const Hole* hole = nullptr;
    for (const Hole& h : p.holes)
      if (zc > h.z0 && zc < h.z1) hole = &h;
    auto floor = [&](float x0, float x1) {
      children.push_back(Box("Floor", Vec((x0 + x1) / 2, -0.5f, zc), Vec(x1 - x0, 1, z1 - z0), "materials/track.json", true, kGroundLayer));
    };
    if (!hole) {
      floor(-6, 6);
    } else {
      if (hole->x0 > -6) floor(-6, hole->x0);
      if (hole->x1 < 6) floor(hole->x1, 6);
      const float hx = (hole->x0 + hole->x1) / 2, hw = hole->x1 - hole->x0;
      children.push_back(DeathVolume(Vec(hx, -6, zc), Vec(hw + 8, 4, z1 - z0 + 8)));
    }
  }
  children.push_back({{"name", "Snow"}, {"position", Vec(0, 0.01f, L / 2)}, {"scale", Vec(10, 1, L)},
                      {"components", Renderer("Plane", p.snowMaterial)}});
  if (!p.holes.empty()) children.back()["active"] = false;  // no snow drawn over a hole
  children.push_back(Box("Rail Left", Vec(-6.3f, 0.35f, L / 2), Vec(0.4f, 0.7f, L), "materials/rail.json", false));
  children.push_back(Box("Rail Right", Vec(6.3f, 0.35f, L / 2), Vec(0.4f, 0.7f, L), "materials/rail.json", false));
  // Beside the track, below the floor's underside, so even the biggest ball rolling along the
  // edge never touches one; a ball pushed or jumping off the side falls into it.
  for (float side : {-1.0f, 1.0f}) children.push_back(DeathVolume(Vec(side * 16.5f, -5, L / 2), Vec(20, 6, L)));
  for (const json& o : p.objects) children.push_back(o);
  return {{"root",
           {{"id", 1},
            {"name", p.name},
            {"components", json::array({json{{"type", "LevelPattern"}, {"fields", {{"patternEnd", {{"ref", 2}}}}}}})},
            {"children", children}}}};
}

// The patterns that open with a checkpoint gate: the gaps and the densest wall fields, which
// only the longer, harder levels (5 on) hold, so a continue there brings the ball back just
// before the hard stretch rather than at the start of the level.
bool OpensWithCheckpoint(const std::string& name) {
  return name.starts_with("gap_") || name == "walls_slalom_40" || name == "walls_triple_20_80_200" ||
         name == "heaps_mixed";
}
constexpr float kCheckpointZ = 3;

// The catalogue. Every pattern begins and ends with a clear stretch, so any two join.
std::vector<Pattern> Catalogue() {
  std::vector<Pattern> all;
  auto add = [&](std::string name, float length, const std::function<void(Pattern&)>& fill) {
    Pattern p;
    p.name = std::move(name);
    p.length = length;
    fill(p);
    if (OpensWithCheckpoint(p.name)) Checkpoint(p, kCheckpointZ);
    all.push_back(std::move(p));
  };
  // Snow.
  add("snow_lane_center", 40, [](Pattern& p) { Line(p, 0, 6, 0, 34, 12); });
  add("snow_lanes_sides", 40, [](Pattern& p) {
    Line(p, -3, 6, -3, 34, 10);
    Line(p, 3, 6, 3, 34, 10, 3);
  });
  add("snow_zigzag", 48, [](Pattern& p) {
    Line(p, -3.5f, 6, 3.5f, 18, 6);
    Line(p, 3.5f, 20, -3.5f, 32, 6);
    Line(p, -3.5f, 34, 3.5f, 42, 5);
  });
  add("heaps_small_row", 40, [](Pattern& p) {
    for (int i = 0; i < 4; ++i) Heap(p, "small", -3 + 2.0f * i, 18, 8);
    Line(p, 0, 26, 0, 34, 4);
  });
  add("heaps_small_scatter", 44, [](Pattern& p) {
    const float spots[][2] = {{-3, 8}, {2, 12}, {-1, 17}, {3.5f, 22}, {-3.5f, 27}, {0.5f, 31}, {2.5f, 36}};
    for (auto& s : spots) Heap(p, "small", s[0], s[1], 10);
  });
  add("heaps_medium_pair", 44, [](Pattern& p) {
    Heap(p, "medium", -2.5f, 16, 30);
    Heap(p, "medium", 2.5f, 28, 50);
    Line(p, 2.5f, 6, 2.5f, 12, 4);
    Line(p, -2.5f, 20, -2.5f, 24, 3);
  });
  add("heaps_large_center", 48, [](Pattern& p) {
    Line(p, -3.5f, 6, -3.5f, 20, 6, 3);
    Line(p, 3.5f, 6, 3.5f, 20, 6, 3);
    Heap(p, "large", 0, 30, 90);
  });
  add("heaps_mixed", 52, [](Pattern& p) {
    Heap(p, "small", -3, 8, 10);
    Heap(p, "small", 3, 12, 12);
    Heap(p, "medium", 0, 22, 40);
    Heap(p, "small", -3.5f, 32, 15);
    Heap(p, "large", 2.5f, 42, 150);
  });
  // Walls with their price, and snow beside them.
  add("wall_left_10", 40, [](Pattern& p) {
    Wall(p, -3, 20, 10);
    Line(p, 3, 8, 3, 32, 8);
  });
  add("wall_right_25", 40, [](Pattern& p) {
    Wall(p, 3, 20, 25);
    Line(p, -3, 8, -3, 32, 8);
  });
  add("wall_center_50", 40, [](Pattern& p) {
    Wall(p, 0, 20, 50);
    Line(p, -4, 10, -4, 30, 6);
    Line(p, 4, 10, 4, 30, 6);
  });
  add("walls_choice_15_60", 40, [](Pattern& p) {
    Wall(p, -3, 22, 15);
    Wall(p, 3, 22, 60);
    Line(p, 0, 6, 0, 14, 4);
  });
  add("walls_triple_20_80_200", 44, [](Pattern& p) {
    Wall(p, -3.5f, 24, 80);
    Wall(p, 0, 26, 200);
    Wall(p, 3.5f, 24, 20);
    Line(p, 0, 6, 0, 14, 4);
  });
  add("walls_slalom_40", 52, [](Pattern& p) {
    Wall(p, -3, 14, 40);
    Wall(p, 3, 28, 40);
    Wall(p, -3, 42, 40);
    Line(p, 3, 10, 3, 18, 3);
    Line(p, -3, 24, -3, 32, 3);
    Line(p, 3, 38, 3, 46, 3);
  });
  // Gates: the good one is not always on the same side.
  add("gates_add10_sub10", 36, [](Pattern& p) { Gates(p, 20, '+', 10, '-', 10); });
  add("gates_add20_mul2", 36, [](Pattern& p) { Gates(p, 20, '+', 20, 'x', 2); });
  add("gates_div2_mul3", 36, [](Pattern& p) { Gates(p, 20, '/', 2, 'x', 3); });
  add("gates_sub5_div3", 36, [](Pattern& p) { Gates(p, 20, '-', 5, '/', 3); });
  add("gates_mul2_add50", 36, [](Pattern& p) { Gates(p, 20, 'x', 2, '+', 50); });
  add("gates_sub30_add30", 40, [](Pattern& p) {
    Line(p, 0, 6, 0, 12, 3);
    Gates(p, 24, '-', 30, '+', 30);
  });
  add("gate_add15", 32, [](Pattern& p) { Gate(p, 16, '+', 15); });
  add("gate_mul2", 32, [](Pattern& p) { Gate(p, 16, 'x', 2); });
  add("gate_sub20", 36, [](Pattern& p) {
    Line(p, 0, 6, 0, 14, 4);
    Gate(p, 24, '-', 20);
  });
  // Narrowings: side walls squeeze the corridor; snow waits in the passage.
  add("narrowing_center", 44, [](Pattern& p) {
    Narrow(p, -3, 12, 32);
    Narrow(p, 3, 12, 32);
    Line(p, 0, 12, 0, 32, 8);
  });
  add("narrowing_left", 44, [](Pattern& p) {
    Narrow(p, 0, 12, 32);
    Line(p, -2.5f, 12, -2.5f, 32, 8);
  });
  // Jump pads and ramps.
  add("jump_pad", 48, [](Pattern& p) {
    JumpPad(p, 10);
    Line(p, 0, 30, 0, 42, 5, 3);
  });
  add("ramp_up", 48, [](Pattern& p) {
    p.objects.push_back(Box("Ramp", Vec(0, 1.2697f, 20.0825f), Vec(10, 1, 20.3f), "materials/ramp.json", true, kGroundLayer));
    p.objects.back()["rotation"] = Vec(-10, 0, 0);
    p.objects.push_back({{"id", 3}, {"name", "Ramp Referential"}, {"rotation", Vec(-10, 0, 0)}, {"scale", Vec(3, 3, 3)}});
    p.objects.push_back({{"name", "Ramp Gravity"},
                         {"position", Vec(0, 3, 20)},
                         {"components", json::array({json{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", Vec(14, 8, 18)}}}},
                                                     json{{"type", "Gravity_SetGravityTrigger"}, {"fields", {{"newGravityReferential", {{"ref", 3}}}}}}})}});
    Line(p, 0, 38, 0, 44, 3);
  });
  // Gaps: a hole in the floor over a death volume.
  add("gap_left", 40, [](Pattern& p) {
    p.holes.push_back({14, 26, -6, 0.5f});
    Line(p, 3, 10, 3, 30, 7);
  });
  add("gap_right", 40, [](Pattern& p) {
    p.holes.push_back({14, 26, -0.5f, 6});
    Line(p, -3, 10, -3, 30, 7);
  });
  add("gap_center", 44, [](Pattern& p) {
    p.holes.push_back({16, 28, -2.5f, 2.5f});
    Line(p, -4, 12, -4, 32, 6);
    Line(p, 4, 12, 4, 32, 6);
  });
  for (Pattern& p : all) AddGems(p);
  return all;
}

// Levels 1..12, nine slots each: early levels gather snow and take kind gates; walls, bad gate
// pairs, narrowings and gaps join as the levels go on.
const std::vector<std::vector<std::string>>& Levels() {
  static const std::vector<std::vector<std::string>> levels = {
      {"snow_lane_center", "gate_add15", "snow_lanes_sides", "gates_add20_mul2", "heaps_small_row", "wall_left_10", "snow_zigzag", "gate_mul2", "snow_lane_center"},
      {"snow_lanes_sides", "heaps_small_row", "gates_add10_sub10", "snow_zigzag", "wall_right_25", "gate_mul2", "heaps_small_scatter", "gates_add20_mul2", "snow_lane_center"},
      {"snow_zigzag", "gates_add20_mul2", "heaps_small_scatter", "wall_left_10", "jump_pad", "gates_add10_sub10", "heaps_medium_pair", "wall_right_25", "snow_lanes_sides"},
      {"snow_lane_center", "gates_mul2_add50", "narrowing_center", "heaps_small_scatter", "wall_center_50", "gates_add10_sub10", "ramp_up", "heaps_medium_pair", "gate_mul2"},
      {"snow_lanes_sides", "gates_add20_mul2", "gap_left", "heaps_small_row", "walls_choice_15_60", "gate_sub20", "snow_zigzag", "gates_div2_mul3", "heaps_medium_pair"},
      {"heaps_small_scatter", "gates_mul2_add50", "wall_right_25", "narrowing_left", "gates_sub5_div3", "heaps_mixed", "jump_pad", "walls_choice_15_60", "gate_mul2"},
      {"snow_zigzag", "gates_div2_mul3", "gap_right", "heaps_medium_pair", "walls_slalom_40", "gates_sub30_add30", "ramp_up", "heaps_small_row", "wall_center_50"},
      {"heaps_small_row", "gates_add20_mul2", "narrowing_center", "walls_triple_20_80_200", "gates_sub5_div3", "heaps_mixed", "gap_center", "gates_mul2_add50", "wall_right_25"},
      {"snow_lanes_sides", "gates_div2_mul3", "walls_slalom_40", "gap_left", "heaps_large_center", "gates_sub30_add30", "narrowing_left", "walls_choice_15_60", "gate_sub20"},
      {"heaps_small_scatter", "gates_mul2_add50", "gap_center", "walls_triple_20_80_200", "jump_pad", "gates_sub5_div3", "heaps_mixed", "walls_slalom_40", "gates_div2_mul3"},
      {"snow_zigzag", "gates_sub30_add30", "narrowing_center", "walls_triple_20_80_200", "gap_right", "heaps_large_center", "gates_sub5_div3", "walls_slalom_40", "gate_sub20"},
      {"heaps_mixed", "gates_div2_mul3", "gap_left", "walls_slalom_40", "gates_sub30_add30", "ramp_up", "walls_triple_20_80_200", "gap_center", "gates_sub5_div3"},
  };
  return levels;
}

std::string PatternPath(const std::string& name) { return "templates/patterns/" + name + ".json"; }

std::string Text(const json& j) { return j.dump(1) + "\n"; }

// The level list: the level manager, the slots' pattern lists, the spawner with its randomiser,
// and the level end (the track's finish, bonus row and perfect wall) that the spawner moves.
json LevelList() {
  json lists = json::array();
  json mappings = json::array();
  constexpr int kRandomSeed = 2024;
  constexpr int kShuffleCount = 10;
  std::vector<int> authored;
  for (int level = 1; level <= kAuthoredLevels; ++level) authored.push_back(level);
  for (int slot = 0; slot < kSlots; ++slot) {
    json patterns = json::array({PatternPath(Levels()[0][slot])});  // index 0: a level number of 0
    for (int level = 1; level <= kAuthoredLevels; ++level) patterns.push_back(PatternPath(Levels()[level - 1][slot]));
    lists.push_back({{"patterns", patterns}});
    // Later levels replay each slot's authored patterns in a stored shuffle (levels 4.. only, so
    // the gentle openers are not replayed among hard ones).
    engine::Random::InitState(kRandomSeed + slot);
    std::vector<int> replayable(authored.begin() + 3, authored.end());
    mappings.push_back({{"shuffledInts", GameFramework::ShuffledIntMapping(kShuffleCount, replayable).shuffledInts}});
  }
  GameFramework::LevelManager::LevelIndicesMapping mapping;  // every level in order, no skips
  mapping.Initialize();
  json manager = {{"type", "LevelManager"},
                  {"fields", {{"leveling", true}, {"restartLevelIfFailed", true},
                              {"levelIndicesMapping", {{"initialSequence", mapping.initialSequence}}}}}};
  return {{"root",
           {{"id", 1},
            {"name", "Levels"},
            {"components",
             json::array({manager,
                          json{{"type", "LevelList"}, {"fields", {{"patternLists", lists}}}},
                          json{{"type", "LevelSpawner"}, {"fields", {{"levelList", {{"ref", 1}}}}}},
                          json{{"type", "LevelSpawner_RandomizePatterns"},
                               {"fields", {{"levelSpawner", {{"ref", 1}}}, {"firstRandomLevelIndex", kAuthoredLevels + 1},
                                           {"randomSeed", kRandomSeed}, {"shuffleCount", kShuffleCount}, {"mappings", mappings}}}},
                          json{{"type", "LevelEndManager"}, {"fields", {{"levelEnd", {{"ref", 2}}}}}}})},
            {"children", json::array({json{{"id", 2}, {"name", "Level End"}, {"components", json::array({json{{"type", "LevelEnd"}}})},
                                           {"children", json::array({json{{"template", "templates/track/level_end.json"}, {"name", "Finish"}}})}}})}}}};
}

}  // namespace

std::vector<std::string> AuthoredLevel(int level) {
  if (level < 1 || level > kAuthoredLevels) return {};
  return Levels()[level - 1];
}

float PatternLength(const std::string& name) {
  for (const Pattern& p : Catalogue())
    if (p.name == name) return p.length;
  return 0;
}

std::vector<File> GenerateLevelContent() {
  std::vector<File> files;
  const auto catalogue = Catalogue();
  for (const Pattern& p : catalogue) files.push_back({PatternPath(p.name), Text(Build(p))});
  files.push_back({"levels/level_list.json", Text(LevelList())});
  return files;
}

}  // namespace levelgen
