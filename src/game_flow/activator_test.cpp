// The activator: which groups a selection switches, first states against live changes, shared
// members, indices out of range, child activators and the maintenance operations.
#include "game_flow/activator.h"

#include <gtest/gtest.h>

#include "game_flow/activation_test_support.h"
#include "platform/core/game_object.h"

namespace UniActivation::testing {
namespace {

// Counts its own enables and disables: a member that is switched off and on again shows here.
class SwitchCounter final : public engine::Component {
  SNOWROLL_COMPONENT("SwitchCounter")
 public:
  int enables = 0, disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

class ActivatorTest : public ActivationTest {
 protected:
  // An activator with one traced controller per group, named A, B, C...
  Activator* WithGroups(int count) {
    std::vector<ActivationGroup> groups(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) groups[static_cast<size_t>(i)].activationControllers = {Traced(std::string(1, char('A' + i)))};
    trace.clear();
    return engine::GameObject::Create("Screens")->AddComponent<Activator>([&](Activator& a) { a.activationGroups = groups; });
  }
  std::vector<int> heard;
  engine::Subscription Hear(Activator* a) {
    return a->onUpdateActivation.Subscribe([this](int index, bool first) { heard.push_back(first ? 100 + index : index); });
  }
};

TEST_F(ActivatorTest, AFirstStateHidesTheOthersAtOnceWhileALiveChangeLetsThemAnimate) {
  Activator* screens = WithGroups(3);
  auto heardToken = Hear(screens);
  screens->SetFirstActiveState(0);
  // The selected group is always shown live; the groups left take a first state.
  EXPECT_EQ(trace, (std::vector<std::string>{"A:live=1", "B:first=0", "C:first=0"}));
  trace.clear();
  screens->SetSelectedIndex(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"B:live=1", "A:live=0"}));  // C is already hidden: nothing to do
  EXPECT_EQ(heard, (std::vector<int>{100, 1}));
}

TEST_F(ActivatorTest, SelectingTheCurrentIndexDoesNothingWhileAFirstStateReappliesIt) {
  Activator* screens = WithGroups(2);
  screens->SetFirstActiveState(1);
  auto heardToken = Hear(screens);
  trace.clear();
  screens->SetSelectedIndex(1);
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(heard.empty());
  screens->SetFirstActiveState(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"A:first=0"}));  // B is already active: its live change is ignored
  EXPECT_EQ(heard, (std::vector<int>{101}));
}

TEST_F(ActivatorTest, IndicesOutOfRangeSelectNothingAndHideEveryGroup) {
  struct Case {
    int from;
    int to;
    bool applied;
    std::vector<std::string> trace;
  };
  const Case cases[] = {
      {1, 7, true, {"A:live=0", "B:live=0", "C:live=0"}},  // past the end: every group hides, 7 is kept
      {2, -1, true, {"A:live=0", "B:live=0", "C:live=0"}},
      {2, 7, false, {}},  // 7 clamps to the current 2: nothing happens
      {0, -1, false, {}},  // -1 clamps to the current 0
      {2, 2, false, {}},
  };
  for (const Case& c : cases) {
    Activator* screens = WithGroups(3);
    for (int i = 0; i < 3; ++i) screens->ForceActive(i);  // everything shown, to see every hide
    screens->ForceUpdateActivation(c.from, true);
    for (int i = 0; i < 3; ++i) screens->ForceActive(i);
    trace.clear();
    heard.clear();
    auto heardToken = Hear(screens);
    screens->SetSelectedIndex(c.to);
    EXPECT_EQ(trace, c.trace) << c.from << " -> " << c.to;
    EXPECT_EQ(heard, c.applied ? std::vector<int>{-1} : std::vector<int>{}) << c.from << " -> " << c.to;
    EXPECT_EQ(screens->SelectedIndex(), c.applied ? c.to : c.from);
  }
}

TEST_F(ActivatorTest, WithoutGroupsEveryIndexIsNone) {
  auto* empty = engine::GameObject::Create("Empty")->AddComponent<Activator>([](Activator& a) { a.selectedIndex = 3; });
  EXPECT_EQ(empty->SelectedIndex(), -1);  // clamped at creation
  auto heardToken = Hear(empty);
  for (int index : {0, 5, -3}) {
    EXPECT_EQ(empty->ClampIndex(index), -1);
    empty->SetFirstActiveState(index);
    empty->SetSelectedIndex(index);
  }
  EXPECT_EQ(heard, (std::vector<int>{99, 99, 99}));  // first states report "none"; live ones change nothing
}

TEST_F(ActivatorTest, MembersSharedWithTheSelectedGroupAreLeftAlone) {
  auto* shared = engine::GameObject::Create("Shared");
  auto* sharedCounter = shared->AddComponent<SwitchCounter>();
  auto* onlyA = engine::GameObject::Create("OnlyA");
  auto* keptOff = engine::GameObject::Create("KeptOff");  // off with either group
  auto* sharedController = Traced("S");
  auto* sharedComponent = engine::GameObject::Create("Lamp")->AddComponent<SwitchCounter>();
  ActivationGroup a, b;
  a.sceneObjects = {shared, onlyA};
  b.sceneObjects = {shared};
  a.activationControllers = b.activationControllers = {sharedController};
  a.components = b.components = {sharedComponent};
  a.sceneObjectsToDeactivate = b.sceneObjectsToDeactivate = {keptOff};
  auto* screens = engine::GameObject::Create("Screens")->AddComponent<Activator>([&](Activator& s) { s.activationGroups = {a, b}; });
  screens->SetFirstActiveState(0);
  trace.clear();
  const int disablesBefore = sharedCounter->disables;
  screens->SetSelectedIndex(1);
  EXPECT_TRUE(shared->activeSelf());
  EXPECT_EQ(sharedCounter->disables, disablesBefore);  // on throughout the switch
  EXPECT_FALSE(onlyA->activeSelf());
  EXPECT_FALSE(keptOff->activeSelf());
  EXPECT_TRUE(sharedComponent->enabled());
  EXPECT_TRUE(trace.empty());  // the shared controller was neither hidden nor shown again
}

TEST_F(ActivatorTest, GroupsSwitchComponentsAndObjectsBothWays) {
  auto* lamp = engine::GameObject::Create("Lamp")->AddComponent<SwitchCounter>();
  auto* blocker = engine::GameObject::Create("Blocker")->AddComponent<SwitchCounter>();
  auto* badge = engine::GameObject::Create("Badge");
  ActivationGroup off, on;
  on.components = {lamp};
  on.componentsToDeactivate = {blocker};
  on.sceneObjects = {badge};
  auto* activator = engine::GameObject::Create("Switch")->AddComponent<Activator>([&](Activator& s) { s.activationGroups = {off, on}; });
  activator->SetFirstActiveState(0);
  EXPECT_FALSE(lamp->enabled());
  EXPECT_TRUE(blocker->enabled());
  EXPECT_FALSE(badge->activeSelf());
  activator->SetSelectedIndex(1);
  EXPECT_TRUE(lamp->enabled());
  EXPECT_FALSE(blocker->enabled());
  EXPECT_TRUE(badge->activeSelf());
}

TEST_F(ActivatorTest, ChildActivatorsTakeTheGroupsIndicesTheSameWay) {
  Activator* child = WithGroups(3);
  ActivationGroup first, second;
  first.childrenIndices = {2};
  // second has no entry for the child: it takes 0
  auto* parent = engine::GameObject::Create("Parent")->AddComponent<Activator>([&](Activator& p) {
    p.childrenActivators = {child};
    p.activationGroups = {first, second};
  });
  parent->SetFirstActiveState(0);
  EXPECT_EQ(child->SelectedIndex(), 2);
  EXPECT_EQ(trace, (std::vector<std::string>{"C:live=1", "A:first=0", "B:first=0"}));  // a first state all the way down
  trace.clear();
  parent->SetSelectedIndex(1);
  EXPECT_EQ(child->SelectedIndex(), 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"A:live=1", "C:live=0"}));
}

TEST_F(ActivatorTest, MaintenanceOperations) {
  Activator* screens = WithGroups(3);
  screens->SetFirstActiveState(1);
  trace.clear();
  screens->ForceActive(2);
  screens->ForceActive(9);  // out of range: nothing
  EXPECT_EQ(trace, (std::vector<std::string>{"C:live=1"}));
  trace.clear();
  screens->ForceReset();  // every group hidden, then the stored index shown again
  EXPECT_EQ(trace, (std::vector<std::string>{"B:live=0", "C:live=0", "B:live=1"}));
  screens->animateIndex = true;
  screens->animatedIndex = 2.7f;
  trace.clear();
  world.Step();  // after all updates the floor of the animated index is selected
  EXPECT_EQ(screens->SelectedIndex(), 2);
  EXPECT_EQ(trace, (std::vector<std::string>{"C:live=1", "B:live=0"}));
}

TEST_F(ActivatorTest, ASlaveActivatorMirrorsEveryApplicationOfItsMaster) {
  Activator* master = WithGroups(2);
  auto* slaveObject = engine::GameObject::Create("Mirror");
  std::vector<ActivationGroup> groups(2);
  groups[0].sceneObjects = {engine::GameObject::Create("M0")};
  groups[1].sceneObjects = {engine::GameObject::Create("M1")};
  auto* slave = slaveObject->AddComponent<Activator>([&](Activator& a) { a.activationGroups = groups; });
  slaveObject->AddComponent<Activator_Slave>([&](Activator_Slave& s) { s.activator_master = master; });
  master->SetFirstActiveState(1);
  EXPECT_EQ(slave->SelectedIndex(), 1);
  EXPECT_TRUE(groups[1].sceneObjects[0]->activeSelf());
  EXPECT_FALSE(groups[0].sceneObjects[0]->activeSelf());
  master->SetSelectedIndex(0);
  EXPECT_EQ(slave->SelectedIndex(), 0);
  EXPECT_TRUE(groups[0].sceneObjects[0]->activeSelf());
  engine::Object::DestroyImmediate(master->gameObject());  // the slave outlives its master
  world.Step();
}

}  // namespace
}  // namespace UniActivation::testing
