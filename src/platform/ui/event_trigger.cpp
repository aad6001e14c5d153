#include "platform/ui/event_trigger.h"

namespace engine {

Event<const PointerEventData&>& EventTrigger::Add(EEventTriggerType type) {
  triggers.push_back(std::make_unique<Entry>(Entry{type, {}}));
  return triggers.back()->callback;
}

void EventTrigger::Raise(EEventTriggerType type, const PointerEventData& e) {
  // A handler may add entries while we raise; walk by index over the entries that existed.
  const size_t count = triggers.size();
  for (size_t i = 0; i < count && i < triggers.size(); ++i) {
    if (triggers[i]->eventID == type) {
      triggers[i]->callback.Invoke(e);
    }
  }
}

}  // namespace engine
