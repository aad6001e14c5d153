// Letter case for UTF-8 texts (Latin, Greek and Cyrillic letters; other scripts have no case and
// pass through), and TextLabelCase, which keeps a world-space label in one case every frame.
// Markup ("<b>", "<color=#ff0000>") is left as written, so a table text may carry tags.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/text_label.h"

namespace UniLocalisation {

enum class ECaseMode { None = 0, ForceUpperCase = 1, ForceLowerCase = 2 };
SNOWROLL_ENUM(ECaseMode, None, ForceUpperCase, ForceLowerCase)

enum class ETextCase { Free = 0, UpperCase = 1, LowerCase = 2 };
SNOWROLL_ENUM(ETextCase, Free, UpperCase, LowerCase)

std::string ToUpperCase(std::string_view text);
std::string ToLowerCase(std::string_view text);
// The text in that case (Free: unchanged).
std::string ApplyTextCase(std::string_view text, ETextCase textCase);

class TextLabelCase final : public engine::Component {
  SNOWROLL_COMPONENT("TextLabelCase")

 public:
  ETextCase textCase = ETextCase::Free;
  engine::Ref<engine::TextLabel> textLabel;  // the label on this object when left empty

  SNOWROLL_FIELDS(engine::Component, textCase, textLabel)
  void Awake() override;
  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
};

}  // namespace UniLocalisation
