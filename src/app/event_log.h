// The --events file: every record of the game's event log as one JSON line, for tests, bots and
// replays:
//   {"frame":12,"time":0.2,"event":"onGameStart"}
//   {"frame":80,"time":1.333,"event":"onLevelCompleted","success":true}
// and a closing summary line with the count of each event. Components record events through
// engine::EventLog; nothing here knows their names.
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "platform/core/event_log.h"

namespace snowroll {

class GameEventLog {
 public:
  // Writes to `out` (which must outlive the log).
  explicit GameEventLog(std::ostream& out);
  GameEventLog(const GameEventLog&) = delete;
  GameEventLog& operator=(const GameEventLog&) = delete;

  // Notes where play ended (frame, time, hub state), before the quit hooks run.
  void MarkEnd();
  // The closing line: {"summary":{"frames":N,"time":T,"state":"Play","events":{"onGameStart":1,...}}}
  void WriteSummary();
  int Count(const std::string& event) const;
  // False once a write failed (a full disk, a closed pipe).
  bool good() const { return out_.good(); }

 private:
  void Write(const engine::EventRecord& record);

  std::ostream& out_;
  std::map<std::string, int> counts_;
  int endFrame_ = 0;
  double endTime_ = 0;
  std::string endState_ = "none";
  engine::Subscription subscription_;
};

}  // namespace snowroll
