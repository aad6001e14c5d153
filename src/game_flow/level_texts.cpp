#include "game_flow/level_texts.h"

#include "game_flow/game.h"
#include "game_flow/level_manager.h"
#include "platform/core/game_object.h"
#include "toolkit/localisation/language.h"
#include "toolkit/localisation/localisation.h"

namespace GameFramework {

namespace {

std::string Words(const std::string& idOrText) { return UniLocalisation::Localisation::GetString(idOrText); }

template <class T>
void Write(engine::Ref<T>& text, const engine::Component& owner, const std::string& value) {
  if (!text) text = owner.GetComponent<T>();
  if (text) text->SetText(value);
}

}  // namespace

int StoredRawLevel() { return LevelManager::LevelIndex_RawAndContinuous(); }

std::string TwoDigitLevel(int level) {
  std::string digits = std::to_string(level < 0 ? -level : level);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return level < 0 ? "-" + digits : digits;
}

std::string LevelIndicatorBase::ComposeText() const {
  const int level = StoredRawLevel();
  if (level <= 1 && noTextForFirstLevel) return "";
  return Words(prefix) + TwoDigitLevel(level);
}

void LevelIndicatorBase::Start() {
  started = true;
  Refresh();
}

void LevelIndicatorBase::OnEnable() {
  Listen(UniLocalisation::Language::onLanguageChange, [this] { Refresh(); });
  if (started) Refresh();
}

void LevelIndicator::SetText(const std::string& value) { Write(text, *this, value); }
void LevelIndicator_RichText::SetText(const std::string& value) { Write(text, *this, value); }

std::string LevelCompletedTextBase::ComposeText() const {
  const Game* game = Game::Instance();
  const bool success = game && game->IsLevelSuccess();
  std::string text = Words(suffix) + TwoDigitLevel(StoredRawLevel()) + Words(success ? prefix_success : prefix_failed);
  if (useEscapedLineReturn) {
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
  }
  return text;
}

void LevelCompletedTextBase::OnEnable() {
  Listen(UniLocalisation::Language::onLanguageChange, [this] { SetText(ComposeText()); });
  SetText(ComposeText());
}

void LevelCompletedText::SetText(const std::string& value) { Write(text, *this, value); }
void LevelCompletedText_RichText::SetText(const std::string& value) { Write(text, *this, value); }

}  // namespace GameFramework
