// UiSystem: the interface's part of the frame. Each BeginFrame (after the input system) it reads
// the touches and the mouse, finds the element under each pointer and delivers pointer events;
// each Render the renderer asks it to Build the draw list.
//
// Routing: the hit element is the topmost graphic with raycastTarget under the point (canvases
// by sortingOrder, inside a canvas later siblings on top), skipping subtrees whose canvas groups
// do not block raycasts and points clipped away by a RectMask2D. Each event goes to every handler
// component of the first object, from the hit element upwards, that has one for that event.
// A release goes to the object that got the press, wherever the pointer is; a click follows only
// when the release is over the same clickable object. Objects in a non-interactable canvas group
// still catch the pointer but receive nothing.
//
//   engine::UiSystem ui(world);      // then world.AddSystem(&ui), after the input system
//   ui.InjectPointer(0, {100, 200}, true);   // tests: a finger goes down at the next frame
#pragma once

#include <deque>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class UiSystem final : public WorldSystem {
 public:
  // Lives no longer than its world; leaves the world's systems when destroyed.
  explicit UiSystem(World& world);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Read the input module's touches and mouse each frame (tests that only inject turn it off).
  bool readDeviceInput = true;
  // Window pixels a pressed pointer must travel before it drags.
  float dragThreshold = 10;

  // Queues a pointer state, applied in order at the next BeginFrame. Touches use their finger id,
  // the mouse -1. A touch pointer that goes up is forgotten (and leaves what it hovered).
  void InjectPointer(int pointerId, Vector2 position, bool down);

  // The topmost hit element under a window pixel, or null.
  GameObject* Raycast(Vector2 screenPoint) const;
  // Fills the list with this frame's interface, bottom first (clears it first, and applies the
  // layouts that are waiting for a rebuild).
  void Build(UiDrawList& out) const;

  void BeginFrame() override;

 private:
  struct Pointer {
    int id = 0;
    Vector2 position{0, 0};
    bool down = false;
    Ref<GameObject> hovered;  // receives enter and exit
    Ref<GameObject> pressed;  // receives the release
    Ref<GameObject> clickable;
    Ref<GameObject> dragged;
    bool dragging = false;
    PointerEventData data;
  };
  struct Queued {
    int id;
    Vector2 position;
    bool down;
  };

  void Process(int id, Vector2 position, bool down, bool forgetWhenUp);
  Pointer& PointerFor(int id);

  World& world_;
  std::vector<Pointer> pointers_;
  std::deque<Queued> queued_;
};

}  // namespace engine
