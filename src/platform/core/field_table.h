// Declaring a component's fields once, and finding them by name.
//
//   class Door_Value : public engine::Component {
//     SNOWROLL_COMPONENT("Door_Value")
//    public:
//     int value = 1;
//     EOperation operation = EOperation::Add;
//     float labelScale = 1.0f;
//     SNOWROLL_FIELDS(engine::Component, value, operation, labelScale)
//   };
//   SNOWROLL_ENUM(EOperation, Add, Subtract, Multiply, Divide)   // scene files say "Multiply"
//
// SNOWROLL_FIELDS writes VisitFields: the base's fields first, then these, each named after its
// member, so a field's name can never drift from the member it sets. A derived class that adds no
// field simply leaves the macro out and inherits the base's list. A component with a property (a
// getter/setter pair) writes VisitFields itself: SNOWROLL_VISIT(v, a, b) then
// v.Property("volume", *this, &T::volume, &T::SetVolume).
//
// FieldTable is the same list as data, built once per type: where each field lives in the object,
// so the animator can write a float or a colour by name at the cost of one addition.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/field_visitor.h"

// ---- a for-each over macro arguments (up to 256) ----------------------------------------------
#define SNOWROLL_PP_PARENS ()
#define SNOWROLL_PP_EXPAND(...) SNOWROLL_PP_EXPAND4(SNOWROLL_PP_EXPAND4(SNOWROLL_PP_EXPAND4(SNOWROLL_PP_EXPAND4(__VA_ARGS__))))
#define SNOWROLL_PP_EXPAND4(...) SNOWROLL_PP_EXPAND3(SNOWROLL_PP_EXPAND3(SNOWROLL_PP_EXPAND3(SNOWROLL_PP_EXPAND3(__VA_ARGS__))))
#define SNOWROLL_PP_EXPAND3(...) SNOWROLL_PP_EXPAND2(SNOWROLL_PP_EXPAND2(SNOWROLL_PP_EXPAND2(SNOWROLL_PP_EXPAND2(__VA_ARGS__))))
#define SNOWROLL_PP_EXPAND2(...) SNOWROLL_PP_EXPAND1(SNOWROLL_PP_EXPAND1(SNOWROLL_PP_EXPAND1(SNOWROLL_PP_EXPAND1(__VA_ARGS__))))
#define SNOWROLL_PP_EXPAND1(...) __VA_ARGS__
// SNOWROLL_PP_FOR_EACH(m, ctx, a, b, c) -> m(ctx, a) m(ctx, b) m(ctx, c)
#define SNOWROLL_PP_FOR_EACH(m, ctx, ...) __VA_OPT__(SNOWROLL_PP_EXPAND(SNOWROLL_PP_FOR_EACH_STEP(m, ctx, __VA_ARGS__)))
#define SNOWROLL_PP_FOR_EACH_STEP(m, ctx, a, ...) \
  m(ctx, a) __VA_OPT__(SNOWROLL_PP_FOR_EACH_AGAIN SNOWROLL_PP_PARENS(m, ctx, __VA_ARGS__))
#define SNOWROLL_PP_FOR_EACH_AGAIN() SNOWROLL_PP_FOR_EACH_STEP

#define SNOWROLL_PP_VISIT_ONE(v, field) v(#field, field);
// Visits members by their own names: SNOWROLL_VISIT(visitor, a, b, c).
#define SNOWROLL_VISIT(v, ...) SNOWROLL_PP_FOR_EACH(SNOWROLL_PP_VISIT_ONE, v, __VA_ARGS__)

// The field list of a component or record: its base's fields (for a component), then these.
#define SNOWROLL_FIELDS(Base, ...)                            \
  void VisitFields(::engine::FieldVisitor& snowroll_visitor) override { \
    Base::VisitFields(snowroll_visitor);                      \
    SNOWROLL_VISIT(snowroll_visitor, __VA_ARGS__)             \
  }
// The field list of a plain record (a struct inside a component, an element of a list).
#define SNOWROLL_RECORD_FIELDS(...)                           \
  void VisitFields(::engine::FieldVisitor& snowroll_visitor) { SNOWROLL_VISIT(snowroll_visitor, __VA_ARGS__) }

// Names for an enumeration's values, so scene files can write "Multiply" as well as 2. Put it at
// namespace scope right after the enumeration; for an enumeration declared inside a class, put
// SNOWROLL_MEMBER_ENUM inside the class, right after the enumeration.
#define SNOWROLL_PP_ENUM_ENTRY(E, value) ::engine::EnumName{#value, static_cast<int>(E::value)},
#define SNOWROLL_ENUM(E, ...)                                                         \
  [[maybe_unused]] inline std::span<const ::engine::EnumName> SnowrollEnumNames(E) { \
    static const ::engine::EnumName names[] = {SNOWROLL_PP_FOR_EACH(SNOWROLL_PP_ENUM_ENTRY, E, __VA_ARGS__)}; \
    return names;                                                                     \
  }
#define SNOWROLL_MEMBER_ENUM(E, ...)                                                        \
  friend std::span<const ::engine::EnumName> SnowrollEnumNames(E) {                        \
    static const ::engine::EnumName names[] = {SNOWROLL_PP_FOR_EACH(SNOWROLL_PP_ENUM_ENTRY, E, __VA_ARGS__)}; \
    return names;                                                                           \
  }

namespace engine {

class Component;

// The name of an enumeration's value (one given names with SNOWROLL_ENUM), or "" when it has none.
template <class E>
  requires requires { SnowrollEnumNames(E{}); }
const char* EnumNameOf(E value) {
  for (const EnumName& n : SnowrollEnumNames(E{})) {
    if (n.value == static_cast<int>(value)) return n.name;
  }
  return "";
}

enum class EFieldKind { Bool, Int, Float, Double, String, Vector2, Vector3, Vector4, Quaternion, Color, Curve, Ref, Enum };

class FieldTable {
 public:
  struct Entry {
    std::string name;  // nested record fields as "record.field"
    EFieldKind kind;
    // Byte offset from the component's address; -1 for a property (reached through VisitFields).
    std::ptrdiff_t offset;
    std::span<const EnumName> enumNames;  // for Enum
  };

  // The table of the component's dynamic type, built on first use and kept for the process.
  static const FieldTable& Of(Component& component);

  const Entry* Find(std::string_view name) const;
  const std::vector<Entry>& entries() const { return entries_; }

  // The address of a field inside `component`, or null when it is a property or of another kind.
  template <class V>
  static V* Address(Component& component, const Entry& entry) {
    if (entry.offset < 0 || entry.kind != KindOf<V>()) return nullptr;
    return reinterpret_cast<V*>(reinterpret_cast<std::byte*>(&component) + entry.offset);
  }
  // Writes a float, colour, vector... by entry: directly where it lives, through the setter for
  // a property. Returns false when the kinds differ.
  template <class V>
  static bool Write(Component& component, const Entry& entry, const V& value) {
    if (V* p = Address<V>(component, entry)) {
      *p = value;
      return true;
    }
    if (entry.kind != KindOf<V>()) return false;
    return WriteByVisit(component, entry.name, &value, entry.kind);
  }
  template <class V>
  static bool Read(Component& component, const Entry& entry, V& out) {
    if (V* p = Address<V>(component, entry)) {
      out = *p;
      return true;
    }
    if (entry.kind != KindOf<V>()) return false;
    return ReadByVisit(component, entry.name, &out, entry.kind);
  }

  template <class V>
  static constexpr EFieldKind KindOf() {
    if constexpr (std::is_same_v<V, bool>) return EFieldKind::Bool;
    else if constexpr (std::is_same_v<V, int>) return EFieldKind::Int;
    else if constexpr (std::is_same_v<V, float>) return EFieldKind::Float;
    else if constexpr (std::is_same_v<V, double>) return EFieldKind::Double;
    else if constexpr (std::is_same_v<V, std::string>) return EFieldKind::String;
    else if constexpr (std::is_same_v<V, Vector2>) return EFieldKind::Vector2;
    else if constexpr (std::is_same_v<V, Vector3>) return EFieldKind::Vector3;
    else if constexpr (std::is_same_v<V, Vector4>) return EFieldKind::Vector4;
    else if constexpr (std::is_same_v<V, Quaternion>) return EFieldKind::Quaternion;
    else if constexpr (std::is_same_v<V, Color>) return EFieldKind::Color;
    else static_assert(sizeof(V) == 0, "no field kind for this type");
  }

 private:
  static bool WriteByVisit(Component& component, const std::string& name, const void* value, EFieldKind kind);
  static bool ReadByVisit(Component& component, const std::string& name, void* out, EFieldKind kind);

  std::vector<Entry> entries_;
};

}  // namespace engine
