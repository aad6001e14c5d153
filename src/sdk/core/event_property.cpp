/*
 * Turns property values into text: ValueText() picks the conversion by the stored type, and
 * ToString() and AddToString() build their log forms on it.
 */
#include "sdk/core/event_property.h"

#include <charconv>

namespace Brisk {

std::string EventProperty::BoolText(bool value) { return value ? "True" : "False"; }

std::string EventProperty::FloatText(float value) {
  char text[32];
  // Writes no terminator, so the string is cut at result.ptr; 32 characters hold the shortest form
  // of any float.
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string EventProperty::ValueText() const {
  struct Visitor {
    std::string operator()(bool v) const { return BoolText(v); }
    std::string operator()(int v) const { return std::to_string(v); }
    std::string operator()(float v) const { return FloatText(v); }
    std::string operator()(const std::string& v) const { return v; }
  };
  // Each stored type has its own exact overload, so a bool is never printed as an integer.
  return std::visit(Visitor{}, value);
}

std::string EventProperty::ToString() const { return "[EventProperty] {" + name + "," + ValueText() + "}"; }

std::string EventProperty::AddToString(std::string_view prefix, const std::vector<EventProperty>& properties) {
  std::string out(prefix);
  for (const EventProperty& p : properties) {
    out += ' ';
    out += p.ToString();
  }
  return out;
}

}  // namespace Brisk
