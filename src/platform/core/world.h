// The World: every object of a running game, the clock and the frame loop.
//
// One frame, in this order:
//   1. systems' BeginFrame (input snapshot)
//   2. pending Start hooks, then zero or more fixed steps; each step runs every FixedUpdate hook,
//      then the systems' Simulate (physics and its contact callbacks), then routines waiting for
//      the physics step
//   3. pending Start hooks, then Update hooks
//   4. routines and due delayed calls
//   5. systems' Animate (animators, particles)
//   6. LateUpdate hooks, then routines waiting for the end of the frame
//   7. deferred destruction
//   8. a requested scene load (the current scene's objects are destroyed, persistent ones kept)
//   9. systems' EndFrame (the store commits the frame's writes), then Render
//
// Tests build objects in code and step frames:
//   engine::World world;                    // headless, 1/60 s frames; becomes World::Current()
//   auto* go = engine::GameObject::Create("ball");
//   go->AddComponent<Spin>();
//   world.Step(10);                         // ten frames
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace engine {

// Engine services that take part in the frame (input, physics, animation, rendering, storage).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void BeginFrame() {}
  virtual void Simulate(float /*fixedStep*/) {}
  virtual void Animate(float /*deltaTime*/) {}
  virtual void EndFrame() {}
  virtual void Render() {}
  virtual void ApplicationPause(bool /*paused*/) {}
  virtual void ApplicationQuit() {}
  // Called when an object is about to be freed (after its OnDestroy hooks).
  virtual void ObjectDestroyed(Object* /*object*/) {}
};

// The phases of a frame, in the order they run (fixed steps repeat FixedUpdate and Physics).
enum class EFramePhase { Input, FixedUpdate, Physics, Update, Routines, Animation, LateUpdate, Destruction, SceneLoad, EndFrame, Render };

struct WorldOptions {
  // Seconds per Step(); real clocks are not read when > 0 (headless, deterministic).
  double fixedFrameTime = 1.0 / 60.0;
  float fixedDeltaTime = 0.02f;
  // A frame never advances game time by more than this (the physics catch-up cap).
  float maximumDeltaTime = 1.0f / 3.0f;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the static facades (Time, GameObject::Create, SceneManager...) talk to: the most
  // recently constructed one that is still alive.
  static World* Current();

  GameObject* CreateGameObject(std::string name = "GameObject");

  // One frame of the configured fixed frame time; or of `unscaledDeltaTime` real seconds.
  void Step(int frames = 1);
  void Frame(double unscaledDeltaTime);

  // Told when each phase of a frame begins and ends (frame statistics, the frame-order test).
  // Costs one check per phase when unset.
  void SetPhaseObserver(std::function<void(EFramePhase phase, bool begin)> observer) { phaseObserver_ = std::move(observer); }

  void AddSystem(WorldSystem* system);
  void RemoveSystem(WorldSystem* system);
  // A system the world owns and adds, for services made on demand (physics): it is freed after
  // every object of the world, so components can still reach it from their teardown hooks.
  template <class T>
  T* AdoptSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    owned_.push_back(std::move(system));
    AddSystem(raw);
    return raw;
  }
  // The owned system of type T, or null.
  template <class T>
  T* FindOwnedSystem() const {
    for (const auto& s : owned_) {
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    }
    return nullptr;
  }

  // Root objects in creation order.
  std::vector<GameObject*> RootObjects() const;
  GameObject* FindObject(std::string_view name) const;
  // The live object with this instance id, or null.
  Object* FindByInstanceId(uint64_t id) const;
  size_t ObjectCount() const { return objects_.size(); }

  // Keeps a root object (and its children) alive across scene loads.
  void DontDestroyOnLoad(GameObject* object);
  // Destroys every non-persistent object at the end of this frame, then calls the scene loader.
  void RequestSceneLoad(std::string sceneName);
  void SetSceneLoader(std::function<void(World&, const std::string&)> loader);
  const std::string& activeSceneName() const { return activeScene_; }
  void SetActiveSceneName(std::string name) { activeScene_ = std::move(name); }

  // Application pause/resume and quit: hooks on every component, then the systems.
  void SetApplicationPaused(bool paused);
  void Quit();
  bool quitting() const { return quitting_; }
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Loaders build a batch of objects (a scene or a template copy) between BeginBatch and
  // EndBatch: nothing wakes while it is built; EndBatch then wakes every component of the
  // batch's active objects in (registry order, position in the batch) order, Awake then OnEnable
  // for each. Batches nest; only the outermost EndBatch wakes.
  void BeginBatch();
  void EndBatch();

  // Clock (see time.h for meanings).
  struct Clock {
    double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    float timeScale = 1, fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
  };
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  const WorldOptions& options() const { return options_; }

  // Routines and delayed calls (used through Component).
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutines(const Component* owner);
  void AddInvoke(Component* owner, std::string name, double delay, double repeat, std::function<void()> call);
  void CancelInvokes(const Component* owner, std::string_view name, bool all);
  bool HasInvoke(const Component* owner, std::string_view name) const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Object;
  friend class Transform;
  struct RoutineSlot;
  struct InvokeSlot;

  void Register(Component* c);
  void Awaken(Component* c);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void QueueStart(Component* c);
  void RunPendingStarts();
  void RunRoutines(EWait phase);
  void ResumeRoutine(RoutineSlot& slot);
  void RunInvokes();
  void RunTimedDestroys();
  void RequestDestroy(Object* o, float delay);
  void DestroyNow(Object* o);
  void DestroyGameObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void CallOnDestroy(Component* c);
  void Unregister(Component* c);
  void FlushDestroyed();
  void FreeMarked();
  void MergeDispatch();
  void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
  void LoadRequestedScene();
  template <class F>
  void Dispatch(F&& hook);
  // Runs `body` as one phase, telling the observer (if any) where it begins and ends.
  template <class F>
  void Phase(EFramePhase phase, F&& body);

  WorldOptions options_;
  World* previous_;
  Clock clock_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // roots and children, creation order
  std::vector<Component*> dispatch_;                   // sorted by (order, sequence); null = gone
  std::vector<Component*> dispatchPending_;            // registered since the last pass
  std::unordered_map<uint64_t, Object*> byId_;
  bool dispatchHasHoles_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Object>> pendingDestroy_;
  struct TimedDestroy {
    Ref<Object> target;
    double at;
  };
  std::vector<TimedDestroy> timedDestroy_;
  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  std::vector<std::unique_ptr<InvokeSlot>> invokes_;
  std::vector<WorldSystem*> systems_;
  std::vector<std::unique_ptr<WorldSystem>> owned_;  // freed after every object
  std::function<void(World&, const std::string&)> sceneLoader_;
  std::function<void(EFramePhase, bool)> phaseObserver_;
  std::string activeScene_;
  std::string pendingScene_;
  bool sceneLoadRequested_ = false;
  bool quitting_ = false;
  bool quitRequested_ = false;
  bool paused_ = false;
  uint64_t nextSequence_ = 1;
  RoutineId nextRoutine_ = 1;
  uint64_t routinePass_ = 0;
  int64_t lastRealStep_ = -1;  // steady-clock nanoseconds of the last real-time Step
  uint64_t nextInvoke_ = 0;
  int batchDepth_ = 0;
  std::vector<Ref<Component>> batch_;
};

}  // namespace engine
