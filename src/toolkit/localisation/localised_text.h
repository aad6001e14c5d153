// Components that fill a label from one string id: prefix + the id's text + suffix, in a letter
// case. Each fills its label at creation and again whenever the language changes (while it is
// hidden, at its next enable), so an options panel switches every text at once.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/text_label.h"
#include "platform/ui/graphic.h"
#include "toolkit/localisation/font_localisation.h"
#include "toolkit/localisation/localisation.h"
#include "toolkit/localisation/text_case.h"

namespace UniLocalisation {

class LocalisedTextBase : public engine::Component {
 public:
  std::string prefix;
  LocalisedString localisedText;
  std::string suffixe;
  ECaseMode caseMode = ECaseMode::None;

  // Takes the target text component (from this object when none is set).
  virtual void FetchComponent() = 0;
  virtual void SetText(const std::string& text) = 0;

  // prefix + the text of the id + suffix, in `caseMode`.
  std::string ComposeText() const;
  // Writes ComposeText() into the target.
  void Refresh();

  SNOWROLL_FIELDS(engine::Component, prefix, localisedText, suffixe, caseMode)
  void Awake() override;
  void OnEnable() override;

 private:
  std::string shownLanguage_;
};

// Fills a rich-text interface label.
class LocalisedRichText final : public LocalisedTextBase {
  SNOWROLL_COMPONENT("LocalisedRichText")

 public:
  engine::Ref<engine::ui::RichText> text;
  void FetchComponent() override;
  void SetText(const std::string& value) override;
  SNOWROLL_FIELDS(LocalisedTextBase, text)
};

// Fills an interface text (a rich one too).
class LocalisedUIText final : public LocalisedTextBase {
  SNOWROLL_COMPONENT("LocalisedUIText")

 public:
  engine::Ref<engine::ui::Text> text;
  void FetchComponent() override;
  void SetText(const std::string& value) override;
  SNOWROLL_FIELDS(LocalisedTextBase, text)
};

// Fills a world-space label and gives it the language's font.
class LocalisedTextLabel final : public engine::Component {
  SNOWROLL_COMPONENT("LocalisedTextLabel")

 public:
  std::string prefix;
  LocalisedString localisedText;
  std::string suffixe;
  bool forceUpper = false;
  engine::Ref<engine::TextLabel> textLabel;  // the label on this object when left empty
  TextLabelFontParameters initialTextLabelFontParameters;

  void Refresh();
  SNOWROLL_FIELDS(engine::Component, prefix, localisedText, suffixe, forceUpper, textLabel)
  void Awake() override;
  void OnEnable() override;

 private:
  std::string shownLanguage_;
};

// Gives a world-space label the language's font, leaving its text alone.
class LocalisedTextLabelFont final : public engine::Component {
  SNOWROLL_COMPONENT("LocalisedTextLabelFont")

 public:
  engine::Ref<engine::TextLabel> textLabel;  // the label on this object when left empty
  TextLabelFontParameters initialTextLabelFontParameters;

  void UpdateFont();
  SNOWROLL_FIELDS(engine::Component, textLabel)
  void Awake() override;
  void OnEnable() override;

 private:
  std::string shownLanguage_;
};

}  // namespace UniLocalisation
