// Clip events and state behaviours: what is called, with what, how often and in which order,
// and that hooks may change or destroy the animator under the update that calls them.
#include <memory>

#include "platform/anim/anim_test_support.h"
#include "platform/anim/state_machine_behaviour.h"

namespace engine::anim_test {
namespace {

// Shared log of hook calls in delivery order. The fixture empties it at the start of a test, and
// the tests compare it as a whole, so a push added here shows up as a failed order check.
std::vector<std::string> g_hooks;

// Records every hook as "tag:kind:state", with the instance, so tests can tell instances apart.
class HookRecorder final : public StateMachineBehaviour {
  SNOWROLL_STATE_BEHAVIOUR("HookRecorder")

 public:
  std::string tag = "default";
  // Counts entries on this one instance, so a test can tell a state that was entered again from a
  // second copy of its behaviour.
  int entries = 0;
  SNOWROLL_FIELDS(StateMachineBehaviour, tag)

  static inline std::vector<const HookRecorder*> instances;

  void OnStateEnter(Animator&, const AnimatorStateInfo& info, int) override {
    ++entries;
    Record("enter", info);
  }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& info, int) override { Record("update", info); }
  void OnStateExit(Animator&, const AnimatorStateInfo& info, int) override { Record("exit", info); }

 private:
  // Both lists grow together, so while only HookRecorder writes to them, g_hooks[i] was logged by
  // instances[i]. The per-instance test relies on this to find who logged a given line.
  void Record(const char* kind, const AnimatorStateInfo& info) {
    g_hooks.push_back(tag + ":" + kind + ":" + info.name);
    instances.push_back(this);
  }
};

// Poses its state at once and then switches the animator off (the "stop here" helper states use).
class DisableOnEnter final : public StateMachineBehaviour {
  SNOWROLL_STATE_BEHAVIOUR("DisableOnEnter")

 public:
  // True while the nested update below runs. If that update entered this state again, the inner
  // call would return at once instead of nesting further.
  bool forcing = false;
  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override {
    if (forcing) return;
    forcing = true;
    // A zero step moves no time but still goes through the whole update, including writing the
    // pose, while the outer update is still delivering its notes.
    animator.Update(0);
    forcing = false;
    animator.SetEnabled(false);
    g_hooks.push_back("disabled");
  }
};

class DestroyOnEnter final : public StateMachineBehaviour {
  SNOWROLL_STATE_BEHAVIOUR("DestroyOnEnter")

 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override {
    // The animator dies here while its own Update is still on the stack, so Update has to notice
    // through its weak reference before it touches any member again.
    Object::DestroyImmediate(animator.gameObject());
  }
};

class SwapOnEnter final : public StateMachineBehaviour {
  SNOWROLL_STATE_BEHAVIOUR("SwapOnEnter")

 public:
  // Replacing the controller also replaces the behaviour list this hook belongs to. The instance
  // survives until the outermost update ends because Install retires it instead of freeing it.
  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override { animator.SetController(nullptr); }
};

class AnimationEventTest : public AnimTest {
 protected:
  // Runs after the AnimTest constructor has reset the class-wide state and the controller cache.
  // The recorded instances are raw pointers to behaviours of earlier tests' animators, so they are
  // dropped before anything can compare against them.
  AnimationEventTest() {
    g_hooks.clear();
    HookRecorder::instances.clear();
    auto& registry = StateMachineBehaviourRegistry::Instance();
    registry.Add<HookRecorder>();
    registry.Add<DisableOnEnter>();
    registry.Add<DestroyOnEnter>();
    registry.Add<SwapOnEnter>();
  }

  // An animator playing one state whose clip (1 s unless `clip` says more) has `events`.
  Animator* WithEvents(const std::string& events, const std::string& clip = "", const std::string& state = "") {
    auto* go = GameObject::Create("Animated");
    recorder_ = go->AddComponent<EventRecorder>();
    // `clip` is pasted after the events array and `state` after the clip name, so a non-empty
    // value for either must begin with a comma, as in `, "loop": true`.
    return Make(R"({"clips": {"C": {"length": 1, "events": [)" + events + "]" + clip + R"(}},
                   "layers": [{"states": [{"name": "S", "clip": "C")" + state + "}]}]}",
                go);
  }

  EventRecorder* recorder_ = nullptr;
};

TEST_F(AnimationEventTest, EventsFireOncePerCrossingWithTheirArgument) {
  Animator* a = WithEvents(R"({"time": 0, "function": "Start"},
                              {"time": 0.25, "function": "Hit", "string": "snow", "float": 1.5, "int": 3},
                              {"time": 1, "function": "End"})");
  // The state is entered and stepped by 0, so the start instant counts as crossed. The second zero
  // update has no start instant due and covers no time, which leaves one call.
  a->Update(0);  // the start instant
  a->Update(0);
  ASSERT_EQ(recorder_->calls.size(), 1u);
  EXPECT_EQ(recorder_->calls[0].name, "Start");
  a->Update(0.2f);
  EXPECT_EQ(recorder_->Count("Hit"), 0);
  a->Update(0.2f);  // crosses 0.25 between two updates
  ASSERT_EQ(recorder_->Count("Hit"), 1);
  const AnimationEventArg& arg = recorder_->calls[1].arg;
  EXPECT_EQ(arg.stringParameter, "snow");
  EXPECT_FLOAT_EQ(arg.floatParameter, 1.5f);
  EXPECT_EQ(arg.intParameter, 3);
  a->Update(0.6f);  // lands exactly on the end
  // The clip does not loop, so from here on both ends of the played span clamp to 1. An empty span
  // fires nothing, and End stays at one call.
  a->Update(1.0f);
  a->Update(1.0f);
  EXPECT_EQ(recorder_->Count("End"), 1);
  EXPECT_EQ(recorder_->calls.size(), 3u);
}

TEST_F(AnimationEventTest, LoopingClipsFireEveryLoopEvenWhenOneUpdateSpansSeveral) {
  Animator* a = WithEvents(R"({"time": 0, "function": "Top"}, {"time": 0.5, "function": "Mid"})",
                           R"(, "loop": true)");
  a->Update(0.25f);  // Top at the start
  a->Update(2.0f);   // 2.25: Mid at 0.5 and 1.5, Top at 1 and 2
  EXPECT_EQ(recorder_->Count("Top"), 3);
  EXPECT_EQ(recorder_->Count("Mid"), 2);
  std::vector<std::string> order;
  for (const auto& c : recorder_->calls) order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"Top", "Mid", "Top", "Mid", "Top"}));
  // Sixty frames of 1/60 s move the time from 2.25 to about 3.25, which passes Mid at 2.5 and Top
  // at 3.
  world_.Step(60);  // one more loop through the animation step
  EXPECT_EQ(recorder_->Count("Top"), 4);
  EXPECT_EQ(recorder_->Count("Mid"), 3);
}

TEST_F(AnimationEventTest, PlayingBackwardsFiresEventsInReverseOrder) {
  Animator* a = WithEvents(R"({"time": 0.25, "function": "Early"}, {"time": 0.75, "function": "Late"},
                              {"time": 1, "function": "End"})",
                           "", R"(, "speed": -1)");
  // With speed -1 the state starts at its end, time 1, so End is due at the start instant and Late
  // follows at 0.75. The next update runs to -0.5, which clamps to 0 and passes Early.
  a->Update(0.5f);  // from 1 down to 0.5
  a->Update(1.0f);
  std::vector<std::string> order;
  for (const auto& c : recorder_->calls) order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"End", "Late", "Early"}));
}

TEST_F(AnimationEventTest, AnEventNobodyTakesLogsOneLinePerCrossing) {
  Animator* a = WithEvents(R"({"time": 0.5, "function": "Ping"})", R"(, "loop": true)");
  // The recorder now declines Ping by returning false, so the event is offered but nobody performs
  // it.
  recorder_->accepts = {"Pong"};
  LogCapture log;
  // Time goes from 0 to 1.75 and passes 0.5 and 1.5. Two lines are expected because this warning,
  // unlike the ones sent through Report, is not limited to one per text.
  a->Update(1.75f);
  EXPECT_EQ(log.Count("Animator : Event : no receiver for Ping"), 2);
}

TEST_F(AnimationEventTest, TheFirstEnabledReceiverThatKnowsTheOperationTakesIt) {
  auto* go = GameObject::Create("Animated");
  // The order in which the components are added is the order in which they are asked: this one
  // declines, the next is skipped as disabled, the third performs the operation, and the last is
  // not reached.
  auto* declines = go->AddComponent<EventRecorder>([](EventRecorder& r) { r.accepts = {"Other"}; });
  auto* off = go->AddComponent<EventRecorder>();
  off->SetEnabled(false);
  auto* takes = go->AddComponent<EventRecorder>();
  auto* later = go->AddComponent<EventRecorder>();
  Animator* a = Make(R"({"clips": {"C": {"events": [{"time": 0, "function": "Go"}]}},
                         "layers": [{"states": [{"name": "S", "clip": "C"}]}]})",
                     go);
  a->Update(0);
  EXPECT_TRUE(declines->calls.empty());
  EXPECT_TRUE(off->calls.empty());
  EXPECT_EQ(takes->Count("Go"), 1);
  EXPECT_TRUE(later->calls.empty());
}

TEST_F(AnimationEventTest, HooksRunEnterUpdateExitInOrderOnOneInstancePerAnimatorAndState) {
  const std::string controller = R"({
    "parameters": [{"name": "Next", "type": "Trigger"}],
    "layers": [{"states": [
      {"name": "A", "behaviours": [{"type": "HookRecorder", "tag": "a"}],
       "transitions": [{"to": "B", "conditions": [{"parameter": "Next"}]}]},
      {"name": "B", "behaviours": [{"type": "HookRecorder", "tag": "b"}],
       "transitions": [{"to": "A", "conditions": [{"parameter": "Next"}]}]}]}]})";
  Animator* first = Make(controller);
  // The first frame logs only the entry, because a state gets no update hook in the update that
  // enters it. The second frame logs one update.
  world_.Step(2);
  first->SetTrigger("Next");
  // A still gets its update in the frame it is left, then the transition adds its exit and B's
  // entry.
  world_.Step();
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"a:enter:A", "a:update:A", "a:update:A", "a:exit:A", "b:enter:B"}));
  const HookRecorder* firstA = HookRecorder::instances[0];
  const HookRecorder* firstB = HookRecorder::instances.back();
  EXPECT_NE(firstA, firstB);

  // The trigger was cleared when the first transition took it, so it must be set again to go back
  // from B to A.
  first->SetTrigger("Next");
  world_.Step();
  EXPECT_EQ(HookRecorder::instances.back(), firstA);  // the same A instance, entered again
  EXPECT_EQ(firstA->entries, 2);

  // Both lists are cleared together to keep their indices matched for the lookup below.
  g_hooks.clear();
  HookRecorder::instances.clear();
  Make(controller);
  // The first animator is stepped too and logs an update of its own state A, so the new entry has
  // to be searched for rather than taken from the front.
  world_.Step();
  // The only entry of this frame is the new animator's, on an instance of its own.
  const auto entered = std::find(g_hooks.begin(), g_hooks.end(), "a:enter:A");
  ASSERT_NE(entered, g_hooks.end());
  EXPECT_NE(HookRecorder::instances[static_cast<size_t>(entered - g_hooks.begin())], firstA);
  EXPECT_EQ(firstA->entries, 2);
}

TEST_F(AnimationEventTest, ACrossFadeEntersTheNewStateAtItsStartAndLeavesTheOldAtItsEnd) {
  Animator* a = Make(R"({
    "parameters": [{"name": "Next", "type": "Trigger"}],
    "layers": [{"states": [
      {"name": "A", "behaviours": [{"type": "HookRecorder", "tag": "a"}],
       "transitions": [{"to": "B", "duration": 0.1, "conditions": [{"parameter": "Next"}]}]},
      {"name": "B", "behaviours": [{"type": "HookRecorder", "tag": "b"}]}]}]})");
  a->Update(0);
  a->SetTrigger("Next");
  // The fade starts after A's update, so B is entered here but gets its first update hook in the
  // next call.
  a->Update(0);      // A plays this update too, then the fade starts
  a->Update(0.06f);  // both play
  // The fade has now run 0.12 s of its 0.1 s, so A gets a last update and then its exit, before
  // B's update.
  a->Update(0.06f);  // the fade is over
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"a:enter:A", "a:update:A", "b:enter:B", "a:update:A", "b:update:B",
                                               "a:update:A", "a:exit:A", "b:update:B"}));
}

TEST_F(AnimationEventTest, AHookMayPoseAndDisableItsAnimatorFromInsideTheUpdate) {
  Animator* a = Make(R"({
    "parameters": [{"name": "Stop", "type": "Trigger"}],
    "clips": {"Away": {"curves": [{"property": "localPosition.x", "keys": [[0, 5], [1, 6]]}]}},
    "layers": [{"states": [
      {"name": "Run", "transitions": [{"to": "Stopped", "conditions": [{"parameter": "Stop"}]}]},
      {"name": "Stopped", "clip": "Away", "behaviours": [{"type": "DisableOnEnter"}]}]}]})");
  world_.Step();
  a->SetTrigger("Stop");
  // Only the first of these ten frames reaches the animator. The hook disables it there, and the
  // step skips it for the other nine.
  world_.Step(10);
  EXPECT_EQ(g_hooks, std::vector<std::string>{"disabled"});
  EXPECT_FALSE(a->enabled());
  // The curve rises from 5 to 6 over a second, so exactly 5 shows that the pose was written at the
  // state's start and that no later frame moved it.
  EXPECT_FLOAT_EQ(X(a), 5.0f);
  EXPECT_FLOAT_EQ(NormalizedTime(a), 0.0f);
}

TEST_F(AnimationEventTest, AHookMayDestroyTheAnimatorOrReplaceItsController) {
  Make(R"({"layers": [{"states": [{"name": "S", "behaviours": [{"type": "DestroyOnEnter"}, {"type": "HookRecorder"}]}]}]})");
  // The later frames check that the animation step also carries on after an animator has left its
  // list in the middle of a walk.
  world_.Step(3);
  EXPECT_EQ(GameObject::Find("Animated"), nullptr);
  EXPECT_TRUE(g_hooks.empty());  // the second behaviour died with its animator

  Animator* a = Make(R"({"layers": [{"states": [{"name": "S", "behaviours": [{"type": "SwapOnEnter"}, {"type": "HookRecorder"}]}]}]})");
  world_.Step(3);
  // SetController marks the load as attempted, so asking again does not bring a controller back
  // from the path.
  EXPECT_FALSE(a->isInitialized());
  EXPECT_TRUE(g_hooks.empty());
}

TEST_F(AnimationEventTest, BehaviourFieldsComeFromTheControllerFile) {
  // Capturing starts before Make because the behaviours are created and their fields read when the
  // controller is set, not at the first update.
  LogCapture log;
  Make(R"({"layers": [{"states": [{"name": "S", "behaviours": [{"type": "HookRecorder", "tag": "from file", "volume": 2}]}]}]})");
  EXPECT_TRUE(log.Contains("Animator : Load : test controller state 'S' HookRecorder : no field named 'volume'"));
  world_.Step();
  // The unknown field is reported without stopping the others, so `tag` has still replaced its
  // default.
  EXPECT_EQ(g_hooks, std::vector<std::string>{"from file:enter:S"});
}

// ---- the animation step -------------------------------------------------------------------------

std::vector<std::string> g_order;

// Notes each frame it is updated in (through a looping event at time 0 of a clip a little longer
// than a frame) and
// may create or destroy other animators from inside the animation step.
class StepProbe final : public Component, public IAnimationEventHandler {
  SNOWROLL_COMPONENT("StepProbe")

 public:
  std::function<void()> onTick;
  bool HandleAnimationEvent(std::string_view, const AnimationEventArg&) override {
    g_order.push_back(gameObject()->name);
    // The callback runs from a local, so its captures stay alive during the call even if it
    // changes onTick or destroys this component.
    if (auto f = std::move(onTick)) f();
    return true;
  }
};

// A frame is about 0.0167 s. The first update fires the event at the start instant and the second,
// going to about 0.0333, passes 0.02, so an animator ticks once in each of its first two frames.
const char* kTicking = R"({"clips": {"Tick": {"length": 0.02, "loop": true, "events": [{"time": 0, "function": "Tick"}]}},
                           "layers": [{"states": [{"name": "S", "clip": "Tick"}]}]})";

TEST_F(AnimationEventTest, TheStepGoesInCreationOrderAndSurvivesAnimatorsMadeAndDestroyedDuringIt) {
  // The fixture clears g_hooks but not this list.
  g_order.clear();
  auto made = [&](const char* name) {
    auto* go = GameObject::Create(name);
    go->AddComponent<StepProbe>();
    return Make(kTicking, go);
  };
  Animator* a = made("a");
  Animator* b = made("b");
  made("c");
  a->SetEnabled(false);
  // The list is sorted by instance id, so enabling puts the animator back in its old place.
  a->SetEnabled(true);  // enabling again does not move it to the back
  b->GetComponent<StepProbe>()->onTick = [&] {
    // b ticks while the list is being walked. Removing c leaves an empty slot that the walk passes
    // over, and d waits in the joining list until the walk is over, so neither ticks in this
    // frame.
    Object::DestroyImmediate(GameObject::Find("c"));
    made("d");
  };
  world_.Step();
  EXPECT_EQ(g_order, (std::vector<std::string>{"a", "b"}));
  g_order.clear();
  world_.Step();
  EXPECT_EQ(g_order, (std::vector<std::string>{"a", "b", "d"}));
}

}  // namespace
}  // namespace engine::anim_test
