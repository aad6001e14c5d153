// Listing a component's fields by name, so that scene files can set them, the object copier can
// copy them and the animator can bind to them. A component declares its fields once, after the
// members, with SNOWROLL_FIELDS (see field_table.h); its base's fields come first. Anything not
// listed keeps its constructor default.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/curve.h"
#include "platform/core/mathf.h"
#include "platform/core/object.h"

namespace engine {

// One enumerator of an enumeration that scene files may name (see SNOWROLL_ENUM).
struct EnumName {
  const char* name;
  int value;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Field(std::string_view name, bool& value) = 0;
  virtual void Field(std::string_view name, int& value) = 0;
  virtual void Field(std::string_view name, float& value) = 0;
  virtual void Field(std::string_view name, double& value) = 0;
  virtual void Field(std::string_view name, std::string& value) = 0;
  virtual void Field(std::string_view name, Vector2& value) = 0;
  virtual void Field(std::string_view name, Vector3& value) = 0;
  virtual void Field(std::string_view name, Vector4& value) = 0;
  virtual void Field(std::string_view name, Quaternion& value) = 0;
  virtual void Field(std::string_view name, Color& value) = 0;
  virtual void Field(std::string_view name, AnimationCurve& value) = 0;
  // A reference to an object or component of the same file (or, when copying, outside it).
  virtual void Field(std::string_view name, RefBase& value) = 0;
  // A list: the visitor reads `size`, may call `resize`, then visits each element by index.
  virtual void List(std::string_view name, size_t size, const std::function<void(size_t)>& resize,
                    const std::function<void(FieldVisitor&, size_t)>& element) = 0;
  // A nested record with fields of its own.
  virtual void Struct(std::string_view name, const std::function<void(FieldVisitor&)>& visit) = 0;

  // An enumeration with named values: readers accept the name or the number. By default it is
  // visited as its integer value.
  virtual void Enum(std::string_view name, int& value, std::span<const EnumName> /*names*/) { Field(name, value); }
  // Brackets the visit of a property (a getter/setter pair visited through a temporary), so a
  // visitor that records where fields live knows this one lives nowhere.
  virtual void BeginProperty() {}
  virtual void EndProperty() {}

  // Convenience: enums (by name where SNOWROLL_ENUM gave them names), vectors of anything
  // visitable, records with a VisitFields(FieldVisitor&) member.
  template <class E>
    requires std::is_enum_v<E>
  void Field(std::string_view name, E& value) {
    int v = static_cast<int>(value);
    if constexpr (requires { SnowrollEnumNames(E{}); }) {
      Enum(name, v, SnowrollEnumNames(E{}));
    } else {
      Field(name, v);
    }
    value = static_cast<E>(v);
  }
  // A property: read through its getter, visited, and written back through its setter when the
  // visitor changed it.
  template <class T, class G, class S>
  void Property(std::string_view name, T& self, G get, S set) {
    std::decay_t<decltype((self.*get)())> value = (self.*get)();
    const auto before = value;
    BeginProperty();
    Field(name, value);
    EndProperty();
    if (!(value == before)) (self.*set)(value);
  }
  template <class T>
  void Field(std::string_view name, std::vector<T>& list) {
    List(
        name, list.size(), [&](size_t n) { list.resize(n); },
        [&](FieldVisitor& v, size_t i) { v.Element(list[i]); });
  }
  template <class T>
    requires requires(T& t, FieldVisitor& v) { t.VisitFields(v); }
  void Field(std::string_view name, T& record) {
    Struct(name, [&](FieldVisitor& v) { record.VisitFields(v); });
  }
  template <class T>
  void operator()(std::string_view name, T& value) {
    Field(name, value);
  }

  // Visits one list element: an element has no name.
  template <class T>
  void Element(T& value) {
    Field(std::string_view{}, value);
  }
};

// Skips every kind of field and walks into records: derive from it and override only the kinds
// you care about (tools and tests that read or set a few fields by name). Derived classes need
// `using SkippingFieldVisitor::Field;` so the overloads they do not override stay visible.
class SkippingFieldVisitor : public FieldVisitor {
 public:
  using FieldVisitor::Field;
  void Field(std::string_view, bool&) override {}
  void Field(std::string_view, int&) override {}
  void Field(std::string_view, float&) override {}
  void Field(std::string_view, double&) override {}
  void Field(std::string_view, std::string&) override {}
  void Field(std::string_view, Vector2&) override {}
  void Field(std::string_view, Vector3&) override {}
  void Field(std::string_view, Vector4&) override {}
  void Field(std::string_view, Quaternion&) override {}
  void Field(std::string_view, Color&) override {}
  void Field(std::string_view, AnimationCurve&) override {}
  void Field(std::string_view, RefBase&) override {}
  void List(std::string_view, size_t, const std::function<void(size_t)>&,
            const std::function<void(FieldVisitor&, size_t)>&) override {}
  void Struct(std::string_view, const std::function<void(FieldVisitor&)>& visit) override { visit(*this); }
};

// std::vector<bool> hands out proxies, so it gets its own overload.
template <>
inline void FieldVisitor::Field<bool>(std::string_view name, std::vector<bool>& list) {
  List(
      name, list.size(), [&](size_t n) { list.resize(n); },
      [&](FieldVisitor& v, size_t i) {
        bool b = list[i];
        v.Field(std::string_view{}, b);
        list[i] = b;
      });
}

}  // namespace engine
