#include "app/event_log.h"

#include <nlohmann/json.hpp>

#include "game_flow/game.h"
#include "platform/core/time.h"

namespace snowroll {

using GameFramework::Game;

namespace {
const char* StateName(GameFramework::EGameState s) {
  switch (s) {
    case GameFramework::EGameState::Cover: return "Cover";
    case GameFramework::EGameState::Play: return "Play";
    case GameFramework::EGameState::Interlude: return "Interlude";
    case GameFramework::EGameState::GameOver: return "GameOver";
    case GameFramework::EGameState::LevelCompleted: return "LevelCompleted";
  }
  return "?";
}
}  // namespace

GameEventLog::GameEventLog(std::ostream& out) : out_(out) {
  auto plain = [this](engine::Event<>& e, const char* name) {
    subscriptions_.emplace_back(e, [this, name] { Write(name); });
  };
  auto flag = [this](engine::Event<bool>& e, const char* name, const char* arg) {
    subscriptions_.emplace_back(e, [this, name, arg](bool v) { Write(name, arg, v); });
  };
  plain(Game::onLoadGame, "onLoadGame");
  flag(Game::onLoadGameEnd, "onLoadGameEnd", "reloadSceneAfter");
  plain(Game::onGameStart, "onGameStart");
  plain(Game::onInterlude, "onInterlude");
  plain(Game::onInterludeEnd, "onInterludeEnd");
  plain(Game::onGameOver, "onGameOver");
  flag(Game::onLevelCompleted, "onLevelCompleted", "success");
  flag(Game::onLevelCompletedEnd, "onLevelCompletedEnd", "success");
  plain(Game::onGameStateChange, "onGameStateChange");
  plain(Game::onSkipLevel, "onSkipLevel");
}

GameEventLog::~GameEventLog() = default;

void GameEventLog::Write(const std::string& event, const char* argName, bool arg) {
  ++counts_[event];
  nlohmann::ordered_json line;
  line["frame"] = engine::Time::frameCount();
  line["time"] = std::round(engine::Time::time() * 10000.0) / 10000.0;
  line["event"] = event;
  if (argName) line[argName] = arg;
  if (event == "onGameStateChange" && Game::Instance()) line["state"] = StateName(Game::Instance()->State());
  out_ << line.dump() << '\n';
  out_.flush();
}

int GameEventLog::Count(const std::string& event) const {
  auto it = counts_.find(event);
  return it == counts_.end() ? 0 : it->second;
}

void GameEventLog::MarkEnd() {
  endFrame_ = engine::Time::frameCount();
  endTime_ = std::round(engine::Time::time() * 10000.0) / 10000.0;
  endState_ = Game::Instance() ? StateName(Game::Instance()->State()) : "none";
}

void GameEventLog::WriteSummary() {
  nlohmann::ordered_json summary;
  summary["frames"] = endFrame_;
  summary["time"] = endTime_;
  summary["state"] = endState_;
  nlohmann::ordered_json events = nlohmann::ordered_json::object();
  for (const auto& [name, n] : counts_) events[name] = n;
  summary["events"] = events;
  out_ << nlohmann::ordered_json{{"summary", summary}}.dump() << '\n';
  out_.flush();
}

}  // namespace snowroll
