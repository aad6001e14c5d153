// Scene and template files: building, references, nesting, copying, loading and refused paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/scene/object_tree.h"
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

int Depth(const GameObject* go) {
  int depth = 1;
  for (const Transform* t = go->transform(); !t->children().empty(); t = t->children()[0]) ++depth;
  return depth;
}

// "children" nested 15,000 deep overflowed the stack of the recursive builder.
TEST_F(SceneTest, DeepNestingStopsAtTheLimitWithOneLine) {
  std::string nested = R"({"name": "deep"})";
  for (int i = 0; i < 15000; ++i) nested = R"({"name": "n", "children": [)" + nested + "]}";
  Write("scenes/deep.json", R"({"objects": [)" + nested + "]}");
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadNow(world_, "deep"));
  EXPECT_EQ(Depth(world_.FindObject("n")), ObjectTreeBuilder::kMaxObjectDepth);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Scene : scenes/deep.json : n : objects nested deeper than 128 levels; "
                                                  "the deeper ones are skipped"});
}

// A template holding three copies of itself grew as 3^16 under the nesting limit: minutes, gigabytes
// and millions of identical log lines.
TEST_F(SceneTest, ATemplateHoldingCopiesOfItselfStopsAtTheBudget) {
  Write("templates/fan.json", R"({"root": {"name": "F", "children": [
    {"template": "templates/fan.json"}, {"template": "templates/fan.json"}, {"template": "templates/fan.json"}]}})");
  LogCapture log;
  GameObject* go = Instantiate("templates/fan.json");
  ASSERT_NE(go, nullptr);
  size_t objects = 0;
  std::vector<Transform*> open{go->transform()};
  while (!open.empty()) {
    Transform* t = open.back();
    open.pop_back();
    ++objects;
    for (Transform* child : t->children()) open.push_back(child);
  }
  EXPECT_EQ(objects, ObjectTreeBuilder::kMaxObjectsPerLoad);
  // Each limit met says so once (the first branch reaches the nesting limit before the budget runs out).
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "Scene : templates/fan.json : GameObject : templates nested too deeply (a template that "
                             "includes itself?); the deeper copies are skipped",
                             "Scene : templates/fan.json : more than 50000 objects in one load; the rest are skipped"}));
}

// References and overrides are read where they stand: a copy of an endlessly nested value
// recursed as deep as the value.
TEST_F(SceneTest, DeepValuesInsideReferencesAndOverridesCostNothing) {
  const std::string junk = std::string(100000, '[') + std::string(100000, ']');
  Write("templates/t.json", R"({"root": {"name": "T", "components": [{"type": "Holder"}]}})");
  Write("scenes/junk.json", R"({"objects": [
    {"id": 1, "name": "A", "components": [{"type": "Holder", "fields": {"target": {"ref": 2, "junk": )" + junk + R"(}}}]},
    {"id": 2, "name": "B"},
    {"template": "templates/t.json", "overrides": [{"type": "Holder", "fields": {"count": 9}, "junk": )" + junk + R"(}]}
  ]})");
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadNow(world_, "junk"));
  EXPECT_EQ(world_.FindObject("A")->GetComponent<Holder>()->target.get(), world_.FindObject("B"));
  EXPECT_EQ(world_.FindObject("T")->GetComponent<Holder>()->count, 9);
}

TEST_F(SceneTest, CopiesStopWhereTheirRebuildWould) {
  GameObject* root = GameObject::Create("chain");
  GameObject* last = root;
  for (int i = 1; i < 200; ++i) {
    GameObject* next = GameObject::Create("link");
    next->transform()->SetParent(last->transform());
    last = next;
  }
  LogCapture log;
  GameObject* copy = Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Depth(copy), ObjectTreeBuilder::kMaxObjectDepth);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Scene : chain : objects nested deeper than 128 levels are not copied"});
}

// Each mistake in a file is reported for what it is, and costs only itself.
TEST_F(SceneTest, MistakesAreReportedForWhatTheyAre) {
  struct Case {
    const char* name;
    std::string file;
    bool loads;
    std::vector<std::string> lines;  // parts of the expected log lines, in order
  };
  const Case cases[] = {
      {"NotAnObject", "[1, 2]", false, {"scenes/case.json is JSON but not a scene (expected {\"objects\": [...]})"}},
      {"NotJson", "{\"objects\": [}", false,
       {"Resources : Load : scenes/case.json is not valid JSON (parse error at line 1, column 14"}},
      // One number too large for a double used to reject the whole file.
      {"TooLargeANumber", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"speed": 1e400, "count": 4}}]}]})",
       true,
       {"scenes/case.json : line 1 : the number 1e400 is too large; it is read as null",
        "Scene : scenes/case.json : A/Holder.speed : expected a number; the default is kept"}},
      {"WrongTypesAtObjectLevel",
       R"({"fixedDeltaTime": "fast", "objects": [{"name": 5, "id": "one", "active": "yes", "tag": 3, "layer": "top",
           "components": [{"type": "Holder", "enabled": "no"}]}]})",
       true,
       {"\"fixedDeltaTime\" must be seconds from 0.0001 to 1; the default is kept",
        "Scene : scenes/case.json : GameObject : \"name\" must be a string; it is ignored",
        "\"layer\" must be a whole number from 0 to 31; it is ignored", "\"tag\" must be a string; it is ignored",
        "GameObject/Holder : \"enabled\" must be true or false; it is ignored",
        "\"active\" must be true or false; it is ignored", "\"id\" must be a whole number; it is ignored"}},
      // A step so small that a frame never gets through its fixed steps.
      {"TinyFixedStep", R"({"fixedDeltaTime": 1e-30, "objects": []})", true,
       {"\"fixedDeltaTime\" must be seconds from 0.0001 to 1; the default is kept"}},
      {"UnknownKeys", R"({"object": [], "objects": [{"name": "A", "postion": [1, 2, 3]},
           {"template": "templates/t.json", "components": []}]})",
       true,
       {"scenes/case.json : no field named 'object'", "Scene : scenes/case.json : A : no field named 'postion'",
        "no field named 'components' on a template copy"}},
      // A path that is not text used to put the override on the copy's root.
      {"OverridePathNotText",
       R"({"objects": [{"template": "templates/t.json", "overrides": [{"path": 5, "type": "Holder", "fields": {"count": 9}}, 7]}]})",
       true, {"an override's \"path\" must be text", "an override must be an object"}},
  };
  Write("templates/t.json", R"({"root": {"name": "T", "components": [{"type": "Holder"}]}})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("scenes/case.json", c.file);
    ClearJsonResources();
    LogCapture log;
    EXPECT_EQ(SceneManager::LoadNow(world_, "case"), c.loads);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), c.lines.size()) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
  }
  EXPECT_FLOAT_EQ(world_.clock().fixedDeltaTime, 0.02f);
  GameObject* copy = world_.FindObject("T");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Holder>()->count, 3) << "the override went nowhere";
}

TEST_F(SceneTest, AMissingDataFolderIsNamed) {
  Resources::SetDataDirectory((dir_ / "no-such-folder").string());
  LogCapture log;
  EXPECT_FALSE(Resources::LoadText("input/axes.json"));
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Resources : Load : missing resource 'input/axes.json' (the data folder '" +
                                                  (dir_ / "no-such-folder").string() + "' does not exist)"});
}

TEST_F(SceneTest, OnlyFilesAreRead) {
  fs::create_directories(dir_ / "templates/folder.json");
  mkfifo((dir_ / "templates/pipe.json").c_str(), 0644);
  for (const char* path : {"templates/folder.json", "templates/pipe.json"}) {
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText(path)) << path;
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Resources : Load : '" + std::string(path) + "' is not a file"});
  }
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
