// Game events as JSON lines, one per class-wide event of the hub, for tests, bots and replays:
//   {"frame":12,"time":0.2,"event":"onGameStart"}
//   {"frame":80,"time":1.333,"event":"onLevelCompleted","success":true}
// and a closing summary line with the count of each event.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/event.h"

namespace snowroll {

class GameEventLog {
 public:
  // Writes to `out` (which must outlive the log).
  explicit GameEventLog(std::ostream& out);
  ~GameEventLog();
  GameEventLog(const GameEventLog&) = delete;
  GameEventLog& operator=(const GameEventLog&) = delete;

  // Notes where play ended (frame, time, hub state), before the quit hooks run.
  void MarkEnd();
  // The closing line: {"summary":{"frames":N,"time":T,"state":"Play","events":{"onGameStart":1,...}}}
  void WriteSummary();
  int Count(const std::string& event) const;

 private:
  void Write(const std::string& event, const char* argName = nullptr, bool arg = false);

  std::ostream& out_;
  std::map<std::string, int> counts_;
  int endFrame_ = 0;
  double endTime_ = 0;
  std::string endState_ = "none";
  std::vector<engine::ScopedSubscription> subscriptions_;
};

}  // namespace snowroll
