// Shared scaffolding of the interface tests: a headless world with a UiSystem on a 540 x 960
// screen, element builders and a component that records the pointer events it receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace engine::ui_test {

// Writes each event as "name:event" into one list, so a test can compare both which objects were
// told and in what order.
class Recorder final : public Component,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler {
  SNOWROLL_COMPONENT("TestPointerRecorder")

 public:
  // Shared by all recorders, which keeps the order across objects. It also outlives each test, so
  // SetUp has to clear it.
  static inline std::vector<std::string> log;
  void OnPointerEnter(const PointerEventData&) override { log.push_back(name() + ":enter"); }
  void OnPointerExit(const PointerEventData&) override { log.push_back(name() + ":exit"); }
  void OnPointerDown(const PointerEventData&) override { log.push_back(name() + ":down"); }
  void OnPointerUp(const PointerEventData&) override { log.push_back(name() + ":up"); }
  void OnPointerClick(const PointerEventData&) override { log.push_back(name() + ":click"); }
};

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(540, 960);
    // Only injected pointers count, so a real mouse can't disturb a test.
    ui.readDeviceInput = false;
    world.AddSystem(&ui);
    Recorder::log.clear();
  }

  Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject* go = world.CreateGameObject(name);
    go->AddComponent<RectTransform>();
    Canvas* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }

  // An element with anchors at one point (`anchor`), pivot at its centre.
  RectTransform* Element(Component* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
  }

  // A hit-testable element that records its events.
  RectTransform* Target(Component* parent, const std::string& name, Vector2 centre, Vector2 size) {
    // With both anchors at the parent's lower left corner, the position is simply the element's
    // centre measured from there.
    RectTransform* rt = Element(parent, name, {0, 0}, centre, size);
    // Raycast looks only at objects with a graphic, so without the image the recorder would hear
    // nothing.
    rt->gameObject()->AddComponent<ui::Image>();
    rt->gameObject()->AddComponent<Recorder>();
    return rt;
  }

  // Press and release are queued together and handled in order within one step. They share a
  // position, so a tap never turns into a drag.
  void Tap(Vector2 at, int id = 0) {
    ui.InjectPointer(id, at, true);
    ui.InjectPointer(id, at, false);
    world.Step();
  }

  // Declared before ui because members are destroyed in reverse: the UiSystem removes itself from
  // the world in its destructor, so the world must go last.
  World world;
  UiSystem ui{world};
};

}  // namespace engine::ui_test
