// EventProperty: one named value attached to an analytics event (bool, int, float or text).
//
// Values are turned into text the same way everywhere (logs, outgoing parameters) and never
// through the C locale, so a device set to a comma-decimal language still sends "1.5":
// booleans "True"/"False", integers in decimal, floats in their shortest exact form.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Brisk {

class EventProperty {
 public:
  using Value = std::variant<bool, int, float, std::string>;

  EventProperty(std::string name, bool value) : name(std::move(name)), value(value) {}
  EventProperty(std::string name, int value) : name(std::move(name)), value(value) {}
  EventProperty(std::string name, float value) : name(std::move(name)), value(value) {}
  EventProperty(std::string name, double value) : name(std::move(name)), value(static_cast<float>(value)) {}
  EventProperty(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
  EventProperty(std::string name, const char* value) : name(std::move(name)), value(std::string(value)) {}

  std::string name;
  Value value;

  // The value as text (see above).
  std::string ValueText() const;
  // "[EventProperty] {name,value}"
  std::string ToString() const;

  // `prefix`, then for each property a space and its text form.
  static std::string AddToString(std::string_view prefix, const std::vector<EventProperty>& properties);

  // The texts used for single values everywhere in the SDK.
  static std::string BoolText(bool value);
  static std::string FloatText(float value);
};

}  // namespace Brisk
