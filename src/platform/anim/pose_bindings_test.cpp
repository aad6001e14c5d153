// What clips can animate: transform channels of the object and its children, interface colours,
// renderer colours, and any float, int, bool, colour or vector field of a component by name.
#include "platform/anim/anim_test_support.h"
#include "platform/render/renderer_component.h"
#include "platform/ui/graphic.h"

namespace engine::anim_test {
namespace {

// Offers a field of each kind a curve can play, plus a string that it cannot. The names passed to
// the visitor are those the curves use as property.
class Gauge final : public Component {
  SNOWROLL_COMPONENT("Gauge")

 public:
  float level = 0;
  int count = 0;
  bool lit = false;
  Color tint = Color::white();
  Vector3 offset{0, 0, 0};
  std::string label = "x";  // not animatable

  float volume() const { return volume_; }
  void SetVolume(float v) {
    volume_ = v;
    ++volumeWrites;
  }
  // Counts setter calls, so a test can tell that a value is written once per update and not once
  // per sample or layer.
  int volumeWrites = 0;

  void VisitFields(FieldVisitor& v) override {
    SNOWROLL_VISIT(v, level, count, lit, tint, offset, label);
    // Registered by getter and setter instead of as a plain member, so the animator has to go
    // through SetVolume.
    v.Property("volume", *this, &Gauge::volume, &Gauge::SetVolume);
  }

 private:
  float volume_ = 0;
};

class PoseBindingsTest : public AnimTest {};

TEST_F(PoseBindingsTest, ComponentFieldsAreAnimatedByTypeAndFieldName) {
  auto* go = GameObject::Create("Dial");
  auto* gauge = go->AddComponent<Gauge>();
  // The two keys of lit at 0.5 make a step: the curve is 0 before that time and 1 after it, with
  // no ramp between. The other curves are straight lines over one second.
  Animator* a = Make(R"({"clips": {"C": {"curves": [
      {"component": "Gauge", "property": "level", "keys": [[0, 0], [1, 1]]},
      {"component": "Gauge", "property": "count", "keys": [[0, 0], [1, 10]]},
      {"component": "Gauge", "property": "lit", "keys": [[0, 0], [0.5, 0], [0.5, 1]]},
      {"component": "Gauge", "property": "tint.g", "keys": [[0, 1], [1, 0]]},
      {"component": "Gauge", "property": "offset.z", "keys": [[0, 0], [1, 2]]},
      {"component": "Gauge", "property": "volume", "keys": [[0, 0], [1, 0.5]]}]}},
    "layers": [{"states": [{"name": "S", "clip": "C"}]}]})",
                     go);
  a->Update(0.25f);
  EXPECT_FLOAT_EQ(gauge->level, 0.25f);
  EXPECT_EQ(gauge->count, 2);  // 2.5 rounds to the even neighbour
  EXPECT_FALSE(gauge->lit);
  // The clip is now at 0.25 + 0.35 = 0.6, so count is 6, tint.g is 1 - 0.6 = 0.4, offset.z is 0.6
  // * 2 = 1.2 and volume is 0.6 * 0.5 = 0.3.
  a->Update(0.35f);
  EXPECT_FLOAT_EQ(gauge->level, 0.6f);
  EXPECT_EQ(gauge->count, 6);
  EXPECT_TRUE(gauge->lit);
  EXPECT_FLOAT_EQ(gauge->tint.g, 0.4f);
  EXPECT_FLOAT_EQ(gauge->tint.r, 1.0f);  // other channels untouched
  EXPECT_FLOAT_EQ(gauge->offset.z, 1.2f);
  EXPECT_FLOAT_EQ(gauge->volume(), 0.3f);  // through its setter
  // Two updates, two writes.
  EXPECT_EQ(gauge->volumeWrites, 2);
}

TEST_F(PoseBindingsTest, ChildrenInterfaceColoursAndRendererColoursAreReachedByPath) {
  auto* go = GameObject::Create("Panel");
  auto* arm = GameObject::Create("Arm");
  arm->transform()->SetParent(go->transform(), false);
  auto* hand = GameObject::Create("Hand");
  hand->transform()->SetParent(arm->transform(), false);
  // Set before the animator binds, so the binding picks up 10 as the x angle to keep when only z
  // is played.
  hand->transform()->SetLocalEulerAngles({10, 0, 0});
  auto* image = hand->AddComponent<ui::Image>();
  auto* renderer = arm->AddComponent<MeshRenderer>();
  // A curve that names no component animates the transform. The curves with a single key hold that
  // value at any time, so red stays 0 and the y scale stays 2.
  Animator* a = Make(R"({"clips": {"C": {"curves": [
      {"path": "Arm/Hand", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 90]]},
      {"path": "Arm/Hand", "component": "Graphic", "property": "color.a", "keys": [[0, 1], [1, 0]]},
      {"path": "Arm/Hand", "component": "Graphic", "property": "color.r", "keys": [[0, 0]]},
      {"path": "Arm", "component": "Renderer", "property": "material._Color.g", "keys": [[0, 0], [1, 1]]},
      {"path": "Arm", "property": "localScale.y", "keys": [[0, 2]]}]}},
    "layers": [{"states": [{"name": "S", "clip": "C"}]}]})",
                     go);
  a->Update(0.5f);
  const Vector3 euler = hand->transform()->localEulerAngles();
  EXPECT_NEAR(euler.x, 10.0f, 1e-3);  // the angle no curve plays keeps its value
  EXPECT_NEAR(euler.z, 45.0f, 1e-3);
  // Alpha and red are separate bindings on one colour field. Both results must be there, and blue
  // must still be 1, which shows that writing a channel leaves its neighbours alone.
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  EXPECT_FLOAT_EQ(image->color.r, 0.0f);
  EXPECT_FLOAT_EQ(image->color.b, 1.0f);
  // The tint has to arrive as an override on this renderer. The shared material is checked below
  // to still be white, because changing it would recolour everything that uses it.
  ASSERT_TRUE(renderer->HasPropertyBlock());
  const Color tint = renderer->propertyBlock().GetColor("_Color");
  EXPECT_FLOAT_EQ(tint.g, 0.5f);
  EXPECT_FLOAT_EQ(tint.r, 1.0f);  // the material's white elsewhere
  EXPECT_FLOAT_EQ(renderer->sharedMaterial() ? renderer->sharedMaterial()->color().g : 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(arm->transform()->localScale().y, 2.0f);
  EXPECT_FLOAT_EQ(arm->transform()->localScale().x, 1.0f);
}

// The first four curves fail for different reasons and the last is good, so the test covers both
// the messages and the playing of what remains.
TEST_F(PoseBindingsTest, ACurveThatFindsNothingIsReportedOnceAndTheRestStillPlay) {
  const std::string controller = R"({"clips": {"C": {"curves": [
      {"path": "Nobody", "property": "localPosition.x", "keys": [[0, 1]]},
      {"component": "Gauge", "property": "level", "keys": [[0, 1]]},
      {"component": "Transform", "property": "position.x", "keys": [[0, 1]]},
      {"component": "Renderer", "property": "material._Shine", "keys": [[0, 1]]},
      {"property": "localPosition.y", "keys": [[0, 3]]}]}},
    "layers": [{"states": [{"name": "S", "clip": "C"}]}]})";
  LogCapture log;
  Animator* first = Make(controller);
  // With a renderer present, the material curve gets as far as the shader's property list and
  // fails there, giving the message expected below instead of a missing component.
  first->gameObject()->AddComponent<MeshRenderer>();
  first->Update(0);
  // This object has no renderer, so its material curve fails for another reason. It is still not
  // logged, because reports are told apart by controller, clip and curve number.
  Animator* second = Make(controller);
  second->Update(0);
  // Four bad curves on two animators give four lines, not eight.
  EXPECT_EQ(log.entries.size(), 4u);
  EXPECT_TRUE(log.ContainsPart("curve 0 (Transform.localPosition.x) : no child 'Nobody'"));
  EXPECT_TRUE(log.ContainsPart("curve 1 (Gauge.level) : no Gauge on 'Animated'"));
  EXPECT_TRUE(log.ContainsPart("curve 2 (Transform.position.x) : a transform animates"));
  EXPECT_TRUE(log.ContainsPart("curve 3 (Renderer.material._Shine) : the material's shader has no property '_Shine'"));
  // Both objects get the good curve's value, although the second one's failures were silent.
  EXPECT_FLOAT_EQ(first->transform()->localPosition().y, 3.0f);
  EXPECT_FLOAT_EQ(second->transform()->localPosition().y, 3.0f);
}

TEST_F(PoseBindingsTest, RebindReachesWhatWasAddedSinceTheLastBinding) {
  auto* go = GameObject::Create("Root");
  Animator* a = Make(R"({"clips": {"C": {"curves": [
      {"path": "Late", "property": "localPosition.x", "keys": [[0, 0], [1, 1]]},
      {"path": "Late", "component": "Gauge", "property": "level", "keys": [[0, 5]]}]}},
    "layers": [{"states": [{"name": "S", "clip": "C"}]}]})",
                     go);
  LogCapture quiet;
  // The first update runs while the child does not exist, so both curves are bound to nothing.
  a->Update(0.5f);
  auto* late = GameObject::Create("Late");
  late->transform()->SetParent(go->transform(), false);
  auto* gauge = late->AddComponent<Gauge>();
  a->Update(0);
  // Adding the child is not enough: the curves keep their failed result until the animator binds
  // again.
  EXPECT_FLOAT_EQ(gauge->level, 0.0f);
  a->Rebind();  // binds again and restarts the layer
  // Time counts from zero after the restart, so x is 0.25 and not 0.75.
  a->Update(0.25f);
  EXPECT_FLOAT_EQ(late->transform()->localPosition().x, 0.25f);
  EXPECT_FLOAT_EQ(gauge->level, 5.0f);
}

TEST_F(PoseBindingsTest, AnimatingADestroyedChildIsHarmless) {
  auto* go = GameObject::Create("Root");
  auto* child = GameObject::Create("Child");
  child->transform()->SetParent(go->transform(), false);
  Animator* a = Make(R"({"clips": {"C": {"curves": [
      {"path": "Child", "property": "localPosition.x", "keys": [[0, 0], [1, 1]]},
      {"property": "localPosition.x", "keys": [[0, 0], [1, 2]]}]}},
    "layers": [{"states": [{"name": "S", "clip": "C"}]}]})",
                     go);
  // Stepping once first makes the animator bind to the child while it exists; destroying it
  // afterwards leaves a binding whose target is gone.
  world_.Step();
  Object::DestroyImmediate(child);
  world_.Step(30);
  // The root's own curve must keep moving although the curve before it in the clip lost its
  // target.
  EXPECT_GT(X(a), 0.9f);
}

}  // namespace
}  // namespace engine::anim_test
