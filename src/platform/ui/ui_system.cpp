/*
 * Flattens the active canvases into a list of elements in drawing order, and uses that list both
 * to draw and to find what a pointer is over. Build walks it forwards to make draw commands;
 * Raycast walks it backwards, so the element drawn last is hit first. BeginFrame settles the
 * layouts, then passes device input and after it the queued input to Process, one pointer state at
 * a time. Process compares each state with what it remembers of that pointer and turns the
 * difference into hover, press, drag and click events. The list is built anew for each use, so
 * changes made by one handler are seen by the next pointer state.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/drag_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace engine {
namespace {

// One interface element of this frame, in drawing order.
struct Node {
  // A plain pointer, so a list of nodes must not be kept across code that can destroy objects.
  GameObject* object;
  UiFrame frame;
  Rect pixels;
  bool clipped;
  // Has meaning only while clipped is true.
  Rect clip;
  float canvasScale;
  // The object's own groups already combined with those above it.
  CanvasGroup::State groups;
};

// Adds a parent before its children and siblings in order, which is the drawing order. Clip and
// group state are passed by value, so what one child changes doesn't leak into its siblings.
void Visit(Transform* t, const UiFrame& frame, bool clipped, Rect clip, float canvasScale, CanvasGroup::State groups,
           std::vector<Node>& out) {
  GameObject* go = t->gameObject();
  // Leaves out the whole subtree, not just this object.
  if (!go->activeInHierarchy()) return;
  const Rect pixels = frame.PixelRect();
  groups = CanvasGroup::Apply(go, groups);
  // Added before the mask below is applied: a mask clips its children but not its own element,
  // which is cut only by masks further up.
  out.push_back({go, frame, pixels, clipped, clip, canvasScale, groups});
  if (const RectMask2D* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled()) {
    // Nested masks narrow each other: x from 0 to 100 outside and 50 to 150 inside leaves 50 to
    // 100.
    clip = clipped ? clip.Intersect(pixels) : pixels;
    clipped = true;
  }
  for (Transform* child : t->children()) Visit(child, frame.Child(*child), clipped, clip, canvasScale, groups, out);
}

std::vector<Node> Collect(const World* world) {
  std::vector<Node> nodes;
  for (Canvas* canvas : Canvas::DrawOrder(world)) {
    const float scale = canvas->scaleFactor();
    const Transform* above = canvas->transform()->parent();
    // A canvas placed under other objects starts with their group state, because the walk begins
    // at the canvas and would otherwise miss it.
    const CanvasGroup::State groups = above ? CanvasGroup::Of(above->gameObject()) : CanvasGroup::State{};
    Visit(canvas->transform(), UiFrame::Root(scale), false, Rect{}, scale, groups, nodes);
  }
  return nodes;
}

template <class Handler>
bool HasHandler(const GameObject* go) {
  return std::any_of(go->components().begin(), go->components().end(), [](const auto& c) {
    return c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get()) != nullptr;
  });
}

// The hit element or its first parent with a handler of this kind.
template <class Handler>
GameObject* FindHandler(GameObject* hit) {
  // A null hit skips the loop and gives null, so callers can pass the result of a miss directly.
  for (GameObject* go = hit; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr) {
    if (HasHandler<Handler>(go)) return go;
  }
  return nullptr;
}

// Calls every enabled handler on the object; false when the object is not to be told. Events that
// start something (enter, press, click, drag) are withheld from objects in a non-interactable
// group; the events that end them reach exactly the objects that were told of the start, so no
// control is left pressed or hovered and none hears an end without its start.
template <class Handler, class Call>
bool Deliver(GameObject* go, bool starts, Call&& call) {
  if (!go || (starts && !CanvasGroup::GroupsAllowInteraction(go))) return false;
  // The targets are gathered first because a handler may add or remove components, which would
  // upset a loop over the live list.
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->components()) {
    if (dynamic_cast<Handler*>(c.get())) targets.emplace_back(c.get());
  }
  for (const Ref<Component>& c : targets) {
    // Checked again just before each call, since an earlier handler may have destroyed or disabled
    // this component.
    if (c && c->isActiveAndEnabled()) call(*dynamic_cast<Handler*>(c.get()));
  }
  // True means the object was eligible, even if no handler on it was enabled. Process relies on
  // this to decide whether an object counts as hovered.
  return true;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {}

// The world keeps a pointer to this system, so it has to be removed while the world still exists.
UiSystem::~UiSystem() { world_.RemoveSystem(this); }

void UiSystem::InjectPointer(int pointerId, Vector2 position, bool down) { queued_.push_back({pointerId, position, down}); }

GameObject* UiSystem::Raycast(Vector2 screenPoint) const {
  const std::vector<Node> nodes = Collect(&world_);
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (it->clipped && !it->clip.Contains(screenPoint)) continue;
    if (!it->pixels.Contains(screenPoint)) continue;
    const auto& components = it->object->components();
    if (std::none_of(components.begin(), components.end(), [](const auto& c) {
          const auto* g = dynamic_cast<const ui::Graphic*>(c.get());
          return g && g->enabled() && g->raycastTarget;
        })) {
      continue;
    }
    // Moves on instead of stopping, so an element underneath can still be hit.
    if (!it->groups.blocksRaycasts) continue;
    return it->object;
  }
  return nullptr;
}

void UiSystem::Build(UiDrawList& out) const {
  // Must come before Collect, which copies the rectangles into the nodes.
  ui::LayoutRebuilder::RebuildPending();
  out.Clear();
  for (const Node& node : Collect(&world_)) {
    const CanvasRenderer* renderer = node.object->GetComponent<CanvasRenderer>();
    const Color rendererColor = renderer ? renderer->GetColor() : Color::white();
    for (const auto& component : node.object->components()) {
      const auto* graphic = dynamic_cast<const ui::Graphic*>(component.get());
      if (!graphic || !graphic->enabled()) continue;
      Color tint = graphic->color * rendererColor;
      // Alphas multiply: a graphic at 0.8, its renderer at 0.5 and its groups at 0.5 give 0.2.
      tint.a *= node.groups.alpha;
      // Fully transparent graphics are not drawn, yet Raycast doesn't look at alpha, so they still
      // catch pointers.
      if (tint.a <= 0) continue;
      ui::UiMesh mesh;
      graphic->Populate({node.pixels, tint, node.frame.scale, node.canvasScale}, mesh);
      if (mesh.triangles.empty()) continue;
      // Neighbours with the same texture and clip share one command.
      UiDrawCommand* last = out.commands.empty() ? nullptr : &out.commands.back();
      // Only the last command is a candidate. Joining an earlier one would move triangles below
      // what was drawn in between, so textures A, B, A stay three commands.
      if (last && last->texture == mesh.texture && last->clip == node.clipped &&
          (!node.clipped || (last->clipMin == node.clip.min() && last->clipMax == node.clip.max()))) {
        last->triangles.insert(last->triangles.end(), mesh.triangles.begin(), mesh.triangles.end());
        continue;
      }
      UiDrawCommand command;
      command.texture = std::move(mesh.texture);
      command.triangles = std::move(mesh.triangles);
      command.clip = node.clipped;
      if (node.clipped) {
        command.clipMin = node.clip.min();
        command.clipMax = node.clip.max();
      }
      out.commands.push_back(std::move(command));
    }
  }
}

void UiSystem::BeginFrame() {
  // Done before input is read so that hits are tested against up-to-date rectangles.
  ui::LayoutRebuilder::RebuildPending();
  if (readDeviceInput) {
    const int touches = Input::touchCount();
    for (int i = 0; i < touches; ++i) {
      const Touch t = Input::GetTouch(i);
      const bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
      Process(t.fingerId, t.position, down, true);
    }
    // The mouse is read only in frames without touches, so a finger is not handled a second time
    // as a mouse.
    if (touches == 0 && Input::mousePresent()) {
      const Vector3 m = Input::mousePosition();
      Process(-1, {m.x, m.y}, Input::GetMouseButton(0), false);
    }
  }
  // Runs until the queue is empty, so a state that a handler injects during this loop is handled
  // in the same frame.
  while (!queued_.empty()) {
    const Queued q = queued_.front();
    queued_.pop_front();
    Process(q.id, q.position, q.down, q.id >= 0);
  }
}

// Finds the remembered pointer or adds one that is up and over nothing. The reference is good only
// until the pointer list next grows or shrinks.
UiSystem::Pointer& UiSystem::PointerFor(int id) {
  for (Pointer& p : pointers_) {
    if (p.id == id) return p;
  }
  Pointer p;
  p.id = id;
  p.data.pointerId = id;
  pointers_.push_back(p);
  return pointers_.back();
}

void UiSystem::Process(int id, Vector2 position, bool down, bool forgetWhenUp) {
  // Handlers may destroy what they are told about, so the hit is re-read after each delivery.
  const Ref<GameObject> hit = Raycast(position);
  Pointer& p = PointerFor(id);
  // A new pointer starts at (0, 0), so its first delta can be large. That does no harm: the delta
  // is used only while dragging, which can't begin in the state that presses.
  const Vector2 delta = position - p.position;
  p.position = position;
  p.data.position = position;

  const Ref<GameObject> hover = FindHandler<IPointerEnterHandler>(hit.get());
  if (hover.get() != p.hovered.get()) {
    Deliver<IPointerExitHandler>(p.hovered.get(), false, [&](auto& h) { h.OnPointerExit(p.data); });
    const bool entered = Deliver<IPointerEnterHandler>(hover.get(), true, [&](auto& h) { h.OnPointerEnter(p.data); });
    // If the group refuses the enter event, nothing is stored as hovered. The next state then
    // tries again, and the object is entered once its group allows it.
    p.hovered = entered ? hover : nullptr;
  }

  if (down && !p.down) {
    p.down = true;
    p.data.pressPosition = position;
    p.data.clickCount = 0;
    GameObject* press = FindHandler<IPointerDownHandler>(hit.get());
    p.clickable = FindHandler<IPointerClickHandler>(hit.get());
    // An object that handles only clicks still counts as pressed, so the group check below covers
    // it too.
    p.pressed = press ? press : p.clickable.get();
    p.dragged = FindHandler<IDragHandler>(hit.get());
    p.dragging = false;
    const GameObject* target = p.pressed.get();
    // A refused press clears all three targets, so no release, click or drag follows from it
    // later.
    if (target && !CanvasGroup::GroupsAllowInteraction(target)) {
      p.pressed = nullptr;
      p.clickable = nullptr;
      p.dragged = nullptr;
    }
    Deliver<IPointerDownHandler>(press, true, [&](auto& h) { h.OnPointerDown(p.data); });
  } else if (p.down) {
    // Distance is measured from the press point, not from the last state. With a threshold of 10,
    // two moves of 6 in one direction start the drag on the second, and OnDrag then reports only
    // that last 6.
    if (p.dragged && !p.dragging && glm::length(position - p.data.pressPosition) >= dragThreshold) {
      p.dragging = true;
      Deliver<IBeginDragHandler>(p.dragged.get(), true, [&](auto& h) { h.OnBeginDrag(p.data); });
      // A drag taken over by a parent (a scroll view under a button) ends the press without a click.
      if (p.pressed.get() != p.dragged.get()) {
        Deliver<IPointerUpHandler>(p.pressed.get(), false, [&](auto& h) { h.OnPointerUp(p.data); });
        p.pressed = nullptr;
        p.clickable = nullptr;
      }
    }
    if (p.dragging && delta != Vector2(0, 0)) {
      Deliver<IDragHandler>(p.dragged.get(), true, [&](auto& h) { h.OnDrag(p.data, delta); });
    }
  }

  // A separate test, not an else: a release that also moves the pointer passes through the drag
  // code above first, so the last movement is delivered before the drag ends.
  if (!down && p.down) {
    p.down = false;
    Deliver<IPointerUpHandler>(p.pressed.get(), false, [&](auto& h) { h.OnPointerUp(p.data); });
    // Searched again after OnPointerUp, whose handler may have destroyed the hit object; the
    // result is then null and no click follows.
    GameObject* click = FindHandler<IPointerClickHandler>(hit.get());
    if (p.clickable && click == p.clickable.get()) {
      p.data.clickCount = 1;
      Deliver<IPointerClickHandler>(click, true, [&](auto& h) { h.OnPointerClick(p.data); });
    }
    if (p.dragging) Deliver<IEndDragHandler>(p.dragged.get(), false, [&](auto& h) { h.OnEndDrag(p.data); });
    p.pressed = nullptr;
    p.clickable = nullptr;
    p.dragged = nullptr;
    p.dragging = false;
    if (forgetWhenUp) {
      Deliver<IPointerExitHandler>(p.hovered.get(), false, [&](auto& h) { h.OnPointerExit(p.data); });
      // This removes the entry that p refers to, so p must not be used after it.
      std::erase_if(pointers_, [id](const Pointer& q) { return q.id == id; });
    }
  }
}

}  // namespace engine
