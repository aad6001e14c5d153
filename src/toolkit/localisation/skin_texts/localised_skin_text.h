// Skins choosing a label's text: a string skin item names a string id through a format, so a skin
// can say "BallName_Fire" and every language shows its own word. A library of its own, because
// skins sit above the game flow, which itself uses the string tables.
#pragma once

#include <string>

#include "economy/skins/skin_item_applicator.h"
#include "platform/ui/graphic.h"

namespace UniLocalisation {

// When the skin's string becomes s, passes on the table text of `localisationItemIDFormat` with
// every "XXX" replaced by s. The text follows a language change too.
class SkinItemApplicator_LocalisedStringBase : public UniSkin::SkinItemApplicator_StringBase {
 public:
  std::string localisationItemIDFormat = "XXX";

  virtual void OnLocalisedStringChange(const std::string& /*value*/) {}
  void OnStringChange(const std::string& value) override;
  // The format with every placeholder replaced by `value`.
  std::string LocalisationID(const std::string& value) const;

  SNOWROLL_FIELDS(UniSkin::SkinItemApplicator_StringBase, localisationItemIDFormat)
  void OnEnable() override;

 private:
  std::string lastValue_;
  bool hasValue_ = false;
};

class SkinItemApplicator_LocalisedText final : public SkinItemApplicator_LocalisedStringBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_LocalisedText")
 public:
  engine::Ref<engine::ui::Text> textComponent;  // the text on this object when unset
  void OnLocalisedStringChange(const std::string& value) override;
  SNOWROLL_FIELDS(SkinItemApplicator_LocalisedStringBase, textComponent)
};

void RegisterLocalisedSkinTextComponents();

}  // namespace UniLocalisation
