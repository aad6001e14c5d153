/*
 * Turns JSON object trees into live objects and live objects back into JSON. The builder walks the
 * entries recursively, creates objects and components, and hands each component's VisitFields a
 * reader that pulls values out of the JSON; copying drives the same VisitFields with a writer, so
 * one field list serves both directions. References may point at objects that come later, so they
 * are queued during the walk and filled by ResolveReferences, which has to run after the last
 * Build and before the builder is destroyed. Template files come from a process-wide cache of
 * parsed documents, and each copy of a template numbers its objects in a scope of its own. Bad
 * input is logged and costs the value or entry it sits in, while the rest of the load goes on.
 */
#include "platform/scene/object_tree.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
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

// Counts templates open inside one another, not copies side by side. It stops a template that
// includes itself, which would otherwise recurse until some other limit was hit.
constexpr int kMaxTemplateDepth = 16;

// ---- reading values ----------------------------------------------------------------------------

// A number that fits a float (a double beyond its range would become infinity).
bool ReadFloat(const json& j, float& out) {
  if (!j.is_number() || std::fabs(j.get<double>()) > FLT_MAX) return false;
  out = j.get<float>();
  return true;
}

// A whole number that fits an int (1e10 or 2.5 is not one).
bool ReadInt(const json& j, int& out) {
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    // The unsigned value is tested before the signed one is trusted: 18446744073709551615 read as
    // int64_t wraps to -1, which would pass the range check below.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return false;
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (!j.is_number_float()) return false;
  const double d = j.get<double>();
  // A whole number written with a fraction or exponent is accepted, so 2.0 and 1e3 give 2 and
  // 1000. The range is checked before the cast because converting a double that does not fit an
  // int is undefined.
  if (d != std::floor(d) || d < INT_MIN || d > INT_MAX) return false;
  out = static_cast<int>(d);
  return true;
}

// Needs exactly n numbers. On failure the elements before the bad one have already been written to
// out, so a caller that must keep its old value reads into a temporary first.
bool ReadFloats(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!ReadFloat(j[i], out[i])) return false;
  }
  return true;
}

bool ReadColor(const json& j, Color& c) {
  // Text goes to the HTML colour parser; lists are handled below.
  if (j.is_string()) return Color::TryParseHtml(j.get_ref<const std::string&>().c_str(), c);
  // Three numbers give an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1). Four numbers set alpha as
  // well.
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
    // The file stores w last, while the quaternion's constructor takes it first.
    Quaternion r(v[3], v[0], v[1], v[2]);
    // A quaternion of nearly zero length has no direction, and normalizing it would divide by
    // about zero, so it is refused. Any other length is accepted and scaled to 1.
    if (glm::length(r) < 1e-6f) return false;
    q = glm::normalize(r);
    return true;
  }
  return false;
}

// Accepts either a bare list of keys or an object holding it under "keys", which is the form the
// writer produces. The curve is replaced only after every key has been read, so one bad key leaves
// the old curve whole.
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
    // A two-number key is time and value with flat tangents: [0.5, 2] becomes {0.5, 2, 0, 0}. The
    // branch is empty because the condition has already filled v.
    if (k.is_array() && k.size() == 2 && ReadFloats(k, v, 2)) {
    } else if (!ReadFloats(k, v, 4)) {
      return false;
    }
    frames.push_back({v[0], v[1], v[2], v[3]});
  }
  curve = AnimationCurve(std::move(frames));
  return true;
}

// A reference waiting for the whole tree: filled in ResolveReferences. It keeps what the file's
// node names, not the node (which may hold anything, nested without end).
struct PendingRef {
  // Points at the reference field itself, inside a component or a list element. That field must
  // not move or be destroyed before the references are resolved.
  RefBase* target;
  std::optional<uint64_t> instance;  // {"instance": id}: a live object outside the file
  std::optional<int64_t> ref;        // {"ref": id}: an object of the file
  std::optional<int64_t> componentIndex;
  std::string component;             // the wanted component's type name, if given
  // An index into the builder's scopes and not a pointer, because that vector grows, and may
  // reallocate, as more templates are opened.
  size_t scope;
  std::string where;

  // A key of the wrong kind is treated as absent. The mistake then surfaces at resolving time,
  // when the reference names no object.
  static PendingRef Read(RefBase* target, const json& j, size_t scope, std::string where) {
    PendingRef r{target, {}, {}, {}, {}, scope, std::move(where)};
    if (auto it = j.find("instance"); it != j.end() && it->is_number_unsigned()) r.instance = it->get<uint64_t>();
    if (auto it = j.find("ref"); it != j.end() && it->is_number_integer()) r.ref = it->get<int64_t>();
    if (auto it = j.find("componentIndex"); it != j.end() && it->is_number_integer()) {
      r.componentIndex = it->get<int64_t>();
    }
    if (auto it = j.find("component"); it != j.end() && it->is_string()) r.component = it->get<std::string>();
    return r;
  }
  // For log lines, in the file's own notation.
  std::string Describe() const {
    json d = json::object();
    if (instance) d["instance"] = *instance;
    if (ref) d["ref"] = *ref;
    if (componentIndex) d["componentIndex"] = *componentIndex;
    if (!component.empty()) d["component"] = component;
    return d.dump();
  }
};

// Fills a component's fields from JSON as the component visits them. Fields whose name is missing
// from the JSON are left untouched, which is how defaults survive. Lists and structs are read by
// nested readers that share the same queue of references and extend the path shown in log lines.
class JsonReader final : public FieldVisitor {
 public:
  using FieldVisitor::Field;
  // Reads named fields of `object`, or (element mode) the one value `element`.
  // `reporter` opens its log lines ("Scene", or the class reading a file of its own).
  JsonReader(const json* object, const json* element, std::vector<PendingRef>& refs, size_t scope,
             std::string where, std::string reporter = "Scene")
      : object_(object), element_(element), refs_(refs), scope_(scope), where_(std::move(where)),
        reporter_(std::move(reporter)) {}

  void Field(std::string_view name, bool& v) override {
    if (const json* j = Find(name)) {
      if (j->is_boolean()) v = j->get<bool>();
      else if (j->is_number()) v = j->get<double>() != 0.0;
      else Bad(name, "true or false");
    }
  }
  void Field(std::string_view name, int& v) override {
    if (const json* j = Find(name); j && !ReadInt(*j, v)) Bad(name, "an integer");
  }
  void Field(std::string_view name, float& v) override {
    if (const json* j = Find(name); j && !ReadFloat(*j, v)) Bad(name, "a number");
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
  // A string must match one of the listed names exactly, including case. Anything that is not a
  // string goes to the integer reader, so files may also give the number behind a name.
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
    // The second lookup of the same name is harmless: it only marks the name as seen again.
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
    // An explicit null clears the reference at once, unlike a missing key, which leaves it as it
    // was.
    if (j->is_null()) {
      v.AssignObject(nullptr);
    } else if (j->is_object() && (j->contains("ref") || j->contains("instance"))) {
      // Only queued here, since the target may not have been built yet.
      refs_.push_back(PendingRef::Read(&v, *j, scope_, where_ + "." + std::string(name)));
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
    // The list gets its final size before any element is read. References inside the elements are
    // queued by address, and a later resize could move them.
    resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
      // An element has no key of its own, so its reader runs in element mode, where every lookup
      // returns this one value. The path gains the index, as in "items[2]", so a log line points
      // at the exact entry.
      JsonReader reader(nullptr, &(*j)[i], refs_, scope_, where_ + "." + std::string(name) + "[" + std::to_string(i) + "]",
                        reporter_);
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
    JsonReader reader(j, nullptr, refs_, scope_, where_ + "." + std::string(name), reporter_);
    visit(reader);
    // Each nested object checks its own keys; the outer reader only knows the struct's name.
    reader.ReportUnknown();
  }

  // Fields the file sets that the component does not have: almost always a typo.
  void ReportUnknown() const {
    // In element mode there are no keys to compare.
    if (!object_) return;
    for (const auto& [key, value] : object_->items()) {
      if (!seen_.count(key)) Debug::LogWarning(reporter_ + " : " + where_ + " : no field named '" + key + "'");
    }
  }

 private:
  // Null means the file does not set this field. Every name asked for is remembered, found or not,
  // and ReportUnknown later treats the keys nobody asked for as typos. It is therefore only
  // meaningful once the whole visit is over.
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
    // Read aside and copied only when all n numbers are good, so a bad list cannot leave a
    // half-changed vector. No caller asks for more than four.
    float tmp[4];
    if (ReadFloats(*j, tmp, n)) {
      for (size_t i = 0; i < n; ++i) out[i] = tmp[i];
    } else {
      Bad(name, "a list of " + std::to_string(n) + " numbers");
    }
  }
  void Bad(std::string_view name, const std::string& expected) {
    // With an empty name the path already ends at the value, so no dot is added.
    Debug::LogWarning(reporter_ + " : " + where_ + (name.empty() ? "" : "." + std::string(name)) + " : expected " +
                      expected + "; the default is kept");
  }

  const json* object_;
  const json* element_;
  // Owned by the caller and shared with nested readers, so that references found at any depth end
  // up in one queue.
  std::vector<PendingRef>& refs_;
  size_t scope_;
  std::string where_;
  std::string reporter_;
  std::unordered_set<std::string> seen_;
};

// ---- writing values ----------------------------------------------------------------------------

json Floats(const float* v, size_t n) {
  json a = json::array();
  for (size_t i = 0; i < n; ++i) a.push_back(v[i]);
  return a;
}

// The mirror of JsonReader: it visits the same fields but only reads them, and writes forms that
// the reader accepts. In element mode the output is the one value; otherwise it is an object keyed
// by field name.
class JsonWriter final : public FieldVisitor {
 public:
  using FieldVisitor::Field;
  using Locate = std::function<json(Object*)>;
  JsonWriter(json& out, bool element, const Locate& locate) : out_(out), element_(element), locate_(locate) {
    // Without this an object with no fields would be written as null, which the reader refuses
    // where it expects an object.
    if (!element_) out_ = json::object();
  }

  void Field(std::string_view n, bool& v) override { Put(n, v); }
  void Field(std::string_view n, int& v) override { Put(n, v); }
  void Field(std::string_view n, float& v) override { Put(n, v); }
  void Field(std::string_view n, double& v) override { Put(n, v); }
  void Field(std::string_view n, std::string& v) override { Put(n, v); }
  void Enum(std::string_view n, int& v, std::span<const EnumName> names) override {
    for (const EnumName& e : names) {
      // If several names share a value, the first listed is written. A value without a name falls
      // through and is written as its number.
      if (e.value == v) return Put(n, e.name);
    }
    Put(n, v);
  }
  void Field(std::string_view n, Vector2& v) override { Put(n, Floats(&v.x, 2)); }
  void Field(std::string_view n, Vector3& v) override { Put(n, Floats(&v.x, 3)); }
  void Field(std::string_view n, Vector4& v) override { Put(n, Floats(&v.x, 4)); }
  // Written x, y, z, w to match ReadRotation, whatever order the type stores them in.
  void Field(std::string_view n, Quaternion& v) override { Put(n, json::array({v.x, v.y, v.z, v.w})); }
  void Field(std::string_view n, Color& v) override { Put(n, json::array({v.r, v.g, v.b, v.a})); }
  void Field(std::string_view n, AnimationCurve& v) override {
    json keys = json::array();
    for (const Keyframe& k : v.keys) keys.push_back(json::array({k.time, k.value, k.inTangent, k.outTangent}));
    Put(n, json{{"keys", keys}});
  }
  void Field(std::string_view n, RefBase& v) override {
    Object* o = v.GetObject();
    // How an object is named depends on the tree being copied, so the caller's function decides.
    Put(n, o ? locate_(o) : json(nullptr));
  }
  // The resize callback is ignored: the list keeps its size and is only read.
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
  // Held by reference and shared with nested writers, so the function must outlive them all.
  const Locate& locate_;
};

// Starts from the object's current pose and replaces only the parts the entry gives. On a template
// copy this keeps the template root's own position, rotation or scale wherever the copy says
// nothing.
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

// The keys an object entry may have; anything else is a typo, or a key that does nothing there.
const std::unordered_set<std::string_view> kObjectKeys = {"id", "name", "active", "layer", "tag", "position",
                                                          "rotation", "scale", "components", "children"};
// A copy has no layer, tag, components or children keys, because those come from the template.
// Changes to them are made through "overrides" where a component is concerned.
const std::unordered_set<std::string_view> kTemplateCopyKeys = {"template", "id", "name", "active",
                                                                "position", "rotation", "scale", "overrides"};

void ReportUnknownKeys(const json& node, const std::unordered_set<std::string_view>& known, const std::string& where) {
  for (const auto& [key, value] : node.items()) {
    if (!known.count(key)) {
      Debug::LogWarning("Scene : " + where + " : no field named '" + key + "'" +
                        (node.contains("template") ? " on a template copy" : ""));
    }
  }
}

// A key of the object entry that is present but holds the wrong kind of value.
void BadKey(const std::string& where, const char* key, const char* expected) {
  Debug::LogWarning("Scene : " + where + " : \"" + key + "\" must be " + expected + "; it is ignored");
}

}  // namespace

// Reads a standalone object of fields with no object tree around it. There are no ids to look up
// here, so references are collected only to be reported and are then dropped.
void ReadJsonFields(const json& fields, const std::function<void(FieldVisitor&)>& visit, const std::string& where,
                    const std::string& reporter) {
  if (!fields.is_object()) {
    Debug::LogWarning(reporter + " : " + where + " : fields must be an object");
    return;
  }
  std::vector<PendingRef> refs;
  JsonReader reader(&fields, nullptr, refs, 0, where, reporter);
  visit(reader);
  reader.ReportUnknown();
  for (const PendingRef& ref : refs) {
    Debug::LogWarning(reporter + " : " + ref.where + " : a reference cannot be set here; it stays empty");
  }
}

// ---- building ------------------------------------------------------------------------------------

struct ObjectTreeBuilder::Impl {
  World& world;
  std::string source;
  // One id table per file being instantiated; scope 0 belongs to the source itself. A template may
  // thus use id 5 although the scene has its own 5, and two copies of one template do not clash.
  // Tables stay until the builder goes, because queued references name them by index.
  std::vector<std::unordered_map<int64_t, GameObject*>> scopes;
  std::vector<PendingRef> refs;
  // Counts the objects created over the builder's whole life, across all Build calls and
  // templates.
  size_t objects = 0;
  int templateDepth = 0;
  // Each limit is reported once per load, however many entries it stops.
  bool reportedDepth = false, reportedBudget = false, reportedTemplateDepth = false;

  Impl(World& w, std::string s) : world(w), source(std::move(s)) {}

  // Builds one entry and everything below it. Returns null when the entry itself is refused; a
  // refused child only leaves a gap.
  GameObject* BuildNode(const json& node, Transform* parent, size_t scope, const std::string& file, int depth);
  GameObject* BuildTemplateCopy(const json& node, Transform* parent, size_t scope, const std::string& where,
                                int depth);
  void ApplyComponents(GameObject* go, const json& list, size_t scope, const std::string& where);
  void ApplyComponent(GameObject* go, const json& entry, size_t scope, const std::string& where, bool overriding);
  Object* Lookup(const PendingRef& ref);
  void ReportOnce(bool& reported, const std::string& line) {
    if (!reported) Debug::LogError(line);
    reported = true;
  }
};

ObjectTreeBuilder::ObjectTreeBuilder(World& world, std::string source) : impl_(new Impl(world, std::move(source))) {
  // Scope 0 has to exist before the first Build, which records its ids there.
  impl_->scopes.emplace_back();
  // The batch stays open until the destructor, so it spans all building and the filling of
  // references.
  world.BeginBatch();
}

// References still queued are discarded here without being filled, so ResolveReferences must be
// called earlier.
ObjectTreeBuilder::~ObjectTreeBuilder() {
  impl_->world.EndBatch();
  delete impl_;
}

GameObject* ObjectTreeBuilder::Build(const json& node, Transform* parent) {
  // A copy placed under an existing object counts that object's depth too.
  int depth = 1;
  // A root gets depth 1. Under a child of a root the loop takes two steps up, so the new object
  // starts at depth 3.
  for (Transform* t = parent; t; t = t->parent()) ++depth;
  return impl_->BuildNode(node, parent, 0, impl_->source, depth);
}

// Refused entries are left out, so a position in the result need not match the position in the
// list.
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

void ObjectTreeBuilder::Impl::ApplyComponents(GameObject* go, const json& list, size_t scope, const std::string& where) {
  if (!list.is_array()) {
    Debug::LogWarning("Scene : " + where + " : \"components\" must be a list");
    return;
  }
  for (const json& entry : list) ApplyComponent(go, entry, scope, where, false);
}

// Adds a component and sets it up, or, when overriding, changes the one already there. An override
// naming a type the object lacks adds that component, so templates can be extended as well as
// adjusted.
void ObjectTreeBuilder::Impl::ApplyComponent(GameObject* go, const json& entry, size_t scope, const std::string& where,
                                             bool overriding) {
  if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
    Debug::LogWarning("Scene : " + where + " : a component entry needs a \"type\"");
    return;
  }
  const std::string& type = entry["type"].get_ref<const std::string&>();
  Component* c = nullptr;
  // The object already has its transform, so an entry of this type always configures that one and
  // never adds a second.
  if (type == "Transform") {
    c = go->transform();
  } else if (overriding) {
    for (const auto& existing : go->components()) {
      if (existing->TypeName() == type) {
        c = existing.get();
        // With several components of the same type, the first is the one overridden.
        break;
      }
    }
  }
  if (!c) {
    // Asked first so that an unknown type gives a log line naming the entry and AddComponent is
    // never called for it.
    if (!ComponentRegistry::Instance().Find(type)) {
      Debug::LogWarning("Scene : " + where + " : unknown component type '" + type + "'");
      return;
    }
    c = go->AddComponent(type);
  }
  if (auto it = entry.find("enabled"); it != entry.end()) {
    if (it->is_boolean()) c->SetEnabled(it->get<bool>());
    else BadKey(where + "/" + type, "enabled", "true or false");
  }
  if (auto it = entry.find("fields"); it != entry.end()) {
    if (!it->is_object()) {
      Debug::LogWarning("Scene : " + where + "/" + type + " : \"fields\" must be an object");
      // The component stays on the object with its defaults, and with the enabled state set above.
      return;
    }
    // References are queued under the caller's scope. For an override that is the file holding the
    // copy, so {"ref": 5} there means that file's 5 and not the template's.
    JsonReader reader(&*it, nullptr, refs, scope, where + "/" + type);
    c->VisitFields(reader);
    reader.ReportUnknown();
  }
}

// Builds the template's root in place of this entry, then lays the entry's name, pose and
// overrides over it. The active flag and the id are handled by BuildNode, as for any other entry.
GameObject* ObjectTreeBuilder::Impl::BuildTemplateCopy(const json& node, Transform* parent, size_t scope,
                                                       const std::string& where, int depth) {
  // A nested template: its own numbering; this entry's fields override the template's root.
  const json& tpl = node["template"];
  if (!tpl.is_string()) {
    Debug::LogWarning("Scene : " + where + " : \"template\" must be a path");
    return nullptr;
  }
  if (templateDepth >= kMaxTemplateDepth) {
    ReportOnce(reportedTemplateDepth,
               "Scene : " + where + " : templates nested too deeply (a template that includes itself?); the deeper copies are skipped");
    return nullptr;
  }
  const std::string path = tpl.get<std::string>();
  // The document belongs to the cache, which must not be cleared while this copy is being built.
  const json* doc = LoadJsonResource(path);
  if (!doc) return nullptr;
  if (!doc->is_object() || !doc->contains("root")) {
    Debug::LogError("Scene : " + path + " : not a template file (expected {\"root\": {...}})");
    return nullptr;
  }
  scopes.emplace_back();
  // Kept as an index because nested templates append further scopes during the call below.
  const size_t inner = scopes.size() - 1;
  ++templateDepth;
  // The depth is passed on unchanged: the template's root takes the place of this entry and adds
  // no level. The path becomes the file name in log lines from inside the template.
  GameObject* go = BuildNode((*doc)["root"], parent, inner, path, depth);
  --templateDepth;
  if (!go) return nullptr;
  if (auto it = node.find("name"); it != node.end() && it->is_string()) go->name = it->get<std::string>();
  ApplyPose(node, go->transform(), where);
  const auto overrides = node.find("overrides");
  if (overrides != node.end() && !overrides->is_array()) {
    BadKey(where, "overrides", "a list");
  } else if (overrides != node.end()) {
    for (const json& o : *overrides) {
      if (!o.is_object()) {
        Debug::LogWarning("Scene : " + where + " : an override must be an object");
        continue;
      }
      // Without a path, the override applies to the root of the copy.
      GameObject* target = go;
      if (auto p = o.find("path"); p != o.end()) {
        // Without a path an override is the copy's root; a path that is not text names nothing.
        if (!p->is_string()) {
          Debug::LogWarning("Scene : " + where + " : an override's \"path\" must be text (\"Child/Grandchild\")");
          continue;
        }
        // The path is followed from the copy's root, so an override can also reach objects that
        // came from a template nested within this one.
        Transform* t = go->transform()->Find(p->get<std::string>());
        if (!t) {
          Debug::LogWarning("Scene : " + where + " : override path '" + p->get<std::string>() + "' not found");
          continue;
        }
        target = t->gameObject();
      }
      ApplyComponent(target, o, scope, where, true);
    }
  }
  if (parent && go->transform()->parent() != parent) go->transform()->SetParent(parent, false);
  return go;
}

// The shared step for plain objects and template copies. Both limits are checked before anything
// is created. A plain object is then created, parented, posed, given its components and finally
// its children; the active flag and the id come last, for both kinds.
GameObject* ObjectTreeBuilder::Impl::BuildNode(const json& node, Transform* parent, size_t scope,
                                               const std::string& file, int depth) {
  if (!node.is_object()) {
    Debug::LogWarning("Scene : " + file + " : an object entry must be a JSON object");
    return nullptr;
  }
  std::string name = "GameObject";
  if (auto it = node.find("name"); it != node.end()) {
    // At this point name still holds the default, so the log line speaks of "GameObject".
    if (it->is_string()) name = it->get<std::string>();
    else BadKey(file + " : " + name, "name", "a string");
  }
  const std::string where = file + " : " + name;
  // Built by recursion, so the depth is bounded (15,000 nested children overflowed the stack),
  // and so is the whole load (a template holding three copies of itself grows as 3^depth).
  if (depth > kMaxObjectDepth) {
    ReportOnce(reportedDepth, "Scene : " + where + " : objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                                  " levels; the deeper ones are skipped");
    return nullptr;
  }
  if (objects >= kMaxObjectsPerLoad) {
    ReportOnce(reportedBudget, "Scene : " + source + " : more than " + std::to_string(kMaxObjectsPerLoad) +
                                   " objects in one load; the rest are skipped");
    return nullptr;
  }

  const bool copy = node.contains("template");
  // The two kinds of entry allow different keys, so "layer" is fine on a plain object and is
  // reported on a copy.
  ReportUnknownKeys(node, copy ? kTemplateCopyKeys : kObjectKeys, where);
  GameObject* go = nullptr;
  if (copy) {
    go = BuildTemplateCopy(node, parent, scope, where, depth);
    if (!go) return nullptr;
  } else {
    // Only plain entries count. A copy is counted through the objects its template creates, so
    // nothing is counted twice.
    ++objects;
    go = world.CreateGameObject(name);
    // Parented before the pose is applied, so the local position, rotation and scale read from the
    // file are what finally stands.
    if (parent) go->transform()->SetParent(parent, false);
    ApplyPose(node, go->transform(), where);
    if (auto it = node.find("layer"); it != node.end()) {
      // The starting value lies outside the valid range; a failed read and a number outside 0 to
      // 31 both end in the same log line.
      int layer = -1;
      if (ReadInt(*it, layer) && layer >= 0 && layer < 32) go->layer = layer;
      else BadKey(where, "layer", "a whole number from 0 to 31");
    }
    if (auto it = node.find("tag"); it != node.end()) {
      if (it->is_string()) go->tag = it->get<std::string>();
      else BadKey(where, "tag", "a string");
    }
    if (auto it = node.find("components"); it != node.end()) ApplyComponents(go, *it, scope, where);
    if (auto it = node.find("children"); it != node.end()) {
      if (it->is_array()) {
        // Children share this entry's scope and file and sit one level deeper. The result is not
        // needed, since each child is already parented to this object.
        for (const json& child : *it) BuildNode(child, go->transform(), scope, file, depth + 1);
      } else {
        Debug::LogWarning("Scene : " + where + " : \"children\" must be a list");
      }
    }
  }
  // Comes after the components and children are in place. On a copy it overrides the active state
  // that the template gave its root.
  if (auto it = node.find("active"); it != node.end()) {
    if (it->is_boolean()) go->SetActive(it->get<bool>());
    else BadKey(where, "active", "true or false");
  }
  if (auto it = node.find("id"); it != node.end()) {
    // A copy's id goes into the scope of the file that holds the copy, while the id of the
    // template's root is in the inner scope; both lead to the same object. If an id is repeated
    // within a scope, the object finished last wins, and a parent finishes after its children.
    if (it->is_number_integer()) scopes[scope][it->get<int64_t>()] = go;
    else BadKey(where, "id", "a whole number");
  }
  return go;
}

// An instance id takes precedence over a file id. Null means that nothing matches: no key was
// given, the id is unknown, or the component index is out of range.
Object* ObjectTreeBuilder::Impl::Lookup(const PendingRef& ref) {
  if (ref.instance) return world.FindByInstanceId(*ref.instance);
  if (!ref.ref) return nullptr;
  auto& scope = scopes[ref.scope];
  auto found = scope.find(*ref.ref);
  if (found == scope.end()) return nullptr;
  GameObject* go = found->second;
  if (ref.componentIndex) {
    const int64_t i = *ref.componentIndex;
    return i >= 0 && i < static_cast<int64_t>(go->components().size()) ? go->components()[static_cast<size_t>(i)].get()
                                                                        : nullptr;
  }
  return go;
}

// Safe to call more than once in one build: the queue is emptied at the end, so a later call
// handles only references queued since.
void ObjectTreeBuilder::ResolveReferences() {
  for (const PendingRef& ref : impl_->refs) {
    Object* target = impl_->Lookup(ref);
    if (!target) {
      Debug::LogWarning("Scene : " + ref.where + " : reference " + ref.Describe() + " names no object");
      continue;
    }
    // The field itself decides whether the target suits its type. When it takes the object
    // directly, the component name in the file is not consulted.
    if (ref.target->AssignObject(target)) continue;
    // A component reference given as an object id: the first component of the wanted type,
    // optionally narrowed by its type name.
    bool assigned = false;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
      for (const auto& c : go->components()) {
        // A given type name skips other components; without one, the first component that the
        // field accepts is taken.
        if (!ref.component.empty() && c->TypeName() != ref.component) continue;
        if (ref.target->AssignObject(c.get())) {
          assigned = true;
          break;
        }
      }
    }
    if (!assigned) Debug::LogWarning("Scene : " + ref.where + " : reference " + ref.Describe() + " has the wrong type");
  }
  impl_->refs.clear();
}

// ---- the parsed-file cache ----------------------------------------------------------------------

namespace {

// Created on first use and kept for the whole process. Each document is held by pointer, so its
// address stays the same while other files are added.
std::unordered_map<std::string, std::unique_ptr<json>>& JsonCache() {
  static std::unordered_map<std::string, std::unique_ptr<json>> cache;
  return cache;
}

// A number too large for a double ("1e400", or 400 digits), which the parser refuses, taking the
// whole file with it. A tiny one (1e-400) is read as zero and is no trouble.
bool TooLargeForADouble(std::string_view token) {
  double value = 0;
  // Numbers that fit are done here. The out-of-range code covers both the too large and the too
  // small, and the rest of the function tells them apart.
  if (std::from_chars(token.data(), token.data() + token.size(), value).ec != std::errc::result_out_of_range) {
    return false;
  }
  // Out of range either way: too large when the first significant digit, moved by the exponent,
  // stands left of the decimal point.
  const auto digit = [&](size_t i) { return i < token.size() && token[i] >= '0' && token[i] <= '9'; };
  size_t i = token.front() == '-' ? 1 : 0;
  // lead is the power of ten of the first significant digit. For "123" it ends at 2, since it
  // rises with every digit from the first that is not zero; leading zeros do not count.
  int64_t lead = 0, integerDigits = 0;
  bool significant = false;
  for (; digit(i); ++i) {
    significant = significant || token[i] != '0';
    if (significant) lead = integerDigits++;
  }
  if (i < token.size() && token[i] == '.') {
    // The first step moves past the point, so the first decimal has place -1. In "0.001e400" the 1
    // sits at -3.
    for (int64_t place = -1; digit(++i); --place) {
      if (!significant && token[i] != '0') {
        significant = true;
        lead = place;
      }
    }
  }
  int64_t exponent = 0;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    const bool negative = ++i < token.size() && token[i] == '-';
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) ++i;
    // The cap keeps an absurdly long exponent from overflowing: even 2^40 times ten plus nine fits
    // an int64_t.
    for (; digit(i); ++i) exponent = std::min<int64_t>(exponent * 10 + (token[i] - '0'), int64_t{1} << 40);
    if (negative) exponent = -exponent;
  }
  // The value is already known to be out of range, so the sign of the total is enough. "1e400"
  // gives 0 + 400 and is too large, "0.001e400" gives -3 + 400 and is too, while "1e-400" gives
  // -400 and is not.
  return significant && lead + exponent > 0;
}

// Rewrites numbers too large for a double as null, each with a log line, so that one bad value
// costs only itself. Text inside strings is left alone. False when there was none.
bool NullTooLargeNumbers(std::string& text, std::string_view path) {
  std::string out;
  bool changed = false;
  int line = 1;
  // Walks the text in pieces: a whole string, a whole number or a single character. Each piece is
  // copied as it stands unless it is a number that must go.
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    size_t end = i + 1;
    // A string is taken whole so that digits inside it are never touched. A backslash skips the
    // character after it, so an escaped quote does not end the string.
    if (c == '"') {
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      // Steps past the closing quote. The clamp matters for a string that is never closed, or that
      // ends in a backslash, where end would pass the end of the text.
      end = std::min(end + 1, text.size());
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      while (end < text.size() && std::string_view("0123456789.eE+-").find(text[end]) != std::string_view::npos) ++end;
      const std::string_view token(text.data() + i, end - i);
      if (TooLargeForADouble(token)) {
        // At most 40 characters of the number are shown, since it can run to hundreds of digits.
        Debug::LogWarning("Resources : Load : " + std::string(path) + " : line " + std::to_string(line) + " : the number " +
                          std::string(token.substr(0, 40)) + (token.size() > 40 ? "..." : "") +
                          " is too large; it is read as null");
        out += "null";
        changed = true;
        i = end;
        continue;
      }
    }
    // Counts the line breaks in the copied piece for later log lines. Skipping this for a replaced
    // number loses nothing, as a number holds no line break.
    line += static_cast<int>(std::count(text.begin() + static_cast<long>(i), text.begin() + static_cast<long>(end), '\n'));
    out.append(text, i, end - i);
    i = end;
  }
  if (changed) text = std::move(out);
  return changed;
}

}  // namespace

// Tries the text unchanged first, so a good file never pays for the number scan. On false, out
// holds the parser's discarded value and must not be used as a document.
bool ParseJsonText(std::string_view text, std::string_view path, json& out) {
  // The last argument turns exceptions off: a failure comes back as a discarded value.
  out = json::parse(text, nullptr, false);
  if (!out.is_discarded()) return true;
  std::string fixed(text);
  if (NullTooLargeNumbers(fixed, path)) {
    out = json::parse(fixed, nullptr, false);
    if (!out.is_discarded()) return true;
  }
  // Parsed once more, for the parser's own account of where and why.
  std::string reason = "not JSON";
  try {
    // Parses the rewritten text, so the reason given is the error that remains after large numbers
    // were replaced, not the numbers already reported.
    const json parsed = json::parse(fixed);  // throws: the text is not JSON
  } catch (const json::exception& e) {
    reason = e.what();
    // The library opens its messages with a bracketed tag such as
    // "[json.exception.parse_error.101] "; it is cut off to leave the readable part.
    if (size_t bracket = reason.find("] "); reason.starts_with("[json.exception") && bracket != std::string::npos) {
      reason.erase(0, bracket + 2);
    }
  }
  Debug::LogError("Resources : Load : " + std::string(path) + " is not valid JSON (" + reason + ")");
  return false;
}

// The returned pointer belongs to the cache and is valid until ClearJsonResources. A file that is
// missing or does not parse is not remembered, so the next call tries it again.
const json* LoadJsonResource(std::string_view path) {
  auto& cache = JsonCache();
  std::string key(path);
  if (auto it = cache.find(key); it != cache.end()) return it->second.get();
  auto text = Resources::LoadText(path);
  if (!text) return nullptr;
  auto doc = std::make_unique<json>();
  if (!ParseJsonText(*text, path, *doc)) return nullptr;
  return cache.emplace(key, std::move(doc)).first->second.get();
}

// Ends the life of every document handed out by LoadJsonResource; no caller may still hold one.
void ClearJsonResources() { JsonCache().clear(); }

// ---- capturing -----------------------------------------------------------------------------------

json CaptureObjectTree(const GameObject& root) {
  // Ids are given to the whole tree before anything is written, so a reference can name an object
  // that comes later in the output.
  std::unordered_map<const Object*, int64_t> ids;
  std::vector<const GameObject*> order{&root};
  // Numbers the tree level by level: the root is 1, its children follow, then theirs. The list
  // grows during the loop, which is why it is indexed and not iterated.
  for (size_t i = 0; i < order.size(); ++i) {
    ids[order[i]] = static_cast<int64_t>(i + 1);
    for (Transform* t : order[i]->transform()->children()) order.push_back(t->gameObject());
  }
  // An object inside the tree becomes a file id, so a rebuilt copy points at its own parts. A
  // component inside it becomes its object's id plus its index. Everything else is outside the
  // tree and keeps its instance id, so the copy shares it with the original.
  JsonWriter::Locate locate = [&](Object* o) -> json {
    if (auto it = ids.find(o); it != ids.end()) return json{{"ref", it->second}};
    if (auto* c = dynamic_cast<Component*>(o)) {
      if (auto it = ids.find(c->gameObject()); it != ids.end()) {
        return json{{"ref", it->second}, {"componentIndex", c->gameObject()->ComponentIndex(c)}};
      }
    }
    return json{{"instance", o->GetInstanceID()}};
  };
  // The builder refuses deeper trees, so a copy stops where its rebuild would.
  bool cut = false;
  // Held in a std::function so that the lambda can call itself for the children.
  std::function<json(const GameObject&, int)> capture = [&](const GameObject& go, int depth) {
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
      // The transform is already covered by position, rotation and scale above, so it gets no
      // component entry.
      if (c.get() == t) continue;
      json fields;
      JsonWriter w(fields, false, locate);
      c->VisitFields(w);
      comps.push_back(json{{"type", std::string(c->TypeName())}, {"enabled", c->enabled()}, {"fields", fields}});
    }
    node["components"] = comps;
    json children = json::array();
    // The root counts as depth 1, as in a build without a parent, so an object at the limit is
    // written but its children are not.
    if (depth < ObjectTreeBuilder::kMaxObjectDepth) {
      for (Transform* child : t->children()) children.push_back(capture(*child->gameObject(), depth + 1));
    } else if (!t->children().empty()) {
      cut = true;
    }
    node["children"] = children;
    return node;
  };
  json tree = capture(root, 1);
  // Reported once after the walk, however many branches were cut.
  if (cut) {
    Debug::LogError("Scene : " + root.name + " : objects nested deeper than " +
                    std::to_string(ObjectTreeBuilder::kMaxObjectDepth) + " levels are not copied");
  }
  return tree;
}

}  // namespace engine
