// The level number texts, in plain words and through the string tables.
#include "game_flow/level_texts.h"

#include <gtest/gtest.h>

#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "toolkit/localisation/language.h"
#include "toolkit/localisation/localisation_test_support.h"

namespace GameFramework::testing {
namespace {

// Puts a loaded hub in place for each test, since the end of level text reads its outcome from the
// hub. The world and the hub pointer are initialised before the constructor body runs, so the
// objects made there have a world to live in.
class LevelTextsTest : public UniLocalisation::testing::LocalisationTest {
 protected:
  LevelTextsTest() {
    RegisterGameFlowComponents();
    game = engine::GameObject::Create("Game")->AddComponent<Game>(
        [](Game& g) { g.restartMode = EGameRestartMode::ManagedRestart; });
    game->CallFirstLoadGame();
  }
  template <class T>
  engine::ui::Text* Shown(std::function<void(T&)> init = {}) {
    // The text goes on the object before the logic, because an indicator with no text set takes
    // the one on its own object. The step then lets the component's first frame pass before the
    // caller reads the result.
    auto* go = engine::GameObject::Create("Text");
    auto* text = go->AddComponent<engine::ui::Text>();
    go->AddComponent<T>([&](T& t) {
      if (init) init(t);
    });
    world.Step();
    return text;
  }
  engine::World world;
  Game* game = nullptr;
};

TEST_F(LevelTextsTest, TheIndicatorShowsTheLevelWithTwoDigits) {
  EXPECT_EQ(Shown<LevelIndicator>()->text(), "Level 01");  // a fresh installation
  EXPECT_EQ(Shown<LevelIndicator>([](auto& l) { l.noTextForFirstLevel = true; })->text(), "");
  // The indicators made above were composed with nothing stored, which counts as level 1. Each
  // call to Shown makes a new object, so the next one reads 123.
  store->SetInt("SimpleGame_Level", 123);
  EXPECT_EQ(Shown<LevelIndicator>([](auto& l) { l.prefix = "Lv. "; })->text(), "Lv. 123");
  EXPECT_EQ(TwoDigitLevel(7), "07");
  EXPECT_EQ(TwoDigitLevel(12), "12");
}

TEST_F(LevelTextsTest, TheEndOfLevelTextTellsTheOutcome) {
  store->SetInt("SimpleGame_Level", 7);
  game->GameStart();
  game->LevelCompleted(true);
  EXPECT_EQ(Shown<LevelCompletedText>()->text(), "Level 07 Completed!");
  EXPECT_EQ(Shown<LevelCompletedText>([](auto& t) {
              // The doubled backslash puts two characters, a backslash and an n, into the string.
              // With useEscapedLineReturn they become the single line break expected below.
              t.prefix_success = " done!\\nWell played";
              t.useEscapedLineReturn = true;
            })->text(),
            "Level 07 done!\nWell played");
  // A second round is needed for the other outcome. It reports 07 again because completing the
  // first round leaves the stored number as it was here.
  game->Restart();
  game->GameStart();
  game->LevelCompleted(false);
  EXPECT_EQ(Shown<LevelCompletedText>()->text(), "Level 07 Failed");
}

TEST_F(LevelTextsTest, TheWordsComeFromTheTablesAndFollowTheLanguage) {
  tables.Write("en", "strings.xml", UniLocalisation::testing::Table(R"(<String id="LevelPrefix">Level </String>)"));
  tables.Write("ru", "strings.xml", UniLocalisation::testing::Table(
      R"(<String id="LevelPrefix">Уровень </String><String id="LevelDone"> пройден!</String>)"));
  auto* language = engine::GameObject::Create("Language")->AddComponent<UniLocalisation::Language>([](auto& l) {
    l.supportedLanguages = {{UniLocalisation::SystemLanguage::English, "en"}, {UniLocalisation::SystemLanguage::Russian, "ru"}};
  });
  language->SetSelectedLanguageCode("en");
  engine::ui::Text* indicator = Shown<LevelIndicator>([](auto& l) { l.prefix = "LevelPrefix"; });
  EXPECT_EQ(indicator->text(), "Level 01");
  game->GameStart();
  game->LevelCompleted(true);
  engine::ui::Text* done = Shown<LevelCompletedText>([](auto& t) {
    t.suffix = "LevelPrefix";
    t.prefix_success = "LevelDone";
  });
  EXPECT_EQ(done->text(), "Level 01LevelDone");  // no English entry: the id as written
  // Both texts are already on screen and no step follows, so the language change itself has to
  // make them compose their words again.
  language->SetSelectedLanguageCode("ru");
  EXPECT_EQ(indicator->text(), "Уровень 01");
  EXPECT_EQ(done->text(), "Уровень 01 пройден!");
}

}  // namespace
}  // namespace GameFramework::testing
