// The object model and the frame: lifecycle order, activation, destruction, routines, delayed calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

using namespace engine;

namespace {

// Every hook in this file appends here, so the exact call sequence can be compared. A World that
// dies after a test body may still run hooks that append, which is why SetUp clears the list
// before each test.
std::vector<std::string> g_calls;
std::string g_nextTag = "p";  // Awake runs inside AddComponent, so the tag is set beforehand

class Probe : public Component {
 public:
  // The tag is read from g_nextTag while the probe is being constructed, before Awake can log with
  // it. Later changes to g_nextTag do not rename existing probes.
  std::string tag = g_nextTag;
  void Awake() override { g_calls.push_back(tag + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag + ".Start"); }
  void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
  void Update() override { g_calls.push_back(tag + ".Update"); }
  void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

Probe* AddProbe(GameObject* go, std::string tag) {
  g_nextTag = std::move(tag);
  return go->AddComponent<Probe>();
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  World world;
};

TEST_F(WorldTest, LifecycleRunsInOrderOverAComponentsLife) {
  auto* go = GameObject::Create("a");
  AddProbe(go, "a");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  g_calls.clear();
  world.Frame(0.02);  // exactly one physics step
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  g_calls.clear();
  Object::Destroy(go);
  EXPECT_TRUE(g_calls.empty()) << "destruction waits for the end of the frame";
  // A 0.001 s frame is too short to fill a 0.02 s physics step, so no FixedUpdate is expected. The
  // object still gets its last Update and LateUpdate, because removal comes at the end of the
  // frame.
  world.Frame(0.001);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(WorldTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
  auto* go = GameObject::Create("a");
  AddProbe(go, "a");
  world.Step(60);  // one second of 1/60 frames at 0.02 s steps
  auto steps = std::count(g_calls.begin(), g_calls.end(), "a.FixedUpdate");
  EXPECT_EQ(steps, 50);
  g_calls.clear();
  Time::SetTimeScale(0);
  // At scale zero no game time builds up, so no physics step comes due, yet Update still runs once
  // per frame. Real time goes on: 60 + 30 frames of 1/60 s give the 1.5 s checked below.
  world.Step(30);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.FixedUpdate"), 0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.Update"), 30);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60.0f, 1e-6);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 1.5f, 1e-4);
}

TEST_F(WorldTest, DeactivatingAParentDisablesChildrenAndReactivationDoesNotAwakeTwice) {
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform());
  AddProbe(parent, "p");
  AddProbe(child, "c");
  g_calls.clear();
  parent->SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  // activeSelf is the child's own switch and stays on; activeInHierarchy also takes the parent
  // into account. That is why switching the parent back on is enough to enable the child again.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  g_calls.clear();
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(WorldTest, ComponentAddedToInactiveObjectWakesWhenActivated) {
  auto* go = GameObject::Create("a");
  // Switching the object off before the probe is attached holds back Awake as well as OnEnable;
  // both then run, in that order, on the first activation.
  go->SetActive(false);
  AddProbe(go, "a");
  EXPECT_TRUE(g_calls.empty());
  go->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

// A hook that switches objects while a cascade is running.
class Switcher : public Component {
 public:
  Ref<GameObject> target;
  bool value = false;
  void OnEnable() override {
    g_calls.push_back("switch");
    if (target) target->SetActive(value);
  }
};

TEST_F(WorldTest, ReentrantActivationFromAHookLeavesAConsistentState) {
  auto* root = GameObject::Create("root");
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  a->transform()->SetParent(root->transform());
  b->transform()->SetParent(root->transform());
  // The tree is switched off while the components are attached, so no hook runs until the
  // SetActive(true) below starts one cascade over all of it. a was parented before b, so the
  // Switcher acts before b's turn comes.
  root->SetActive(false);
  auto* sw = a->AddComponent<Switcher>();
  sw->target = root;  // a's OnEnable turns the whole tree off again
  AddProbe(b, "b");
  root->SetActive(true);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_FALSE(b->activeInHierarchy());
  // b was never enabled: the cascade stopped when its root switched off.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "b.OnEnable"), 0);
  EXPECT_FALSE(b->GetComponent<Probe>()->isActiveAndEnabled());
}

TEST_F(WorldTest, RefReadsEmptyOnceTheTargetIsDestroyed) {
  auto* go = GameObject::Create("a");
  auto* p = AddProbe(go, "a");
  Ref<GameObject> goRef = go;
  Ref<Probe> probeRef = p;
  // A Ref to a derived type converts to a Ref to its base, and the converted one must also read
  // empty once the target is gone.
  Ref<Component> base = probeRef;
  Object::Destroy(go);
  EXPECT_TRUE(goRef) << "still there until the end of the frame";
  // Alive() turns false as soon as Destroy is called, while the plain bool test stays true until
  // the object is really removed. Code that must ignore doomed objects within the same frame needs
  // Alive().
  EXPECT_FALSE(goRef.Alive());
  world.Step();
  EXPECT_FALSE(goRef);
  EXPECT_EQ(probeRef.get(), nullptr);
  EXPECT_EQ(base.get(), nullptr);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(WorldTest, DestroyingAComponentKeepsItsObject) {
  auto* go = GameObject::Create("a");
  auto* p = AddProbe(go, "a");
  world.Step();
  Object::Destroy(p);
  world.Step();
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(world.ObjectCount(), 1u);
  // The capture has to exist before the refused Destroy call, since the refusal is observed only
  // through its log message.
  LogCapture log;
  Object::Destroy(go->transform());
  EXPECT_TRUE(log.ContainsPart("a Transform cannot be destroyed"));
}

TEST_F(WorldTest, DelayedDestroyWaitsGameTime) {
  auto* go = GameObject::Create("a");
  Ref<GameObject> r = go;
  Object::Destroy(go, 0.5f);
  // 29 frames of 1/60 s reach about 0.483 s, just short of the 0.5 s delay. Two more reach about
  // 0.517 s, which leaves a frame of margin against rounding.
  world.Step(29);
  EXPECT_TRUE(r);
  world.Step(2);
  EXPECT_FALSE(r);
}

TEST_F(WorldTest, LookupsFindBaseTypesParentsAndInactiveChildren) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid");
  auto* leaf = GameObject::Create("leaf");
  mid->transform()->SetParent(root->transform());
  leaf->transform()->SetParent(mid->transform());
  auto* p = AddProbe(leaf, "leaf");
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true), p);
  // The search starts at the object itself and matches base types, so asking for Component yields
  // root's own Transform, the only component root has at this point.
  EXPECT_EQ(root->GetComponentInChildren<Component>(true), root->transform());
  auto* rootProbe = AddProbe(root, "root");
  // The upward search also starts at the object itself: leaf finds its own probe, while mid has
  // none and climbs to root's.
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(true), p);
  EXPECT_EQ(mid->GetComponentInParent<Probe>(true), rootProbe);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
  // The path is relative to the transform searched from, so it begins with the child's name and
  // leaves out "root".
  EXPECT_EQ(root->transform()->Find("mid/leaf"), leaf->transform());
}

TEST_F(WorldTest, ComponentsAddedDuringUpdateStartNextFrame) {
  class Spawner : public Component {
   public:
    void Update() override {
      // The flag limits the spawn to one probe; without it the second frame would add another and
      // its Awake would show up in the expected list.
      if (!spawned) {
        spawned = true;
        AddProbe(gameObject(), "late");
      }
    }
    bool spawned = false;
  };
  auto* go = GameObject::Create("a");
  go->AddComponent<Spawner>();
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
  g_calls.clear();
  // Step plus this frame make about 0.0167 + 0.001 = 0.0177 s, still under one 0.02 s physics
  // step, so the list holds no FixedUpdate.
  world.Frame(0.001);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(WorldTest, BatchWakesByRegistryOrderThenPosition) {
  class Early : public Component {
   public:
    void Awake() override { g_calls.push_back("early.Awake"); }
    void OnEnable() override { g_calls.push_back("early.OnEnable"); }
  };
  world.BeginBatch();
  auto* go = GameObject::Create("a");
  AddProbe(go, "first");
  auto* e = go->AddComponent<Early>();
  // Enabling a component that is already enabled must not wake it ahead of the batch.
  e->SetEnabled(true);
  EXPECT_TRUE(g_calls.empty());
  // Registry order is looked up by type name at attach; give Early a low order through a
  // registered name is covered by the scene tests. Here both have order 0: file position wins.
  world.EndBatch();
  // Each component gets Awake and OnEnable together before the next one is woken; the batch does
  // not run all the Awakes first.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first.Awake", "first.OnEnable", "early.Awake", "early.OnEnable"}));
}

TEST_F(WorldTest, PauseAndQuitReachEnabledComponents) {
  class App : public Component {
   public:
    void OnApplicationPause(bool p) override { g_calls.push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { g_calls.push_back("quit"); }
  };
  GameObject::Create("a")->AddComponent<App>();
  world.Step();
  world.SetApplicationPaused(true);
  // Repeating the current state must not notify again, so the expected list has a single "pause".
  world.SetApplicationPaused(true);
  world.SetApplicationPaused(false);
  world.Quit();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"pause", "resume", "quit"}));
}

// ---- routines and delayed calls ----

class Runner : public Component {
 public:
  std::vector<std::string> log;
  Routine Seconds() {
    log.push_back("start");
    co_await WaitForSeconds{0.5f};
    log.push_back("after 0.5 at " + std::to_string(Time::frameCount()));
  }
  Routine Frames() {
    co_await WaitForNextFrame{};
    log.push_back("frame " + std::to_string(Time::frameCount()));
    co_await WaitForFixedUpdate{};
    log.push_back(std::string("fixed ") + (Time::inFixedTimeStep() ? "in step" : "outside"));
    co_await WaitForEndOfFrame{};
    log.push_back("end");
  }
  Routine Child() {
    log.push_back("child in");
    co_await WaitForSeconds{0.1f};
    log.push_back("child out");
  }
  Routine Parent() {
    // Awaiting another routine runs it at once up to its first wait, then holds the parent until
    // the child finishes.
    co_await Child();
    log.push_back("parent resumed");
  }
  Routine Real() {
    co_await WaitForSecondsRealtime{0.25f};
    log.push_back("real");
  }
};

TEST_F(WorldTest, RoutinesWaitGameSecondsFramesStepsAndEndOfFrame) {
  auto* r = GameObject::Create("a")->AddComponent<Runner>();
  r->StartCoroutine(r->Seconds());
  EXPECT_EQ(r->log, (std::vector<std::string>{"start"})) << "runs at once up to its first wait";
  world.Step(29);
  EXPECT_EQ(r->log.size(), 1u);
  world.Step(1);  // time reaches 0.5 on frame 30
  ASSERT_EQ(r->log.size(), 2u);
  EXPECT_EQ(r->log[1], "after 0.5 at 30");

  r->log.clear();
  r->StartCoroutine(r->Frames());
  // A 1/60 s frame is shorter than a 0.02 s physics step, so some frames contain no step. Three
  // frames leave room for the next-frame wait, the following step and the end of that frame.
  world.Step(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"frame 31", "fixed in step", "end"}));
}

TEST_F(WorldTest, ChildRoutineResumesItsParentAndRealTimeIgnoresTimeScale) {
  auto* r = GameObject::Create("a")->AddComponent<Runner>();
  r->StartCoroutine(r->Parent());
  r->StartCoroutine(r->Real());
  Time::SetTimeScale(0.0f);
  // 20 frames are about 0.33 s of real time, enough for the 0.25 s realtime wait, while the
  // child's 0.1 s game wait makes no progress at scale zero.
  world.Step(20);
  EXPECT_EQ(r->log, (std::vector<std::string>{"child in", "real"}));
  Time::SetTimeScale(1.0f);
  // Six frames come to 0.1 s on paper; the seventh absorbs rounding.
  world.Step(7);
  EXPECT_EQ(r->log, (std::vector<std::string>{"child in", "real", "child out", "parent resumed"}));
}

TEST_F(WorldTest, RoutinesDieWithTheirOwnerOrItsDeactivation) {
  auto* go = GameObject::Create("a");
  auto* r = go->AddComponent<Runner>();
  r->StartCoroutine(r->Seconds());
  go->SetActive(false);
  go->SetActive(true);
  // 40 frames are about 0.67 s, longer than the 0.5 s wait, so a routine that had survived the
  // deactivation would have logged a second entry by now.
  world.Step(40);
  EXPECT_EQ(r->log, (std::vector<std::string>{"start"}));
  RoutineId id = r->StartCoroutine(r->Seconds());
  r->StopCoroutine(id);
  world.Step(40);
  // The second entry is the "start" of the routine just stopped; had it kept running, there would
  // be three.
  EXPECT_EQ(r->log.size(), 2u);
  r->StartCoroutine(r->Seconds());
  Object::Destroy(go);
  world.Step(40);  // must not touch the freed component
}

TEST_F(WorldTest, DelayedCallsByNameWithCancel) {
  auto* go = GameObject::Create("a");
  auto* c = go->AddComponent<Runner>();
  int once = 0, repeated = 0;
  c->Invoke("Once", 0.1f, [&] { ++once; });
  c->InvokeRepeating("Tick", 0.0f, 0.25f, [&] { ++repeated; });
  EXPECT_TRUE(c->IsInvoking("Once"));
  // 59 frames end at about 0.983 s, just before a fifth tick would fall due at 1.0 s.
  world.Step(59);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(c->IsInvoking("Once"));
  EXPECT_EQ(repeated, 4);  // 0, 0.25, 0.5, 0.75
  c->CancelInvoke("Tick");
  world.Step(60);
  EXPECT_EQ(repeated, 4);
}

TEST_F(WorldTest, SceneLoadKeepsPersistentObjects) {
  int loads = 0;
  world.SetSceneLoader([&](World& w, const std::string& name) {
    ++loads;
    // The name is built from the loader's argument, so finding "from next" later proves that the
    // requested scene name reached the loader.
    w.CreateGameObject("from " + name);
  });
  auto* keep = GameObject::Create("keep");
  auto* child = GameObject::Create("keep child");
  child->transform()->SetParent(keep->transform());
  // The call is made on a child, not on the top object, and the child must still be found after
  // the load.
  world.DontDestroyOnLoad(child);
  Ref<GameObject> gone = GameObject::Create("gone");
  world.RequestSceneLoad("next");
  world.Step();
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(gone);
  EXPECT_NE(world.FindObject("keep child"), nullptr);
  EXPECT_NE(world.FindObject("from next"), nullptr);
  EXPECT_EQ(world.activeSceneName(), "next");
}

}  // namespace

namespace {

// A service made on demand and owned by the world, as physics does.
struct Service : engine::WorldSystem {
  int steps = 0;
  // The destructor writes through this pointer without a null check, so it must be set before the
  // service can be destroyed.
  bool* freed = nullptr;
  void Simulate(float) override { ++steps; }
  ~Service() override { *freed = true; }
};

class UsesService : public engine::Component {
 public:
  bool* serviceSeenAtTeardown = nullptr;
  void OnDestroy() override { *serviceSeenAtTeardown = world()->FindOwnedSystem<Service>() != nullptr; }
};

TEST(WorldSystemsTest, OwnedSystemsStepAndOutliveTheObjects) {
  // Both flags are declared outside the inner block because they are written while the World is
  // being destroyed at its end.
  bool freed = false, seen = false;
  {
    World world;
    auto owned = std::make_unique<Service>();
    owned->freed = &freed;
    Service* s = world.AdoptSystem(std::move(owned));
    EXPECT_EQ(world.FindOwnedSystem<Service>(), s);
    GameObject::Create("user")->AddComponent<UsesService>()->serviceSeenAtTeardown = &seen;
    // 0.04 s holds two physics steps of 0.02 s, and each calls Simulate once.
    world.Frame(0.04);
    EXPECT_EQ(s->steps, 2);
  }
  EXPECT_TRUE(seen) << "components reach owned systems from their teardown hooks";
  EXPECT_TRUE(freed);
}

}  // namespace
