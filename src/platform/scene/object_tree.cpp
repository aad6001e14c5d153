#include "platform/scene/object_tree.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/scene/resources.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr int kMaxTemplateDepth = 16;

// ---- reading values ----------------------------------------------------------------------------

bool ReadFloats(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

bool ReadColor(const json& j, Color& c) {
  if (j.is_string()) return Color::TryParseHtml(j.get_ref<const std::string&>().c_str(), c);
  float v[4] = {0, 0, 0, 1};
  if (j.is_array() && j.size() == 3 && ReadFloats(j, v, 3)) {
    c = Color(v[0], v[1], v[2], 1.0f);
    return true;
  }
  if (ReadFloats(j, v, 4)) {
    c = Color(v[0], v[1], v[2], v[3]);
    return true;
  }
  return false;
}

// Euler degrees [x, y, z] or a quaternion [x, y, z, w].
bool ReadRotation(const json& j, Quaternion& q) {
  float v[4];
  if (j.is_array() && j.size() == 3 && ReadFloats(j, v, 3)) {
    q = Euler(v[0], v[1], v[2]);
    return true;
  }
  if (ReadFloats(j, v, 4)) {
    Quaternion r(v[3], v[0], v[1], v[2]);
    if (glm::length(r) < 1e-6f) return false;
    q = glm::normalize(r);
    return true;
  }
  return false;
}

bool ReadCurve(const json& j, AnimationCurve& curve) {
  const json* keys = &j;
  if (j.is_object()) {
    auto it = j.find("keys");
    if (it == j.end()) return false;
    keys = &*it;
  }
  if (!keys->is_array()) return false;
  std::vector<Keyframe> frames;
  for (const json& k : *keys) {
    float v[4] = {0, 0, 0, 0};
    if (k.is_array() && k.size() == 2 && ReadFloats(k, v, 2)) {
    } else if (!ReadFloats(k, v, 4)) {
      return false;
    }
    frames.push_back({v[0], v[1], v[2], v[3]});
  }
  curve = AnimationCurve(std::move(frames));
  return true;
}

// A reference waiting for the whole tree: filled in ResolveReferences.
struct PendingRef {
  RefBase* target;
  json value;  // {"ref": id, ...} or {"instance": id}
  size_t scope;
  std::string where;
};

class JsonReader final : public FieldVisitor {
 public:
  using FieldVisitor::Field;
  // Reads named fields of `object`, or (element mode) the one value `element`.
  JsonReader(const json* object, const json* element, std::vector<PendingRef>& refs, size_t scope,
             std::string where)
      : object_(object), element_(element), refs_(refs), scope_(scope), where_(std::move(where)) {}

  void Field(std::string_view name, bool& v) override {
    if (const json* j = Find(name)) {
      if (j->is_boolean()) v = j->get<bool>();
      else if (j->is_number()) v = j->get<double>() != 0.0;
      else Bad(name, "true or false");
    }
  }
  void Field(std::string_view name, int& v) override {
    if (const json* j = Find(name)) {
      if (j->is_number_integer()) v = j->get<int>();
      else if (j->is_number() && j->get<double>() == static_cast<int>(j->get<double>())) v = static_cast<int>(j->get<double>());
      else Bad(name, "an integer");
    }
  }
  void Field(std::string_view name, float& v) override {
    if (const json* j = Find(name)) {
      if (j->is_number()) v = j->get<float>();
      else Bad(name, "a number");
    }
  }
  void Field(std::string_view name, double& v) override {
    if (const json* j = Find(name)) {
      if (j->is_number()) v = j->get<double>();
      else Bad(name, "a number");
    }
  }
  void Field(std::string_view name, std::string& v) override {
    if (const json* j = Find(name)) {
      if (j->is_string()) v = j->get<std::string>();
      else Bad(name, "a string");
    }
  }
  void Enum(std::string_view name, int& v, std::span<const EnumName> names) override {
    const json* j = Find(name);
    if (!j) return;
    if (j->is_string()) {
      const std::string& text = j->get_ref<const std::string&>();
      for (const EnumName& n : names) {
        if (text == n.name) {
          v = n.value;
          return;
        }
      }
      std::string known;
      for (const EnumName& n : names) known += std::string(known.empty() ? "" : ", ") + n.name;
      Bad(name, "one of " + known);
      return;
    }
    Field(name, v);
  }
  void Field(std::string_view name, Vector2& v) override { Floats(name, &v.x, 2); }
  void Field(std::string_view name, Vector3& v) override { Floats(name, &v.x, 3); }
  void Field(std::string_view name, Vector4& v) override { Floats(name, &v.x, 4); }
  void Field(std::string_view name, Quaternion& v) override {
    if (const json* j = Find(name); j && !ReadRotation(*j, v)) Bad(name, "[x, y, z] degrees or [x, y, z, w]");
  }
  void Field(std::string_view name, Color& v) override {
    if (const json* j = Find(name); j && !ReadColor(*j, v)) Bad(name, "[r, g, b, a] or \"#rrggbb\"");
  }
  void Field(std::string_view name, AnimationCurve& v) override {
    if (const json* j = Find(name); j && !ReadCurve(*j, v)) Bad(name, "{\"keys\": [[time, value, in, out], ...]}");
  }
  void Field(std::string_view name, RefBase& v) override {
    const json* j = Find(name);
    if (!j) return;
    if (j->is_null()) {
      v.AssignObject(nullptr);
    } else if (j->is_object() && (j->contains("ref") || j->contains("instance"))) {
      refs_.push_back({&v, *j, scope_, where_ + "." + std::string(name)});
    } else {
      Bad(name, "{\"ref\": id} or null");
    }
  }
  void List(std::string_view name, size_t, const std::function<void(size_t)>& resize,
            const std::function<void(FieldVisitor&, size_t)>& element) override {
    const json* j = Find(name);
    if (!j) return;
    if (!j->is_array()) {
      Bad(name, "a list");
      return;
    }
    resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
      JsonReader reader(nullptr, &(*j)[i], refs_, scope_, where_ + "." + std::string(name) + "[" + std::to_string(i) + "]");
      element(reader, i);
    }
  }
  void Struct(std::string_view name, const std::function<void(FieldVisitor&)>& visit) override {
    const json* j = Find(name);
    if (!j) return;
    if (!j->is_object()) {
      Bad(name, "an object");
      return;
    }
    JsonReader reader(j, nullptr, refs_, scope_, where_ + "." + std::string(name));
    visit(reader);
    reader.ReportUnknown();
  }

  // Fields the file sets that the component does not have: almost always a typo.
  void ReportUnknown() const {
    if (!object_) return;
    for (const auto& [key, value] : object_->items()) {
      if (!seen_.count(key)) Debug::LogWarning("Scene : " + where_ + " : no field named '" + key + "'");
    }
  }

 private:
  const json* Find(std::string_view name) {
    if (element_) return element_;
    if (!object_) return nullptr;
    seen_.insert(std::string(name));
    auto it = object_->find(name);
    return it == object_->end() ? nullptr : &*it;
  }
  void Floats(std::string_view name, float* out, size_t n) {
    const json* j = Find(name);
    if (!j) return;
    float tmp[4];
    if (ReadFloats(*j, tmp, n)) {
      for (size_t i = 0; i < n; ++i) out[i] = tmp[i];
    } else {
      Bad(name, "a list of " + std::to_string(n) + " numbers");
    }
  }
  void Bad(std::string_view name, const std::string& expected) {
    Debug::LogWarning("Scene : " + where_ + (name.empty() ? "" : "." + std::string(name)) + " : expected " +
                      expected + "; the default is kept");
  }

  const json* object_;
  const json* element_;
  std::vector<PendingRef>& refs_;
  size_t scope_;
  std::string where_;
  std::unordered_set<std::string> seen_;
};

// ---- writing values ----------------------------------------------------------------------------

json Floats(const float* v, size_t n) {
  json a = json::array();
  for (size_t i = 0; i < n; ++i) a.push_back(v[i]);
  return a;
}

class JsonWriter final : public FieldVisitor {
 public:
  using FieldVisitor::Field;
  using Locate = std::function<json(Object*)>;
  JsonWriter(json& out, bool element, const Locate& locate) : out_(out), element_(element), locate_(locate) {
    if (!element_) out_ = json::object();
  }

  void Field(std::string_view n, bool& v) override { Put(n, v); }
  void Field(std::string_view n, int& v) override { Put(n, v); }
  void Field(std::string_view n, float& v) override { Put(n, v); }
  void Field(std::string_view n, double& v) override { Put(n, v); }
  void Field(std::string_view n, std::string& v) override { Put(n, v); }
  void Enum(std::string_view n, int& v, std::span<const EnumName> names) override {
    for (const EnumName& e : names) {
      if (e.value == v) return Put(n, e.name);
    }
    Put(n, v);
  }
  void Field(std::string_view n, Vector2& v) override { Put(n, Floats(&v.x, 2)); }
  void Field(std::string_view n, Vector3& v) override { Put(n, Floats(&v.x, 3)); }
  void Field(std::string_view n, Vector4& v) override { Put(n, Floats(&v.x, 4)); }
  void Field(std::string_view n, Quaternion& v) override { Put(n, json::array({v.x, v.y, v.z, v.w})); }
  void Field(std::string_view n, Color& v) override { Put(n, json::array({v.r, v.g, v.b, v.a})); }
  void Field(std::string_view n, AnimationCurve& v) override {
    json keys = json::array();
    for (const Keyframe& k : v.keys) keys.push_back(json::array({k.time, k.value, k.inTangent, k.outTangent}));
    Put(n, json{{"keys", keys}});
  }
  void Field(std::string_view n, RefBase& v) override {
    Object* o = v.GetObject();
    Put(n, o ? locate_(o) : json(nullptr));
  }
  void List(std::string_view n, size_t size, const std::function<void(size_t)>&,
            const std::function<void(FieldVisitor&, size_t)>& element) override {
    json a = json::array();
    for (size_t i = 0; i < size; ++i) {
      json item;
      JsonWriter w(item, true, locate_);
      element(w, i);
      a.push_back(std::move(item));
    }
    Put(n, std::move(a));
  }
  void Struct(std::string_view n, const std::function<void(FieldVisitor&)>& visit) override {
    json item;
    JsonWriter w(item, false, locate_);
    visit(w);
    Put(n, std::move(item));
  }

 private:
  void Put(std::string_view name, json value) {
    if (element_) out_ = std::move(value);
    else out_[std::string(name)] = std::move(value);
  }
  json& out_;
  bool element_;
  const Locate& locate_;
};

void ApplyPose(const json& node, Transform* t, const std::string& where) {
  Vector3 p = t->localPosition(), s = t->localScale();
  Quaternion q = t->localRotation();
  bool ok = true;
  if (auto it = node.find("position"); it != node.end()) ok &= ReadFloats(*it, &p.x, 3);
  if (auto it = node.find("rotation"); it != node.end()) ok &= ReadRotation(*it, q);
  if (auto it = node.find("scale"); it != node.end()) ok &= ReadFloats(*it, &s.x, 3);
  if (!ok) Debug::LogWarning("Scene : " + where + " : bad position, rotation or scale; the rest is kept");
  t->SetLocalPosition(p);
  t->SetLocalRotation(q);
  t->SetLocalScale(s);
}

}  // namespace

// ---- building ------------------------------------------------------------------------------------

struct ObjectTreeBuilder::Impl {
  World& world;
  std::string source;
  std::vector<std::unordered_map<int64_t, GameObject*>> scopes;
  std::vector<PendingRef> refs;
  std::vector<Ref<GameObject>> built;  // every object, for component-index references
  int templateDepth = 0;

  Impl(World& w, std::string s) : world(w), source(std::move(s)) {}

  GameObject* BuildNode(const json& node, Transform* parent, size_t scope, const std::string& file);
  void ApplyComponents(GameObject* go, const json& list, size_t scope, const std::string& where, bool overriding);
  Object* Lookup(const PendingRef& ref);
};

ObjectTreeBuilder::ObjectTreeBuilder(World& world, std::string source) : impl_(new Impl(world, std::move(source))) {
  impl_->scopes.emplace_back();
  world.BeginBatch();
}

ObjectTreeBuilder::~ObjectTreeBuilder() {
  impl_->world.EndBatch();
  delete impl_;
}

GameObject* ObjectTreeBuilder::Build(const json& node, Transform* parent) {
  return impl_->BuildNode(node, parent, 0, impl_->source);
}

std::vector<GameObject*> ObjectTreeBuilder::BuildAll(const json& objects) {
  std::vector<GameObject*> roots;
  if (!objects.is_array()) {
    Debug::LogError("Scene : " + impl_->source + " : \"objects\" must be a list");
    return roots;
  }
  for (const json& node : objects) {
    if (GameObject* go = Build(node, nullptr)) roots.push_back(go);
  }
  return roots;
}

void ObjectTreeBuilder::Impl::ApplyComponents(GameObject* go, const json& list, size_t scope, const std::string& where,
                                              bool overriding) {
  if (!list.is_array()) {
    Debug::LogWarning("Scene : " + where + " : \"components\" must be a list");
    return;
  }
  for (const json& entry : list) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      Debug::LogWarning("Scene : " + where + " : a component entry needs a \"type\"");
      continue;
    }
    const std::string& type = entry["type"].get_ref<const std::string&>();
    Component* c = nullptr;
    if (type == "Transform") {
      c = go->transform();
    } else if (overriding) {
      for (const auto& existing : go->components()) {
        if (existing->TypeName() == type) {
          c = existing.get();
          break;
        }
      }
    }
    if (!c) {
      if (!ComponentRegistry::Instance().Find(type)) {
        Debug::LogWarning("Scene : " + where + " : unknown component type '" + type + "'");
        continue;
      }
      c = go->AddComponent(type);
    }
    if (auto it = entry.find("enabled"); it != entry.end() && it->is_boolean()) c->SetEnabled(it->get<bool>());
    if (auto it = entry.find("fields"); it != entry.end()) {
      if (!it->is_object()) {
        Debug::LogWarning("Scene : " + where + "/" + type + " : \"fields\" must be an object");
        continue;
      }
      JsonReader reader(&*it, nullptr, refs, scope, where + "/" + type);
      c->VisitFields(reader);
      reader.ReportUnknown();
    }
  }
}

GameObject* ObjectTreeBuilder::Impl::BuildNode(const json& node, Transform* parent, size_t scope,
                                               const std::string& file) {
  if (!node.is_object()) {
    Debug::LogWarning("Scene : " + file + " : an object entry must be a JSON object");
    return nullptr;
  }
  std::string name = "GameObject";
  if (auto it = node.find("name"); it != node.end() && it->is_string()) name = it->get<std::string>();
  const std::string where = file + " : " + name;

  GameObject* go = nullptr;
  if (auto tpl = node.find("template"); tpl != node.end()) {
    // A nested template: its own numbering; this entry's fields override the template's root.
    if (!tpl->is_string()) {
      Debug::LogWarning("Scene : " + where + " : \"template\" must be a path");
      return nullptr;
    }
    if (templateDepth >= kMaxTemplateDepth) {
      Debug::LogError("Scene : " + where + " : templates nested too deeply (a template that includes itself?)");
      return nullptr;
    }
    const std::string path = tpl->get<std::string>();
    const json* doc = LoadJsonResource(path);
    if (!doc) return nullptr;
    if (!doc->is_object() || !doc->contains("root")) {
      Debug::LogError("Scene : " + path + " : not a template file (expected {\"root\": {...}})");
      return nullptr;
    }
    scopes.emplace_back();
    size_t inner = scopes.size() - 1;
    ++templateDepth;
    go = BuildNode((*doc)["root"], parent, inner, path);
    --templateDepth;
    if (!go) return nullptr;
    if (node.contains("name")) go->name = name;
    ApplyPose(node, go->transform(), where);
    if (auto it = node.find("overrides"); it != node.end() && it->is_array()) {
      for (const json& o : *it) {
        if (!o.is_object()) continue;
        GameObject* target = go;
        if (auto p = o.find("path"); p != o.end() && p->is_string()) {
          Transform* t = go->transform()->Find(p->get<std::string>());
          if (!t) {
            Debug::LogWarning("Scene : " + where + " : override path '" + p->get<std::string>() + "' not found");
            continue;
          }
          target = t->gameObject();
        }
        json wrapped = json::array({o});
        ApplyComponents(target, wrapped, scope, where, true);
      }
    }
  } else {
    go = world.CreateGameObject(name);
    if (parent) go->transform()->SetParent(parent, false);
    ApplyPose(node, go->transform(), where);
    if (auto it = node.find("layer"); it != node.end() && it->is_number_integer()) {
      int layer = it->get<int>();
      if (layer >= 0 && layer < 32) go->layer = layer;
      else Debug::LogWarning("Scene : " + where + " : layer must be 0..31");
    }
    if (auto it = node.find("tag"); it != node.end() && it->is_string()) go->tag = it->get<std::string>();
    if (auto it = node.find("components"); it != node.end()) ApplyComponents(go, *it, scope, where, false);
    if (auto it = node.find("children"); it != node.end()) {
      if (it->is_array()) {
        for (const json& child : *it) BuildNode(child, go->transform(), scope, file);
      } else {
        Debug::LogWarning("Scene : " + where + " : \"children\" must be a list");
      }
    }
  }
  if (node.contains("template") && parent && go->transform()->parent() != parent) go->transform()->SetParent(parent, false);
  if (auto it = node.find("active"); it != node.end() && it->is_boolean()) go->SetActive(it->get<bool>());
  if (auto it = node.find("id"); it != node.end() && it->is_number_integer()) scopes[scope][it->get<int64_t>()] = go;
  built.emplace_back(go);
  return go;
}

Object* ObjectTreeBuilder::Impl::Lookup(const PendingRef& ref) {
  const json& named = ref.value;
  if (auto it = named.find("instance"); it != named.end() && it->is_number_unsigned()) {
    return world.FindByInstanceId(it->get<uint64_t>());
  }
  auto id = named.find("ref");
  if (id == named.end() || !id->is_number_integer()) return nullptr;
  auto& scope = scopes[ref.scope];
  auto found = scope.find(id->get<int64_t>());
  if (found == scope.end()) return nullptr;
  GameObject* go = found->second;
  if (auto idx = named.find("componentIndex"); idx != named.end() && idx->is_number_integer()) {
    int i = idx->get<int>();
    return i >= 0 && i < static_cast<int>(go->components().size()) ? go->components()[i].get() : nullptr;
  }
  return go;
}

void ObjectTreeBuilder::ResolveReferences() {
  for (const PendingRef& ref : impl_->refs) {
    Object* target = impl_->Lookup(ref);
    if (!target) {
      Debug::LogWarning("Scene : " + ref.where + " : reference " + ref.value.dump() + " names no object");
      continue;
    }
    if (ref.target->AssignObject(target)) continue;
    // A component reference given as an object id: the first component of the wanted type,
    // optionally narrowed by its type name.
    bool assigned = false;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
      std::string wanted;
      if (auto it = ref.value.find("component"); it != ref.value.end() && it->is_string()) wanted = it->get<std::string>();
      for (const auto& c : go->components()) {
        if (!wanted.empty() && c->TypeName() != wanted) continue;
        if (ref.target->AssignObject(c.get())) {
          assigned = true;
          break;
        }
      }
    }
    if (!assigned) Debug::LogWarning("Scene : " + ref.where + " : reference " + ref.value.dump() + " has the wrong type");
  }
  impl_->refs.clear();
}

// ---- the parsed-file cache ----------------------------------------------------------------------

namespace {
std::unordered_map<std::string, std::unique_ptr<json>>& JsonCache() {
  static std::unordered_map<std::string, std::unique_ptr<json>> cache;
  return cache;
}
}  // namespace

const json* LoadJsonResource(std::string_view path) {
  auto& cache = JsonCache();
  std::string key(path);
  if (auto it = cache.find(key); it != cache.end()) return it->second.get();
  auto text = Resources::LoadText(path);
  if (!text) return nullptr;
  auto doc = std::make_unique<json>(json::parse(*text, nullptr, false));
  if (doc->is_discarded()) {
    Debug::LogError("Resources : Load : " + key + " is not valid JSON");
    return nullptr;
  }
  return cache.emplace(key, std::move(doc)).first->second.get();
}

void ClearJsonResources() { JsonCache().clear(); }

// ---- capturing -----------------------------------------------------------------------------------

json CaptureObjectTree(const GameObject& root) {
  std::unordered_map<const Object*, int64_t> ids;
  std::vector<const GameObject*> order{&root};
  for (size_t i = 0; i < order.size(); ++i) {
    ids[order[i]] = static_cast<int64_t>(i + 1);
    for (Transform* t : order[i]->transform()->children()) order.push_back(t->gameObject());
  }
  JsonWriter::Locate locate = [&](Object* o) -> json {
    if (auto it = ids.find(o); it != ids.end()) return json{{"ref", it->second}};
    if (auto* c = dynamic_cast<Component*>(o)) {
      if (auto it = ids.find(c->gameObject()); it != ids.end()) {
        return json{{"ref", it->second}, {"componentIndex", c->gameObject()->ComponentIndex(c)}};
      }
    }
    return json{{"instance", o->GetInstanceID()}};
  };
  std::function<json(const GameObject&)> capture = [&](const GameObject& go) {
    json node;
    node["id"] = ids[&go];
    node["name"] = go.name;
    node["active"] = go.activeSelf();
    node["layer"] = go.layer;
    node["tag"] = go.tag;
    Transform* t = go.transform();
    Vector3 p = t->localPosition(), s = t->localScale();
    Quaternion q = t->localRotation();
    node["position"] = Floats(&p.x, 3);
    node["rotation"] = json::array({q.x, q.y, q.z, q.w});
    node["scale"] = Floats(&s.x, 3);
    json comps = json::array();
    for (const auto& c : go.components()) {
      if (c.get() == t) continue;
      json fields;
      JsonWriter w(fields, false, locate);
      c->VisitFields(w);
      comps.push_back(json{{"type", std::string(c->TypeName())}, {"enabled", c->enabled()}, {"fields", fields}});
    }
    node["components"] = comps;
    json children = json::array();
    for (Transform* child : t->children()) children.push_back(capture(*child->gameObject()));
    node["children"] = children;
    return node;
  };
  return capture(root);
}

}  // namespace engine
