// Shared by the game flow's tests: a behaviour and event subscribers that write what happened, in
// order, into one trace, and the reset of class-wide state between tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game_flow/game.h"
#include "game_flow/game_behaviour.h"
#include "game_flow/game_flow_components.h"
#include "game_flow/game_screen_button.h"
#include "game_flow/uni_time.h"
#include "platform/core/world.h"

namespace GameFramework::testing {

using Trace = std::vector<std::string>;

// A behaviour that writes "<label>.<hook>" for every hook, and may run a reaction in one of them.
class TraceBehaviour : public GameBehaviour {
  SNOWROLL_COMPONENT("TraceBehaviour")

 public:
  Trace* trace = nullptr;
  std::string label = "B";
  // Runs after the hook of that name has been written ("OnGameStart", ...).
  std::string reactIn;
  std::function<void(TraceBehaviour&)> reaction;

  void OnLoadGame() override { Write("OnLoadGame(first=" + std::to_string(FirstGameLoad()) + ")"); }
  void OnLoadGameEnd(bool r) override { Write("OnLoadGameEnd(" + std::to_string(r) + ")"); }
  void OnGameStart() override { Write("OnGameStart"); }
  void OnInterlude() override { Write("OnInterlude"); }
  void OnInterludeEnd() override { Write("OnInterludeEnd"); }
  void OnGameOver() override { Write("OnGameOver"); }
  void OnLevelCompleted(bool s) override { Write("OnLevelCompleted(" + std::to_string(s) + ")"); }
  void OnAwake() override { Write("OnAwake"); }
  void OnAwakeEnd() override { Write("OnAwakeEnd"); }
  void OnStart() override { Write("OnStart"); }
  void OnStartEnd() override { Write("OnStartEnd"); }

 private:
  void Write(const std::string& hook) {
    std::string name = hook.substr(0, hook.find('('));
    if (trace) trace->push_back(label + "." + hook);
    if (reaction && name == reactIn) reaction(*this);
  }
};

// Subscribes to every class-wide event of the hub and the screen button.
inline void TraceEvents(Trace& trace) {
  Game::onLoadGame.Subscribe([&] { trace.push_back("onLoadGame"); });
  Game::onLoadGameEnd.Subscribe([&](bool r) { trace.push_back("onLoadGameEnd(" + std::to_string(r) + ")"); });
  Game::onGameStart.Subscribe([&] { trace.push_back("onGameStart"); });
  Game::onInterlude.Subscribe([&] { trace.push_back("onInterlude"); });
  Game::onInterludeEnd.Subscribe([&] { trace.push_back("onInterludeEnd"); });
  Game::onGameOver.Subscribe([&] { trace.push_back("onGameOver"); });
  Game::onLevelCompleted.Subscribe([&](bool s) { trace.push_back("onLevelCompleted(" + std::to_string(s) + ")"); });
  Game::onLevelCompletedEnd.Subscribe(
      [&](bool s) { trace.push_back("onLevelCompletedEnd(" + std::to_string(s) + ")"); });
  Game::onGameStateChange.Subscribe([&] { trace.push_back("onGameStateChange"); });
  Game::onSkipLevel.Subscribe([&] { trace.push_back("onSkipLevel"); });
  GameScreenButton::onDown.Subscribe([&] { trace.push_back("onDown"); });
  GameScreenButton::onDownDuringGamePlay.Subscribe([&] { trace.push_back("onDownDuringGamePlay"); });
  GameScreenButton::onUp.Subscribe([&] { trace.push_back("onUp"); });
  GameScreenButton::onUpDuringGamePlay.Subscribe([&] { trace.push_back("onUpDuringGamePlay"); });
}

// Class-wide state lives for the process; each test starts from the state of a fresh process.
inline void ResetClassWideState() {
  for (auto* e : {&Game::onLoadGame, &Game::onGameStart, &Game::onInterlude, &Game::onInterludeEnd,
                  &Game::onGameOver, &Game::onGameStateChange, &Game::onSkipLevel, &GameScreenButton::onDown,
                  &GameScreenButton::onDownDuringGamePlay, &GameScreenButton::onUp,
                  &GameScreenButton::onUpDuringGamePlay}) {
    e->Clear();
  }
  for (auto* e : {&Game::onLoadGameEnd, &Game::onLevelCompleted, &Game::onLevelCompletedEnd, &UniTime::onPause}) {
    e->Clear();
  }
  Game::firstGameLoadEndStatic = false;
  Game::firstGameLoadStatic = true;
  UniTime::ms_bApplicationEnd = false;
}

}  // namespace GameFramework::testing
