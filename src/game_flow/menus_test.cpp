// Menus and options: buttons and toggles reaching their logic, the options panel, the back key,
// the sound and language toggles, game modes and the debug switches.
#include "game_flow/menu_button.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game_flow/debug_manager.h"
#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "game_flow/game_mode.h"
#include "game_flow/game_screen_button.h"
#include "game_flow/options_toggles.h"
#include "platform/core/application.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/host/host.h"
#include "platform/input/input_events.h"
#include "platform/input/input_system.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "toolkit/localisation/language.h"
#include "toolkit/localisation/localisation_components.h"

namespace GameFramework::testing {
namespace {

using UniActivation::ActivationGroup;
using UniActivation::Activator;

// Runs on a whole host, so taps and keys pass through the real input and interface systems before
// they reach a component. Class-wide values, such as the count of open options menus, outlive a
// single test, so they are reset before any object is made.
class MenusTest : public ::testing::Test {
 protected:
  MenusTest() {
    engine::ClassWide::ResetAll();
    RegisterGameFlowComponents();
    // Device input is switched off so that the injected pointers alone decide what is pressed.
    host.ui().readDeviceInput = false;
    canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
  }

  Game* MakeGame(EGameRestartMode mode = EGameRestartMode::ManagedRestart) {
    // The restart mode is set in the initialiser, before the first load. Tests that begin
    // capturing events after this call do not count that first load.
    auto* game = engine::GameObject::Create("Game")->AddComponent<Game>([&](Game& g) { g.restartMode = mode; });
    game->CallFirstLoadGame();
    return game;
  }
  // An element of `size` pixels at `centre` on the canvas.
  engine::GameObject* Element(const std::string& name, engine::Vector2 centre, engine::Vector2 size = {100, 60}) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(canvas->transform(), false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    // With both anchors at the same corner, the position is an offset from that corner and the
    // size delta is the whole size. That is why a tap at the same coordinates hits the element.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetAnchoredPosition(centre);
    rt->SetSizeDelta(size);
    // The image gives the element a graphic for the pointer to hit; the button or toggle is added
    // on top of it by the caller.
    go->AddComponent<engine::ui::Image>();
    return go;
  }
  engine::ui::Toggle* ToggleAt(const std::string& name, engine::Vector2 centre, bool on) {
    auto* toggle = Element(name, centre)->AddComponent<engine::ui::Toggle>();
    // Sets the starting state without raising the change event, so no listener takes the setup for
    // a choice by the player.
    toggle->SetIsOnWithoutNotify(on);
    return toggle;
  }
  // Press and release are handed over in separate steps, so the interface sees the pointer go down
  // in one frame and up in the next. The click has been delivered when this returns.
  void Tap(engine::Vector2 at) {
    host.ui().InjectPointer(0, at, true);
    host.Step();
    host.ui().InjectPointer(0, at, false);
    host.Step();
  }
  // An activator whose groups 0 and 1 each show one object.
  Activator* TwoGroups(engine::GameObject*& closed, engine::GameObject*& open) {
    // The two objects are handed back through the reference parameters. Their order matters:
    // OptionsMenu selects index 0 when closed and 1 when open.
    closed = engine::GameObject::Create("Closed");
    open = engine::GameObject::Create("Open");
    ActivationGroup g0, g1;
    g0.sceneObjects = {closed};
    g1.sceneObjects = {open};
    return engine::GameObject::Create("Panel")->AddComponent<Activator>([&](Activator& a) { a.activationGroups = {g0, g1}; });
  }

  engine::Host host;
  engine::GameObject* canvas = nullptr;
};

TEST_F(MenusTest, AButtonsClickReachesItsLogicAndTheRestartButtonRestarts) {
  Game* game = MakeGame();
  game->GameStart();
  game->GameOver();
  auto* button = Element("Restart", {100, 100})->AddComponent<engine::ui::Button>();
  button->gameObject()->AddComponent<RestartButton>();
  // Capturing starts after MakeGame, so the one onLoadGame counted below belongs to the restart.
  engine::EventCapture events;
  Tap({100, 100});
  EXPECT_EQ(events.Count("onLoadGame"), 1);
  EXPECT_TRUE(game->IsCover());
  // Removes the logic but leaves the interface button, which still receives the second tap. The
  // count stays at 1 because OnDestroy dropped the click subscription.
  engine::Object::DestroyImmediate(button->gameObject()->GetComponent<RestartButton>());
  Tap({100, 100});  // a destroyed button's logic is gone
  EXPECT_EQ(events.Count("onLoadGame"), 1);
}

TEST_F(MenusTest, TheOptionsPanelOpensClosesAndComesBackClosed) {
  engine::GameObject *closed, *open;
  Activator* activator = TwoGroups(closed, open);
  auto* menuObject = engine::GameObject::Create("Options");
  auto* menu = menuObject->AddComponent<OptionsMenu>([&](OptionsMenu& m) { m.activator = activator; });
  auto* opener = Element("Gear", {300, 300})->AddComponent<engine::ui::Button>();
  opener->gameObject()->AddComponent<OpenOptionsMenu>([&](OpenOptionsMenu& o) { o.optionsMenu = menu; });
  // Nothing has been tapped yet: enabling the menu already called SetOpen(false), which selected
  // group 0.
  EXPECT_TRUE(closed->activeSelf());
  Tap({300, 300});
  EXPECT_TRUE(menu->open);
  EXPECT_TRUE(open->activeSelf());
  menu->Open();  // already open: nothing
  EXPECT_TRUE(open->activeSelf());
  // Disabling the object closes the menu through OnDisable, and enabling it again sets it closed
  // once more through OnEnable. The open state is therefore not carried over.
  menuObject->SetActive(false);
  EXPECT_FALSE(menu->open);
  menuObject->SetActive(true);
  EXPECT_FALSE(menu->open);
  EXPECT_TRUE(closed->activeSelf());
  // The opener toggles, so from closed the first tap opens the menu and the second closes it.
  Tap({300, 300});
  Tap({300, 300});
  EXPECT_FALSE(menu->open);
}

TEST_F(MenusTest, AControlDrawnAboveTheOptionsStepsAsideWhileTheyAreOpen) {
  engine::GameObject *closed, *open;
  Activator* activator = TwoGroups(closed, open);
  auto* menuObject = engine::GameObject::Create("Options");
  auto* menu = menuObject->AddComponent<OptionsMenu>([&](OptionsMenu& m) { m.activator = activator; });
  // The shop's button lives on a canvas drawn after the options panel, at the same spot.
  auto* above = engine::GameObject::Create("Above");
  above->AddComponent<engine::RectTransform>();
  // The higher sorting order puts this canvas in front of the options, so its button would take
  // the tap if it did not step aside.
  above->AddComponent<engine::Canvas>([](engine::Canvas& c) { c.sortingOrder = 5; });
  auto* shopButton = Element("Shop", {300, 300});
  // Passing false keeps the local placement, so the button sits at {300, 300} on the new canvas as
  // well.
  shopButton->transform()->SetParent(above->transform(), false);
  int shopClicks = 0;
  auto* button = shopButton->AddComponent<engine::ui::Button>();
  engine::Subscription held = button->onClick.Subscribe([&] { ++shopClicks; });
  // The button has no CanvasGroup, so Awake adds one; the alpha check further down reads that
  // group.
  shopButton->AddComponent<HideWhileOptionsMenuOpen>();
  Tap({300, 300});
  EXPECT_EQ(shopClicks, 1);
  menu->Open();
  // Open raises the shared count at once, but the button's group changes in Update. Without this
  // step the tap would still find the button taking input.
  host.Step();
  Tap({300, 300});
  EXPECT_EQ(shopClicks, 1) << "the tap went through to the open options";
  EXPECT_EQ(shopButton->GetComponent<engine::CanvasGroup>()->alpha, 0.0f);
  // OnDisable goes through Close, which takes this menu out of the shared count. If it did not,
  // the count would stay at 1 and the shop's button would remain hidden.
  menuObject->SetActive(false);  // closing by disabling counts too
  host.Step();
  Tap({300, 300});
  EXPECT_EQ(shopClicks, 2);
}

TEST_F(MenusTest, TheBackKeySendsTheApplicationToTheBackground) {
  engine::GameObject::Create("Back")->AddComponent<ApplicationQuitOnBackButton>();
  int movedBack = 0;
  // The handler counts the requests in a local variable. It is registered with the application,
  // not with this test's objects, so it is cleared below before that variable goes out of scope.
  engine::Application::SetMoveTaskToBackHandler([&] { ++movedBack; });
  engine::LogCapture log;
  // A press with no release keeps the key down for the three steps. GetKeyDown reports the frame
  // in which the key goes down, so the later two frames add nothing.
  host.input().Inject({engine::InputEvent::EType::Press, engine::InputEvent::EDevice::Key, engine::kKeyBack});
  host.Step(3);  // held: one press, one move
  engine::Application::SetMoveTaskToBackHandler(nullptr);
  EXPECT_EQ(movedBack, 1);
  EXPECT_EQ(log.Count("ApplicationQuitOnBackButton : Quit"), 1);
  EXPECT_FALSE(host.world().quitRequested());
}

TEST_F(MenusTest, LanguageTogglesChooseTheLanguageAndShowTheChoice) {
  UniLocalisation::RegisterLocalisationComponents();
  auto* language = engine::GameObject::Create("Language")->AddComponent<UniLocalisation::Language>([](auto& l) {
    l.supportedLanguages = {{UniLocalisation::SystemLanguage::English, "en"}, {UniLocalisation::SystemLanguage::French, "fr"}};
  });
  language->SetSelectedLanguageCode("en");
  auto* group = canvas->AddComponent<engine::ui::ToggleGroup>();
  auto pick = [&](const char* code, engine::Vector2 at) {
    auto* toggle = ToggleAt(code, at, false);
    // The toggle joins the group before its logic is added, so the choice made by the logic
    // already obeys the group's rule of one selected toggle.
    toggle->SetGroup(group);
    toggle->gameObject()->AddComponent<SelectLanguageRadioButton>([&](SelectLanguageRadioButton& b) { b.languageCode = code; });
    return toggle;
  };
  auto* english = pick("en", {100, 100});
  auto* french = pick("fr", {300, 100});
  // Both toggles were created off, so the selected one was switched on by its logic from the
  // current language "en".
  EXPECT_TRUE(english->isOn());
  EXPECT_FALSE(french->isOn());
  Tap({300, 100});
  EXPECT_EQ(language->SelectedLanguageCode(), "fr");
  // The code is in the store as well, so the choice is kept beyond this language object.
  EXPECT_EQ(host.store().GetString("SelectedLanguageCode"), "fr");
  EXPECT_FALSE(english->isOn());
  language->SetSelectedLanguageCode("en");  // chosen elsewhere: the toggles follow
  EXPECT_TRUE(english->isOn());
  EXPECT_FALSE(french->isOn());
}

// ---- game modes --------------------------------------------------------------------------------

TEST_F(MenusTest, OneModeManagerStartingInTheDefaultModeAndAnnouncingChanges) {
  int changes = 0;
  // The subscription comes before the manager, because creating the manager already announces the
  // default mode. That accounts for the first change counted; choosing "Classic" again adds none,
  // and "Hard" makes two.
  auto heard = GameModeManager::onGameModeChange.Subscribe([&] { ++changes; });
  auto* modes = engine::GameObject::Create("Modes")->AddComponent<GameModeManager>();
  EXPECT_EQ(modes->GameMode(), "Classic");
  EXPECT_TRUE(modes->IsDefaultGameMode());
  EXPECT_EQ(changes, 1);
  modes->SetGameMode("Classic");
  EXPECT_EQ(changes, 1);
  modes->SetGameMode("Hard");
  EXPECT_EQ(changes, 2);
  engine::LogCapture log;
  // The second manager reports the error and asks for its object to be destroyed, and the instance
  // stays with the first. The object still exists at this point, which is why the request is
  // checked and not its absence.
  auto* second = engine::GameObject::Create("More modes")->AddComponent<GameModeManager>();
  EXPECT_TRUE(log.Contains("A singleton can only be instantiated once!"));
  EXPECT_TRUE(second->gameObject()->IsDestroyRequested());
  EXPECT_EQ(GameModeManager::Instance(), modes);
}

TEST_F(MenusTest, ObjectsFollowTheModeAndAnInvertedListShowsEverywhereElse) {
  auto* modes = engine::GameObject::Create("Modes")->AddComponent<GameModeManager>();
  auto* classicOnly = engine::GameObject::Create("ClassicOnly");
  classicOnly->AddComponent<ActiveOnGameMode>([](ActiveOnGameMode& a) { a.gameModes = {"Classic"}; });
  auto* notClassic = engine::GameObject::Create("NotClassic");
  // With active set to false the list names the modes in which the object is hidden: "Classic"
  // hides it and "Hard" shows it.
  notClassic->AddComponent<ActiveOnGameMode>([](ActiveOnGameMode& a) {
    a.gameModes = {"Classic"};
    a.active = false;
  });
  EXPECT_TRUE(classicOnly->activeSelf());
  EXPECT_FALSE(notClassic->activeSelf());
  modes->SetGameMode("Hard");
  EXPECT_FALSE(classicOnly->activeSelf());  // hidden, and still listening
  EXPECT_TRUE(notClassic->activeSelf());
  modes->SetGameMode("Classic");
  EXPECT_TRUE(classicOnly->activeSelf());
}

TEST_F(MenusTest, TappingTheSelectedModeStartsTheGameAndTheOtherModeRestarts) {
  Game* game = MakeGame();
  engine::GameObject::Create("Modes")->AddComponent<GameModeManager>();
  engine::GameObject::Create("Restarter")->AddComponent<RestartOnGameModeChange>();
  auto* screen = engine::GameObject::Create("Screen");
  screen->transform()->SetParent(canvas->transform(), false);
  // Anchors at opposite corners with a zero size delta stretch the screen button over the whole
  // canvas.
  screen->AddComponent<engine::RectTransform>([](engine::RectTransform& r) {
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeDelta({0, 0});
  });
  // Gives the screen button an area that can be tapped without drawing anything over the canvas.
  screen->AddComponent<engine::ui::NonDrawingGraphic>();
  screen->AddComponent<GameScreenButton>();
  // As first sibling the screen lies behind the toggles, so a tap on a toggle reaches the toggle
  // and not the screen button covering the same spot.
  screen->transform()->SetAsFirstSibling();
  auto* group = canvas->AddComponent<engine::ui::ToggleGroup>();
  auto mode = [&](const char* name, engine::Vector2 at) {
    auto* toggle = ToggleAt(name, at, false);
    toggle->SetGroup(group);
    toggle->gameObject()->AddComponent<SelectModeRadioButton>([&](SelectModeRadioButton& b) { b.gameMode = name; });
    toggle->gameObject()->AddComponent<AdaptFontToToggleState>([&](AdaptFontToToggleState& a) {
      a.selectedFont = "DejaVuSans-Bold";
      a.notSelectedFont = "DejaVuSans";
      // The text is created inside the initialiser, so the font component already has its target
      // when it starts.
      a.textComponent = toggle->gameObject()->AddComponent<engine::ui::Text>();
    });
    toggle->gameObject()->AddComponent<TransmitClickToGameScreenButtonWhenClickAgain>();
    return toggle;
  };
  auto* classic = mode("Classic", {100, 100});
  auto* hard = mode("Hard", {300, 100});
  // "Classic" is the manager's default mode, so its toggle comes on without a tap and takes the
  // bold font.
  EXPECT_TRUE(classic->isOn());
  EXPECT_EQ(classic->GetComponent<engine::ui::Text>()->font, "DejaVuSans-Bold");
  engine::EventCapture events;

  Tap({300, 100});  // the other mode: selected, and the game restarts in it
  EXPECT_EQ(GameModeManager::Instance()->GameMode(), "Hard");
  EXPECT_EQ(events.Count("onLoadGame"), 1);
  EXPECT_TRUE(game->IsCover());
  EXPECT_EQ(hard->GetComponent<engine::ui::Text>()->font, "DejaVuSans-Bold");
  EXPECT_EQ(classic->GetComponent<engine::ui::Text>()->font, "DejaVuSans");

  // The toggle is already on, so this tap brings no mode change and no second load. The click is
  // passed on to the screen button, which starts the game.
  Tap({300, 100});  // the selected mode again: the game starts, as a tap on the screen would
  EXPECT_TRUE(game->IsGamePlay());
  EXPECT_EQ(events.Count("onLoadGame"), 1);
}

TEST_F(MenusTest, AManagersAnnouncementBeforeTheFirstLoadRestartsNothing) {
  auto* game = engine::GameObject::Create("Game")->AddComponent<Game>(
      [](Game& g) { g.restartMode = EGameRestartMode::ManagedRestart; });
  engine::GameObject::Create("Restarter")->AddComponent<RestartOnGameModeChange>();
  // The hub and the restarter exist but no load has happened yet. Capturing starts before the
  // manager is made, so a restart caused by its announcement would be counted.
  engine::EventCapture events;
  auto* modes = engine::GameObject::Create("Modes")->AddComponent<GameModeManager>();  // announces "Classic"
  EXPECT_EQ(events.Count("onLoadGame"), 0);
  game->CallFirstLoadGame();
  modes->SetGameMode("Hard");
  EXPECT_EQ(events.Count("onLoadGame"), 2);  // the first load, then the restart
}

// A mode change reloads the scene; the reloaded scene must keep the mode, and its new manager's
// announcement must not reload it again.
TEST_F(MenusTest, AModeChangeReloadsTheSceneOnceAndTheModeSurvivesIt) {
  // The process id in the name keeps test processes running side by side out of each other's
  // folder.
  auto folder = std::filesystem::temp_directory_path() / ("snowroll-modes-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "scenes");
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the scene is loaded from it.
  std::ofstream(folder / "scenes" / "modes.json") << R"({"objects": [
    {"name": "Game", "components": [{"type": "Game"}, {"type": "CallFirstLoadGame_OnStart"}]},
    {"name": "Modes", "components": [{"type": "GameModeManager"}, {"type": "RestartOnGameModeChange"}]},
    {"name": "HardOnly", "components": [{"type": "ActiveOnGameMode", "fields": {"gameModes": ["Hard"]}}]}
  ]})";
  // The data directory is shared by the whole process, so the former one is remembered and put
  // back at the end.
  const std::string previous = engine::Resources::DataDirectory();
  engine::Resources::SetDataDirectory(folder.string());
  engine::SceneManager::Attach(host.world());
  ASSERT_TRUE(engine::SceneManager::LoadNow(host.world(), "modes"));
  host.Step();
  // The first load and its step are already over, so the counts below cover the reload alone.
  engine::EventCapture events;
  GameModeManager::Instance()->SetGameMode("Hard");
  // Far more steps than one reload needs: if the new manager's announcement caused another reload,
  // it would show up in the counts.
  host.Step(30);
  EXPECT_EQ(events.Count("onLoadGameEnd"), 1);  // exactly one reload
  EXPECT_EQ(events.Count("onLoadGame"), 1);
  // The instance is asked for again because the reload replaced the manager that was told about
  // "Hard".
  EXPECT_EQ(GameModeManager::Instance()->GameMode(), "Hard");
  EXPECT_TRUE(engine::GameObject::Find("HardOnly")->activeSelf());
  engine::Resources::SetDataDirectory(previous);
  std::filesystem::remove_all(folder);
}

// ---- debug switches ----------------------------------------------------------------------------

TEST_F(MenusTest, DebugElementsShowOnlyWhenTheRunAsksForDebug) {
  auto* manager = engine::GameObject::Create("Debug")->AddComponent<DebugManager>();
  engine::GameObject *hidden, *shown;
  // The object called hidden is in group 0 and is active while debug is off; shown is in group 1
  // and replaces it when debug is on.
  Activator* activator = TwoGroups(hidden, shown);
  engine::GameObject::Create("Switch")->AddComponent<DebugActivator>([&](DebugActivator& d) { d.activator = activator; });
  auto* overlay = engine::GameObject::Create("Overlay");
  overlay->AddComponent<Debug_ActivateOnlyInDebug>();
  host.Step(2);
  EXPECT_FALSE(DebugManager::DebugEnabled());  // a shipped game: the defaults show nothing
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_TRUE(hidden->activeSelf());

  DebugManager::RequestDebug(true);  // --debug
  host.Step();
  EXPECT_TRUE(DebugManager::DebugEnabled());
  // The overlay's object was inactive and still comes back, so switching it on cannot depend on
  // updates of that object.
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_TRUE(shown->activeSelf());

  // The request made above still stands, yet clearing this flag on the manager is enough to turn
  // debug off.
  manager->forceUseDebugInBuild = false;
  host.Step();
  EXPECT_FALSE(overlay->activeSelf());
  manager->forceUseDebugInBuild = true;
  host.Step();
  // No step follows, so both checks hold only if disabling the manager itself updates the overlay
  // and the activator.
  manager->SetEnabled(false);  // a disabled manager turns debug off at once
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_TRUE(hidden->activeSelf());
}

TEST(DebugPlayTimeTest, FormatsWholeSecondsWithAColonBeforeTheLastTwoDigits) {
  struct Case {
    float seconds;
    const char* text;
  };
  // The split is at one hundred, not at sixty: 1234 gives 12 and 34, and 65 stays "0:65". Halves
  // go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4, while 99.4 rounds down and stays
  // below the step to "1:00".
  const Case cases[] = {{0, "0:00"}, {65, "0:65"}, {1234, "12:34"}, {2.5f, "0:02"}, {3.5f, "0:04"}, {99.4f, "0:99"}, {100, "1:00"}};
  for (const Case& c : cases) EXPECT_EQ(Debug_PlayTime::Format(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace GameFramework::testing
