// Animator and particle helpers.
#include "scene_utilities/animator_helpers.h"

#include <gtest/gtest.h>

#include "game_flow/game_flow_components.h"
#include "platform/anim/animation_system.h"
#include "platform/core/class_wide.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/fx/fx_system.h"
#include "platform/fx/particle_system.h"
#include "scene_utilities/scene_utilities_components.h"

namespace UniUtilities {
namespace {

// Gives each test its own world with the animation system running in it; the particle test adds
// the effects system itself.
class AnimatorHelpersTest : public ::testing::Test {
 protected:
  AnimatorHelpersTest() {
    // Class-wide values and cached controllers outlive a single test, so they are cleared here.
    // Registration comes before a test creates components or parses a controller that names state
    // behaviours by type.
    engine::ClassWide::ResetAll();
    GameFramework::RegisterGameFlowComponents();
    RegisterSceneUtilitiesComponents();
    engine::AnimatorController::ClearCache();
    world.AddSystem(&animation);
  }
  // Members are destroyed in reverse order, so the animation system goes before the world; it is
  // taken out first so that the world does not keep a pointer to it.
  ~AnimatorHelpersTest() override { world.RemoveSystem(&animation); }

  // Takes a shared controller, so several animators can be given the same one.
  engine::Animator* Animated(engine::GameObject* go, std::shared_ptr<const engine::AnimatorController> controller) {
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(std::move(controller));
    return animator;
  }
  static std::shared_ptr<const engine::AnimatorController> Parse(const char* json) {
    auto c = engine::AnimatorController::Parse(json, "test controller");
    // EXPECT, because ASSERT works only in functions returning void. A bad controller is reported
    // here, but the null pointer still goes back to the test.
    EXPECT_NE(c, nullptr);
    return c;
  }

  engine::World world;
  // Declared after the world because it is constructed with the world's address.
  engine::AnimationSystem animation{&world};
};

// "Hit" moves Idle to Hit; a trigger no transition takes is dropped at the end of its frame.
constexpr const char* kHitController = R"({
  "parameters": [{"name": "Hit", "type": "Trigger"}, {"name": "Armed", "type": "Bool"}],
  "layers": [{"name": "Base", "states": [
    {"name": "Idle", "transitions": [{"to": "Hit", "conditions": [{"parameter": "Hit"}, {"parameter": "Armed"}]}]},
    {"name": "Hit"}]}]})";

// The transition needs both Hit and Armed, so leaving Armed false holds the trigger back and makes
// it possible to see whether it outlives its frame.
TEST_F(AnimatorHelpersTest, ATriggerSetToResetLivesForOneAnimationStep) {
  auto* go = engine::GameObject::Create("Target");
  engine::Animator* animator = Animated(go, Parse(kHitController));
  auto* enhanced = go->AddComponent<EnhancedAnimatorController>();
  world.Step();
  enhanced->SetTrigger("Hit", true);  // not armed: no transition takes it this frame
  world.Step();
  EXPECT_TRUE(enhanced->triggerToResetNames.empty());
  // Arming afterwards is the proof: if Hit were still set, both conditions would hold and this
  // step would leave Idle.
  enhanced->SetBool("Armed", true);
  world.Step();
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Idle");  // it was dropped

  enhanced->SetBool("Armed", false);
  enhanced->SetTrigger("Hit", false);  // kept until a transition takes it...
  // Two steps run LateUpdate twice, so the trigger has to survive more than one cleanup before
  // Armed lets it through.
  world.Step(2);
  EXPECT_TRUE(enhanced->triggerToResetNames.empty());
  enhanced->SetBool("Armed", true);
  world.Step();
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Hit");

  // Returns to Idle for the third case, disarmed so that the coming trigger is not taken at once.
  animator->Play("Idle");
  enhanced->SetBool("Armed", false);
  world.Step();
  enhanced->SetTrigger("Hit", false);
  enhanced->SetTrigger("Hit", true);  // ...unless the list says otherwise in the same frame
  world.Step();
  enhanced->SetBool("Armed", true);
  world.Step();
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

// Calls the handlers directly, with no clip and no world step, so the results are those of the
// name matching alone.
TEST_F(AnimatorHelpersTest, ClipEventsReachTheHelpersByName) {
  auto* go = engine::GameObject::Create("Target");
  Animated(go, Parse(kHitController));
  auto* enhanced = go->AddComponent<EnhancedAnimatorController>();
  engine::AnimationEventArg arg;
  arg.stringParameter = "Hit";
  arg.intParameter = 1;
  EXPECT_TRUE(enhanced->HandleAnimationEvent("SetTrigger", arg));
  // The int of 1 asked for a reset, so the name is queued. It can be seen only because no step has
  // run; LateUpdate would have emptied the list.
  EXPECT_EQ(enhanced->triggerToResetNames, (std::vector<std::string>{"Hit"}));
  EXPECT_FALSE(enhanced->HandleAnimationEvent("Explode", arg));

  auto* doomed = engine::GameObject::Create("Doomed");
  auto* destroyer = go->AddComponent<SelfDestroyByAnimator>([&](SelfDestroyByAnimator& s) { s.rootToDestroy = doomed; });
  EXPECT_TRUE(destroyer->HandleAnimationEvent("StartSelfDestroy", {}));
  // Destruction is only requested at this point, so the object can still be asked about it.
  EXPECT_TRUE(doomed->IsDestroyRequested());
}

TEST_F(AnimatorHelpersTest, AHiddenObjectReturnsToItsCreationPose) {
  auto* go = engine::GameObject::Create("Popup");
  go->transform()->SetLocalPosition({1, 2, 3});
  // Awake runs as the component is added, so it saves position (1, 2, 3) and the untouched scale
  // of (1, 1, 1). The changes below come too late to be saved.
  go->AddComponent<ResetTransformToInitialValuesOnDisable>();
  go->transform()->SetLocalPosition({5, 5, 5});
  go->transform()->SetLocalScale({2, 2, 2});
  // OnDisable runs inside this call, which is why the pose can be checked without a step.
  go->SetActive(false);
  EXPECT_EQ(go->transform()->localPosition(), engine::Vector3(1, 2, 3));
  EXPECT_EQ(go->transform()->localScale(), engine::Vector3(1, 1, 1));
  go->SetActive(true);
  go->transform()->SetLocalPosition({7, 7, 7});
  go->SetActive(false);
  EXPECT_EQ(go->transform()->localPosition(), engine::Vector3(1, 2, 3));  // the creation pose, not the last enable's
}

TEST_F(AnimatorHelpersTest, AShownObjectIsPosedAtOnce) {
  auto* go = engine::GameObject::Create("Badge");
  engine::Animator* animator = Animated(go, Parse(R"({
    "clips": {"Pop": {"length": 1, "curves": [{"property": "localPosition.x", "keys": [[0, 4], [1, 8]]}]}},
    "layers": [{"name": "Base", "states": [{"name": "Pop", "clip": "Pop"}]}]})"));
  // Must follow the animator, which Awake looks up on the same object. Adding it to an active
  // object runs OnEnable at once, and the clip's key at time 0 gives x = 4.
  go->AddComponent<ForceAnimatorUpdateOnEnable>();
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 4.0f);  // before any animation step
  (void)animator;
}

// Two animators play the same controller: each one's state behaviour acts on its own object.
TEST_F(AnimatorHelpersTest, StateBehavioursActOnTheirOwnAnimatorsObject) {
  auto controller = Parse(R"({
    "parameters": [{"name": "Win", "type": "Trigger"}],
    "layers": [{"name": "Base", "states": [
      {"name": "Idle", "transitions": [{"to": "Won", "conditions": [{"parameter": "Win"}]}]},
      {"name": "Won", "behaviours": [{"type": "StateMachineBehaviour_SelectActivatorIndexByAnimator", "activatorIndex": 1}]}]}]})");
  struct Player {
    engine::Animator* animator;
    UniActivation::Activator* activator;
  };
  std::vector<Player> players;
  for (int i = 0; i < 2; ++i) {
    // Two empty groups provide the indices 0 and 1, enough to tell a selected activator from one
    // left at its start.
    std::vector<UniActivation::ActivationGroup> groups(2);
    auto* activator = engine::GameObject::Create("Badges")->AddComponent<UniActivation::Activator>(
        [&](UniActivation::Activator& a) { a.activationGroups = groups; });
    auto* go = engine::GameObject::Create("Player");
    engine::Animator* animator = Animated(go, controller);
    go->AddComponent<SelectActivatorIndexByAnimator>([&](SelectActivatorIndexByAnimator& s) { s.activator = activator; });
    players.push_back({animator, activator});
  }
  world.Step();
  players[1].animator->SetTrigger("Win");
  world.Step();
  EXPECT_EQ(players[0].activator->SelectedIndex(), 0);
  EXPECT_EQ(players[1].activator->SelectedIndex(), 1);
  // This entry would expose a shared cache: player 1 entered first, so a behaviour common to both
  // would still hold player 1's component, and player 0's activator would stay at 0.
  players[0].animator->SetTrigger("Win");
  world.Step();
  EXPECT_EQ(players[0].activator->SelectedIndex(), 1);
}

// Serves both crate tests: Stop leads to the frozen state and Break to the destroying one. The
// clip moves y from 3 to 6 in one second, so any progress past the first pose shows as a value
// above 3.
constexpr const char* kCrateController = R"({
  "parameters": [{"name": "Break", "type": "Trigger"}, {"name": "Stop", "type": "Trigger"}],
  "clips": {"Frozen": {"length": 1, "curves": [{"property": "localPosition.y", "keys": [[0, 3], [1, 6]]}]}},
  "layers": [{"name": "Base", "states": [
    {"name": "Idle", "transitions": [{"to": "Frozen", "conditions": [{"parameter": "Stop"}]},
                                     {"to": "Broken", "conditions": [{"parameter": "Break"}]}]},
    {"name": "Frozen", "clip": "Frozen", "behaviours": [
      {"type": "StateMachineBehaviour_DeactivateAnimator", "forceUpdateBeforeDeactivation": true}]},
    {"name": "Broken", "behaviours": [{"type": "StateMachineBehaviour_SelfDestroy"}]}]}]})";

TEST_F(AnimatorHelpersTest, AStateFreezesTheAnimatorInItsFirstPose) {
  auto* go = engine::GameObject::Create("Crate");
  engine::Animator* animator = Animated(go, Parse(kCrateController));
  world.Step();
  animator->SetTrigger("Stop");
  world.Step();
  EXPECT_FALSE(animator->enabled());
  // The test does not set y itself, so 3 comes from the clip at time 0, written by the forced
  // update before the animator was disabled.
  EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 3.0f);  // the state's first pose
  world.Step(10);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 3.0f);  // frozen
  // Enabling does not enter the state again, so the behaviour does not disable the animator a
  // second time.
  animator->SetEnabled(true);  // something enables it again: it plays on
  world.Step(30);
  EXPECT_GT(go->transform()->localPosition().y, 3.0f);
}

TEST_F(AnimatorHelpersTest, AStateCanDestroyTheObject) {
  auto* crate = engine::GameObject::Create("Crate");
  engine::Animator* animator = Animated(crate, Parse(kCrateController));
  // The crate is its own target, so the object is destroyed from within its own animator's state
  // entry.
  crate->AddComponent<SelfDestroyByAnimator>([&](SelfDestroyByAnimator& s) { s.rootToDestroy = crate; });
  world.Step();
  animator->SetTrigger("Break");
  world.Step();
  // Looked up by name, since the crate pointer must not be used once the object is gone.
  EXPECT_EQ(engine::GameObject::Find("Crate"), nullptr);
}

TEST_F(AnimatorHelpersTest, AnEffectRemovesItselfWhenItsLastParticleIsGone) {
  engine::FxSystem fx;
  // This system is local and dies before the fixture's world, so it is removed at the end. The
  // checks in between are EXPECTs, which do not return early and skip that.
  world.AddSystem(&fx);
  auto* root = engine::GameObject::Create("Puff");
  auto* emitter = engine::GameObject::Create("Emitter");
  // The emitter sits under the root, so destroying the root also takes away the component that
  // asked for it.
  emitter->transform()->SetParent(root->transform());
  auto* particles = emitter->AddComponent<engine::ParticleSystem>([](engine::ParticleSystem& p) {
    // Emission ends at 0.2 s and a particle lives 0.3 s, so the last one is gone by about 0.5 s.
    // The checks after 21 and 51 steps must fall on either side of that moment. Looping is off
    // because a looping system would not stop by itself.
    p.duration = 0.2f;
    p.looping = false;
    p.startLifetime = 0.3f;
  });
  emitter->AddComponent<DestroyOnParticleSystemStopped>([&](DestroyOnParticleSystemStopped& d) { d.gameObjectToDestroy = root; });
  particles->Play();
  // Start runs in this step, and it is Start that sets the stop action and subscribes.
  world.Step();
  EXPECT_EQ(particles->stopAction, engine::EParticleSystemStopAction::Callback);
  world.Step(20);
  EXPECT_NE(engine::GameObject::Find("Puff"), nullptr);  // particles still alive
  world.Step(30);
  EXPECT_EQ(engine::GameObject::Find("Puff"), nullptr);
  world.RemoveSystem(&fx);
}

}  // namespace
}  // namespace UniUtilities
