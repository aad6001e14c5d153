// Texts that show the player's level number: the level indicator ("Level 07") and the end of
// level text ("Level 07 Completed!", or "... Failed"). The number is the raw, continuous level the
// player sees (the store's "SimpleGame_Level", 1 on a fresh installation), written with at least
// two digits.
//
// The words around the number are string-table ids: each is shown as its table text in the
// selected language, and as written when the tables have no such id, so "Level " without a
// table still reads "Level ". The texts follow a language change.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace GameFramework {

// The raw and continuous level (LevelManager's, 1 when nothing is stored).
int StoredRawLevel();
// At least two digits: 1 -> "01", 12 -> "12", 123 -> "123".
std::string TwoDigitLevel(int level);

class LevelIndicatorBase : public engine::Component {
 public:
  std::string prefix = "Level ";
  bool noTextForFirstLevel = false;
  bool started = false;

  virtual void SetText(const std::string& text) = 0;
  // "" for the first level with noTextForFirstLevel, else the prefix and the level.
  std::string ComposeText() const;
  void Refresh() { SetText(ComposeText()); }

  SNOWROLL_FIELDS(engine::Component, prefix, noTextForFirstLevel)
  void Start() override;
  void OnEnable() override;
};

class LevelIndicator final : public LevelIndicatorBase {
  SNOWROLL_COMPONENT("LevelIndicator")

 public:
  engine::Ref<engine::ui::Text> text;  // the text on this object when none is set
  void SetText(const std::string& value) override;
  SNOWROLL_FIELDS(LevelIndicatorBase, text)
};

class LevelIndicator_RichText final : public LevelIndicatorBase {
  SNOWROLL_COMPONENT("LevelIndicator_RichText")

 public:
  engine::Ref<engine::ui::RichText> text;
  void SetText(const std::string& value) override;
  SNOWROLL_FIELDS(LevelIndicatorBase, text)
};

class LevelCompletedTextBase : public engine::Component {
 public:
  std::string suffix = "Level ";  // the words before the number
  std::string prefix_success = " Completed!";
  std::string prefix_failed = " Failed";
  bool useEscapedLineReturn = false;  // "\n" written as two characters breaks the line

  virtual void SetText(const std::string& text) = 0;
  // The words, the level and the outcome of the hub's last level.
  std::string ComposeText() const;

  SNOWROLL_FIELDS(engine::Component, suffix, prefix_success, prefix_failed, useEscapedLineReturn)
  void OnEnable() override;
};

class LevelCompletedText final : public LevelCompletedTextBase {
  SNOWROLL_COMPONENT("LevelCompletedText")

 public:
  engine::Ref<engine::ui::Text> text;
  void SetText(const std::string& value) override;
  SNOWROLL_FIELDS(LevelCompletedTextBase, text)
};

class LevelCompletedText_RichText final : public LevelCompletedTextBase {
  SNOWROLL_COMPONENT("LevelCompletedText_RichText")

 public:
  engine::Ref<engine::ui::RichText> text;
  void SetText(const std::string& value) override;
  SNOWROLL_FIELDS(LevelCompletedTextBase, text)
};

}  // namespace GameFramework
