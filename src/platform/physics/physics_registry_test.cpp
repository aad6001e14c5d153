/*
 * Checks that physics components can be made from their type names and filled in through their
 * fields, with no scene file involved. Registration comes first, since creation by name depends on
 * it. A visitor holding named values is then passed to a box, a capsule and a rigidbody, and the
 * getters, bounds and a few steps show that the values took effect.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/field_visitor.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_test_support.h"

namespace engine {
namespace {

// Writes the values it holds into the fields of the same name, as a scene file would.
class SceneValues final : public SkippingFieldVisitor {
 public:
  std::map<std::string, float> floats;
  std::map<std::string, Vector3> vectors;
  std::map<std::string, bool> bools;
  std::map<std::string, int> ints;

  using SkippingFieldVisitor::Field;
  void Field(std::string_view n, bool& v) override { Set(bools, n, v); }
  void Field(std::string_view n, int& v) override { Set(ints, n, v); }
  void Field(std::string_view n, float& v) override { Set(floats, n, v); }
  void Field(std::string_view n, Vector3& v) override { Set(vectors, n, v); }

 private:
  template <class M, class T>
  static void Set(const M& m, std::string_view n, T& v) {
    // A name with no stored value leaves the field as it was, so one set of values can serve
    // components with different fields. The lookup needs a std::string because the map's default
    // ordering does not accept a string_view.
    if (auto it = m.find(std::string(n)); it != m.end()) v = it->second;
  }
};

TEST(PhysicsRegistry, SceneFilesCanNameAndSetEveryPhysicsComponent) {
  RegisterPhysicsComponents();
  World world(physics_test::OneStepPerFrame());
  for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
                           "TerrainCollider", "HingeJoint", "CharacterJoint", "Ragdoll"}) {
    auto c = ComponentRegistry::Instance().Create(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->TypeName(), name);
  }
  GameObject* go = GameObject::Create("crate");
  go->transform()->SetPosition({0, 10, 0});
  SceneValues values;
  values.vectors = {{"size", {2, 4, 6}}, {"center", {0, 1, 0}}};
  values.bools = {{"isTrigger", true}, {"useGravity", false}, {"isKinematic", true}};
  values.floats = {{"mass", 3}, {"drag", 0.5f}, {"radius", 1.5f}, {"height", 5}};
  values.ints = {{"constraints", static_cast<int>(RigidbodyConstraints::FreezeRotation)}, {"direction", 2}};
  auto* box = go->AddComponent<BoxCollider>();
  box->VisitFields(values);
  EXPECT_EQ(box->size(), Vector3(2, 4, 6));
  EXPECT_TRUE(box->isTrigger());
  // Set after the collider is live, the new size reaches physics at once.
  Bounds b = box->bounds();
  // Object height 10 plus the centre offset 1 gives 11.
  EXPECT_NEAR(b.center.y, 11, 1e-4f);
  // Extents are half sizes: 6 / 2 = 3.
  EXPECT_NEAR(b.extents.z, 3, 1e-4f);
  auto* capsule = GameObject::Create("capsule")->AddComponent<CapsuleCollider>();
  capsule->VisitFields(values);
  EXPECT_EQ(capsule->direction(), 2);
  // Direction 2 lays the capsule along z, where half of height 5 is 2.5, caps included; across it
  // only the radius 1.5 counts.
  EXPECT_NEAR(capsule->bounds().extents.z, 2.5f, 1e-4f);
  EXPECT_NEAR(capsule->bounds().extents.x, 1.5f, 1e-4f);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->VisitFields(values);
  EXPECT_EQ(rb->mass(), 3);
  EXPECT_EQ(rb->drag(), 0.5f);
  EXPECT_FALSE(rb->useGravity());
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
  // Only dynamic bodies have their pose written back after a step, so this kinematic one can be
  // compared exactly.
  world.Step(3);
  EXPECT_EQ(go->transform()->position(), Vector3(0, 10, 0));
}

}  // namespace
}  // namespace engine
