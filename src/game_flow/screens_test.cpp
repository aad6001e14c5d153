// The game's screens as the scenes build them: the state picks the screen, the options panel
// switches the language at once, and the choice survives a restart of the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "game_flow/game.h"
#include "game_flow/screens_test_support.h"
#include "platform/services/local_services.h"
#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"
#include "platform/host/host.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "toolkit/localisation/language.h"

namespace GameFramework::testing {
namespace {

class ScreensTest : public ::testing::Test {
 protected:
  ScreensTest() { ResetAndRegisterEverything(); }

  // A program run: the outside services' stand-ins, a host with its store in `saveDir`, on the scene.
  std::unique_ptr<engine::Host> Start(const std::string& scene, const std::string& saveDir = "") {
    engine::LocalServicesOptions serviceOptions;
    serviceOptions.analyticsReadyDelaySeconds = 0;
    services_ = std::make_unique<engine::LocalServices>(serviceOptions);
    services_->Install();
    engine::HostOptions options;
    options.saveDir = saveDir;
    auto host = std::make_unique<engine::Host>(options);
    AsAPlayerWhoHasConsented();
    engine::SceneManager::Attach(host->world());
    EXPECT_TRUE(engine::SceneManager::LoadNow(host->world(), scene));
    host->Step(40);  // the cover has faded in
    return host;
  }
  std::unique_ptr<engine::LocalServices> services_;
  std::string SaveDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("snowroll-screens-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
  }
};

TEST_F(ScreensTest, TheStateChoosesTheScreenThroughAWholeRun) {
  engine::LogCapture log;
  auto host = Start("screens_demo");
  EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"Title Screen"}));
  EXPECT_EQ(TextOf("Title Screen/Content/Level Pill/Level"), "Level 01");
  EXPECT_EQ(TextOf("Title Screen/Content/Hint/Text"), "Tap to play");

  Tap(*host, "GameScreenButton");
  host->Step(3);
  // The title plays its hide while the play screen plays its show.
  EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"Title Screen", "Play Screen"}));
  host->Step(30);
  EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"Play Screen"}));

  host->Step(120);  // the demo's run ends after two seconds with a completed level
  EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"Level Completed Screen"}));
  EXPECT_EQ(TextOf("Level Completed Screen/Content/Banner/Title"), "Level 01 Completed!");
  EXPECT_EQ(TextOf("Level Completed Screen/Content/Hint/Text"), "Tap to continue");
  for (const auto& entry : log.entries) EXPECT_LT(entry.level, engine::ELogLevel::Warning) << entry.text;
}

TEST_F(ScreensTest, TheHubDemoEndsInTheGameOverScreenAndATapRestarts) {
  auto host = Start("hub_demo");
  Tap(*host, "GameScreenButton");
  host->Step(150);
  EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"Game Over Screen"}));
  EXPECT_EQ(TextOf("Game Over Screen/Content/Banner/Title"), "Try again");
  Tap(*host, "GameScreenButton");  // past the restart delay: the scene reloads on the cover
  host->Step(40);
  EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"Title Screen"}));
}

TEST_F(ScreensTest, TheOptionsPanelSwitchesTheLanguageAtOnceAndTheChoiceSurvivesARestart) {
  const std::string saveDir = SaveDir("language");
  {
    DeviceLanguage english("en_GB.UTF-8");
    auto host = Start("screens_demo", saveDir);
    EXPECT_FALSE(Find("Options/Panel")->activeSelf());
    Tap(*host, "Options/Gear Switch/Gear");
    host->Step(30);
    EXPECT_TRUE(Find("Options/Panel")->activeSelf());
    EXPECT_EQ(TextOf("Options/Panel/Card/Heading"), "Options");
    Tap(*host, "Options/Panel/Card/Languages/Language fr");
    EXPECT_EQ(TextOf("Options/Panel/Card/Heading"), "Options");  // the same word in French
    EXPECT_EQ(TextOf("Options/Panel/Card/Sound Row/Label"), "Son");
    EXPECT_EQ(TextOf("Title Screen/Content/Hint/Text"), "Touchez pour jouer");  // behind the panel, at once
    EXPECT_EQ(TextOf("Title Screen/Content/Level Pill/Level"), "Niveau 01");
    Tap(*host, "Options/Panel/Card/Close Button");
    host->Step(30);
    EXPECT_FALSE(Find("Options/Panel")->activeSelf());
    // The panel keeps taps from the game: it is closed, and the game has not started.
    EXPECT_TRUE(Game::Instance()->IsCover());
  }
  ResetAndRegisterEverything();  // a new process
  DeviceLanguage english("en_GB.UTF-8");
  auto host = Start("screens_demo", saveDir);
  EXPECT_EQ(TextOf("Title Screen/Content/Hint/Text"), "Touchez pour jouer");
  Tap(*host, "Options/Gear Switch/Gear");
  EXPECT_TRUE(Find("Options/Panel/Card/Languages/Language fr")->GetComponent<engine::ui::Toggle>()->isOn());
  EXPECT_FALSE(Find("Options/Panel/Card/Languages/Language en")->GetComponent<engine::ui::Toggle>()->isOn());
}

TEST_F(ScreensTest, TheSoundAndVibrationSwitchesStoreThePlayersChoice) {
  auto host = Start("screens_demo");
  Tap(*host, "Options/Gear Switch/Gear");
  auto* sound = Find("Options/Panel/Card/Sound Row/Switch")->GetComponent<engine::ui::Toggle>();
  auto* vibration = Find("Options/Panel/Card/Vibration Row/Switch")->GetComponent<engine::ui::Toggle>();
  EXPECT_TRUE(sound->isOn());  // a fresh installation: sound and vibration on
  EXPECT_TRUE(vibration->isOn());
  Tap(*host, "Options/Panel/Card/Sound Row/Switch");
  Tap(*host, "Options/Panel/Card/Vibration Row/Switch");
  EXPECT_EQ(host->store().GetInt("Mute", -1), 1);
  EXPECT_EQ(host->store().GetInt("HapticFeedbackUserEnable", -1), 0);
  Tap(*host, "Options/Panel/Card/Sound Row/Switch");
  EXPECT_EQ(host->store().GetInt("Mute", -1), 0);
  EXPECT_TRUE(Game::Instance()->IsCover());  // taps on the panel never reach the game
}

TEST_F(ScreensTest, TheSystemLanguageAndTheRunOverrideChooseTheTitlesLanguage) {
  {
    DeviceLanguage russian("ru_RU.UTF-8");
    auto host = Start("screens_demo");
    EXPECT_EQ(TextOf("Title Screen/Content/Hint/Text"), "Нажмите, чтобы играть");
  }
  ResetAndRegisterEverything();
  DeviceLanguage russian("ru_RU.UTF-8");
  ASSERT_TRUE(UniLocalisation::Language::OverrideLanguageForRun("fr"));  // --lang fr
  auto host = Start("screens_demo");
  EXPECT_EQ(TextOf("Title Screen/Content/Hint/Text"), "Touchez pour jouer");
}

TEST_F(ScreensTest, DebugElementsShowOnlyWhenAskedFor) {
  {
    auto host = Start("screens_demo");
    EXPECT_FALSE(Find("Debug Overlay")->activeSelf());
  }
  ResetAndRegisterEverything();
  DebugManager::RequestDebug(true);  // --debug
  auto host = Start("screens_demo");
  EXPECT_TRUE(Find("Debug Overlay")->activeSelf());
  Tap(*host, "GameScreenButton");
  host->Step(65);
  EXPECT_EQ(TextOf("Debug Overlay/Play Time"), "0:01");
}

TEST_F(ScreensTest, TheScenesLanguagesAreTheGamesLanguages) {
  auto host = Start("screens_demo");
  const auto* language = UniLocalisation::Language::Instance();
  ASSERT_NE(language, nullptr);
  std::vector<std::string> codes;
  for (const auto& d : language->supportedLanguages) codes.push_back(d.languageCode);
  EXPECT_EQ(codes, std::vector<std::string>(UniLocalisation::kGameLanguageCodes.begin(), UniLocalisation::kGameLanguageCodes.end()));
  for (const std::string& code : codes) EXPECT_TRUE(std::filesystem::exists(engine::Resources::DataDirectory() + "/" + code + "/strings.xml")) << code;
}

}  // namespace
}  // namespace GameFramework::testing
