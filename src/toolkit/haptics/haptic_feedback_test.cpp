/*
 * Drives the haptics components through a real world, an in-memory store and a recording haptics
 * system, so feedback is checked as recorded patterns and logged events, with no motor involved.
 * The base fixture wires these together, and a test usually creates a manager, fires a trigger and
 * reads back what was felt. The collision fixture adds a wall and throws balls at it, letting the
 * physics produce the contacts. Where time matters, tests count world steps, 15 of which make 0.25
 * s, and they leave a margin of a frame or more for rounding.
 */
#include "toolkit/haptics/haptic_feedback.h"

#include <gtest/gtest.h>

#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "platform/core/class_wide.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/selectable.h"
#include "toolkit/haptics/haptic_triggers.h"
#include "toolkit/haptics/haptics_components.h"

namespace UniHaptics {
namespace {

using engine::EHapticPattern;
using T = EHapticFeedbackType;

// Members are built in declaration order, before the constructor body runs: class-wide state is
// reset, then come the store, the world, the haptics system and the event capture. A new member
// that depends on one of these must be declared after it.
class HapticsTest : public ::testing::Test {
 protected:
  // The component types are registered before a test creates its first object. PlayerPrefs gets a
  // plain pointer, so the fixture keeps ownership of the store.
  HapticsTest() {
    RegisterHapticsComponents();
    engine::PlayerPrefs::SetStore(store.get());
    world.AddSystem(&haptics);
  }
  // This body runs before the members are destroyed, and they go in reverse order: haptics dies
  // before world, and store last. Detaching the system and clearing the store pointer here keeps
  // both from outliving what they point to.
  ~HapticsTest() override {
    world.RemoveSystem(&haptics);
    engine::PlayerPrefs::SetStore(nullptr);
  }
  // Creates a new object with a manager on it. Device support is off by default in the component,
  // so it has to be set here or nothing would play.
  HapticFeedbackManager* Manager(bool supported = true) {
    return engine::GameObject::Create("haptics")->AddComponent<HapticFeedbackManager>(
        [&](auto& m) { m.simulateHapticWithVibrationOnAndroid = supported; });
  }
  // Reduces the record to its patterns, in the order they were played, so a test can compare whole
  // sequences.
  std::vector<EHapticPattern> Felt() const {
    std::vector<EHapticPattern> out;
    for (const auto& r : haptics.record()) out.push_back(r.pattern);
    return out;
  }

  // First, so that the capture below subscribes after class-wide state is cleared.
  struct Reset {
    Reset() { engine::ClassWide::ResetAll(); }
  } reset_;
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  engine::World world;
  engine::HapticsSystem haptics;
  engine::EventCapture events;
};

// Nine triggers give seven patterns: the seven playable types each add one, while None and 42 add
// nothing.
TEST_F(HapticsTest, EveryTypeMapsToItsPatternAndIsRecordedAsAnEvent) {
  Manager();
  engine::LogCapture log;
  for (T t : {T::SelectionChange, T::Light, T::Medium, T::Heavy, T::Success, T::Warning, T::Failure, T::None}) {
    HapticFeedbackManager::TriggerHapticFeedback(t);
  }
  // The enum's underlying type is int, so 42 is a valid value with no name, as a damaged or newer
  // data file could hold.
  HapticFeedbackManager::TriggerHapticFeedback(static_cast<T>(42));
  EXPECT_EQ(Felt(), (std::vector<EHapticPattern>{EHapticPattern::Selection, EHapticPattern::Light, EHapticPattern::Medium,
                                                  EHapticPattern::Heavy, EHapticPattern::Success, EHapticPattern::Warning,
                                                  EHapticPattern::Failure}))
      << "None and unknown numbers are never played";
  ASSERT_EQ(events.Count("hapticFeedback"), 7);
  // The last event is still Failure, which shows that None and 42, triggered after it, were not
  // logged as events either.
  EXPECT_EQ(*events.Last("hapticFeedback")->Find("type"), engine::EventValue("Failure"));
  EXPECT_TRUE(log.Contains("TriggerHapticFeedback : Light"));
}

// Each row starts from a working manager and breaks one condition, so a silent result can be put
// down to that condition alone.
TEST_F(HapticsTest, ThreeSwitchesAndALiveManagerGateEveryFeedback) {
  struct Case {
    const char* name;
    // Takes the manager by reference to a pointer; after the "no manager" row that pointer
    // dangles, so the loop goes through Instance() from there on.
    std::function<void(HapticFeedbackManager*&)> setUp;
    bool plays;
  };
  const Case cases[] = {
      {"all on", [](auto&) {}, true},
      {"no manager", [](auto& m) { engine::Object::DestroyImmediate(m->gameObject()); }, false},
      {"designer's switch off", [](auto&) { HapticFeedbackManager::SetHapticFeedbackEnabled(false); }, false},
      {"player's switch off", [](auto&) { HapticFeedbackManager::SetUserHapticFeedbackEnable(false); }, false},
      {"device unsupported", [](auto& m) { m->simulateHapticWithVibrationOnAndroid = false; }, false},
      {"manager disabled", [](auto& m) { m->SetEnabled(false); }, false},
      {"manager's object inactive", [](auto& m) { m->gameObject()->SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    // The record and the stored choice outlive a row. Without DeleteAll, the 0 written by the
    // "player's switch off" row would silence the rows after it and hide what they test.
    haptics.ClearRecord();
    store->DeleteAll();
    HapticFeedbackManager* m = Manager();
    c.setUp(m);
    // Opened after setUp, so the capture holds what the trigger logs and not what the preparation
    // logged.
    engine::LogCapture log;
    HapticFeedbackManager::TriggerHapticFeedback(T::Medium);
    EXPECT_EQ(haptics.record().size(), c.plays ? 1u : 0u) << c.name;
    EXPECT_EQ(log.ContainsPart("TriggerHapticFeedback"), c.plays) << c.name << ": silent means no log line either";
    EXPECT_EQ(HapticFeedbackManager::HapticFeedbackEnabled(), c.plays) << c.name;
    // A manager left alive would make the next row's manager give way to it, and that row would
    // then change the wrong one. The check covers the row that has already destroyed its manager.
    if (HapticFeedbackManager::Instance()) engine::Object::DestroyImmediate(HapticFeedbackManager::Instance()->gameObject());
  }
}

// The log switch is separate from the three that gate playing: with it off, the feedback is still
// recorded once.
TEST_F(HapticsTest, TheDebugLogFollowsItsSwitch) {
  Manager()->debug_logEnabled = false;
  engine::LogCapture log;
  HapticFeedbackManager::TriggerHapticFeedback(T::Light);
  EXPECT_EQ(haptics.record().size(), 1u);
  EXPECT_FALSE(log.ContainsPart("TriggerHapticFeedback"));
}

TEST_F(HapticsTest, ASecondManagerGivesWay) {
  engine::LogCapture log;
  HapticFeedbackManager* first = Manager();
  Manager();
  // The instance is checked after a full step, so the first manager must still hold it once a
  // frame has run.
  world.Step();
  EXPECT_TRUE(log.Contains("A singleton can only be instantiated once!"));
  EXPECT_EQ(HapticFeedbackManager::Instance(), first);
}

TEST_F(HapticsTest, ThePlayersChoiceIsStoredAndShownByTheToggle) {
  EXPECT_TRUE(HapticFeedbackManager::UserHapticFeedbackEnable()) << "a fresh installation has haptics on";
  // Reading the choice must not write it: the key stays absent until the player changes something.
  EXPECT_FALSE(store->HasKey("HapticFeedbackUserEnable"));
  auto* go = engine::GameObject::Create("toggle");
  // The toggle is added first because the haptics component looks for it on its own object in
  // Awake.
  auto* toggle = go->AddComponent<engine::ui::Toggle>();
  go->AddComponent<ToggleEnableHapticFeedbackButton>();
  EXPECT_TRUE(toggle->isOn());
  toggle->SetIsOn(false);
  // The fallback of -1 tells a stored 0 from a key that was never written. No manager exists yet,
  // so storing the choice does not depend on one.
  EXPECT_EQ(store->GetInt("HapticFeedbackUserEnable", -1), 0);
  Manager();
  HapticFeedbackManager::TriggerHapticFeedback(T::Heavy);
  EXPECT_TRUE(haptics.record().empty()) << "a stored 0 silences everything";

  // Next launch: the toggle shows the stored choice.
  auto* again = engine::GameObject::Create("toggle again");
  auto* toggle2 = again->AddComponent<engine::ui::Toggle>();
  again->AddComponent<ToggleEnableHapticFeedbackButton>();
  EXPECT_FALSE(toggle2->isOn());
  toggle2->SetIsOn(true);
  EXPECT_EQ(store->GetInt("HapticFeedbackUserEnable", -1), 1);
  store->SetInt("HapticFeedbackUserEnable", 7);
  EXPECT_FALSE(HapticFeedbackManager::UserHapticFeedbackEnable()) << "only 1 is on";
}

// All the triggers sit on one object, and each has its own type, so the order of the patterns
// shows which one fired.
TEST_F(HapticsTest, ButtonsTogglesAndAnimationEventsTrigger) {
  Manager();
  auto* go = engine::GameObject::Create("panel");
  auto* button = go->AddComponent<engine::ui::Button>();
  go->AddComponent<ButtonHapticFeedback>([](auto& b) { b.feedbackType = T::Light; });
  auto* toggle = go->AddComponent<engine::ui::Toggle>();
  go->AddComponent<ToggleButtonHapticFeedback>([](auto& t) {
    t.feedbackTypeOn = T::Success;
    t.feedbackTypeOff = T::Warning;
  });
  auto* anim = go->AddComponent<AnimationEventHapticFeedback>([](auto& a) { a.feedbackType = T::Heavy; });
  button->OnPointerClick({});
  // Off comes before on, so Warning is expected ahead of Success.
  toggle->SetIsOn(false);
  toggle->SetIsOn(true);
  EXPECT_TRUE(anim->HandleAnimationEvent("HapticFeedback", {}));
  EXPECT_FALSE(anim->HandleAnimationEvent("Other", {}));
  // Muting stops the direct call as well: the expected list ends with the single Heavy from the
  // handled event.
  anim->mute = true;
  anim->HapticFeedback();
  EXPECT_EQ(Felt(), (std::vector<EHapticPattern>{EHapticPattern::Light, EHapticPattern::Warning, EHapticPattern::Success,
                                                  EHapticPattern::Heavy}));
}

// Both timers wait 0.5 s, which is 30 steps. The checks fall at 29 and 31 steps because summed
// float frame times may reach 0.5 on either side of step 30.
TEST_F(HapticsTest, ATimerFiresAfterItsWaitThenLoopsOrRemovesItself) {
  Manager();
  auto* once = engine::GameObject::Create("once")->AddComponent<HapticPlayTime>([](auto& h) {
    h.waitTime = 0.5f;
    h.loopCheck = false;
    h.feedbackType = T::Light;
  });
  engine::GameObject::Create("loop")->AddComponent<HapticPlayTime>([](auto& h) {
    h.waitTime = 0.5f;
    h.loopWaitTime = 0.25f;
    h.feedbackType = T::Medium;
  });
  (void)once;
  world.Step(29);
  EXPECT_TRUE(haptics.record().empty());
  world.Step(2);
  EXPECT_EQ(Felt(), (std::vector<EHapticPattern>{EHapticPattern::Light, EHapticPattern::Medium}));
  // The object called "once" must still exist for this lookup to work: the timer removes its
  // component and leaves the object.
  EXPECT_EQ(world.FindObject("once")->GetComponent<HapticPlayTime>(), nullptr) << "one shot: removed";
  // Notes the frames at which the record grew, so that the spacing of the loop is measured and not
  // just its count. Sixty frames at 15 or 16 apart hold at least three firings.
  std::vector<int> loopFrames;
  for (int frame = 1; frame <= 60; ++frame) {
    const size_t before = haptics.record().size();
    world.Step();
    if (haptics.record().size() > before) loopFrames.push_back(frame);
  }
  ASSERT_GE(loopFrames.size(), 3u);
  for (size_t i = 1; i < loopFrames.size(); ++i) {
    // Neighbouring firings are compared, so the time already elapsed before frame 1 does not
    // matter. The tolerance of 1 covers a countdown that rounds to just above zero and needs
    // another frame.
    EXPECT_NEAR(loopFrames[i] - loopFrames[i - 1], 15, 1) << "every 0.25 s, to the frame";
  }
  const auto felt = Felt();
  EXPECT_EQ(std::count(felt.begin(), felt.end(), EHapticPattern::Light), 1);
}

// Having no manager counts the same as having an unsupported one: the option goes in both cases
// and stays in the third.
TEST_F(HapticsTest, TheOptionIsRemovedWhereHapticsAreNotSupported) {
  struct Case {
    int manager;  // 0 none, 1 unsupported, 2 supported
    bool kept;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
    if (c.manager) Manager(c.manager == 2);
    auto* option = engine::GameObject::Create("option");
    engine::GameObject::Create("remover")->AddComponent<DestroyWhenHapticNotSupported>(
        [&](auto& d) { d.gameObjectToDestroy = option; });
    // The remover acts in Start, so a step has to run before the option is looked up.
    world.Step();
    EXPECT_EQ(world.FindObject("option") != nullptr, c.kept) << c.manager;
    // Clears the manager, the remover and any kept option, so the next row does not find them.
    for (auto* go : world.RootObjects()) engine::Object::DestroyImmediate(go);
  }
}

// Walks the hub through a lost run, a restart and a won run. The components use different types
// where they can, so the list of logged types reads as the order of the state changes.
TEST_F(HapticsTest, GameStateChangesTrigger) {
  GameFramework::RegisterGameFlowComponents();
  Manager();
  auto* game = engine::GameObject::Create("hub")->AddComponent<GameFramework::Game>();
  game->restartMode = GameFramework::EGameRestartMode::ManagedRestart;
  auto* go = engine::GameObject::Create("feel");
  go->AddComponent<HapticFeedbackOnLoadGame>([](auto& h) { h.feedbackType = T::Light; });
  go->AddComponent<HapticFeedbackOnLoadGameEnd>([](auto& h) { h.feedbackType = T::Medium; });
  go->AddComponent<HapticFeedbackOnGameStart>([](auto& h) { h.feedbackType = T::Heavy; });
  // Keeps its default of Failure; the level-completed component has no type field and picks
  // Success or Failure from the flag it is given.
  go->AddComponent<HapticFeedbackOnGameOver>();
  go->AddComponent<HapticFeedbackOnLevelCompleted>();
  game->CallFirstLoadGame();
  world.Step(2);
  game->GameStart();
  world.Step(2);
  game->GameOver();
  world.Step(30);
  game->Restart();
  world.Step(30);
  game->GameStart();
  world.Step(2);
  game->LevelCompleted(true);
  world.Step(2);
  std::vector<std::string> types;
  for (const auto& r : events.records) {
    // The game logs other events too, so the list is filtered by name before the type is read.
    if (r.event == "hapticFeedback") types.push_back(std::get<std::string>(r.Find("type")->value()));
  }
  // A load ends when the run it loaded is left, at the restart.
  EXPECT_EQ(types, (std::vector<std::string>{"Light", "Heavy", "Failure", "Medium", "Light", "Heavy", "Success"}));
}

// The upper bound is excluded so that adjoining ranges can share a number: with 0 to 4 and 4 to 8,
// a speed of exactly 4 belongs to the second alone.
TEST(FeedbackRangeTest, RangesAreHalfOpen) {
  CollisionHapticFeedback::FeedbackTypeByVelocity range{T::Medium, 2, 5};
  EXPECT_FALSE(range.IsInRange(1.99f));
  EXPECT_TRUE(range.IsInRange(2));
  EXPECT_TRUE(range.IsInRange(4.99f));
  EXPECT_FALSE(range.IsInRange(5)) << "a speed equal to maxVelocity is out";
  // A default range runs from 0 to infinity and so accepts any finite speed that is not negative.
  EXPECT_TRUE(CollisionHapticFeedback::FeedbackTypeByVelocity{}.IsInRange(1e30f));
}

// A wall that feels balls hit it, and balls thrown at it.
class CollisionFeedbackTest : public HapticsTest {
 protected:
  // The component is inactive and has no tags by default, so both are set here. The three ranges
  // adjoin at 4 and 8 and leave no gap, so a tagged hit always finds a type.
  CollisionFeedbackTest() {
    Manager();
    wall = engine::GameObject::Create("wall");
    wall->AddComponent<engine::BoxCollider>()->SetSize({10, 10, 1});
    feedback = wall->AddComponent<CollisionHapticFeedback>([](auto& f) {
      f.active = true;
      f.tags = {"Ball"};
      f.feedbackTypesByVelocity = {{T::Light, 0, 4}, {T::Medium, 4, 8}, {T::Heavy, 8, engine::Mathf::Infinity}};
    });
  }
  // A ball `distance` in front of the wall flying at it at `speed`.
  void Throw(float x, float distance, float speed, const char* tag = "Ball") {
    auto* ball = engine::GameObject::Create("ball");
    ball->tag = tag;
    // The wall is 1 thick and centred on the origin, so its near face is at z = -0.5. Adding the
    // radius of 0.25 makes `distance` the gap between the two surfaces, and the ball arrives after
    // distance / speed seconds.
    ball->transform()->SetPosition({x, 0, -(0.5f + 0.25f + distance)});
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    auto* body = ball->AddComponent<engine::Rigidbody>();
    // Without gravity the ball keeps its course and speed, so the speed of the hit is the one
    // thrown.
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, speed});
  }
  engine::GameObject* wall;
  CollisionHapticFeedback* feedback;
};

// Speeds 2, 6 and 12 fall in the three ranges in turn. The untagged ball would add a second Medium
// if its tag were not checked. The balls start at least 1 apart, twice their radius sum, so they
// do not touch each other.
TEST_F(CollisionFeedbackTest, TheSpeedOfTheHitChoosesTheFeedback) {
  Throw(-3, 0.2f, 2);
  Throw(0, 0.2f, 6);
  Throw(3, 0.2f, 12);
  Throw(-4, 0.2f, 6, "Untagged");
  world.Step(30);
  auto felt = Felt();
  // The fastest ball lands first, so the patterns arrive in reverse; sorting makes the comparison
  // independent of arrival order.
  std::sort(felt.begin(), felt.end());
  EXPECT_EQ(felt, (std::vector<EHapticPattern>{EHapticPattern::Light, EHapticPattern::Medium, EHapticPattern::Heavy}));
  EXPECT_GT(feedback->debug_collisionVelocity, 0);
}

// The first ball lands after 0.1 / 5 = 0.02 s and the second after 1.1 / 5 = 0.22 s, inside the
// cool-down of 0.5 s. Sixty steps are 1 s, enough for it to run out before the third throw.
TEST_F(CollisionFeedbackTest, ACoolDownSwallowsAHitTooSoonAfterTheLast) {
  feedback->minDurationBetweenTrigger = 0.5f;
  Throw(-2, 0.1f, 5);
  Throw(2, 0.1f + 5 * 0.2f, 5);  // arrives about 0.2 s later
  world.Step(60);
  EXPECT_EQ(haptics.record().size(), 1u);
  EXPECT_TRUE(feedback->canTrigger) << "the cool-down has run out";
  Throw(0, 0.1f, 5);
  world.Step(30);
  EXPECT_EQ(haptics.record().size(), 2u);
}

// With excludeTag set, the same list of tags names what to ignore, so "Ball" is silent and "Stone"
// triggers.
TEST_F(CollisionFeedbackTest, ExcludedTagsAreIgnoredAndEveryOtherCounts) {
  feedback->excludeTag = true;
  Throw(-2, 0.1f, 2);            // tagged "Ball": ignored
  Throw(2, 0.1f, 2, "Stone");    // anything else counts
  world.Step(30);
  EXPECT_EQ(haptics.record().size(), 1u);
  feedback->active = false;
  Throw(0, 0.1f, 2, "Stone");
  world.Step(30);
  EXPECT_EQ(haptics.record().size(), 1u) << "an inactive component never triggers";
}

}  // namespace
}  // namespace UniHaptics
