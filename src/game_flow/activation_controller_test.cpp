// Activation controllers: delays, the hub that waits for its last child, the animated kinds and
// their end signals, slaves and links.
#include "game_flow/activation_controller.h"

#include <gtest/gtest.h>

#include "game_flow/activation_test_support.h"
#include "game_flow/animator_activation.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace UniActivation::testing {
namespace {

// Builds animated screens and counts, per controller, the show and hide ends raised after Watch
// was called, so a test can tell a single signal from a repeated one.
class ControllerTest : public ActivationTest {
 protected:
  // A screen shown and hidden by playing kPlayAndReverseController forward and backwards.
  ActivationController_Animator_PlayAndReverse* Screen(const std::string& name, bool controlObject = true) {
    auto* go = engine::GameObject::Create(name);
    engine::Animator* animator = Animated(go, kPlayAndReverseController);
    // The callback fills the fields before Awake makes the first change, which already uses them.
    return go->AddComponent<ActivationController_Animator_PlayAndReverse>([&](auto& c) {
      c.animator = animator;
      c.enableTime = 1;  // an object switched on shows its shown pose
      c.controlObjectActivation = controlObject;
    });
  }
  static float X(const engine::Component* c) { return c->transform()->localPosition().x; }
  int Count(ActivationControllerBase* c, bool hides) {
    auto& counter = hides ? hideEnds_[c] : showEnds_[c];
    return counter;
  }
  // Call this once for each controller: a second call would count its signals twice.
  void Watch(ActivationControllerBase* c) {
    held_.push_back(c->onDeactivationEnd.Subscribe([this](ActivationControllerBase* x) { ++hideEnds_[x]; }));
    held_.push_back(c->onActivationEnd.Subscribe([this](ActivationControllerBase* x) { ++showEnds_[x]; }));
  }

 private:
  std::map<ActivationControllerBase*, int> hideEnds_, showEnds_;
  // The subscriptions stay held while the test runs; declared after the maps, they are destroyed
  // before the maps their callbacks write to.
  std::vector<engine::Subscription> held_;
};

TEST_F(ControllerTest, DelaysPostponeTheChangeAndARequestThatChangesNothingIsIgnored) {
  auto* c = Traced("C");
  c->activeDelay = 0.5f;
  // Drops what creation may have logged, so the comparisons below see only live changes.
  trace.clear();
  c->SetActive(true);
  StepSeconds(0.25f);
  c->SetActive(false);  // still inactive: nothing to change, and the pending show is kept
  EXPECT_TRUE(trace.empty());
  StepSeconds(0.25f);
  // Two steps of 0.25 s make up the 0.5 s delay, and the single entry shows that the request in
  // between neither cancelled the show nor ran a step.
  EXPECT_EQ(trace, (std::vector<std::string>{"C:live=1"}));
  EXPECT_TRUE(c->Active());

  c->deactiveDelay = 0.25f;
  trace.clear();
  c->SetActive(false);
  EXPECT_TRUE(c->IsHiding());  // still visible during the delay
  c->SetActive(true);          // still active: ignored; the pending hide goes on
  StepSeconds(0.25f);
  // The ignored show left no entry, since active turns false only when the delay has run out.
  EXPECT_EQ(trace, (std::vector<std::string>{"C:live=0"}));
}

TEST_F(ControllerTest, AFirstStateIsImmediateAndDropsPendingDelayedChanges) {
  auto* c = Traced("C");
  c->activeDelay = 0.5f;
  c->SetActive(true);
  trace.clear();
  c->SetFirstActiveState(false);
  // Twice the 0.5 s delay: a show still pending would run here and add C:live=1 to the trace.
  StepSeconds(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"C:first=0"}));
  EXPECT_FALSE(c->Active());
}

TEST_F(ControllerTest, AHubStaysVisibleUntilItsLastChildHasHidden) {
  auto* hubObject = engine::GameObject::Create("Hub");
  TraceController* a = Traced("A");
  TraceController* b = Traced("B");
  auto* hub = hubObject->AddComponent<ActivationControllerHub>([&](ActivationControllerHub& h) { h.controllers = {a, b}; });
  Watch(hub);
  hub->SetFirstActiveState(true);
  EXPECT_TRUE(hubObject->activeSelf());
  EXPECT_EQ(hub->activatedChildrenCount, 2);

  hub->SetActive(false);
  EXPECT_EQ(trace.back(), "B:live=0");
  EXPECT_TRUE(hubObject->activeSelf());
  a->EndHide();
  a->EndHide();  // a second signal for the same hide is not counted
  EXPECT_TRUE(hubObject->activeSelf());
  // From 2 to 1 despite two calls: the first signal cleared hiding_ in the child and took it off
  // the hub's list.
  EXPECT_EQ(hub->activatedChildrenCount, 1);
  b->EndHide();
  EXPECT_FALSE(hubObject->activeSelf());
  EXPECT_EQ(Count(hub, true), 1);

  hub->SetActive(true);
  EXPECT_TRUE(hubObject->activeSelf());
  EXPECT_TRUE(a->Active());
  EXPECT_TRUE(b->Active());
}

TEST_F(ControllerTest, AHubWaitsOnlyForChildrenThatWereVisible) {
  auto* hubObject = engine::GameObject::Create("Hub");
  TraceController* shown = Traced("Shown");
  TraceController* hidden = Traced("Hidden");
  auto* hub = hubObject->AddComponent<ActivationControllerHub>([&](ActivationControllerHub& h) { h.controllers = {shown, hidden}; });
  hub->SetFirstActiveState(true);
  // Leaves the child inactive, not hiding and past its first change, so the hub's visibility check
  // passes it over.
  hidden->SetFirstActiveState(false);  // hidden by someone else meanwhile
  hub->SetActive(false);
  EXPECT_EQ(hub->activatedChildrenCount, 1);
  shown->EndHide();
  EXPECT_FALSE(hubObject->activeSelf());
}

TEST_F(ControllerTest, PlayAndReverseShowsForwardHidesBackwardsAndSignalsEachEndOnce) {
  auto* screen = Screen("Screen");
  Watch(screen);
  screen->SetFirstActiveState(true);  // at once: the shown pose, no animation
  EXPECT_TRUE(screen->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(X(screen), 1.0f);
  world.Step();
  EXPECT_FLOAT_EQ(X(screen), 1.0f);

  screen->SetActive(false);
  StepSeconds(0.25f);
  EXPECT_TRUE(screen->gameObject()->activeSelf());  // visible while it hides
  // About half of the way back after 0.25 s, so the 0.3 s that follow go past the end.
  EXPECT_NEAR(X(screen), 0.5f, 0.05f);
  StepSeconds(0.3f);
  EXPECT_FALSE(screen->gameObject()->activeSelf());
  EXPECT_EQ(Count(screen, true), 1);

  screen->SetActive(true);
  world.Step();
  EXPECT_TRUE(screen->gameObject()->activeSelf());
  EXPECT_LT(X(screen), 0.1f);  // played from the hidden pose
  StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(X(screen), 1.0f);
  // The count covers everything since Watch, so the first state at the top of the test has raised
  // no show end.
  EXPECT_EQ(Count(screen, false), 1);
  EXPECT_FALSE(screen->ActivationInProgress());
}

// An animated controller that keeps its object while hidden sees its hidden pose every frame; its
// hub must hear the end once, or its count would run below zero and it would hide early next time.
TEST_F(ControllerTest, AHiddenPlayAndReverseThatKeepsItsObjectEndsItsHideOnce) {
  auto* hubObject = engine::GameObject::Create("Hub");
  auto* kept = Screen("Kept", false);
  auto* other = Screen("Other");
  auto* hub = hubObject->AddComponent<ActivationControllerHub>([&](ActivationControllerHub& h) { h.controllers = {kept, other}; });
  Watch(kept);
  hub->SetFirstActiveState(true);
  world.Step();
  hub->SetActive(false);
  // Far longer than the hide takes, leaving many frames in which Kept could report again.
  StepSeconds(2);
  EXPECT_EQ(Count(kept, true), 1);
  EXPECT_FALSE(hubObject->activeSelf());
  EXPECT_EQ(hub->activatedChildrenCount, 0);

  // Next round: the hub must wait for both children again.
  hub->SetActive(true);
  StepSeconds(1);
  hub->SetActive(false);
  StepSeconds(0.25f);
  EXPECT_TRUE(hubObject->activeSelf());
  // The list is built anew for each hide, and 0.25 s in neither screen is done; 0.75 s in both
  // are.
  EXPECT_EQ(hub->activatedChildrenCount, 2);
  StepSeconds(0.5f);
  EXPECT_FALSE(hubObject->activeSelf());
}

TEST_F(ControllerTest, TheTriggerKindHidesUntilTheMarkedStateIsEntered) {
  auto* go = engine::GameObject::Create("Badge");
  engine::Animator* animator = Animated(go, kTriggerController);
  auto* badge = go->AddComponent<ActivationController_Animator>([&](ActivationController_Animator& c) {
    c.animator = animator;
    c.useActiveTrigger = true;
  });
  Watch(badge);
  badge->SetFirstActiveState(true);
  world.Step();
  badge->SetActive(false);
  StepSeconds(0.1f);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Hiding");
  StepSeconds(0.3f);
  EXPECT_FALSE(go->activeSelf());  // the marker ended the hide
  EXPECT_EQ(Count(badge, true), 1);
}

TEST_F(ControllerTest, KindsWithNothingToPlayHideAtOnce) {
  auto* noAnimator = engine::GameObject::Create("NoAnimator")->AddComponent<ActivationController_Animator>();
  auto* noPlayer = engine::GameObject::Create("NoPlayer")->AddComponent<ActivationController_Animator_PlayAndReverse>();
  for (ActivationControllerBase* c : std::initializer_list<ActivationControllerBase*>{noAnimator, noPlayer}) {
    Watch(c);
    // Needed before the hide, since both controllers start inactive and SetActive(false) would be
    // ignored.
    c->SetFirstActiveState(true);
    c->SetActive(false);
    // No world step lies between the request and this check, so the object must go off and the end
    // must be raised within SetActive itself.
    EXPECT_FALSE(c->gameObject()->activeSelf()) << c->name();
    EXPECT_EQ(Count(c, true), 1) << c->name();
  }
}

TEST_F(ControllerTest, ControlEnableRunsTheAnimatorOnlyWhileActiveAndCanResetIt) {
  auto* go = engine::GameObject::Create("Spinner");
  engine::Animator* animator = Animated(go, kPlayAndReverseController);
  auto* c = go->AddComponent<ActivationController_Animator_ControlEnable>([&](auto& k) {
    k.animator = animator;
    k.resetOnDisable = true;
    k.resetState = "Show";
  });
  c->SetFirstActiveState(true);
  EXPECT_TRUE(animator->enabled());
  // Moves the animation on, so that the 0 expected below shows the reset and not an untouched
  // pose.
  StepSeconds(0.25f);
  c->SetActive(false);
  EXPECT_FALSE(animator->enabled());
  EXPECT_FLOAT_EQ(X(c), 0.0f);  // back to the reset state's start
  EXPECT_TRUE(go->activeSelf());
}

TEST_F(ControllerTest, ASlaveStaysWhileItsMasterIsStillShowing) {
  auto* master = Screen("Master");
  // The master is set in the callback because the slave subscribes to it in OnAwake; the end
  // signal of one assigned later would not be heard.
  auto* slave = engine::GameObject::Create("Slave")->AddComponent<ActivationController_Animator_Slave>(
      [&](ActivationController_Animator_Slave& s) { s.master = master; });
  master->SetFirstActiveState(false);
  slave->SetFirstActiveState(true);
  // Sets activationInProgress at once, which the slave's Apply reads in the next call; the other
  // way round the slave would hide immediately.
  master->SetActive(true);
  slave->SetActive(false);
  EXPECT_TRUE(slave->gameObject()->activeSelf());  // the master is still activating
  StepSeconds(0.7f);
  // When the show ends the master clears its flag and then raises onActivationEnd, whose handler
  // runs Apply again with the slave's active still false.
  EXPECT_FALSE(slave->gameObject()->activeSelf());  // gone once the master has shown itself
}

TEST_F(ControllerTest, ALinkHandsTheMastersIndexToTheSlave) {
  auto make = [&](const char* name) {
    std::vector<ActivationGroup> groups(3);
    return engine::GameObject::Create(name)->AddComponent<Activator>([&](Activator& a) { a.activationGroups = groups; });
  };
  Activator* master = make("Master");
  Activator* slave = make("Slave");
  master->SetFirstActiveState(2);
  auto* link = engine::GameObject::Create("Link")->AddComponent<ActivationController_Activator_Link>([&](auto& l) {
    l.activator_master = master;
    l.activator_slave = slave;
  });
  // The link is inactive, yet it copies the index: Apply does so for both states.
  EXPECT_EQ(slave->SelectedIndex(), 2);  // the link's creation is its first change
  // Nothing reaches the slave yet: the link does not listen to the master and copies only when it
  // is itself switched.
  master->SetFirstActiveState(1);
  // A real change, since the link has been inactive so far; this is what carries over the 1.
  link->SetActive(true);
  EXPECT_EQ(slave->SelectedIndex(), 1);
}

TEST_F(ControllerTest, StateHelpersDisableAtAStateAndEnableOnEnable) {
  auto* go = engine::GameObject::Create("Animated");
  engine::Animator* animator = go->AddComponent<engine::Animator>();
  animator->SetController(engine::AnimatorController::Parse(R"({
    "parameters": [{"name": "go", "type": "Trigger"}],
    "layers": [{"name": "Base", "states": [
      {"name": "Idle", "transitions": [{"to": "Frozen", "conditions": [{"parameter": "go"}]}]},
      {"name": "Frozen", "behaviours": [{"type": "DeactivateAnimatorOnStateEnter"}]}]}]})", "helpers"));
  go->AddComponent<ActivateAnimatorOnEnable>();
  world.Step();
  animator->SetTrigger("go");
  world.Step();
  EXPECT_FALSE(animator->enabled());
  // Off and on again brings a fresh enable, on which the helper component turns the animator back
  // on.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(animator->enabled());
}

}  // namespace
}  // namespace UniActivation::testing
