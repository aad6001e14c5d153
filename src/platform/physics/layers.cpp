// Layer names and the layer collision matrix, shared by every world.
#include <array>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/resources.h"

namespace engine {

namespace {

constexpr int kLayers = LayerMask::kLayerCount;

struct LayerTable {
  std::array<std::string, kLayers> names;
  std::array<uint32_t, kLayers> collides;  // bit j of row i: layer i collides with layer j
  bool loaded = false;
};

// Slots not named here, such as 3, stay empty, which means unnamed. The full matrix is symmetric,
// and later edits keep it so by changing both rows.
LayerTable Defaults() {
  LayerTable t;
  t.names[0] = "Default";
  t.names[1] = "TransparentFX";
  t.names[2] = "Ignore Raycast";
  t.names[4] = "Water";
  t.names[5] = "UI";
  t.collides.fill(0xFFFFFFFFu);
  return t;
}

LayerTable& Table() {
  static LayerTable table = Defaults();
  if (!table.loaded) {
    // Set before loading, because LoadLayerSettings calls Table() itself and would otherwise
    // recurse without end. It also means a missing or refused file is not tried again.
    table.loaded = true;
    if (auto text = Resources::LoadText("physics/layers.json")) Physics::LoadLayerSettings(*text);
  }
  return table;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < kLayers; }

void Refuse(const std::string& detail) { Debug::LogWarning("Physics : LoadLayerSettings : " + detail); }

}  // namespace

namespace physics_detail {

// No range check here: both layers must be 0 to 31.
bool LayersCollide(int a, int b) { return (Table().collides[a] >> b) & 1u; }

// True when some layer in a collides with some layer in b. For a = 5 and b = 2 it tests rows 0 and
// 2 for bit 1. The loop ends once no bits of a are left, so an empty mask gives false.
bool MasksCollide(uint32_t a, uint32_t b) {
  const auto& rows = Table().collides;
  for (int i = 0; a; ++i, a >>= 1) {
    if ((a & 1u) && (rows[i] & b)) return true;
  }
  return false;
}

}  // namespace physics_detail

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers are stored as empty strings, so without this test an empty name would match the
  // first of them. Of two layers with the same name, the lower number wins.
  if (name.empty()) return -1;
  const auto& names = Table().names;
  for (int i = 0; i < kLayers; ++i) {
    if (names[i] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) { return ValidLayer(layer) ? Table().names[layer] : std::string(); }

namespace {
template <class Names>
int MaskOf(const Names& names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    // Unknown names give -1 and must be skipped, as a shift by a negative count is undefined. With
    // the built-in names, "Default" and "Water" give 1 | 16 = 17.
    if (int layer = LayerMask::NameToLayer(n); layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}
}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> names) { return MaskOf(names); }
int LayerMask::GetMask(const std::vector<std::string>& names) { return MaskOf(names); }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
    Debug::LogWarning("Physics : IgnoreLayerCollision : layer out of range");
    return;
  }
  // Both rows change together to keep the matrix symmetric; for a layer paired with itself the two
  // writes hit the same bit.
  LayerTable& t = Table();
  if (ignore) {
    t.collides[layer1] &= ~(1u << layer2);
    t.collides[layer2] &= ~(1u << layer1);
  } else {
    t.collides[layer1] |= 1u << layer2;
    t.collides[layer2] |= 1u << layer1;
  }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
  return !physics_detail::LayersCollide(layer1, layer2);
}

// {"layers": ["Default", ...up to 32 names, "" for unnamed],
//  "ignoreCollisions": [["LayerA", "LayerB"], ...]}
bool Physics::LoadLayerSettings(std::string_view jsonText) {
  // Everything is built in a separate table and copied over at the end, so a refusal halfway
  // leaves the current names and matrix as they were. Success replaces the whole matrix, including
  // earlier IgnoreLayerCollision changes.
  LayerTable& table = Table();
  // The last argument turns exceptions off; bad text comes back as a discarded value instead.
  auto doc = nlohmann::json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Refuse("not a JSON object");
    return false;
  }
  LayerTable next = Defaults();
  // Defaults() leaves this false; copied like that, the next Table() call would load the file over
  // these settings.
  next.loaded = true;
  const auto layers = doc.find("layers");
  if (layers == doc.end() || !layers->is_array() || layers->size() > static_cast<size_t>(kLayers)) {
    Refuse("\"layers\" must be a list of at most 32 names");
    return false;
  }
  for (size_t i = 0; i < layers->size(); ++i) {
    if (!(*layers)[i].is_string()) {
      Refuse("layer " + std::to_string(i) + " is not a name");
      return false;
    }
    // An empty string removes a built-in name, while slots past the end of the list keep theirs: a
    // list of one name still leaves "Water" at 4.
    next.names[i] = (*layers)[i].get<std::string>();
  }
  // Searches the new names rather than calling NameToLayer, which would still see the old table.
  auto find = [&](const nlohmann::json& name) {
    if (!name.is_string()) return -1;
    for (int i = 0; i < kLayers; ++i) {
      if (!next.names[i].empty() && next.names[i] == name.get<std::string>()) return i;
    }
    return -1;
  };
  if (auto ignores = doc.find("ignoreCollisions"); ignores != doc.end()) {
    if (!ignores->is_array()) {
      Refuse("\"ignoreCollisions\" must be a list of name pairs");
      return false;
    }
    for (const auto& pair : *ignores) {
      int a = pair.is_array() && pair.size() == 2 ? find(pair[0]) : -1;
      int b = pair.is_array() && pair.size() == 2 ? find(pair[1]) : -1;
      if (a < 0 || b < 0) {
        Refuse("unknown layer pair " + pair.dump());
        return false;
      }
      next.collides[a] &= ~(1u << b);
      next.collides[b] &= ~(1u << a);
    }
  }
  table = next;
  return true;
}

}  // namespace engine
