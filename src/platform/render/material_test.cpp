/*
 * Checks materials from parsing to drawing state: how JSON text becomes a Material, how shader
 * defaults, copies and shader switches behave, and how a MeshRenderer settles between a shared
 * material, its own copy and a property block. Failures are observed through their log lines,
 * which a LogCapture declared ahead of the failing call collects. Loaded materials and textures
 * are cached between calls, so identity is compared by pointer and the first load of a path
 * matters. Tests that create game objects declare a World first.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render_test_util.h"
#include "platform/render/renderer_component.h"
#include "platform/render/texture.h"
#include "platform/scene/resources.h"

namespace engine {
namespace {

TEST(MaterialTest, ReadsAMaterialFile) {
  auto m = Material::FromJson(R"({"shader": "Trail", "renderQueue": 3005,
      "properties": {"_Color": "#ff8000", "_EmissionColor": [0.1, 0.2, 0.3], "_Offset": 1.5}})",
                              "materials/trail.json");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader().name, "Trail");
  // The file's 3005 wins over the 3000 that Trail would give by itself.
  EXPECT_EQ(m->renderQueue(), 3005);
  EXPECT_TRUE(m->transparent());
  // A hex channel is a byte over 255: 0x80 is 128, about 0.502, hence the tolerance.
  EXPECT_NEAR(m->color().g, 128 / 255.0f, 1e-3f);
  // Three numbers are enough for a colour; the alpha left out reads as 1.
  EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(m->GetFloat("_Offset"), 1.5f);
}

TEST(MaterialTest, ShaderGivesDefaultsAndQueue) {
  Material standard;
  EXPECT_EQ(standard.shader().name, "Standard");
  EXPECT_EQ(standard.renderQueue(), RenderQueue::Geometry);
  EXPECT_EQ(standard.color(), Color::white());
  EXPECT_EQ(standard.GetColor("_EmissionColor"), Color::black());
  Material sprite(Shader::Find("Sprite"));
  EXPECT_TRUE(sprite.transparent());
}

TEST(MaterialTest, MalformedFilesAreRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Text that does not parse and valid JSON with the wrong root share one reason. Leaving out the
  // shader key is no error in itself.
  const Case cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"{", "not a JSON object"},
      {R"({"shader": "Glass"})", "unknown shader Glass"},
      {R"({"renderQueue": "late"})", "renderQueue is not an integer"},
      {R"({"properties": {"_Color": [1, 2]}})", "_Color is not a colour"},
      {R"({"properties": {"_Color": "#zzzzzz"}})", "_Color is not a colour"},
      {R"({"shader": "Trail", "properties": {"_Offset": "far"}})", "_Offset is not a number"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case matters because two reasons occur twice: with one shared
    // capture, the second "_Color is not a colour" case would pass on the first one's line.
    LogCapture log;
    EXPECT_EQ(Material::FromJson(c.json, "m.json"), nullptr) << c.json;
    EXPECT_TRUE(log.Contains(std::string("Material : Load : m.json : ") + c.reason)) << c.json;
  }
}

TEST(MaterialTest, UnknownPropertyIsIgnoredWithOneLogLine) {
  LogCapture log;
  Material m(Shader::Find("Unlit"));
  m.name = "Snow";
  m.SetFloat("_Offset", 3);
  m.SetFloat("_Offset", 4);
  EXPECT_EQ(m.GetFloat("_Offset"), 0);
  m.SetColor("_Color", Color::red());
  // Name and type must both match, so this counts as an unknown property and the red set above
  // stays.
  m.SetFloat("_Color", 1);  // right name, wrong kind
  EXPECT_EQ(m.color(), Color::red());
  EXPECT_EQ(log.Count("Material : SetFloat : Snow : shader Unlit has no property _Offset"), 1);
  EXPECT_EQ(log.Count("Material : SetFloat : Snow : shader Unlit has no property _Color"), 1);

  // An unknown name in a file is only logged and the rest still applies, whereas a bad value for a
  // known name refuses the whole file.
  LogCapture fileLog;
  auto fromFile = Material::FromJson(R"({"properties": {"_Sparkle": 1, "_Color": "#00ff00"}})", "snow.json");
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->color(), Color::green());
  EXPECT_TRUE(fileLog.ContainsPart("has no property _Sparkle"));
}

TEST(MaterialTest, MissingFileGivesThePlaceholderOnce) {
  // The path must not have been loaded earlier in the process: a cached result logs nothing, and
  // the count below would be 0 instead of 1.
  LogCapture log;
  auto a = Material::Load("materials/not_there.json");
  auto b = Material::Load("materials/not_there.json");
  EXPECT_EQ(a, Material::Placeholder());
  EXPECT_EQ(b, a);
  EXPECT_EQ(a->color(), Color(1, 0, 1, 1));
  int lines = 0;
  for (const auto& line : log.Lines()) lines += line.find("materials/not_there.json") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);

  auto t = Textures::Load("textures/not_there.png");
  EXPECT_EQ(t, Textures::Placeholder());
  EXPECT_EQ(Textures::Load("textures/not_there.png"), t);
  EXPECT_EQ(log.Count("Textures : Load : missing textures/not_there.png"), 1);
}

TEST(MaterialTest, CopyIsIndependentAndSwitchingShaderKeepsSharedProperties) {
  Material m(Shader::Find("Standard"));
  m.name = "Ball";
  m.SetColor(Color::blue());
  m.SetColor("_EmissionColor", Color::red());
  Material copy(m);
  copy.SetColor(Color::green());
  EXPECT_EQ(m.color(), Color::blue());
  EXPECT_EQ(copy.name, "Ball (Instance)");
  // Colour and emission exist in both shaders and survive. _Offset is new with Trail and starts at
  // its default, and the queue follows the shader from 2000 to 3000.
  copy.SetShader(Shader::Find("Trail"));
  EXPECT_EQ(copy.color(), Color::green());
  EXPECT_EQ(copy.GetColor("_EmissionColor"), Color::red());
  EXPECT_EQ(copy.GetFloat("_Offset"), 0);
  EXPECT_EQ(copy.renderQueue(), RenderQueue::Transparent);
}

TEST(MaterialTest, PropertyBlockReadChangeWriteBackKeepsOtherEntries) {
  World world;
  auto* r = GameObject::Create("Block")->AddComponent<MeshRenderer>();
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color::red());
  r->SetPropertyBlock(block);

  // SetPropertyBlock replaces the renderer's block as a whole, so the current one is read first;
  // writing a block with only the emission would lose the red.
  MaterialPropertyBlock again;
  r->GetPropertyBlock(again);
  again.SetColor("_EmissionColor", Color(0.5f, 0.5f, 0.5f, 1));
  r->SetPropertyBlock(again);

  EXPECT_EQ(r->propertyBlock().GetColor("_Color"), Color::red());
  EXPECT_EQ(r->propertyBlock().GetColor("_EmissionColor"), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(r->propertyBlock().GetColor("_Missing"), Color::clear());
  EXPECT_EQ(r->propertyBlock().GetFloat("_Color"), 0);  // a colour entry read as a float
  // Writing an empty block is how a renderer's overrides are removed.
  r->SetPropertyBlock(MaterialPropertyBlock());
  EXPECT_FALSE(r->HasPropertyBlock());
  // No material was created or touched along the way.
  EXPECT_EQ(r->sharedMaterial(), nullptr);
  EXPECT_EQ(Material::Default()->color(), Color::white());
}

TEST(MaterialTest, OwnMaterialIsACopyMadeOnce) {
  World world;
  auto shared = std::make_shared<Material>();
  auto* r = GameObject::Create("Ball")->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(shared);
  EXPECT_FALSE(r->hasOwnMaterial());
  // The first call makes the copy and installs it on the renderer, so later calls and
  // sharedMaterial() return that same object.
  auto own = r->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(r->material(), own);
  EXPECT_EQ(r->sharedMaterial(), own);
  r->SetSharedMaterial(shared);  // back to the shared one
  EXPECT_FALSE(r->hasOwnMaterial());
  EXPECT_EQ(r->drawnMaterial(), shared);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(RenderComponentsTest, CopiesOfAnObjectKeepItsMeshMaterialAndSprite) {
  RegisterCoreComponents();
  RegisterRenderComponents();
  for (const char* name : {"Camera", "Light", "RenderSettings", "MeshFilter", "MeshRenderer", "SpriteRenderer", "TextLabel"}) {
    EXPECT_NE(ComponentRegistry::Instance().Find(name), nullptr) << name;
  }
  World world;
  auto* original = GameObject::Create("Ball");
  original->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Sphere());
  auto* renderer = original->AddComponent<MeshRenderer>();
  testing::TextFieldSetter setter("material", "materials/ball.json");  // what a scene file does: name the material file
  renderer->VisitFields(setter);
  renderer->sortingOrder = 7;
  ASSERT_EQ(renderer->sharedMaterial(), Material::Load("materials/ball.json"));
  // Without this check a missing ball.json would go unnoticed, since both sides of the comparison
  // above would be the placeholder.
  ASSERT_NE(renderer->sharedMaterial(), Material::Placeholder());

  GameObject* copy = Instantiate(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh(), Mesh::Sphere());
  // Pointer equality: the copied object refers to the same material and does not get one of its
  // own.
  EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMaterial(), renderer->sharedMaterial());
  EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sortingOrder, 7);
}

}  // namespace
}  // namespace engine
