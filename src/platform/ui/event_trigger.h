// Pointer events for interface elements, and EventTrigger: a component that exposes them as
// events other components subscribe to (the way a scene wires a panel to game logic).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/mathf.h"

namespace engine {

enum class EEventTriggerType { PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4 };
SNOWROLL_ENUM(EEventTriggerType, PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick)

struct PointerEventData {
  int pointerId = 0;        // -1 for the left mouse button, otherwise the touch id
  Vector2 position{0, 0};   // window pixels, origin bottom left
  Vector2 pressPosition{0, 0};
  int clickCount = 0;
};

// Components that want pointer events on their own rectangle implement these; the interface
// delivers each event to the topmost hit element (a release goes to the element that got the press).
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(const PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(const PointerEventData&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(const PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(const PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(const PointerEventData&) = 0; };

class EventTrigger final : public Component,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler {
  SNOWROLL_COMPONENT("EventTrigger")

 public:
  struct Entry {
    EEventTriggerType eventID;
    Event<const PointerEventData&> callback;
  };
  // Adds an entry and returns its event to subscribe to.
  Event<const PointerEventData&>& Add(EEventTriggerType type);
  std::vector<std::unique_ptr<Entry>> triggers;

  void OnPointerEnter(const PointerEventData& e) override { Raise(EEventTriggerType::PointerEnter, e); }
  void OnPointerExit(const PointerEventData& e) override { Raise(EEventTriggerType::PointerExit, e); }
  void OnPointerDown(const PointerEventData& e) override { Raise(EEventTriggerType::PointerDown, e); }
  void OnPointerUp(const PointerEventData& e) override { Raise(EEventTriggerType::PointerUp, e); }
  void OnPointerClick(const PointerEventData& e) override { Raise(EEventTriggerType::PointerClick, e); }

 private:
  void Raise(EEventTriggerType type, const PointerEventData& e);
};

}  // namespace engine
