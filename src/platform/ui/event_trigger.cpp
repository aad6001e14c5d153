#include "platform/ui/event_trigger.h"

namespace engine {

Event<const PointerEventData&>& EventTrigger::Add(EEventTriggerType type) {
  triggers.push_back(std::make_unique<Entry>(Entry{type, {}}));
  return triggers.back()->callback;
}

void EventTrigger::Raise(EEventTriggerType type, const PointerEventData& e) {
  // Aliases share the subscribers, so a handler may add entries, unsubscribe others or destroy
  // this trigger while we raise: nothing here is touched after the first call.
  std::vector<Event<const PointerEventData&>> callbacks;
  for (const auto& entry : triggers) {
    if (entry->eventID == type) callbacks.push_back(entry->callback.Alias());
  }
  for (const auto& callback : callbacks) callback.Invoke(e);
}

}  // namespace engine
