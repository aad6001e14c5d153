/*
 * Fills an object's fields from a JSON object by letting that object name its fields to a visitor.
 * ReadJsonFields hands a Reader to the caller's visit; each Field or Enum call looks up its key,
 * checks the JSON kind, then converts, so a mismatch is reported instead of throwing. Lookups also
 * record the names asked for, and the report of unknown keys compares against that record, so it
 * has to run after visit returns.
 */
#include "platform/anim/json_fields.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/class_wide.h"
#include "platform/core/log.h"

namespace engine::anim_detail {
namespace {

using nlohmann::json;

// Every animator makes its own behaviours from the same entry: its mistakes are told once.
void WarnOnce(const std::string& line) {
  static ClassWideValue<std::set<std::string>> told;
  // The whole text is the key, so the same mistake in another place or on another field is still
  // told.
  if (told.get().insert(line).second) Debug::LogWarning(line);
}

class Reader final : public SkippingFieldVisitor {
 public:
  Reader(const json& fields, const std::string& where) : fields_(fields), where_(where) {}
  using SkippingFieldVisitor::Field;

  void Field(std::string_view name, bool& v) override {
    if (const json* j = Find(name)) {
      if (j->is_boolean()) v = j->get<bool>();
      else Bad(name, "true or false");
    }
  }
  void Field(std::string_view name, int& v) override {
    if (const json* j = Find(name)) {
      // A value written 2.0 is a floating number in JSON and is refused here, as is 3000000000,
      // which does not fit 32 bits.
      if (j->is_number_integer() && j->get<int64_t>() >= INT32_MIN && j->get<int64_t>() <= INT32_MAX) {
        v = static_cast<int>(j->get<int64_t>());
      } else {
        Bad(name, "a whole number");
      }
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
  void Field(std::string_view name, Vector2& v) override { Vector(name, v); }
  void Field(std::string_view name, Vector3& v) override { Vector(name, v); }
  void Field(std::string_view name, Vector4& v) override { Vector(name, v); }
  void Field(std::string_view name, Color& v) override {
    const json* j = Find(name);
    if (!j) return;
    if (j->is_string()) {
      if (!Color::TryParseHtml(j->get_ref<const std::string&>().c_str(), v)) Bad(name, "\"#rrggbb\"");
      return;
    }
    // A list must give all four channels; three numbers are refused and leave v as it was.
    float rgba[4] = {v.r, v.g, v.b, v.a};
    if (Floats(name, rgba, 4)) v = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
  }
  void Enum(std::string_view name, int& v, std::span<const EnumName> names) override {
    const json* j = Find(name);
    if (!j) return;
    if (j->is_string()) {
      for (const EnumName& n : names) {
        if (j->get_ref<const std::string&>() == n.name) {
          v = n.value;
          return;
        }
      }
      Bad(name, "one of the enumeration's names");
      return;
    }
    // Anything but a string takes the int path, which looks the key up again and does not compare
    // the number with the names.
    Field(name, v);
  }

  void ReportUnknown() const {
    for (const auto& [key, value] : fields_.items()) {
      if (!seen_.count(key)) WarnOnce("Animator : Load : " + where_ + " : no field named '" + key + "'");
    }
  }

 private:
  const json* Find(std::string_view name) {
    // Recorded before the lookup and whatever the value's kind, so a field with a bad value is not
    // reported a second time as unknown.
    seen_.insert(std::string(name));
    auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : &*it;
  }
  bool Floats(std::string_view name, float* out, size_t n) {
    const json* j = Find(name);
    if (!j) return false;
    bool fits = j->is_array() && j->size() == n;
    // All elements are checked before any is copied, so out is never half filled. A value that is
    // not a list stops the loop before it is indexed.
    for (size_t i = 0; fits && i < n; ++i) fits = (*j)[i].is_number();
    if (!fits) {
      Bad(name, "a list of " + std::to_string(n) + " numbers");
      return false;
    }
    for (size_t i = 0; i < n; ++i) out[i] = (*j)[i].get<float>();
    return true;
  }
  template <class V>
  void Vector(std::string_view name, V& v) {
    float x[4] = {0, 0, 0, 0};
    if (!Floats(name, x, V::length())) return;
    for (int i = 0; i < V::length(); ++i) v[i] = x[i];
  }
  void Bad(std::string_view name, const std::string& expected) {
    WarnOnce("Animator : Load : " + where_ + "." + std::string(name) + " : expected " + expected + "; the default is kept");
  }

  const json& fields_;
  const std::string& where_;
  std::set<std::string, std::less<>> seen_;
};

}  // namespace

void ReadJsonFields(const json& fields, const std::function<void(FieldVisitor&)>& visit, const std::string& where) {
  // A missing or null entry ends here without a warning, and visit is not called.
  if (!fields.is_object()) return;
  Reader reader(fields, where);
  visit(reader);
  reader.ReportUnknown();
}

}  // namespace engine::anim_detail
