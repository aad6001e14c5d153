// Dragging: once a pressed pointer has moved beyond the UiSystem's drag threshold, the first
// object up from the pressed element that implements these gets the drag. When that object is
// not the one that got the press, the press is released and no click follows.
#pragma once

#include "platform/ui/event_trigger.h"

namespace engine {

struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(const PointerEventData&) = 0; };
// `delta` is the pointer's motion in window pixels since the last drag event.
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(const PointerEventData&, Vector2 delta) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(const PointerEventData&) = 0; };

}  // namespace engine
