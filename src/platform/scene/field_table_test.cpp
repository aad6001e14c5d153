// Field lists declared once: what a scene file sets, what it leaves at its default, enumerations
// by name, inherited fields, properties, fields reached by name, and the registry's refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/object_tree.h"

namespace fieldtest {

// The values are spelled out because one test reads the number 1 from a file and expects Subtract.
enum class EOperation { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };
SNOWROLL_ENUM(EOperation, Add, Subtract, Multiply, Divide)

struct Range {
  float min = 0;
  float max = 1;
  SNOWROLL_RECORD_FIELDS(min, max)
};

// The base fixture. Its defaults (2, Multiply, Right) deliberately differ from the zero value of
// each type, so a test can tell a default that was kept from a field that was zeroed.
class Gate : public engine::Component {
  SNOWROLL_COMPONENT("FieldTestGate")

 public:
  enum class ESide { Left, Right };
  SNOWROLL_MEMBER_ENUM(ESide, Left, Right)

  int value = 2;
  EOperation operation = EOperation::Multiply;
  ESide side = ESide::Right;
  Range range;
  engine::Color tint = engine::Color::white();
  // Puts the base's fields and these five on the visited list. A member left out of it, such as
  // woke, is not reached from a scene file.
  SNOWROLL_FIELDS(engine::Component, value, operation, side, range, tint)

  std::vector<std::string>* woke = nullptr;
  // Records the value as it stands at the moment of waking, which lets a test check the order of
  // setup and Awake.
  void Awake() override {
    if (woke) woke->push_back("Awake value=" + std::to_string(value));
  }
};

// Adds one field to its base's list and has a property.
class WideGate final : public Gate {
  SNOWROLL_COMPONENT("FieldTestWideGate")

 public:
  float width = 3;
  float Volume() const { return volume_; }
  void SetVolume(float v) {
    volume_ = v;
    ++setterCalls;
  }
  // Counts writes, so a test can tell a property that was never written from one written with its
  // default of 0.5.
  int setterCalls = 0;
  // The handwritten form of the field list, needed here for the property. The base call comes
  // first; without it value, operation, side, range and tint would be lost to files and copies of
  // a WideGate.
  void VisitFields(engine::FieldVisitor& v) override {
    Gate::VisitFields(v);
    SNOWROLL_VISIT(v, width)
    v.Property("volume", *this, &WideGate::Volume, &WideGate::SetVolume);
  }

 private:
  float volume_ = 0.5f;
};

// Forgets its own type name: registering it must not compile, so it is never registered.
class Forgetful final : public Gate {};
// The address of an inherited member function has the base's class in its type, so here it is a
// pointer into Gate and not into Forgetful. That difference is how a missing type name can be
// detected at compile time.
static_assert(!std::is_same_v<decltype(&Forgetful::TypeName), std::string_view (Forgetful::*)() const>);

// A different class under Gate's type name, used to provoke the registry's refusal.
class Impostor final : public engine::Component {
  SNOWROLL_COMPONENT("FieldTestGate")
};

}  // namespace fieldtest

namespace engine {
namespace {

using fieldtest::EOperation;
using fieldtest::Gate;
using fieldtest::WideGate;

// Wraps the given fields text in a one-object document with a single component of type T, builds
// it and returns that component, or null if no object came out. The builder lives only inside this
// call, so its batch has ended before the test looks at the result.
template <class T>
T* Build(World& world, const char* fields) {
  ObjectTreeBuilder builder(world, "test");
  auto node = nlohmann::json::parse(std::string(R"({"name": "g", "components": [{"type": ")") +
                                    std::string(T::kTypeName) + R"(", "fields": )" + fields + "}]}");
  GameObject* go = builder.Build(node, nullptr);
  builder.ResolveReferences();
  return go ? go->GetComponent<T>() : nullptr;
}

class FieldTableTest : public ::testing::Test {
 protected:
  // The registry is one shared instance, so these types are added again before each test; the last
  // test checks that a repeat is accepted silently.
  void SetUp() override {
    ComponentRegistry::Instance().Add<Gate>();
    ComponentRegistry::Instance().Add<WideGate>();
  }
  World world;
};

TEST_F(FieldTableTest, AFileThatSetsNothingKeepsEveryDefault) {
  WideGate* g = Build<WideGate>(world, "{}");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->value, 2);
  EXPECT_EQ(g->operation, EOperation::Multiply);
  EXPECT_EQ(g->side, Gate::ESide::Right);
  EXPECT_FLOAT_EQ(g->range.max, 1);
  EXPECT_FLOAT_EQ(g->width, 3);
  EXPECT_FLOAT_EQ(g->Volume(), 0.5f);
  EXPECT_EQ(g->setterCalls, 0) << "an unset property is not written";
}

TEST_F(FieldTableTest, EnumerationsByNameOrNumberAndInheritedFields) {
  struct Case {
    const char* fields;
    EOperation operation;
    Gate::ESide side;
  };
  // The second row gives both enumerations as numbers: 1 is Subtract and 0 is Left. The third
  // leaves side out, so it must stay at Right.
  const Case cases[] = {
      {R"({"operation": "Divide", "side": "Left"})", EOperation::Divide, Gate::ESide::Left},
      {R"({"operation": 1, "side": 0})", EOperation::Subtract, Gate::ESide::Left},
      {R"({"operation": "Add"})", EOperation::Add, Gate::ESide::Right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    WideGate* g = Build<WideGate>(world, c.fields);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->operation, c.operation);
    EXPECT_EQ(g->side, c.side);
  }
  WideGate* g = Build<WideGate>(world, R"({"value": 9, "width": 4, "volume": 0.25, "range": {"max": 5}})");
  EXPECT_EQ(g->value, 9) << "the base's fields come with the derived type";
  EXPECT_FLOAT_EQ(g->width, 4);
  EXPECT_FLOAT_EQ(g->Volume(), 0.25f);
  // One write for one "volume" key: the setter runs exactly once per load.
  EXPECT_EQ(g->setterCalls, 1);
  EXPECT_FLOAT_EQ(g->range.max, 5);
}

TEST_F(FieldTableTest, AnUnknownEnumerationNameIsReportedAndTheDefaultKept) {
  LogCapture log;
  Gate* g = Build<Gate>(world, R"({"operation": "Modulo"})");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->operation, EOperation::Multiply);
  EXPECT_TRUE(log.ContainsPart("operation : expected one of Add, Subtract, Multiply, Divide; the default is kept"))
      << testing::PrintToString(log.Lines());
}

TEST_F(FieldTableTest, CopiesWriteEnumerationsByName) {
  Gate* g = Build<Gate>(world, R"({"operation": "Subtract"})");
  nlohmann::json captured = CaptureObjectTree(*g->gameObject());
  EXPECT_EQ(captured["components"][0]["fields"]["operation"], "Subtract") << captured.dump();
}

TEST_F(FieldTableTest, FieldsSetBeforeAwake) {
  std::vector<std::string> woke;
  // The callback passed to AddComponent must run before Awake. If it ran after, woke would still
  // be null during Awake and the list would stay empty.
  GameObject::Create("g")->AddComponent<Gate>([&](Gate& g) {
    g.value = 12;
    g.woke = &woke;
  });
  EXPECT_EQ(woke, (std::vector<std::string>{"Awake value=12"}));
}

TEST_F(FieldTableTest, FieldsReachedByName) {
  auto* g = GameObject::Create("g")->AddComponent<WideGate>();
  const FieldTable& table = FieldTable::Of(*g);
  const FieldTable::Entry* width = table.Find("width");
  // A member of a nested record is reached by a dotted path, the record's name first.
  const FieldTable::Entry* max = table.Find("range.max");
  const FieldTable::Entry* volume = table.Find("volume");
  ASSERT_TRUE(width && max && volume);
  EXPECT_EQ(FieldTable::Address<float>(*g, *width), &g->width);
  EXPECT_EQ(FieldTable::Address<float>(*g, *max), &g->range.max);
  EXPECT_EQ(FieldTable::Address<int>(*g, *width), nullptr) << "a float is not an int";
  EXPECT_TRUE(FieldTable::Write(*g, *volume, 0.75f));
  EXPECT_FLOAT_EQ(g->Volume(), 0.75f) << "a property is written through its setter";
  EXPECT_TRUE(FieldTable::Write(*g, *table.Find("tint"), Color(1, 0, 0, 1)));
  EXPECT_EQ(g->tint, Color(1, 0, 0, 1));
  float read = 0;
  EXPECT_TRUE(FieldTable::Read(*g, *volume, read));
  EXPECT_FLOAT_EQ(read, 0.75f);
  // The literal 3 is an int, and the write is refused instead of converted; 3.0f would match the
  // field's type.
  EXPECT_FALSE(FieldTable::Write(*g, *width, 3)) << "an int cannot be written into a float field";
  EXPECT_EQ(&FieldTable::Of(*g), &table) << "one table per type";
}

TEST_F(FieldTableTest, ASecondTypeUnderATakenNameIsRefused) {
  LogCapture log;
  ComponentRegistry::Instance().Add<fieldtest::Impostor>();
  EXPECT_TRUE(log.ContainsPart("ComponentRegistry : Add : the type name 'FieldTestGate' is already taken"));
  auto made = ComponentRegistry::Instance().Create("FieldTestGate");
  EXPECT_TRUE(dynamic_cast<Gate*>(made.get())) << "the first registration stands";
  // Drops the refusal logged above, so the final check sees only what the repeated Add logs.
  log.Clear();
  ComponentRegistry::Instance().Add<Gate>();
  EXPECT_TRUE(log.entries.empty()) << "registering the same type again is harmless";
}

}  // namespace
}  // namespace engine
