/*
 * Runs a game world frame by frame and carries its objects from creation through waking, per-frame
 * hooks and destruction. A new component passes through Register, gets Awake and OnEnable at once
 * or at the outermost EndBatch, then waits in a queue for Start before Dispatch calls its update
 * hooks. Frame fixes the order of hooks, systems, routines, delayed calls and teardown, and all of
 * them read the same clock. Hooks may create, stop or destroy things while a list is being walked,
 * so lists are walked by index or as moved-out copies, entries are marked dead or nulled first,
 * and the lists are compacted later.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <chrono>

#include "platform/core/live_instances.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {
namespace {

}  // namespace

// One running routine. An empty root marks a finished slot, which stays in routines_ until
// RunRoutines erases it, so ending a routine does not shift the other indices.
struct World::RoutineSlot {
  RoutineId id = 0;
  Ref<Component> owner;
  Routine::Handle root;
  int waitFrame = 0;       // frame in which it last suspended
  uint64_t waitPass = 0;   // routine pass in which it last suspended
  bool running = false;
  // Set when the routine is stopped from inside its own execution. A coroutine frame cannot be
  // destroyed while it runs, so ResumeRoutine does it after control returns.
  bool stopRequested = false;
};

// One delayed call. The due time is on the scaled game clock, a repeat of zero or less means a
// single call, and sequence breaks ties between equal due times.
struct World::InvokeSlot {
  Ref<Component> owner;
  std::string name;
  double at = 0;
  double repeat = 0;
  std::function<void()> call;
  uint64_t sequence = 0;
  bool dead = false;
};

World::World(WorldOptions options) : options_(options), previous_(Current()) {
  // Must be above zero: Frame keeps subtracting this step from its accumulator until less than one
  // step is left.
  clock_.fixedDeltaTime = options.fixedDeltaTime;
  clock_.maximumDeltaTime = options.maximumDeltaTime;
  LiveInstances<World>::Join(this);
}

World::~World() {
  // Systems are usually declared after the world and are gone by now: the objects' own
  // OnDisable/OnDestroy hooks do the cleaning up at teardown.
  systems_.clear();
  // Held as Refs because one object's OnDestroy may destroy another root; that entry then reads as
  // null and is skipped.
  std::vector<Ref<GameObject>> roots;
  for (GameObject* go : RootObjects()) roots.emplace_back(go);
  for (auto& r : roots) {
    if (r) DestroyGameObjectNow(r.get());
  }
  FreeMarked();
  // A slot holds a bare coroutine handle, which does not free its frame by itself, so any routine
  // still suspended is destroyed by hand.
  for (auto& slot : routines_) {
    if (slot->root) slot->root.destroy();
  }
  routines_.clear();
  owned_.clear();
  LiveInstances<World>::Leave(this);
}

World* World::Current() { return LiveInstances<World>::Current(); }

GameObject* World::CreateGameObject(std::string name) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* go = owned.get();
  // Game objects and components draw from one counter, so sequence follows creation order across
  // both.
  go->sequence_ = nextSequence_++;
  byId_[go->id_] = go;
  objects_.push_back(std::move(owned));
  auto transform = std::make_unique<Transform>();
  // Set before the component reaches Register, which compares against transform_ to recognise the
  // Transform.
  go->transform_ = transform.get();
  go->Attach(std::move(transform));
  return go;
}

// ---- registration and lifecycle ------------------------------------------------------------

void World::Register(Component* c) {
  byId_[c->id_] = c;
  c->sequence_ = nextSequence_++;
  GameObject* go = c->gameObject_;
  if (c == go->transform_) {
    // The Transform has no hooks: it is live from birth and never dispatched.
    c->awakeCalled_ = c->liveEnabled_ = c->startCalled_ = true;
    return;
  }
  // Queued even when the object is inactive: Dispatch skips the component until it is enabled and
  // started.
  dispatchPending_.push_back(c);
  if (batchDepth_ > 0) {
    c->batched_ = true;
    batch_.emplace_back(c);
    return;
  }
  if (go->activeInHierarchy()) Awaken(c);
  // Checked afresh after Awaken, since Awake may have disabled or destroyed the component or
  // deactivated its object.
  if (c->enabled_ && go->activeInHierarchy() && !c->destroyed_) EnableComponent(c);
}

// Runs Awake at most once. The flag is set before the hook, so a nested wake from inside Awake
// returns immediately.
void World::Awaken(Component* c) {
  if (c->awakeCalled_) return;
  c->awakeCalled_ = true;
  c->Awake();
}

// Switches a component on once per enabled period and queues Start the first time. If OnEnable
// disables the component again, Start is still queued, but RunPendingStarts drops it.
void World::EnableComponent(Component* c) {
  if (c->liveEnabled_ || c->destroyed_) return;
  c->liveEnabled_ = true;
  c->OnEnable();
  if (!c->startCalled_ && !c->startQueued_) QueueStart(c);
}

// Clears the flag before OnDisable, so a nested call from the hook does nothing. Routines and
// delayed calls are not stopped here.
void World::DisableComponent(Component* c) {
  if (!c->liveEnabled_) return;
  c->liveEnabled_ = false;
  c->OnDisable();
  c->StopListening();
}

void World::QueueStart(Component* c) {
  c->startQueued_ = true;
  pendingStart_.emplace_back(c);
}

void World::RunPendingStarts() {
  // The size is read on each turn because a Start hook may enable further components; their Starts
  // are appended and run in this same call.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].get();
    if (!c) continue;
    // Cleared before the check below, so that a component disabled before its Start can be queued
    // again by EnableComponent.
    c->startQueued_ = false;
    if (c->startCalled_ || !c->liveEnabled_) continue;  // queued again when next enabled
    c->startCalled_ = true;
    c->Start();
  }
  pendingStart_.clear();
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  // An EndBatch without a matching BeginBatch is ignored, and an inner one only lowers the depth.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  // Moved out so that hooks which open a batch of their own fill a fresh batch_ and do not disturb
  // this walk.
  std::vector<Ref<Component>> batch = std::move(batch_);
  batch_.clear();
  // The stable sort keeps creation order among components of equal order. References whose
  // component is gone count as order 0 and are skipped below.
  std::stable_sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
    int oa = a ? a->order_ : 0, ob = b ? b->order_ : 0;
    return oa < ob;
  });
  // Flags are cleared for the whole batch before the first hook runs, so no hook sees a sibling
  // still marked as batched.
  for (auto& r : batch) {
    if (r) r->batched_ = false;
  }
  for (auto& r : batch) {
    Component* c = r.get();
    if (!c || c->destroyed_) continue;
    GameObject* go = c->gameObject_;
    if (!go->activeInHierarchy()) continue;
    Awaken(c);
    if (c->enabled_ && go->activeInHierarchy()) EnableComponent(c);
  }
}

// Brings dispatch_ up to date before a pass: drops the nulls, then merges in the new components.
// Lower order goes first and sequence decides ties, so order -10 with sequence 7 precedes order 0
// with sequence 3.
void World::MergeDispatch() {
  auto before = [](const Component* a, const Component* b) {
    return a->order_ != b->order_ ? a->order_ < b->order_ : a->sequence_ < b->sequence_;
  };
  if (!dispatchHasHoles_ && dispatchPending_.empty()) return;
  if (dispatchHasHoles_) {
    std::erase(dispatch_, nullptr);
    dispatchHasHoles_ = false;
  }
  if (!dispatchPending_.empty()) {
    std::sort(dispatchPending_.begin(), dispatchPending_.end(), before);
    size_t middle = dispatch_.size();
    dispatch_.insert(dispatch_.end(), dispatchPending_.begin(), dispatchPending_.end());
    dispatchPending_.clear();
    // Both halves are already sorted, so merging avoids sorting the whole list again for a few
    // newcomers.
    std::inplace_merge(dispatch_.begin(), dispatch_.begin() + middle, dispatch_.end(), before);
  }
  // Unregister finds a component through its slot_, so the indices must be rewritten after any
  // compaction or merge.
  for (size_t i = 0; i < dispatch_.size(); ++i) dispatch_[i]->slot_ = i;
}

template <class F>
void World::Dispatch(F&& hook) {
  MergeDispatch();
  // Components added during the pass wait in dispatchPending_; destroyed ones leave a hole.
  for (size_t i = 0; i < dispatch_.size(); ++i) {
    Component* c = dispatch_[i];
    // A component enabled during the pass has not had its Start yet, so it gets no update hook
    // until a later RunPendingStarts.
    if (c && c->liveEnabled_ && c->startCalled_) hook(c);
  }
}

template <class F>
void World::Phase(EFramePhase phase, F&& body) {
  if (!phaseObserver_) {
    body();
    return;
  }
  phaseObserver_(phase, true);
  body();
  phaseObserver_(phase, false);
}

// ---- the frame -------------------------------------------------------------------------------

void World::Step(int frames) {
  // A quit request takes effect between frames; the frame in progress runs to its end.
  for (int i = 0; i < frames && !quitRequested_; ++i) {
    if (options_.fixedFrameTime > 0) {
      Frame(options_.fixedFrameTime);
    } else {
      // Real time: the first frame has no elapsed time to measure.
      const int64_t now = std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1);
      Frame(lastRealStep_ < 0 ? 0.0 : static_cast<double>(now - lastRealStep_) * 1e-9);
      lastRealStep_ = now;
    }
  }
}

void World::Frame(double unscaledDeltaTime) {
  Clock& c = clock_;
  c.unscaledDeltaTime = static_cast<float>(unscaledDeltaTime);
  // The cap applies before the time scale. With the default cap, a 0.5 s frame at scale 0.5 gives
  // min(0.5, 0.333) * 0.5 = 0.167 s of game time, while unscaledTime and realtime advance by the
  // full 0.5 s.
  c.deltaTime = std::min(static_cast<float>(unscaledDeltaTime), c.maximumDeltaTime) * c.timeScale;
  c.time += c.deltaTime;
  c.unscaledTime += unscaledDeltaTime;
  c.realtime += unscaledDeltaTime;
  ++c.frameCount;

  Phase(EFramePhase::Input, [&] {
    for (WorldSystem* s : systems_) s->BeginFrame();
  });

  RunPendingStarts();
  c.fixedAccumulator += c.deltaTime;
  const double step = c.fixedDeltaTime;
  // Runs as many fixed steps as the saved time covers and carries the rest over. With 1/60 s
  // frames and 0.02 s steps, the first frame runs none, the second runs one and keeps 0.0133 s,
  // and six frames give five steps. The sixth lands right on 0.02, where the tolerance absorbs a
  // rounding shortfall.
  while (c.fixedAccumulator + 1e-7 >= step) {
    c.fixedAccumulator -= step;
    c.fixedTime += step;
    c.inFixedStep = true;
    Phase(EFramePhase::FixedUpdate, [&] { Dispatch([](Component* x) { x->FixedUpdate(); }); });
    Phase(EFramePhase::Physics, [&] {
      for (WorldSystem* s : systems_) s->Simulate(static_cast<float>(step));
      RunRoutines(EWait::FixedUpdate);
    });
    c.inFixedStep = false;
    // Components enabled during this step get their Start now, so they can take part in the next
    // step's FixedUpdate.
    RunPendingStarts();
  }

  RunPendingStarts();
  Phase(EFramePhase::Update, [&] { Dispatch([](Component* x) { x->Update(); }); });
  Phase(EFramePhase::Routines, [&] {
    RunRoutines(EWait::NextFrame);
    RunInvokes();
    RunTimedDestroys();
  });
  Phase(EFramePhase::Animation, [&] {
    for (WorldSystem* s : systems_) s->Animate(c.deltaTime);
  });
  Phase(EFramePhase::LateUpdate, [&] {
    Dispatch([](Component* x) { x->LateUpdate(); });
    RunRoutines(EWait::EndOfFrame);
  });
  // Runs before the scene load, so objects whose destruction was requested this frame are gone
  // before the loader builds new ones.
  Phase(EFramePhase::Destruction, [&] { FlushDestroyed(); });
  Phase(EFramePhase::SceneLoad, [&] { LoadRequestedScene(); });
  Phase(EFramePhase::EndFrame, [&] {
    for (WorldSystem* s : systems_) s->EndFrame();
  });
  Phase(EFramePhase::Render, [&] {
    for (WorldSystem* s : systems_) s->Render();
  });
}

void World::AddSystem(WorldSystem* system) {
  // Adding a system twice has no effect. Within each phase, systems are called in the order they
  // were added.
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void World::RemoveSystem(WorldSystem* system) { std::erase(systems_, system); }

// ---- queries ---------------------------------------------------------------------------------

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& go : objects_) {
    if (!go->freeing_ && go->transform_->parent() == nullptr) roots.push_back(go.get());
  }
  return roots;
}

// Returns the first match in creation order, inactive objects included, by a linear search over
// the objects.
GameObject* World::FindObject(std::string_view name) const {
  for (const auto& go : objects_) {
    if (!go->freeing_ && go->name == name) return go.get();
  }
  return nullptr;
}

Object* World::FindByInstanceId(uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// ---- scenes, pause, quit ---------------------------------------------------------------------

void World::DontDestroyOnLoad(GameObject* object) {
  // The flag goes on the root because LoadRequestedScene looks at roots alone; passing a nested
  // child therefore keeps its whole tree.
  if (object) object->transform()->root()->gameObject()->persistent_ = true;
}

void World::RequestSceneLoad(std::string sceneName) {
  // A second request before the load replaces the first. The separate flag lets an empty name
  // count as a request too.
  pendingScene_ = std::move(sceneName);
  sceneLoadRequested_ = true;
}

void World::SetSceneLoader(std::function<void(World&, const std::string&)> loader) { sceneLoader_ = std::move(loader); }

void World::LoadRequestedScene() {
  if (!sceneLoadRequested_) return;
  // Cleared before the loader runs, so a request made by the loader stays pending for the next
  // frame.
  sceneLoadRequested_ = false;
  std::vector<Ref<GameObject>> doomed;
  for (GameObject* go : RootObjects()) {
    if (!go->persistent_) doomed.emplace_back(go);
  }
  for (auto& r : doomed) {
    if (r) DestroyGameObjectNow(r.get());
  }
  FreeMarked();
  activeScene_ = pendingScene_;
  if (sceneLoader_) sceneLoader_(*this, activeScene_);
}

void World::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  MergeDispatch();
  for (size_t i = 0; i < dispatch_.size(); ++i) {
    // Unlike Dispatch, this does not ask for startCalled_: an enabled component still waiting for
    // its Start is told as well.
    if (Component* x = dispatch_[i]; x && x->liveEnabled_) x->OnApplicationPause(paused);
  }
  for (WorldSystem* s : systems_) s->ApplicationPause(paused);
}

void World::Quit() {
  if (quitting_) return;
  // Set first so the quit hooks run once, even if one of them calls Quit again. Step watches
  // quitRequested_, a separate flag.
  quitting_ = true;
  MergeDispatch();
  for (size_t i = 0; i < dispatch_.size(); ++i) {
    if (Component* x = dispatch_[i]; x && x->liveEnabled_) x->OnApplicationQuit();
  }
  for (WorldSystem* s : systems_) s->ApplicationQuit();
}

// ---- destruction -----------------------------------------------------------------------------

void World::RequestDestroy(Object* o, float delay) {
  if (dynamic_cast<Transform*>(o)) {
    Debug::LogError("Object : Destroy : a Transform cannot be destroyed; destroy its GameObject instead");
    return;
  }
  // A delayed request marks nothing yet. The delay counts in game time, so the time scale
  // stretches or shortens it.
  if (delay > 0) {
    timedDestroy_.push_back({Ref<Object>(o), clock_.time + delay});
    return;
  }
  // Repeated requests are dropped, including one for a child whose parent was already requested,
  // because the whole subtree is marked below.
  if (o->destroyRequested_) return;
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (GameObject* g : subtree) {
      g->destroyRequested_ = true;
      for (auto& comp : g->components_) comp->destroyRequested_ = true;
    }
  } else {
    o->destroyRequested_ = true;
  }
  // Only the top object is queued; DestroyGameObjectNow gathers its descendants itself.
  pendingDestroy_.emplace_back(o);
}

void World::DestroyNow(Object* o) {
  if (dynamic_cast<Transform*>(o)) {
    Debug::LogError("Object : DestroyImmediate : a Transform cannot be destroyed; destroy its GameObject instead");
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    DestroyGameObjectNow(go);
    FreeMarked();
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    DestroyComponentNow(c);
  }
}

void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  // The output list doubles as the work queue, giving breadth-first order with parents before
  // children. For A with children B and C, and D under B, it yields A, B, C, D.
  for (size_t i = out.size() - 1; i < out.size(); ++i) {
    for (Transform* t : out[i]->transform_->children()) out.push_back(t->gameObject());
  }
}

// Tears down a whole subtree in stages: every component is disabled before the first OnDestroy
// runs, and unregistering waits until those hooks are done. The objects are only marked here;
// FreeMarked releases their memory.
void World::DestroyGameObjectNow(GameObject* go) {
  // An object already taken down with its parent can still come up later in the same
  // FlushDestroyed batch.
  if (go->freeing_) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(go, subtree);
  std::vector<Ref<Component>> components;
  for (GameObject* g : subtree) {
    g->destroyRequested_ = true;
    for (auto& comp : g->components_) {
      comp->destroyRequested_ = true;
      components.emplace_back(comp.get());
    }
  }
  for (auto& r : components) {
    if (!r) continue;
    DisableComponent(r.get());
    StopRoutines(r.get());
  }
  for (auto& r : components) {
    if (r) CallOnDestroy(r.get());
  }
  for (GameObject* g : subtree) {
    g->freeing_ = true;
    g->activeInHierarchy_ = false;
  }
  for (auto& r : components) {
    if (r) Unregister(r.get());
  }
  for (GameObject* g : subtree) {
    for (WorldSystem* s : systems_) s->ObjectDestroyed(g);
    byId_.erase(g->id_);
  }
}

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject_;
  if (!go || go->freeing_) return;
  if (c == go->transform_) return;
  // OnDisable and OnDestroy may themselves destroy this component, so the reference is tested
  // again before each further use of the pointer.
  Ref<Component> alive(c);
  DisableComponent(c);
  StopRoutines(c);
  if (!alive) return;
  CallOnDestroy(c);
  if (!alive) return;
  Unregister(c);
  auto& list = go->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == c) {
      // Taken out of the list before it is freed, so the destructor runs when the object's
      // component list no longer holds it.
      std::unique_ptr<Component> owned = std::move(*it);
      list.erase(it);
      break;
    }
  }
}

void World::CallOnDestroy(Component* c) {
  // A component that was never awakened gets no OnDestroy. Setting destroyed_ first keeps the hook
  // from running twice.
  if (c->awakeCalled_ && !c->destroyed_) {
    c->destroyed_ = true;
    c->OnDestroy();
  }
  c->StopListening();
}

// Takes a dying component out of every list the world keeps it in.
void World::Unregister(Component* c) {
  for (WorldSystem* s : systems_) s->ObjectDestroyed(c);
  if (c->slot_ != SIZE_MAX && c->slot_ < dispatch_.size() && dispatch_[c->slot_] == c) {
    // Nulled rather than erased, so a Dispatch loop in progress keeps its indices; MergeDispatch
    // removes the hole later.
    dispatch_[c->slot_] = nullptr;
    dispatchHasHoles_ = true;
  } else {
    std::erase(dispatchPending_, c);
  }
  CancelInvokes(c, {}, true);
  byId_.erase(c->id_);
}

void World::FreeMarked() {
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& go) { return go->freeing_; });
}

void World::FlushDestroyed() {
  // OnDestroy hooks may request more destruction. Those requests land in the emptied list and are
  // handled in the next round, within the same frame.
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<Object>> batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& r : batch) {
      Object* o = r.get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyGameObjectNow(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyComponentNow(c);
      }
    }
    FreeMarked();
  }
}

void World::RunTimedDestroys() {
  if (timedDestroy_.empty()) return;
  std::vector<TimedDestroy> due;
  std::erase_if(timedDestroy_, [&](const TimedDestroy& t) {
    if (!t.target) return true;
    if (t.at > clock_.time) return false;
    due.push_back(t);
    return true;
  });
  for (auto& t : due) {
    // Only queues the object; the Destruction phase of this same frame carries it out.
    if (Object* o = t.target.get()) RequestDestroy(o, 0);
  }
}

// ---- routines --------------------------------------------------------------------------------

RoutineId World::StartRoutine(Component* owner, Routine routine) {
  if (!owner || routine.Done()) return 0;
  if (!owner->gameObject_->activeInHierarchy()) {
    Debug::LogError("Component : StartCoroutine : " + owner->name() + " is inactive; the routine was not started");
    return 0;
  }
  auto slot = std::make_unique<RoutineSlot>();
  slot->id = nextRoutine_++;
  slot->owner = Ref<Component>(owner);
  slot->root = routine.Release();
  // The slot lives on the heap, so this pointer stays valid if the routine starts others and
  // routines_ grows.
  RoutineSlot* raw = slot.get();
  routines_.push_back(std::move(slot));
  RoutineId id = raw->id;
  ResumeRoutine(*raw);
  return id;
}

void World::ResumeRoutine(RoutineSlot& slot) {
  // Resumes the coroutine recorded as active rather than the root, while completion and
  // destruction are judged on the root.
  Routine::promise_type* active = slot.root.promise().active;
  slot.running = true;
  Routine::Handle::from_promise(*active).resume();
  slot.running = false;
  slot.waitFrame = clock_.frameCount;
  slot.waitPass = routinePass_;
  if (slot.root.done() || slot.stopRequested) {
    slot.root.destroy();
    slot.root = {};
  }
}

void World::StopRoutine(RoutineId id) {
  for (auto& slot : routines_) {
    if (slot->id != id || !slot->root) continue;
    if (slot->running) {
      slot->stopRequested = true;
    } else {
      slot->root.destroy();
      slot->root = {};
    }
  }
}

// Matches by owner, and like StopRoutine defers the destruction of a routine that is currently
// executing.
void World::StopRoutines(const Component* owner) {
  for (auto& slot : routines_) {
    if (!slot->root || slot->owner.get() != owner) continue;
    if (slot->running) {
      slot->stopRequested = true;
    } else {
      slot->root.destroy();
      slot->root = {};
    }
  }
}

void World::RunRoutines(EWait phase) {
  ++routinePass_;
  const uint64_t pass = routinePass_;
  const size_t count = routines_.size();  // routines started during this pass wait for the next
  for (size_t i = 0; i < count; ++i) {
    // Fetched from the vector on each turn, because a resumed routine may start another and make
    // routines_ reallocate.
    RoutineSlot* slot = routines_[i].get();
    if (!slot->root) continue;
    Component* owner = slot->owner.get();
    // A routine found with its owner gone or inactive is ended for good, not paused. Disabling
    // just the component does not end it.
    if (!owner || !owner->gameObject_->activeInHierarchy()) {
      slot->root.destroy();
      slot->root = {};
      continue;
    }
    // Blocks a second resume within one pass, yet allows a later pass of the same frame. A routine
    // that suspends in FixedUpdate after pass 8 has waitPass 8, so the physics pass 9 may resume
    // it in that same step.
    if (slot->waitPass >= pass) continue;
    const Routine::WaitState& w = slot->root.promise().active->wait;
    bool resume = false;
    switch (w.kind) {
      case EWait::FixedUpdate: resume = phase == EWait::FixedUpdate; break;
      case EWait::EndOfFrame: resume = phase == EWait::EndOfFrame; break;
      // Started in an Update hook of frame 12, a routine has waitFrame 12; the Routines phase of
      // that frame fails 12 > 12 and it resumes in frame 13.
      case EWait::NextFrame: resume = phase == EWait::NextFrame && clock_.frameCount > slot->waitFrame; break;
      case EWait::Seconds:
        resume = phase == EWait::NextFrame && clock_.frameCount > slot->waitFrame && clock_.time >= w.until;
        break;
      case EWait::RealSeconds:
        resume = phase == EWait::NextFrame && clock_.frameCount > slot->waitFrame && clock_.realtime >= w.until;
        break;
      case EWait::Until:
        // The condition is polled once per frame, beginning with the frame after the suspension.
        resume = phase == EWait::NextFrame && clock_.frameCount > slot->waitFrame && w.condition && w.condition();
        break;
      case EWait::None:
      case EWait::Child: break;
    }
    if (resume) ResumeRoutine(*slot);
  }
  std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& s) { return !s->root; });
}

// ---- delayed calls ---------------------------------------------------------------------------

void World::AddInvoke(Component* owner, std::string name, double delay, double repeat, std::function<void()> call) {
  if (!owner || !call) return;
  auto slot = std::make_unique<InvokeSlot>();
  slot->owner = Ref<Component>(owner);
  slot->name = std::move(name);
  // A negative delay counts as zero. The call still waits for the next RunInvokes.
  slot->at = clock_.time + std::max(0.0, delay);
  slot->repeat = repeat;
  slot->call = std::move(call);
  slot->sequence = nextInvoke_++;
  invokes_.push_back(std::move(slot));
}

void World::CancelInvokes(const Component* owner, std::string_view name, bool all) {
  for (auto& slot : invokes_) {
    // Only marks the slots, because RunInvokes may be holding pointers to them; they are erased at
    // the end of its run.
    if (slot->owner.get() == owner && (all || slot->name == name)) slot->dead = true;
  }
}

bool World::HasInvoke(const Component* owner, std::string_view name) const {
  for (const auto& slot : invokes_) {
    if (!slot->dead && slot->owner.get() == owner && slot->name == name) return true;
  }
  return false;
}

// Collects the due calls first, then runs them by due time. A call added meanwhile waits for the
// next frame, even with no delay.
void World::RunInvokes() {
  std::vector<InvokeSlot*> due;
  for (auto& slot : invokes_) {
    if (!slot->dead && slot->owner && slot->at <= clock_.time) due.push_back(slot.get());
  }
  std::stable_sort(due.begin(), due.end(), [](const InvokeSlot* a, const InvokeSlot* b) {
    return a->at != b->at ? a->at < b->at : a->sequence < b->sequence;
  });
  for (InvokeSlot* slot : due) {
    // Tested again because an earlier call in this loop may have cancelled this one or destroyed
    // its owner.
    if (slot->dead || !slot->owner) continue;
    if (slot->repeat > 0) {
      // Counted from the due time, not the current time, so lateness does not add up: due at 2.0
      // with repeat 0.5 and run at 2.01, it is next due at 2.5. Each slot runs at most once per
      // call, so missed repeats catch up one per frame.
      slot->at += slot->repeat;
    } else {
      // Marked before the call, so HasInvoke no longer counts it while it runs and the call may
      // schedule the same name anew.
      slot->dead = true;
    }
    auto call = slot->call;  // the call may cancel or add invokes
    call();
  }
  std::erase_if(invokes_, [](const std::unique_ptr<InvokeSlot>& s) { return s->dead || !s->owner; });
}

}  // namespace engine
