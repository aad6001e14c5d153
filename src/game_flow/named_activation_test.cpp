// Named activations and the activators that follow them.
#include "game_flow/named_activation.h"

#include <gtest/gtest.h>

#include "game_flow/activation_test_support.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace UniActivation::testing {
namespace {

// The manager is made before a test adds its first object, because a NamedActivation without a
// `localTo` registers with the global manager.
class NamedActivationTest : public ActivationTest {
 protected:
  NamedActivationTest() { manager = engine::GameObject::Create("Names")->AddComponent<NamedActivationsManager>(); }

  // The object's own name serves as the activation name: only `localTo` is set on the component.
  // With `local` null the object registers with the global manager.
  engine::GameObject* Named(const std::string& name, NamedActivationsRegister* local = nullptr) {
    auto* go = engine::GameObject::Create(name);
    go->AddComponent<NamedActivation>([&](NamedActivation& n) { n.localTo = local; });
    return go;
  }
  // Group i holds the single object "Shown" + i, so the index an activator has applied can be read
  // back as the one entry of `objects` that is active.
  Activator* Groups(int count, std::vector<engine::GameObject*>& objects) {
    std::vector<ActivationGroup> groups(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      objects.push_back(engine::GameObject::Create("Shown" + std::to_string(i)));
      groups[static_cast<size_t>(i)].sceneObjects = {objects.back()};
    }
    return engine::GameObject::Create("Activator")->AddComponent<Activator>([&](Activator& a) { a.activationGroups = groups; });
  }
  NamedActivationsManager* manager = nullptr;
};

TEST_F(NamedActivationTest, ANameIsOnWhileAtLeastOneObjectOfThatNameIsEnabled) {
  engine::GameObject* a = Named("Shop");
  engine::GameObject* b = Named("Shop");
  EXPECT_TRUE(manager->IsActive("Shop"));
  EXPECT_FALSE(manager->IsActive(""));
  // One "Shop" of two goes off, so the name still has a registered activation and stays on.
  a->SetActive(false);
  EXPECT_TRUE(manager->IsActive("Shop"));
  b->SetActive(false);
  EXPECT_FALSE(manager->IsActive("Shop"));
  EXPECT_FALSE(manager->activationsByNames.contains("Shop"));  // an emptied name is dropped
}

TEST_F(NamedActivationTest, ActivatorsFollowTheirNamesAsFirstStates) {
  std::vector<engine::GameObject*> shown;
  Activator* activator = Groups(3, shown);
  auto* follower = engine::GameObject::Create("Follower")->AddComponent<NamedActivation_Activator>([&](auto& f) {
    f.activator = activator;
    // The order of the pairs matters: "Shop" is looked at before "Skins", which line up with
    // groups 1 and 2.
    f.activationNames = {{"Shop", 1}, {"Skins", 2}};
  });
  std::vector<engine::GameObject*> binaryShown;
  Activator* binaryActivator = Groups(2, binaryShown);
  engine::GameObject::Create("Binary")->AddComponent<NamedActivation_BinaryActivator>([&](auto& f) {
    f.activator = binaryActivator;
    f.activationName = "Skins";
  });
  // No listed name is on yet, so the computed index is 0 and the first group shows.
  EXPECT_TRUE(shown[0]->activeSelf());
  engine::GameObject* skins = Named("Skins");
  EXPECT_TRUE(shown[2]->activeSelf());
  EXPECT_TRUE(binaryShown[1]->activeSelf());
  // Both names are on now. The index moves from 2 to 1 although "Skins" has not gone off.
  engine::GameObject* shop = Named("Shop");
  EXPECT_TRUE(shown[1]->activeSelf());  // the first listed pair wins
  // Both must go off to return to index 0: with "Shop" alone off, "Skins" would bring index 2
  // back.
  shop->SetActive(false);
  skins->SetActive(false);
  EXPECT_TRUE(shown[0]->activeSelf());
  EXPECT_TRUE(binaryShown[0]->activeSelf());
  follower->SetEnabled(false);
  // An enabled follower would move to index 1 here.
  Named("Shop");
  EXPECT_TRUE(shown[0]->activeSelf());  // a disabled follower does nothing
}

TEST_F(NamedActivationTest, ALocalRegisterIsSeparateFromTheGlobalOne) {
  auto* local = engine::GameObject::Create("Local")->AddComponent<NamedActivationsRegister>();
  Named("Popup", local);
  EXPECT_TRUE(local->IsActive("Popup"));
  // The same name is asked of both registers, which shows that registering locally leaves the
  // global one untouched.
  EXPECT_FALSE(manager->IsActive("Popup"));
}

TEST_F(NamedActivationTest, OneManagerPerScene) {
  engine::LogCapture log;
  // The log capture is already in place, as the message comes while the component is being added.
  auto* second = engine::GameObject::Create("More names")->AddComponent<NamedActivationsManager>();
  EXPECT_TRUE(log.Contains("A singleton can only be instantiated once!"));
  EXPECT_TRUE(second->gameObject()->IsDestroyRequested());
  EXPECT_EQ(NamedActivationsManager::Instance(), manager);
}

}  // namespace
}  // namespace UniActivation::testing
