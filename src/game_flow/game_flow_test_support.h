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

// Subscribes to every class-wide event of the hub and the screen button; the trace hears them
// while the returned tokens live.
inline std::vector<engine::Subscription> TraceEvents(Trace& trace) {
  std::vector<engine::Subscription> held;
  auto plain = [&](engine::Event<>& e, const char* name) {
    held.push_back(e.Subscribe([&trace, name] { trace.push_back(name); }));
  };
  auto flag = [&](engine::Event<bool>& e, const char* name) {
    held.push_back(e.Subscribe([&trace, name](bool v) { trace.push_back(std::string(name) + "(" + std::to_string(v) + ")"); }));
  };
  plain(Game::onLoadGame, "onLoadGame");
  flag(Game::onLoadGameEnd, "onLoadGameEnd");
  plain(Game::onGameStart, "onGameStart");
  plain(Game::onInterlude, "onInterlude");
  plain(Game::onInterludeEnd, "onInterludeEnd");
  plain(Game::onGameOver, "onGameOver");
  flag(Game::onLevelCompleted, "onLevelCompleted");
  flag(Game::onLevelCompletedEnd, "onLevelCompletedEnd");
  plain(Game::onGameStateChange, "onGameStateChange");
  plain(Game::onSkipLevel, "onSkipLevel");
  plain(GameScreenButton::onDown, "onDown");
  plain(GameScreenButton::onDownDuringGamePlay, "onDownDuringGamePlay");
  plain(GameScreenButton::onUp, "onUp");
  plain(GameScreenButton::onUpDuringGamePlay, "onUpDuringGamePlay");
  return held;
}

// Class-wide state lives for the process; each test starts from the state of a fresh process.
inline void ResetClassWideState() { engine::ClassWide::ResetAll(); }

}  // namespace GameFramework::testing
