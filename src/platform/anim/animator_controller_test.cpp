// Controller files: the example of the data folder loads; a broken file is refused with one line
// naming it and what is wrong, and its animator does nothing.
#include "platform/anim/animator_controller.h"

#include <nlohmann/json.hpp>

#include "platform/anim/anim_test_support.h"
#include "platform/anim/state_machine_behaviour.h"
#include "platform/core/component_registry.h"
#include "platform/scene/object_tree.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_components.h"

namespace engine::anim_test {
namespace {

// Checks what comes out of loading a controller: a good file gives a shared object whose names and
// indices lead to the right states and clips, a broken text gives null and an error line, and a
// small slip gives a usable controller plus a log line. The JSON is either a file of the data
// folder or a literal handed to Parse with a source name that reappears in the log. LogCapture
// collects lines from where it is declared, so its place in a test decides what is counted. The
// last test leaves files aside and checks that a behaviour name stays with its first owner.
class AnimatorControllerTest : public AnimTest {};

TEST_F(AnimatorControllerTest, TheScreenControllerLoadsWithItsClipFile) {
  auto c = AnimatorController::Load("anim/screen.json");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->FindParameter("Show"), 0);
  EXPECT_EQ(c->parameters[1].type, EAnimatorParameterType::Trigger);
  ASSERT_EQ(c->layers.size(), 1u);
  const AnimatorControllerLayer& layer = c->layers[0];
  EXPECT_EQ(layer.states[static_cast<size_t>(layer.defaultState)].name, "Hidden");
  // States refer to clips by index, so the way from a name to its clip is FindState, then the
  // state's clip field, then the clip list. Here it ends at the clip Show: hiding plays the
  // showing clip with a negative speed.
  const AnimatorState& hide = layer.states[static_cast<size_t>(c->FindState(0, "Hide"))];
  const AnimationClip& show = c->clips[static_cast<size_t>(hide.clip)];
  EXPECT_EQ(show.name, "Show");
  EXPECT_FLOAT_EQ(show.length, 0.3f);
  EXPECT_EQ(show.curves.size(), 4u);
  EXPECT_LT(hide.speed, 0.0f);
  // Comparing shared pointers compares addresses, so an equal controller parsed a second time
  // would fail here.
  EXPECT_EQ(AnimatorController::Load("anim/screen.json"), c);  // shared
}

TEST_F(AnimatorControllerTest, ASceneFileSetsTheAnimatorsFields) {
  // The builder finds component types by the names in the JSON, so the types have to be registered
  // before Build runs.
  RegisterCoreComponents();
  RegisterUiComponents();
  RegisterAnimComponents();
  LogCapture log;
  GameObject* go = nullptr;
  {
    ObjectTreeBuilder builder(world_, "test scene");  // wakes what it built when it goes
    go = builder.Build(nlohmann::json::parse(R"({"name": "Screen", "components": [
        {"type": "CanvasGroup"},
        {"type": "Animator", "fields": {"controller": "anim/screen.json", "speed": 2, "updateMode": "UnscaledTime"}}]})"),
                       nullptr);
    // References are resolved while the builder still exists. The closing brace then wakes the
    // objects, and the checks on the animator come after that.
    builder.ResolveReferences();
  }
  ASSERT_NE(go, nullptr);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.entries.empty()) << log.entries.front().text;
  auto* a = go->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isInitialized());
  EXPECT_EQ(a->updateMode, EAnimatorUpdateMode::UnscaledTime);
  EXPECT_FLOAT_EQ(a->speed, 2.0f);
  // One frame makes the animator write the pose of its default state. Alpha 0 then shows that a
  // curve reached the CanvasGroup beside it, not merely that the file was read.
  world_.Step();
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Hidden");
  EXPECT_FLOAT_EQ(go->GetComponent<CanvasGroup>()->alpha, 0.0f);
}

TEST_F(AnimatorControllerTest, BrokenControllersAreRefusedWithOneLineSayingWhy) {
  // Each text is paired with a fragment of its log line. Some mistakes are subtle: a condition may
  // omit its mode for a Trigger but not for a Float, and 1e300 is valid JSON yet far beyond the
  // largest float, about 3.4e38.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"layers": [)", "test : not valid JSON"},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "Nowhere"}]}]}]})",
       "layer 'layer 0' state 'A' : transition to unknown state 'Nowhere'"},
      {R"({"layers": [{"defaultState": "B", "states": [{"name": "A"}]}]})", "unknown default state 'B'"},
      {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "state 'A' is declared twice"},
      {R"({"layers": [{"states": [{"name": "A", "clip": "Missing"}]}]})", "unknown clip 'Missing'"},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "P"}]}]}]}]})",
       "unknown parameter 'P'"},
      {R"({"parameters": [{"name": "P", "type": "Bool"}],
           "layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "P", "mode": "Greater", "threshold": 1}]}]}]}]})",
       "mode 'Greater' does not apply to parameter 'P'"},
      {R"({"parameters": [{"name": "P", "type": "Float"}],
           "layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "P"}]}]}]}]})",
       "the condition on 'P' needs a mode"},
      {R"({"parameters": [{"name": "P", "type": "Number"}]})", "type 'Number' is not Float, Int, Bool or Trigger"},
      {R"({"clips": {"C": {"curves": [{"property": "localPosition.x", "keys": [[0]]}]}}})", "a key is [time, value]"},
      {R"({"clips": {"C": {"curves": [{"property": "localPosition.x", "keys": []}]}}})", "'keys' is empty"},
      {R"({"clips": {"C": {"curves": [{"property": "localPosition.x", "keys": [[0, 1e300]]}]}}})", "in range"},
      {R"({"clips": {"C": "../outside.json"}})", "clip 'C' : cannot read '../outside.json'"},
      {R"({"clips": {"C": "anim/clips/none.json"}})", "clip 'C' : cannot read 'anim/clips/none.json'"},
      {R"({"layers": [{"states": [{"name": "A", "speed": "fast"}]}]})", "'speed' must be a number"},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "duration": -1}]}]}]})", "'duration' is negative"},
      {R"([1, 2])", "expected a JSON object"},
  };
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    // Declared inside the loop so that lines from an earlier case cannot satisfy this one.
    LogCapture log;
    EXPECT_EQ(AnimatorController::Parse(text, "test"), nullptr);
    // ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(log.entries.empty());
    const std::string& last = log.entries.back().text;
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the whole line.
    EXPECT_EQ(last.rfind("Animator : Load : test : ", 0), 0u) << last;
    EXPECT_NE(last.find(why), std::string::npos) << last;
    EXPECT_EQ(log.entries.back().level, ELogLevel::Error);
  }
}

TEST_F(AnimatorControllerTest, AnimatorsOfAMissingOrRefusedControllerDoNothing) {
  LogCapture log;
  auto* go = GameObject::Create("Broken");
  // A position away from the origin, so that a pose written by mistake would show in the last
  // check.
  go->transform()->SetLocalPosition({1, 2, 3});
  auto* missing = go->AddComponent<Animator>([](Animator& a) { a.controller = "anim/missing.json"; });
  // Names the same missing file again. The count of 1 below shows that the failure is remembered
  // for the path, so many animators sharing a bad path do not flood the log.
  auto* again = GameObject::Create("Broken too")->AddComponent<Animator>([](Animator& a) { a.controller = "anim/missing.json"; });
  EXPECT_EQ(log.Count("Animator : Load : anim/missing.json : cannot read the file; the controller is not used"), 1);
  auto* refused = GameObject::Create("Refused")->AddComponent<Animator>();
  // Parse gives null for this text, so SetController is being handed a null controller; the second
  // argument is just a name for the log, not a file to open.
  refused->SetController(AnimatorController::Parse("{", "bad.json"));
  // Drops the loading errors, so that the final check proves the calls and frames from here on are
  // silent.
  log.Clear();
  for (Animator* a : {missing, again, refused}) {
    EXPECT_FALSE(a->isInitialized());
    a->Play("Anything");
    a->SetTrigger("Show");
    a->SetFloat("Speed", 2);
    EXPECT_FALSE(a->GetBool("Open"));
    a->Update(0);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "");
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(a->layerCount(), 0);
  }
  world_.Step(10);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 3));
}

TEST_F(AnimatorControllerTest, TyposAndUnknownBehavioursAreReportedButDoNotRefuseTheFile) {
  LogCapture log;
  // The clip lasts 1 second: the event at 2 is dropped while the one at exactly 1 stays, so the
  // end of the clip counts as inside.
  auto c = AnimatorController::Parse(R"({
      "clips": {"C": {"length": 1, "events": [{"time": 2, "function": "Late"}, {"time": 1, "function": "End"}]}},
      "layers": [{"states": [{"name": "A", "exittime": 1, "behaviours": [{"type": "NoSuchBehaviour"}]}]}]})", "typo");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(log.Contains("Animator : Load : typo : clip 'C' : event 'Late' at 2.000000 s is outside the clip; dropped"));
  ASSERT_EQ(c->clips[0].events.size(), 1u);
  EXPECT_EQ(c->clips[0].events[0].function, "End");
  EXPECT_TRUE(log.Contains("Animator : Load : typo : layer 'layer 0' state 'A' : unknown key 'exittime' ignored"));
  EXPECT_TRUE(log.Contains("Animator : Load : typo : layer 'layer 0' state 'A' : no behaviour type 'NoSuchBehaviour'; skipped"));
  EXPECT_TRUE(c->layers[0].states[0].behaviours.empty());
}

struct First final : StateMachineBehaviour {
  SNOWROLL_STATE_BEHAVIOUR("Twice")
};
// A different type under the name First already uses, which forces the registry to compare types
// and not just names.
struct Second final : StateMachineBehaviour {
  SNOWROLL_STATE_BEHAVIOUR("Twice")
};

TEST_F(AnimatorControllerTest, ABehaviourTypeNameBelongsToOneType) {
  auto& registry = StateMachineBehaviourRegistry::Instance();
  LogCapture log;
  registry.Add<First>();
  // Adding the same type twice is accepted silently, so registration code may run more than once.
  registry.Add<First>();
  EXPECT_TRUE(log.entries.empty());
  registry.Add<Second>();
  EXPECT_TRUE(log.Contains("StateMachineBehaviourRegistry : Add : 'Twice' already names another behaviour type; refused"));
  EXPECT_EQ(registry.Create("Twice")->TypeName(), "Twice");
  // The name alone would match either type, so the cast is what proves that First was kept. The
  // temporary returned by Create lives until the end of the expression, which keeps the raw
  // pointer valid for the comparison.
  EXPECT_NE(dynamic_cast<First*>(registry.Create("Twice").get()), nullptr);
}

}  // namespace
}  // namespace engine::anim_test
