/*
 * Builds a per-type list of field names, kinds and byte offsets by running a component's
 * VisitFields once with a Recorder. Fields that have a fixed place get an offset from the
 * component's address, while properties and enums get -1. For a property, reading and writing run
 * VisitFields again with an Accessor, which picks the field out by its dotted name and kind. Both
 * visitors build the same dotted prefixes, so a name stored by one can be matched by the other.
 */
#include "platform/core/field_table.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/core/component.h"

namespace engine {
namespace {

// Records each field's kind and where it lives relative to the component.
class Recorder final : public FieldVisitor {
 public:
  Recorder(const std::byte* base, std::vector<FieldTable::Entry>& out) : base_(base), out_(out) {}
  using FieldVisitor::Field;
  void Field(std::string_view n, bool& v) override { Add(n, EFieldKind::Bool, &v); }
  void Field(std::string_view n, int& v) override { Add(n, EFieldKind::Int, &v); }
  void Field(std::string_view n, float& v) override { Add(n, EFieldKind::Float, &v); }
  void Field(std::string_view n, double& v) override { Add(n, EFieldKind::Double, &v); }
  void Field(std::string_view n, std::string& v) override { Add(n, EFieldKind::String, &v); }
  void Field(std::string_view n, Vector2& v) override { Add(n, EFieldKind::Vector2, &v); }
  void Field(std::string_view n, Vector3& v) override { Add(n, EFieldKind::Vector3, &v); }
  void Field(std::string_view n, Vector4& v) override { Add(n, EFieldKind::Vector4, &v); }
  void Field(std::string_view n, Quaternion& v) override { Add(n, EFieldKind::Quaternion, &v); }
  void Field(std::string_view n, Color& v) override { Add(n, EFieldKind::Color, &v); }
  void Field(std::string_view n, AnimationCurve& v) override { Add(n, EFieldKind::Curve, &v); }
  void Field(std::string_view n, RefBase& v) override { Add(n, EFieldKind::Ref, &v); }
  void Enum(std::string_view n, int& v, std::span<const EnumName> names) override {
    // The int is a temporary of the enum visit, so an enum is reached through VisitFields.
    (void)v;
    out_.push_back({Prefixed(n), EFieldKind::Enum, -1, names});
  }
  // List elements live outside the object; lists are not part of the table.
  void List(std::string_view, size_t, const std::function<void(size_t)>&,
            const std::function<void(FieldVisitor&, size_t)>&) override {}
  // Fields of a nested record are still measured from the component's address, not the record's.
  // The prefix grows for the visit and is then restored, so a field x in record b inside record a
  // is stored as "a.b.x" and the next sibling of a starts without a prefix.
  void Struct(std::string_view n, const std::function<void(FieldVisitor&)>& visit) override {
    const std::string saved = prefix_;
    prefix_ = Prefixed(n) + ".";
    visit(*this);
    prefix_ = saved;
  }
  void BeginProperty() override { ++inProperty_; }
  void EndProperty() override { --inProperty_; }

 private:
  std::string Prefixed(std::string_view n) const { return prefix_ + std::string(n); }
  void Add(std::string_view n, EFieldKind kind, const void* where) {
    // During a property visit the address belongs to a local copy in FieldVisitor::Property, so an
    // offset taken from it would mean nothing once that call returns. The -1 makes
    // FieldTable::Address return null, which sends Read and Write to the visit instead.
    const std::ptrdiff_t offset = inProperty_ ? -1 : static_cast<const std::byte*>(where) - base_;
    out_.push_back({Prefixed(n), kind, offset, {}});
  }
  const std::byte* base_;
  std::vector<FieldTable::Entry>& out_;
  std::string prefix_;
  int inProperty_ = 0;
};

// Finds one field by its (dotted) name during a visit and copies a value in or out of it.
class Accessor final : public SkippingFieldVisitor {
 public:
  Accessor(const std::string& name, void* value, EFieldKind kind, bool write)
      : name_(name), value_(value), kind_(kind), write_(write) {}
  using SkippingFieldVisitor::Field;
  void Field(std::string_view n, bool& v) override { Take(n, EFieldKind::Bool, v); }
  void Field(std::string_view n, int& v) override { Take(n, EFieldKind::Int, v); }
  void Field(std::string_view n, float& v) override { Take(n, EFieldKind::Float, v); }
  void Field(std::string_view n, double& v) override { Take(n, EFieldKind::Double, v); }
  void Field(std::string_view n, std::string& v) override { Take(n, EFieldKind::String, v); }
  void Field(std::string_view n, Vector2& v) override { Take(n, EFieldKind::Vector2, v); }
  void Field(std::string_view n, Vector3& v) override { Take(n, EFieldKind::Vector3, v); }
  void Field(std::string_view n, Vector4& v) override { Take(n, EFieldKind::Vector4, v); }
  void Field(std::string_view n, Quaternion& v) override { Take(n, EFieldKind::Quaternion, v); }
  void Field(std::string_view n, Color& v) override { Take(n, EFieldKind::Color, v); }
  void Struct(std::string_view n, const std::function<void(FieldVisitor&)>& visit) override {
    // Must build names exactly as Recorder::Struct does, or lookups of nested fields fail.
    const std::string saved = prefix_;
    prefix_ += std::string(n) + ".";
    visit(*this);
    prefix_ = saved;
  }
  bool found = false;

 private:
  template <class V>
  void Take(std::string_view n, EFieldKind kind, V& v) {
    // The lengths are compared first, so the two partial compares below cover the whole name. For
    // "door.value", prefix "door." and field "value" give 5 + 5 = 10 and can match; the first
    // match wins and later ones are ignored.
    if (found || kind != kind_ || prefix_.size() + n.size() != name_.size()) return;
    if (name_.compare(0, prefix_.size(), prefix_) != 0 || name_.compare(prefix_.size(), n.size(), n) != 0) return;
    found = true;
    // The cast relies on value_ pointing at a V, which the kind check above ensures as long as the
    // caller passed the kind of its own variable.
    if (write_) v = *static_cast<const V*>(value_);
    else *static_cast<V*>(value_) = v;
  }
  // Held by reference, so the caller's string has to outlive the visit.
  const std::string& name_;
  void* value_;
  EFieldKind kind_;
  bool write_;
  std::string prefix_;
};

}  // namespace

// typeid on the reference gives the dynamic type, so a derived component gets its own table even
// when passed as its base. The first instance seen supplies the offsets, which hold for other
// instances of that exact type. Tables sit behind unique_ptr, so returned references stay valid
// when the map rehashes.
const FieldTable& FieldTable::Of(Component& component) {
  static std::unordered_map<std::type_index, std::unique_ptr<FieldTable>> tables;
  auto& slot = tables[std::type_index(typeid(component))];
  if (!slot) {
    slot = std::make_unique<FieldTable>();
    Recorder recorder(reinterpret_cast<const std::byte*>(&component), slot->entries_);
    component.VisitFields(recorder);
  }
  return *slot;
}

const FieldTable::Entry* FieldTable::Find(std::string_view name) const {
  for (const Entry& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

bool FieldTable::WriteByVisit(Component& component, const std::string& name, const void* value, EFieldKind kind) {
  // The const_cast only lets reads and writes share one pointer member; with write set to true the
  // value is never modified.
  Accessor a(name, const_cast<void*>(value), kind, true);
  // For a property, Take changes the temporary and Property then calls the setter, but only if the
  // new value differs from what the getter returned. Writing an equal value still reports true.
  component.VisitFields(a);
  return a.found;
}

bool FieldTable::ReadByVisit(Component& component, const std::string& name, void* out, EFieldKind kind) {
  Accessor a(name, out, kind, false);
  component.VisitFields(a);
  return a.found;
}

}  // namespace engine
