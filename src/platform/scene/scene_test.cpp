// Scene and template files: building, references, nesting, copying, loading and refused paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_woken;

class Holder : public Component {
  SNOWROLL_COMPONENT("Holder")
 public:
  int count = 3;
  float speed = 1.5f;
  std::string label = "default";
  Color tint = Color::white();
  Ref<GameObject> target;
  Ref<Holder> peer;
  std::vector<int> values;
  void VisitFields(FieldVisitor& v) override {
    v("count", count);
    v("speed", speed);
    v("label", label);
    v("tint", tint);
    v("target", target);
    v("peer", peer);
    v("values", values);
  }
  void Awake() override { g_woken.push_back("Holder " + name() + " sees peer " + (peer ? peer->name() : "none")); }
};

class Hub : public Component {
  SNOWROLL_COMPONENT("Hub")
 public:
  static inline int loads = 0;  // class-wide: must survive scene loads
  void Awake() override {
    ++loads;
    g_woken.push_back("Hub");
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_woken.clear();
    ComponentRegistry::Instance().Add<Holder>();
    ComponentRegistry::Instance().Add<Hub>(-1000);
    dir_ = fs::temp_directory_path() / ("snowroll_scene_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "templates");
    previous_ = Resources::DataDirectory();
    Resources::SetDataDirectory(dir_.string());
    SceneManager::Attach(world_);
  }
  void TearDown() override {
    Resources::SetDataDirectory(previous_);
    fs::remove_all(dir_);
  }
  void Write(const std::string& path, const std::string& text) { std::ofstream(dir_ / path) << text; }

  fs::path dir_;
  std::string previous_;
  World world_;
};

TEST_F(SceneTest, FieldsDefaultsReferencesAndWakeOrder) {
  Write("scenes/main.json", R"({"objects": [
    {"id": 1, "name": "A", "position": [1, 2, 3], "components": [
      {"type": "Holder", "fields": {"count": 7, "tint": "#ff0000", "peer": {"ref": 2}, "values": [4, 5]}}]},
    {"id": 2, "name": "B", "active": false, "components": [{"type": "Holder", "fields": {"target": {"ref": 1}}}]},
    {"name": "Hub", "components": [{"type": "Hub"}]}
  ]})");
  ASSERT_TRUE(SceneManager::LoadNow(world_, "main"));
  auto* a = world_.FindObject("A");
  auto* b = world_.FindObject("B");
  ASSERT_TRUE(a && b);
  auto* ha = a->GetComponent<Holder>();
  EXPECT_EQ(ha->count, 7);
  EXPECT_FLOAT_EQ(ha->speed, 1.5f) << "unlisted fields keep their defaults";
  EXPECT_EQ(ha->label, "default");
  EXPECT_EQ(ha->tint, Color(1, 0, 0, 1));
  EXPECT_EQ(ha->values, (std::vector<int>{4, 5}));
  EXPECT_EQ(ha->peer.get(), b->GetComponent<Holder>()) << "an object id resolves to a component of the wanted type";
  EXPECT_EQ(b->GetComponent<Holder>()->target.get(), a);
  EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
  EXPECT_FALSE(b->activeSelf());
  // The hub (low registry order) wakes first; references are in place before anything wakes;
  // the inactive object does not wake.
  EXPECT_EQ(g_woken, (std::vector<std::string>{"Hub", "Holder A sees peer B"}));
}

TEST_F(SceneTest, BadValuesAndUnknownTypesAreReportedAndSkipped) {
  Write("scenes/bad.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Nope"}, {"type": "Holder", "fields": {"count": "many", "speedd": 2, "peer": {"ref": 99}}}]},
    42
  ]})");
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadNow(world_, "bad"));
  auto* h = world_.FindObject("A")->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 3);
  EXPECT_TRUE(log.ContainsPart("unknown component type 'Nope'"));
  EXPECT_TRUE(log.ContainsPart("Holder.count : expected an integer"));
  EXPECT_TRUE(log.ContainsPart("no field named 'speedd'"));
  EXPECT_TRUE(log.ContainsPart("names no object"));
  EXPECT_TRUE(log.ContainsPart("must be a JSON object"));
}

TEST_F(SceneTest, NestedTemplatesHaveTheirOwnIdsAndCopiesDoNotShareThem) {
  Write("templates/pair.json", R"({"root": {"id": 1, "name": "Pair", "components": [{"type": "Holder", "fields": {"target": {"ref": 2}}}],
    "children": [{"id": 2, "name": "Inner"}]}})");
  Write("scenes/two.json", R"({"objects": [
    {"id": 1, "name": "Other"},
    {"template": "templates/pair.json", "name": "P1", "position": [5, 0, 0],
     "overrides": [{"type": "Holder", "fields": {"count": 11}}]},
    {"template": "templates/pair.json", "name": "P2"}
  ]})");
  ASSERT_TRUE(SceneManager::LoadNow(world_, "two"));
  auto* p1 = world_.FindObject("P1");
  auto* p2 = world_.FindObject("P2");
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(p1->GetComponent<Holder>()->count, 11);
  EXPECT_EQ(p2->GetComponent<Holder>()->count, 3);
  EXPECT_EQ(p1->GetComponent<Holder>()->target.get(), p1->transform()->Find("Inner")->gameObject());
  EXPECT_EQ(p2->GetComponent<Holder>()->target.get(), p2->transform()->Find("Inner")->gameObject());
  EXPECT_EQ(p1->transform()->position(), Vector3(5, 0, 0));
}

TEST_F(SceneTest, ATemplateThatIncludesItselfStops) {
  Write("templates/loop.json", R"({"root": {"name": "L", "children": [{"template": "templates/loop.json"}]}})");
  LogCapture log;
  GameObject* go = Instantiate("templates/loop.json");
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(log.ContainsPart("nested too deeply"));
}

TEST_F(SceneTest, CopyingALiveObjectRemapsInnerReferencesAndKeepsOuterOnes) {
  auto* outside = GameObject::Create("Outside");
  auto* root = GameObject::Create("Root");
  auto* child = GameObject::Create("Child");
  child->transform()->SetParent(root->transform());
  auto* h = root->AddComponent<Holder>();
  h->target = child;
  auto* hc = child->AddComponent<Holder>();
  hc->target = outside;
  hc->peer = h;
  h->label = "copied";
  GameObject* copy = Instantiate(root, Vector3(0, 1, 0), Quaternion(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Root(Clone)");
  auto* ch = copy->GetComponent<Holder>();
  Transform* copiedChild = copy->transform()->Find("Child");
  ASSERT_NE(copiedChild, nullptr);
  EXPECT_EQ(ch->label, "copied");
  EXPECT_EQ(ch->target.get(), copiedChild->gameObject());
  EXPECT_EQ(copiedChild->gameObject()->GetComponent<Holder>()->target.get(), outside);
  EXPECT_EQ(copiedChild->gameObject()->GetComponent<Holder>()->peer.get(), ch);
  EXPECT_EQ(copy->transform()->position(), Vector3(0, 1, 0));
}

TEST_F(SceneTest, PathsOutsideTheDataFolderAreRefused) {
  Write("templates/ok.txt", "hello");
  EXPECT_EQ(Resources::LoadText("templates/ok.txt").value_or(""), "hello");
  for (const char* bad : {"/etc/passwd", "../secret.txt", "templates/../../x", "a\\b", "", "C:/x"}) {
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText(bad).has_value()) << bad;
    EXPECT_TRUE(log.ContainsPart("refused path")) << bad;
  }
  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadNow(world_, "../scenes/x"));
}

TEST_F(SceneTest, ReloadRecreatesSceneObjectsKeepsClassWideStateAndPersistentObjects) {
  Write("scenes/r.json", R"({"objects": [{"name": "Hub", "components": [{"type": "Hub"}]}, {"name": "Thing"}]})");
  ASSERT_TRUE(SceneManager::LoadNow(world_, "r"));
  Hub::loads = 0;
  Ref<GameObject> thing = world_.FindObject("Thing");
  auto* keeper = GameObject::Create("Keeper");
  DontDestroyOnLoad(keeper);
  SceneManager::ReloadActiveScene();
  EXPECT_TRUE(thing) << "applied at the end of the frame";
  world_.Step();
  EXPECT_FALSE(thing);
  EXPECT_NE(world_.FindObject("Thing"), nullptr);
  EXPECT_NE(world_.FindObject("Keeper"), nullptr);
  EXPECT_EQ(Hub::loads, 1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "r");
}

}  // namespace
