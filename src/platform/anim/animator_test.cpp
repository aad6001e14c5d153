// Playback: transitions and their conditions, exit times, speeds and reverse play, normalised
// time, Play, updating by zero, freezing, unscaled time, layers and cross-fades.
#include "platform/anim/animator.h"

#include <functional>

#include "platform/anim/anim_test_support.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"

namespace engine::anim_test {
namespace {

// Plays small controllers written as JSON and checks the state, the normalised time and the values
// that reach the object. Time moves in two ways: world_.Step runs whole frames of 1/60 second,
// while Update advances a single animator by the seconds given, and by zero to apply requests and
// write the pose without moving on. Play and the parameter setters only record what is wanted; the
// state changes at the next update, so a test sets first, updates next and checks last. Many clips
// last one second and run from 0 to 10, which makes x ten times the normalised time.
class AnimatorTest : public AnimTest {};

// During a cross-fade this already gives the destination's name, so a changed name marks the start
// of a transition and not its end.
std::string StateName(const Animator* a, int layer = 0) { return a->GetCurrentAnimatorStateInfo(layer).name; }

// x moves from 0 to 10 over one second; "Back" plays it backwards; "Spin" loops.
const char* kMove = R"json({
  "parameters": [{"name": "Dir", "type": "Float", "default": 1}],
  "clips": {
    "Move": {"curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 10]]}]},
    "Loop": {"loop": true, "curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 10]]}]}
  },
  "layers": [{"states": [
    {"name": "Fwd", "clip": "Move"},
    {"name": "Back", "clip": "Move", "speed": -1},
    {"name": "Steered", "clip": "Move", "speedParameter": "Dir"},
    {"name": "Spin", "clip": "Loop"},
    {"name": "Slow", "clip": "Move", "speed": 0.5, "speedParameter": "Dir"}
  ]}]
})json";

// One row of the condition table. The two JSON pieces are pasted into a controller with states A
// and B, and the two functions then drive the parameter to either side of the condition.
struct ConditionCase {
  const char* label;
  const char* parameter;  // its declaration
  const char* condition;
  std::function<void(Animator&)> notYet;  // leaves the condition false
  std::function<void(Animator&)> now;     // makes it true
};

TEST_F(AnimatorTest, EachConditionKindHoldsTheTransitionUntilItIsTrue) {
  // The false values sit right on the threshold where they can: Greater 0.5 is tried with 0.5 and
  // then 0.51, Less 2 with 2 and then 1. This pins both comparisons as strict. The trigger needs
  // no first step, since it starts unset.
  const ConditionCase cases[] = {
      {"trigger", R"({"name": "P", "type": "Trigger"})", R"({"parameter": "P"})", [](Animator&) {},
       [](Animator& a) { a.SetTrigger("P"); }},
      {"bool If", R"({"name": "P", "type": "Bool"})", R"({"parameter": "P", "mode": "If"})",
       [](Animator& a) { a.SetBool("P", false); }, [](Animator& a) { a.SetBool("P", true); }},
      {"bool IfNot", R"({"name": "P", "type": "Bool", "default": true})", R"({"parameter": "P", "mode": "IfNot"})",
       [](Animator& a) { a.SetBool("P", true); }, [](Animator& a) { a.SetBool("P", false); }},
      {"float Greater", R"({"name": "P", "type": "Float"})", R"({"parameter": "P", "mode": "Greater", "threshold": 0.5})",
       [](Animator& a) { a.SetFloat("P", 0.5f); }, [](Animator& a) { a.SetFloat("P", 0.51f); }},
      {"float Less", R"({"name": "P", "type": "Float"})", R"({"parameter": "P", "mode": "Less", "threshold": 0.5})",
       [](Animator& a) { a.SetFloat("P", 0.5f); }, [](Animator& a) { a.SetFloat("P", 0.49f); }},
      {"int Equals", R"({"name": "P", "type": "Int"})", R"({"parameter": "P", "mode": "Equals", "threshold": 3})",
       [](Animator& a) { a.SetInteger("P", 2); }, [](Animator& a) { a.SetInteger("P", 3); }},
      {"int NotEqual", R"({"name": "P", "type": "Int"})", R"({"parameter": "P", "mode": "NotEqual", "threshold": 0})",
       [](Animator& a) { a.SetInteger("P", 0); }, [](Animator& a) { a.SetInteger("P", -1); }},
      {"int Greater", R"({"name": "P", "type": "Int"})", R"({"parameter": "P", "mode": "Greater", "threshold": 2})",
       [](Animator& a) { a.SetInteger("P", 2); }, [](Animator& a) { a.SetInteger("P", 3); }},
      {"int Less", R"({"name": "P", "type": "Int"})", R"({"parameter": "P", "mode": "Less", "threshold": 2})",
       [](Animator& a) { a.SetInteger("P", 2); }, [](Animator& a) { a.SetInteger("P", 1); }},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The first piece is made a std::string because two C strings cannot be joined with +.
    Animator* a = Make(std::string(R"({"parameters": [)") + c.parameter + R"(], "layers": [{"states": [
        {"name": "A", "transitions": [{"to": "B", "conditions": [)" + c.condition + R"(]}]},
        {"name": "B"}]}]})");
    c.notYet(*a);
    // Several frames, so that a transition that merely fires late is caught as well.
    world_.Step(3);
    EXPECT_EQ(StateName(a), "A");
    c.now(*a);
    // One frame is enough: without an exit time, a transition fires at the first update that finds
    // its conditions true.
    world_.Step();
    EXPECT_EQ(StateName(a), "B");
  }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatUsesItAndOnlyThen) {
  Animator* a = Make(R"({
    "parameters": [{"name": "Flip", "type": "Trigger"}, {"name": "Armed", "type": "Bool"}],
    "layers": [{"states": [
      {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "Flip"}, {"parameter": "Armed"}]}]},
      {"name": "B", "transitions": [{"to": "A", "conditions": [{"parameter": "Flip"}]}]}]}]})");
  a->SetTrigger("Flip");
  world_.Step(5);
  EXPECT_EQ(StateName(a), "A");  // Armed is false: the trigger waits, still set
  a->SetBool("Armed", true);
  world_.Step();
  EXPECT_EQ(StateName(a), "B");
  // If the trigger had survived, B's transition would take it on the very next frame, so these
  // frames give a wrong return to A the chance to happen.
  world_.Step(5);
  EXPECT_EQ(StateName(a), "B");  // consumed: B's own transition on Flip does not fire
  a->SetTrigger("Flip");
  // A trigger is a value read at the update, not a queued event, so setting and resetting it
  // between two frames leaves nothing behind.
  a->ResetTrigger("Flip");
  world_.Step(2);
  EXPECT_EQ(StateName(a), "B");
  a->SetTrigger("Flip");
  world_.Step();
  EXPECT_EQ(StateName(a), "A");
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheSourceStateAndLoopsExitAtTheirNextPass) {
  Animator* a = Make(R"({
    "parameters": [{"name": "Go", "type": "Bool"}],
    "clips": {"Second": {"length": 1}, "Loop": {"length": 1, "loop": true}},
    "layers": [{"states": [
      {"name": "A", "clip": "Second", "transitions": [{"to": "L", "exitTime": 0.5}]},
      {"name": "L", "clip": "Loop", "transitions": [{"to": "End", "exitTime": 0.5, "conditions": [{"parameter": "Go"}]}]},
      {"name": "End"}]}]})");
  // A has an exit time and no conditions, so time alone moves it on. Half of a one-second clip is
  // 30 frames; this stops one short.
  world_.Step(29);  // 0.483 s
  EXPECT_EQ(StateName(a), "A");
  // Two frames rather than one, so that rounding in the sum of thirty frame times cannot decide
  // the result.
  world_.Step(2);
  EXPECT_EQ(StateName(a), "L");
  world_.Step(42);  // 0.7 loops in: 0.5 has passed while Go was false
  a->SetBool("Go", true);
  world_.Step(40);  // 1.37
  // At 1.37 the time is well past 0.5 and Go is true, yet L stays. On a loop the exit time is a
  // point to be crossed in each pass, here at 0.5 and then 1.5, and not a minimum to have reached.
  EXPECT_EQ(StateName(a), "L");
  world_.Step(10);  // passes 1.5
  EXPECT_EQ(StateName(a), "End");
}

TEST_F(AnimatorTest, NegativeSpeedPlaysFromTheEndAndNormalisedTimeIsUnbounded) {
  Animator* a = Make(kMove);
  // With a negative speed and no start time given, play begins at normalised time 1. A start at 0
  // would leave the clip finished before it had moved.
  a->Play("Back");
  a->Update(0);
  EXPECT_FLOAT_EQ(X(a), 10.0f);
  EXPECT_FLOAT_EQ(NormalizedTime(a), 1.0f);
  a->Update(0.25f);
  EXPECT_NEAR(X(a), 7.5f, 1e-4);
  EXPECT_NEAR(NormalizedTime(a), 0.75f, 1e-6);
  // From 0.75, one more second backwards gives -0.25. The time keeps running past the start while
  // the curve is held at its first key.
  a->Update(1.0f);
  EXPECT_FLOAT_EQ(X(a), 0.0f);  // the pose stops at the start
  EXPECT_NEAR(NormalizedTime(a), -0.25f, 1e-6);

  a->Play("Fwd");
  // Play and the advance happen in the same update: the state is entered first and then moves by
  // the full 1.5 seconds.
  a->Update(1.5f);
  EXPECT_FLOAT_EQ(X(a), 10.0f);
  EXPECT_NEAR(NormalizedTime(a), 1.5f, 1e-6);
  EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).loop);

  a->Play("Spin");
  // For a loop the pose comes from the fraction of the time: 2.25 samples the clip at 0.25, so x
  // is 2.5.
  a->Update(2.25f);
  EXPECT_NEAR(NormalizedTime(a), 2.25f, 1e-6);  // the whole part counts loops
  EXPECT_NEAR(X(a), 2.5f, 1e-4);
}

TEST_F(AnimatorTest, TheSpeedParameterCanTurnAStateAroundWhileItPlays) {
  Animator* a = Make(kMove);
  a->Play("Steered");
  a->Update(0.5f);
  EXPECT_NEAR(X(a), 5.0f, 1e-4);
  // The parameter is read again while the state plays. From 0.5, an eighth of a second at -2 takes
  // 0.25 off the time, so x drops from 5 to 2.5.
  a->SetFloat("Dir", -2);
  a->Update(0.125f);
  EXPECT_NEAR(X(a), 2.5f, 1e-4);
  const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  // The state's own speed and the parameter's factor are reported apart, so a caller wanting the
  // effective speed has to multiply them.
  EXPECT_FLOAT_EQ(info.speed, 1.0f);
  EXPECT_FLOAT_EQ(info.speedMultiplier, -2.0f);
  EXPECT_FLOAT_EQ(info.length, 1.0f);
}

TEST_F(AnimatorTest, StateSpeedParameterAndAnimatorSpeedMultiply) {
  Animator* a = Make(kMove);
  a->SetFloat("Dir", 2);
  a->speed = 3;  // 0.5 x 2 x 3
  a->Play("Slow");
  // The product of the speeds is 3, and 3 times 1/6 second is half of the one-second clip.
  world_.Step(10);  // 1/6 s
  EXPECT_NEAR(NormalizedTime(a), 0.5f, 1e-4);
}

TEST_F(AnimatorTest, PlayTakesEffectAtTheNextUpdateAndFollowsItsTimeRule) {
  Animator* a = Make(kMove);
  world_.Step(15);
  ASSERT_EQ(StateName(a), "Fwd");
  // The last argument is a normalised start time, so x begins at 2.5.
  a->Play("Spin", 0, 0.25f);
  EXPECT_EQ(StateName(a), "Fwd");  // not before the next update
  a->Update(0);
  EXPECT_EQ(StateName(a), "Spin");
  EXPECT_FLOAT_EQ(NormalizedTime(a), 0.25f);
  EXPECT_NEAR(X(a), 2.5f, 1e-4);

  // Moves on from 0.25 to 0.75, so that a restart by the next Play would be visible.
  a->Update(0.5f);
  a->Play("Spin");  // already playing: it carries on
  a->Update(0);
  EXPECT_NEAR(NormalizedTime(a), 0.75f, 1e-6);
  a->Play("Fwd");  // another state: from its start
  a->Update(0);
  EXPECT_FLOAT_EQ(NormalizedTime(a), 0.0f);
  a->Update(0.5f);
  a->Play("Fwd", -1, 0.0f);  // a finite time restarts even the current state
  a->Update(0);
  EXPECT_FLOAT_EQ(NormalizedTime(a), 0.0f);
  a->Update(0.5f);
  a->Play("", 0, 0.1f);  // no name: the current state
  a->Update(0);
  EXPECT_EQ(StateName(a), "Fwd");
  EXPECT_NEAR(NormalizedTime(a), 0.1f, 1e-6);
}

TEST_F(AnimatorTest, PlayFindsTheLayerAndRefusesUnknownNamesWithOneLine) {
  Animator* a = Make(R"({"layers": [
    {"name": "Base", "states": [{"name": "Idle"}]},
    {"name": "Face", "states": [{"name": "Blank"}, {"name": "Smile"}]}]})");
  // Without a layer, Play looks through the layers for the name. Smile belongs to Face, so Base
  // has to stay in Idle.
  a->Play("Smile");
  a->Update(0);
  EXPECT_EQ(StateName(a, 0), "Idle");
  EXPECT_EQ(StateName(a, 1), "Smile");

  LogCapture log;
  // Four requests that cannot be met: Frown exists nowhere, Idle is not in layer 1, and there is
  // no layer 5. Frown is asked for twice in different ways but makes the same line, which is
  // logged once. A refused Play leaves the current states alone.
  a->Play("Frown");
  a->Play("Frown", 1);
  a->Play("Idle", 1);
  a->Play("Idle", 5);
  a->Update(0);
  EXPECT_EQ(StateName(a, 0), "Idle");
  EXPECT_EQ(StateName(a, 1), "Smile");
  EXPECT_EQ(log.Count("Animator : Play : no state 'Frown' in test controller"), 1);
  EXPECT_EQ(log.Count("Animator : Play : no state 'Idle' in test controller"), 1);
  EXPECT_EQ(log.Count("Animator : Play : no layer 5 in test controller"), 1);
}

TEST_F(AnimatorTest, UpdateByZeroWritesThePoseWithoutAdvancing) {
  auto* go = GameObject::Create("Animated");
  // Differs from the clip's first key, 3, so the moment of the first write can be seen.
  go->transform()->SetLocalPosition({-1, 0, 0});
  Animator* a = Make(R"({"clips": {"Rise": {"curves": [{"property": "localPosition.x", "keys": [[0, 3], [1, 4]]}]}},
                         "layers": [{"states": [{"name": "Rise", "clip": "Rise"}]}]})",
                     go);
  EXPECT_FLOAT_EQ(X(a), -1.0f);  // nothing is written before an update
  a->Update(0);
  EXPECT_FLOAT_EQ(X(a), 3.0f);
  // Repeated zero updates must not add up to any progress.
  a->Update(0);
  a->Update(0);
  EXPECT_FLOAT_EQ(NormalizedTime(a), 0.0f);
  EXPECT_FLOAT_EQ(a->updateDeltaTime(), 0.0f);
}

TEST_F(AnimatorTest, DisablingFreezesThePoseAndThePlayback) {
  Animator* a = Make(kMove);
  world_.Step(30);
  const float x = X(a), t = NormalizedTime(a);
  EXPECT_NEAR(x, 5.0f, 1e-3);
  a->SetEnabled(false);
  // Time passed while disabled is lost and not caught up later; the last checks count just the 15
  // frames after enabling.
  world_.Step(20);
  EXPECT_FLOAT_EQ(X(a), x);
  EXPECT_FLOAT_EQ(NormalizedTime(a), t);
  // Nothing is evaluated: a value set by the game stays.
  a->transform()->SetLocalPosition({42, 0, 0});
  world_.Step(5);
  EXPECT_FLOAT_EQ(X(a), 42.0f);
  a->SetEnabled(true);
  // Playback resumes at 0.5 and gains 0.25. The curve sets x outright rather than adding to it, so
  // 7.5 replaces the 42.
  world_.Step(15);
  EXPECT_NEAR(NormalizedTime(a), t + 0.25f, 1e-4);
  EXPECT_NEAR(X(a), 7.5f, 1e-3);
}

TEST_F(AnimatorTest, UnscaledAnimatorsPlayWhileTheGameIsPaused) {
  Animator* game = Make(kMove);
  Animator* screen = Make(kMove);
  screen->updateMode = EAnimatorUpdateMode::UnscaledTime;
  // At scale 0 the world still runs frames, but scaled time stands still. The animator on unscaled
  // time gains 30 frames, half a second.
  Time::SetTimeScale(0);
  world_.Step(30);
  EXPECT_FLOAT_EQ(NormalizedTime(game), 0.0f);
  EXPECT_NEAR(NormalizedTime(screen), 0.5f, 1e-4);
  // The scale is static and outlives the animators, so it has to be put back. The checks before it
  // are EXPECT and not ASSERT, so a failed one still reaches this line.
  Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, LaterLayersOverrideOrBlendByWeightWithoutDrifting) {
  Animator* a = Make(R"({
    "clips": {
      "Base": {"curves": [{"property": "localPosition.x", "keys": [[0, 2]]}]},
      "Over": {"curves": [{"property": "localPosition.x", "keys": [[0, 8]]}, {"property": "localPosition.y", "keys": [[0, 4]]}]}
    },
    "layers": [
      {"name": "Base", "states": [{"name": "Base", "clip": "Base"}]},
      {"name": "Over", "weight": 1, "states": [{"name": "Over", "clip": "Over"}]}]})");
  world_.Step();
  EXPECT_FLOAT_EQ(X(a), 8.0f);
  // At weight 0.5, x lies halfway between the layers: 2 + (8 - 2) x 0.5 = 5. For y the lower value
  // is the 0 held at bind time, giving 2. Blending with the current value instead would creep
  // towards 4 over these 30 frames.
  a->SetLayerWeight(1, 0.5f);
  world_.Step(30);
  EXPECT_FLOAT_EQ(X(a), 5.0f);
  // y is played by the top layer only: blended with its value at bind time, every frame alike.
  EXPECT_FLOAT_EQ(a->transform()->localPosition().y, 2.0f);
  a->SetLayerWeight(1, 0);
  world_.Step();
  EXPECT_FLOAT_EQ(X(a), 2.0f);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.0f);
}

TEST_F(AnimatorTest, ACrossFadeBlendsFromTheOldStateToTheNew) {
  Animator* a = Make(R"({
    "parameters": [{"name": "Go", "type": "Trigger"}],
    "clips": {"Zero": {"curves": [{"property": "localPosition.x", "keys": [[0, 0]]}]},
              "Ten": {"curves": [{"property": "localPosition.x", "keys": [[0, 10]]}]}},
    "layers": [{"states": [
      {"name": "A", "clip": "Zero", "transitions": [{"to": "B", "duration": 0.5, "conditions": [{"parameter": "Go"}]}]},
      {"name": "B", "clip": "Ten"}]}]})");
  world_.Step();
  a->SetTrigger("Go");
  // The zero update starts the fade at weight 0, so B is already the current state while x still
  // shows A's value.
  a->Update(0);
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_EQ(StateName(a), "B");
  EXPECT_FLOAT_EQ(X(a), 0.0f);
  // Half of the 0.5 second fade: 0 and 10 mix to 5. The same amount again completes it and ends
  // the transition.
  a->Update(0.25f);
  EXPECT_NEAR(X(a), 5.0f, 1e-4);
  a->Update(0.25f);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_FLOAT_EQ(X(a), 10.0f);
}

TEST_F(AnimatorTest, APropertyNoPlayingStateAnimatesIsLeftToTheGame) {
  Animator* a = Make(R"({
    "parameters": [{"name": "Go", "type": "Trigger"}],
    "clips": {"X": {"curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 4]]}]},
              "Y": {"curves": [{"property": "localPosition.y", "keys": [[0, 1]]}]}},
    "layers": [{"states": [
      {"name": "A", "clip": "X", "transitions": [{"to": "B", "conditions": [{"parameter": "Go"}]}]},
      {"name": "B", "clip": "Y"}]}]})");
  a->Update(0.5f);
  a->SetTrigger("Go");
  // B has no curve for x, so entering it leaves x at the 2 that A wrote halfway through its clip.
  // It is not put back to the value from before the animation.
  a->Update(0);
  EXPECT_FLOAT_EQ(X(a), 2.0f);  // where A left it
  a->transform()->SetLocalPosition({7, 0, 0});
  // The game's 7 survives an update that does write y, so ownership goes by property and not by
  // component.
  a->Update(0.5f);
  EXPECT_FLOAT_EQ(X(a), 7.0f);
  EXPECT_FLOAT_EQ(a->transform()->localPosition().y, 1.0f);
}

TEST_F(AnimatorTest, UnknownParametersLogOneLineEachAndDoNothing) {
  Animator* a = Make(kMove);
  LogCapture log;
  a->SetTrigger("Nope");
  a->SetTrigger("Nope");
  a->SetFloat("Missing", 3);
  EXPECT_FLOAT_EQ(a->GetFloat("Missing"), 0.0f);
  // A parameter of another type is treated like an unknown one: the call is logged and Dir keeps
  // its default of 1.
  a->SetBool("Dir", true);  // Dir is a float
  EXPECT_FLOAT_EQ(a->GetFloat("Dir"), 1.0f);
  EXPECT_EQ(log.Count("Animator : SetTrigger : no trigger parameter 'Nope' in test controller"), 1);
  EXPECT_EQ(log.Count("Animator : SetFloat : no float parameter 'Missing' in test controller"), 1);
  EXPECT_EQ(log.Count("Animator : GetFloat : no float parameter 'Missing' in test controller"), 1);
  EXPECT_EQ(log.Count("Animator : SetBool : no bool parameter 'Dir' in test controller"), 1);
  // Five wrong calls make four lines, because the repeated SetTrigger is not logged again. The
  // function is part of the message, so SetFloat and GetFloat each report Missing.
  EXPECT_EQ(log.entries.size(), 4u);
}

// The screen controller of the data folder: hidden, shown on "Show", hidden again on "Hide" by
// playing the show clip backwards.
TEST_F(AnimatorTest, TheScreenControllerShowsAndHidesAScreen) {
  auto* go = GameObject::Create("Screen");
  auto* group = go->AddComponent<CanvasGroup>();
  // The callback names the controller before the animator loads it, which is why it can be
  // initialised as soon as AddComponent returns.
  auto* a = go->AddComponent<Animator>([](Animator& x) { x.controller = "anim/screen.json"; });
  ASSERT_TRUE(a->isInitialized());
  world_.Step();
  EXPECT_EQ(StateName(a), "Hidden");
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.9f);
  EXPECT_FLOAT_EQ(go->transform()->localScale().z, 1.0f);  // not animated

  a->SetTrigger("Show");
  world_.Step(7);  // the transition, then 0.1 s of the show
  EXPECT_EQ(StateName(a), "Show");
  EXPECT_NEAR(group->alpha, 0.5f, 0.01f);
  EXPECT_TRUE(group->blocksRaycasts);
  // Together with the six frames already played this makes 20, or 0.333 seconds, enough to finish
  // the 0.3 second clip and move on to Shown.
  world_.Step(14);
  EXPECT_EQ(StateName(a), "Shown");
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_FLOAT_EQ(go->transform()->localScale().y, 1.0f);

  a->SetTrigger("Hide");
  // The frame that takes a transition does not advance the new state. Hide therefore stands at 1,
  // the end of the clip, from which it plays backwards.
  world_.Step();
  EXPECT_EQ(StateName(a), "Hide");
  EXPECT_FLOAT_EQ(NormalizedTime(a), 1.0f);
  // The backward play needs 0.2 seconds, or 12 frames; the two extra leave room for the transition
  // to Hidden.
  world_.Step(14);  // 0.3 s of clip at 1.5 times
  EXPECT_EQ(StateName(a), "Hidden");
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->blocksRaycasts);
}

}  // namespace
}  // namespace engine::anim_test
