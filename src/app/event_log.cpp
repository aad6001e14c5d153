/*
 * Turns each engine event record into one flushed JSON line as it arrives and tallies it by name.
 * MarkEnd freezes the frame, time and state, and WriteSummary later prints them beside the
 * tallies, so events recorded between the two calls still count.
 */
#include "app/event_log.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "game_flow/game.h"
#include "platform/core/time.h"

namespace snowroll {

using GameFramework::Game;

GameEventLog::GameEventLog(std::ostream& out)
    : out_(out), subscription_(engine::EventLog::onRecord.Subscribe([this](const engine::EventRecord& r) { Write(r); })) {}

void GameEventLog::Write(const engine::EventRecord& record) {
  ++counts_[record.event];
  out_ << record.ToJson() << '\n';
  out_.flush();
}

int GameEventLog::Count(const std::string& event) const {
  auto it = counts_.find(event);
  // Looks the name up without operator[], which would add a zero entry that the summary would then
  // list.
  return it == counts_.end() ? 0 : it->second;
}

void GameEventLog::MarkEnd() {
  endFrame_ = engine::Time::frameCount();
  // Keeps four decimals: 1.33333 becomes 1.3333.
  endTime_ = std::round(engine::Time::time() * 10000.0) / 10000.0;
  endState_ = Game::Instance() ? engine::EnumNameOf(Game::Instance()->State()) : "none";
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
