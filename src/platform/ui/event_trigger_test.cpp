/*
 * Drives an EventTrigger through its pointer handlers and records what each subscriber hears,
 * while the subscribers themselves add entries and unsubscribe others.
 */
#include "platform/ui/event_trigger.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace engine {
namespace {

TEST(EventTrigger, RaisesEveryEntryOfTheTypeAndToleratesChangesWhileRaising) {
  World world;
  auto* trigger = world.CreateGameObject("t")->AddComponent<EventTrigger>();
  std::vector<std::string> heard;
  Subscription second;
  auto& firstDown = trigger->Add(EEventTriggerType::PointerDown);
  firstDown.SubscribeUntilDestroyed([&](const PointerEventData& e) {
    heard.push_back("down1 " + std::to_string(e.pointerId));
    trigger->Add(EEventTriggerType::PointerDown).SubscribeUntilDestroyed([&](const PointerEventData&) {
      heard.push_back("late");
    });
  });
  // Entries are held by pointer, so this reference stays valid when later additions make the list
  // grow.
  auto& secondDown = trigger->Add(EEventTriggerType::PointerDown);
  trigger->Add(EEventTriggerType::PointerUp).SubscribeUntilDestroyed([&](const PointerEventData&) {
    heard.push_back("up");
    second.Reset();
  });
  second = secondDown.Subscribe([&](const PointerEventData&) { heard.push_back("down2"); });

  PointerEventData e;
  e.pointerId = 4;
  trigger->OnPointerDown(e);
  EXPECT_EQ(heard, (std::vector<std::string>{"down1 4", "down2"}));  // the entry added meanwhile waits
  heard.clear();
  trigger->OnPointerClick(e);
  trigger->OnPointerUp(e);
  trigger->OnPointerDown(e);
  // The click has no entry and adds nothing. The release resets the second subscription, so
  // "down2" is gone; "late" comes from the entry added during the first press, and the one added
  // by this press waits again.
  EXPECT_EQ(heard, (std::vector<std::string>{"up", "down1 4", "late"}));
}

}  // namespace
}  // namespace engine
