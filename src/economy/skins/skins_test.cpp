// The skin model: layer precedence and fallbacks, the cascade (nested, with registrations and
// destructions during a walk), material instances, the restorer, character models and the level
// theme.
#include "economy/skins/skins.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/skins/character_models.h"
#include "economy/skins/level_theme.h"
#include "economy/skins/material_instance.h"
#include "economy/skins/skin_applicators.h"
#include "economy/skins/skin_restorer.h"
#include "economy/skins/skins_components.h"
#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "game_flow/game_mode.h"
#include "game_flow/level_manager.h"
#include "platform/core/event_log.h"
#include "platform/core/world.h"
#include "platform/render/renderer_component.h"
#include "platform/storage/key_value_store.h"

namespace UniSkin {
namespace {

// Writes every colour it is given; may run a reaction inside the cascade.
class RecordingApplicator final : public SkinItemApplicator_ColorBase {
  SNOWROLL_COMPONENT("RecordingApplicator")
 public:
  // Every colour received, oldest first; a test clears it to look only at what follows.
  std::vector<engine::Color> seen;
  // Runs after the colour is recorded, so colours from a cascade it starts are appended behind the
  // one that triggered it.
  std::function<void()> reaction;
  // Counts the runs in which no skin had the item.
  int missing = 0;
  void OnColorChange(const engine::Color& c) override {
    seen.push_back(c);
    if (reaction) reaction();
  }
  engine::Color CurrentColor() override { return engine::Color(0, 0, 0, 0.25f); }

 protected:
  void OnColorMissing() override { ++missing; }
};

class SkinsTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the world exists when the manager is created.
  // The static event is reset first because its state would outlive a single test.
  SkinsTest() {
    engine::ClassWide::ResetAll();
    engine::PlayerPrefs::SetStore(store.get());
    // Two layers, 0 and 1: enough for precedence, and layer 1 is the default of SkinLayer.
    manager = engine::GameObject::Create("Skin Manager")->AddComponent<SkinManager>([](SkinManager& m) { m.skins.resize(2); });
  }
  // The store is detached here, before any member is destroyed, so PlayerPrefs is not left
  // pointing at a freed store.
  ~SkinsTest() override { engine::PlayerPrefs::SetStore(nullptr); }

  // Builds a skin with one colour item per pair. A non-empty id adds the NameID item that the
  // restorer and the manager's log record look for.
  Skin* MakeSkin(const std::string& name, std::vector<std::pair<std::string, engine::Color>> colors, std::string id = "") {
    auto* go = engine::GameObject::Create(name);
    for (auto& [item, color] : colors) {
      go->AddComponent<SkinItem_Color>([&](SkinItem_Color& c) {
        c.skinItemName = item;
        c.color = color;
      });
    }
    if (!id.empty()) {
      go->AddComponent<SkinItem_String>([&](SkinItem_String& s) {
        s.skinItemName = "NameID";
        s.value = id;
      });
    }
    return go->AddComponent<Skin>();
  }
  // Without a user the applicator follows the manager. One world step per applicator means they
  // register in the order they are made, which the cascade tests depend on.
  RecordingApplicator* MakeApplicator(const std::string& item, SkinUserBase* user = nullptr) {
    auto* a = engine::GameObject::Create("Applicator")->AddComponent<RecordingApplicator>([&](RecordingApplicator& r) {
      r.skinItemName = item;
      r.skinUser = user;
    });
    world.Step(1);  // applicators register and apply when they start
    return a;
  }

  // Declared before the world, so it is destroyed after it.
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  engine::World world;
  SkinManager* manager = nullptr;
  const engine::Color red = engine::Color::red();
  const engine::Color blue = engine::Color::blue();
  const engine::Color green = engine::Color::green();
};

TEST_F(SkinsTest, AHigherLayerHidesALowerOneUntilItLosesTheItem) {
  Skin* base = MakeSkin("Base", {{"MainColor", red}, {"TrailColor", green}});
  Skin* over = MakeSkin("Over", {{"MainColor", blue}});
  Skin* plain = MakeSkin("Plain", {});
  manager->SetSkin(0, base);
  manager->SetSkin(1, over);
  RecordingApplicator* main = MakeApplicator("MainColor");
  RecordingApplicator* trail = MakeApplicator("TrailColor");
  EXPECT_EQ(main->seen.back(), blue);
  EXPECT_EQ(trail->seen.back(), green);  // layer 1 lacks it: layer 0 answers
  // Plain carries no items, so the look-up falls through layer 1 to the red of Base.
  manager->SetSkin(1, plain);
  EXPECT_EQ(main->seen.back(), red);
  // Every applicator re-runs on any layer's change; a missing item leaves the target alone.
  RecordingApplicator* none = MakeApplicator("Nothing");
  EXPECT_TRUE(none->seen.empty());
  // The single miss comes from the applicator's start; no layer changes after it was made.
  EXPECT_EQ(none->missing, 1);
}

TEST_F(SkinsTest, ParentsAliasesAndBaseClassesAnswerLookUps) {
  Skin* parent = MakeSkin("Parent", {{"SecondaryColor", green}});
  Skin* child = MakeSkin("Child", {});
  child->parentSkin = parent;
  // The item is added after the Skin component but before the first look-up, so the lazily built
  // table includes it.
  child->gameObject()->AddComponent<SkinItem_ColorGradient>([&](SkinItem_ColorGradient& g) {
    g.skinItemName = "Body";
    g.skinItemAliases = {"MainColor"};
    g.colors = {red};
  });
  // Child lacks the item and its parent skin answers.
  EXPECT_EQ(child->GetSkinItem<SkinItem_ColorBase>("SecondaryColor")->GetColor(0, 1), green);
  EXPECT_NE(child->GetSkinItem<SkinItem_ColorGradient>("MainColor"), nullptr);
  EXPECT_NE(child->GetSkinItem<SkinItem_ColorBase>("Body"), nullptr);
  EXPECT_EQ(child->GetSkinItem<SkinItem_Color>("Body"), nullptr);  // a gradient is not a plain colour
  parent->parentSkin = child;                                      // a loop in the content ends
  // The look-up alternates between the two skins and gives up after 64 steps, 32 visits to each.
  EXPECT_EQ(child->GetSkinItem<SkinItem_FloatBase>("Missing"), nullptr);

  // A user without the item asks its parent user.
  manager->SetSkin(0, child);
  // Its one layer is empty, so every look-up has to go on to the parent user.
  auto* local = engine::GameObject::Create("Local")->AddComponent<SkinUserSimple>([](SkinUserSimple& u) { u.skins.resize(1); });
  local->SetParentSkinUser(manager);
  EXPECT_EQ(local->GetSkinItem<SkinItem_ColorBase>("SecondaryColor")->GetColor(0, 1), green);
  // The search from local reaches the manager at its second step, so the call leaves everything
  // unchanged.
  manager->SetParentSkinUser(local);  // would make a loop: refused
  EXPECT_EQ(manager->ParentSkinUser(), nullptr);
}

TEST_F(SkinsTest, ASelectorShowsItsOwnSkinsAndTheSkinsInForceElsewhere) {
  Skin* inForce0 = MakeSkin("Force0", {{"MainColor", red}});
  Skin* inForce1 = MakeSkin("Force1", {{"SkyColor", green}});
  Skin* mine = MakeSkin("Mine", {{"SkyColor", blue}});
  manager->SetSkin(0, inForce0);
  manager->SetSkin(1, inForce1);
  // Entry 0 is empty, so the manager's skin answers for layer 0; on layer 1 the selector's own
  // skin hides the manager's green one.
  auto* selector = engine::GameObject::Create("Entry")->AddComponent<SkinSelector>([&](SkinSelector& s) { s.skins = {nullptr, mine}; });
  EXPECT_EQ(selector->GetSkinItem<SkinItem_ColorBase>("MainColor")->GetColor(0, 1), red);
  EXPECT_EQ(selector->GetSkinItem<SkinItem_ColorBase>("SkyColor")->GetColor(0, 1), blue);
  // Layer 0 is skipped as empty; layer 1 differs from the skin in force.
  EXPECT_FALSE(selector->SkinSelected());
  engine::EventCapture capture;
  selector->SelectSkin();
  EXPECT_TRUE(selector->SkinSelected());
  EXPECT_EQ(manager->GetSkin(0), inForce0);  // empty entries are not copied
  EXPECT_EQ(manager->GetSkin(1), mine);
  // Only layer 1 was copied, so there is one cascade and one record.
  ASSERT_EQ(capture.Count("skinSelected"), 1);
  EXPECT_EQ(*capture.Last("skinSelected")->Find("layer"), engine::EventValue(1));
}

TEST_F(SkinsTest, SettingTheSameSkinAgainRaisesNothing) {
  Skin* skin = MakeSkin("Skin", {{"MainColor", red}});
  RecordingApplicator* a = MakeApplicator("MainColor");
  std::vector<int> layers;
  // The returned handle is kept in a variable so that the subscription lasts through the test.
  auto held = SkinManager::onSkinChange.Subscribe([&](int layer) { layers.push_back(layer); });
  manager->SetSkin(0, skin);
  manager->SetSkin(0, skin);
  EXPECT_EQ(layers, std::vector<int>{0});
  // At start no skin was set, so nothing was recorded; the first SetSkin gave red and the second
  // returned before the cascade.
  EXPECT_EQ(a->seen.size(), 1u);
  manager->SetSkin(5, skin);  // no such layer: refused
  EXPECT_EQ(layers, std::vector<int>{0});
}

TEST_F(SkinsTest, AnApplicatorRegisteredDuringACascadeJoinsTheNextOne) {
  Skin* a = MakeSkin("A", {{"MainColor", red}});
  Skin* b = MakeSkin("B", {{"MainColor", blue}});
  RecordingApplicator* first = MakeApplicator("MainColor");
  RecordingApplicator* late = MakeApplicator("MainColor");
  // Made outside a walk, so the removal takes effect at once.
  manager->Unregister(late);
  late->seen.clear();
  bool once = false;  // the reaction runs inside the walk: it must not reset itself
  // Calls Register while the manager is walking, so late goes to the pending list.
  first->reaction = [&] {
    if (once) return;
    once = true;
    manager->Register(late);
  };
  manager->SetSkin(0, a);
  // Late was added to the entries only when the walk of skin A had ended.
  EXPECT_TRUE(late->seen.empty());
  manager->SetSkin(0, b);
  // Exactly one colour: the red of the first cascade never reached it.
  EXPECT_EQ(late->seen, std::vector<engine::Color>{blue});
}

TEST_F(SkinsTest, ANestedCascadeAndADestructionMidWalkAreSafe) {
  Skin* a = MakeSkin("A", {{"MainColor", red}});
  Skin* b = MakeSkin("B", {{"MainColor", blue}});
  // The three register in this order, so the reaction of first runs before the other two have
  // their turn.
  RecordingApplicator* first = MakeApplicator("MainColor");
  RecordingApplicator* doomed = MakeApplicator("MainColor");
  RecordingApplicator* last = MakeApplicator("MainColor");
  doomed->seen.clear();
  // The first applicator changes the skin again (a nested cascade) and destroys the second.
  bool once = false;
  // The outer walk gives first red. The nested walk then gives first and last blue, and when the
  // outer walk resumes, last reads blue again; doomed is skipped in both.
  first->reaction = [&] {
    if (once) return;
    once = true;
    engine::Object::Destroy(doomed->gameObject());
    manager->SetSkin(0, b);
  };
  manager->SetSkin(0, a);
  // The object is only marked for destruction so far, which is why its fields can still be read
  // here.
  EXPECT_TRUE(doomed->seen.empty());
  EXPECT_EQ(last->seen.back(), blue);
  world.Step(1);  // frees the doomed one
  manager->SetSkin(0, a);
  // The freed applicator's reference is empty and is not counted, which leaves first and last.
  EXPECT_EQ(manager->RegisteredApplicatorCount(), 2);
}

TEST_F(SkinsTest, AModelReplacedDuringTheWalkIsNeverCalledAgain) {
  engine::RegisterRenderComponents();  // the model templates name renderers and skin parts
  RegisterSkinComponents();
  Skin* a = MakeSkin("A", {{"SecondaryColor", red}});
  Skin* b = MakeSkin("B", {{"SecondaryColor", blue}});
  a->gameObject()->AddComponent<SkinItem_CharacterModels>([](SkinItem_CharacterModels& m) {
    m.skinItemName = "Model";
    m.model = "templates/skins/models/band.json";
  });
  manager->SetSkin(0, a);
  auto* holder = engine::GameObject::Create("Ball");
  // The applicator on the same object hands the chosen template to this component, which keeps the
  // current model.
  auto* instantiator = holder->AddComponent<CharacterModelInstantiator>();
  holder->AddComponent<SkinItemApplicator_CharacterModel>([&](SkinItemApplicator_CharacterModel& c) {
    c.skinItemName = "Model";
    c.modelInstantiator = instantiator;
  });
  // Applicators apply when they start, and the model brings applicators of its own; the second
  // step leaves room for those to start.
  world.Step(2);
  CharacterModel* model = instantiator->CurrentModel();
  ASSERT_NE(model, nullptr);
  auto* modelColor = model->GetComponentInChildren<SkinItemApplicator_MaterialInstance_Color>();
  ASSERT_NE(modelColor, nullptr);
  EXPECT_EQ(modelColor->CurrentColor(), red);  // the model follows the skins in force

  // Skin b has another model: the old one goes during the walk that reaches its applicators.
  b->gameObject()->AddComponent<SkinItem_CharacterModels>([](SkinItem_CharacterModels& m) {
    m.skinItemName = "Model";
    m.model = "templates/skins/models/stripes.json";
  });
  // Holds a reference instead of the raw pointer, because it reads as empty once the model is
  // gone.
  engine::Ref<CharacterModel> old = model;
  manager->SetSkin(0, b);
  // Already empty when SetSkin returns, with no world step in between.
  EXPECT_FALSE(old);
  world.Step(2);
  ASSERT_NE(instantiator->CurrentModel(), nullptr);
  EXPECT_EQ(instantiator->CurrentModelPrefab(), "templates/skins/models/stripes.json");
  // The new model's own applicator has picked up the colour of skin B.
  EXPECT_EQ(instantiator->CurrentModel()->GetComponentInChildren<SkinItemApplicator_MaterialInstance_Color>()->CurrentColor(),
            blue);
}

TEST_F(SkinsTest, AMaterialInstanceCopiesOnlyWhileItsColourDiffers) {
  auto* go = engine::GameObject::Create("Ball");
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto shared = engine::Material::Create("Standard", "shared");
  shared->SetColor(engine::Color::white());
  renderer->SetSharedMaterial(shared);
  auto* instance = go->AddComponent<MaterialInstance>();
  instance->SetColor(red);
  // A weak pointer watches the copy without keeping it alive, so expired() tells whether the
  // component let go of it.
  std::weak_ptr<engine::Material> copy = instance->instanciatedMaterial;
  ASSERT_FALSE(copy.expired());
  EXPECT_EQ(renderer->sharedMaterial(), copy.lock());
  EXPECT_EQ(renderer->sharedMaterial()->color(), red);
  EXPECT_EQ(shared->color(), engine::Color::white());  // the shared one is untouched
  instance->SetColor(blue);
  EXPECT_EQ(renderer->sharedMaterial(), copy.lock());  // the same copy, recoloured
  instance->SetColor(engine::Color::white());          // equal to the shared colour again
  EXPECT_EQ(renderer->sharedMaterial(), shared);
  // Back at the shared colour, neither the renderer nor the component holds the copy any longer.
  EXPECT_TRUE(copy.expired());
  // Green differs from the shared white, so there is a copy again for the reset to drop.
  instance->SetColor(green);
  instance->ResetToShareMaterial();
  EXPECT_EQ(renderer->sharedMaterial(), shared);
  EXPECT_EQ(instance->Color(), engine::Color::white());
  EXPECT_EQ(instance->instanciatedMaterial, nullptr);
}

TEST_F(SkinsTest, TheRestorerBringsBackTheStoredSkinAndKeepsTheDefaultForAnUnknownOne) {
  Skin* first = MakeSkin("First", {}, "snow");
  Skin* second = MakeSkin("Second", {}, "lava");
  // Set before the caller exists, so this change is not saved.
  manager->SetSkin(0, first);
  auto* restorerObject = engine::GameObject::Create("Ball Skins");
  auto* list = restorerObject->AddComponent<SkinList>([&](SkinList& l) { l.skins = {first, second}; });
  auto* restorer = restorerObject->AddComponent<SkinRestorer>([&](SkinRestorer& r) { r.skinList = list; });
  // Its skinRestorer is unset, so Awake takes the restorer on the same object.
  restorerObject->AddComponent<SkinRestorer_Caller_Start>();
  world.Step(1);
  EXPECT_EQ(manager->GetSkin(0), first);
  // Restore found no identifier and returned early, so no change event led to a save.
  EXPECT_EQ(store->GetString("Ball Skins_SelectedSkin"), "");  // the first run stores nothing
  manager->SetSkin(0, second);
  // The change on layer 0 matches the caller's skinIndex, so the event saved the identifier of
  // second.
  EXPECT_EQ(store->GetString("Ball Skins_SelectedSkin"), "lava");
  manager->SetSkin(0, first);
  // The line above has just saved "snow"; writing the store directly stands for a value left by an
  // earlier run.
  store->SetString("Ball Skins_SelectedSkin", "lava");
  restorer->Restore();
  EXPECT_EQ(manager->GetSkin(0), second);
  store->SetString("Ball Skins_SelectedSkin", "gone");
  restorer->Restore();
  // No skin in the catalogue has the identifier "gone", so the layer keeps what it had.
  EXPECT_EQ(manager->GetSkin(0), second);
}

TEST_F(SkinsTest, TheLevelThemeWalksInOrderThenFollowsTheShuffledOrder) {
  std::vector<engine::Ref<Skin>> themes{MakeSkin("T0", {}), MakeSkin("T1", {}), MakeSkin("T2", {})};
  auto* layerObject = engine::GameObject::Create("Themes");
  // No override and the default layerIndex, so the choice lands on layer 1 of the manager.
  auto* layer = layerObject->AddComponent<SkinLayer>([&](SkinLayer& l) { l.skins = themes; });
  auto* theme = layerObject->AddComponent<SelectSkinLayerIndexFromLevelIndex>([&](SelectSkinLayerIndexFromLevelIndex& t) {
    t.skinLayer = layer;
    // The order holds each theme index once; level 3 takes its first entry, 2, and level 6 wraps
    // round to it again.
    t.shuffledIntMapping.shuffledInts = {2, 0, 1};
  });
  // Levels 0..2 in order; from 3 on the stored order, wrapping.
  const int expected[] = {0, 1, 2, 2, 0, 1, 2, 0};
  for (int level = 0; level < 8; ++level) EXPECT_EQ(theme->ComputeSkinIndex(level), expected[level]) << level;
  // Each theme now lasts two levels before the loop: level 3 gives 3 / 2 = 1 and level 5 gives 5 /
  // 2 = 2.
  theme->changePeriod_beforeLoop = 2;
  EXPECT_EQ(theme->ComputeSkinIndex(3), 1);
  EXPECT_EQ(theme->ComputeSkinIndex(5), 2);

  layer->SetSelectedSkinIndex(9);  // clamped
  EXPECT_EQ(layer->SelectedSkinIndex(), 2);
  EXPECT_EQ(manager->GetSkin(1), themes[2].get());
  layer->SetSelectedSkinIndex(-4);
  // An index of -4 is clamped to 0.
  EXPECT_EQ(manager->GetSkin(1), themes[0].get());
  layer->skins.clear();  // no alternatives: nothing happens
  layer->SetSelectedSkinIndex(1);
  EXPECT_EQ(manager->GetSkin(1), themes[0].get());
}

TEST_F(SkinsTest, TheThemeFollowsTheLevelAtEachLoad) {
  GameFramework::RegisterGameFlowComponents();
  RegisterSkinComponents();
  std::vector<engine::Ref<Skin>> themes{MakeSkin("T0", {}), MakeSkin("T1", {})};
  auto* game = engine::GameObject::Create("Game")->AddComponent<GameFramework::Game>(
      [](GameFramework::Game& g) { g.restartMode = GameFramework::EGameRestartMode::ManagedRestart; });
  auto* layerObject = engine::GameObject::Create("Themes");
  auto* layer = layerObject->AddComponent<SkinLayer>([&](SkinLayer& l) { l.skins = themes; });
  layerObject->AddComponent<SelectSkinLayerIndexFromLevelIndex>([&](SelectSkinLayerIndexFromLevelIndex& t) { t.skinLayer = layer; });
  // The raw level number runs one ahead of the theme index here: level 2 shows theme 1, and level
  // 1 shows theme 0.
  GameFramework::LevelManager::SetLevelIndex_RawAndContinuous(2);
  game->CallFirstLoadGame();
  EXPECT_EQ(manager->GetSkin(1), themes[1].get());
  GameFramework::LevelManager::SetLevelIndex_RawAndContinuous(1);
  // The theme is chosen again on a restart, not when the level number is set.
  game->Restart();
  EXPECT_EQ(manager->GetSkin(1), themes[0].get());
}

TEST_F(SkinsTest, AGameModeSelectorPutsItsSkinsInForceWhenItsModeBegins) {
  Skin* classic = MakeSkin("Classic look", {});
  Skin* runner = MakeSkin("Runner look", {});
  auto* modes = engine::GameObject::Create("Modes")->AddComponent<GameFramework::GameModeManager>();
  auto* forRunner = engine::GameObject::Create("Runner skins")->AddComponent<SelectSkinOnGameMode>([&](SelectSkinOnGameMode& s) {
    s.gameMode = "Runner";
    // A single entry, so this selector affects only layer 0.
    s.skins = {runner};
  });
  // Leaves gameMode at its default, "Classic".
  engine::GameObject::Create("Classic skins")->AddComponent<SelectSkinOnGameMode>([&](SelectSkinOnGameMode& s) {
    s.skins = {classic};
  });
  modes->SetGameMode("Runner");
  // Both selectors hear the change, but only the one whose mode matches copies its skins.
  EXPECT_EQ(manager->GetSkin(0), runner);
  modes->SetGameMode("Classic");
  EXPECT_EQ(manager->GetSkin(0), classic);

  // A disabled selector hears nothing; enabled again, it follows the next change.
  forRunner->SetEnabled(false);
  modes->SetGameMode("Runner");
  // The Classic selector ignores this mode and the other is disabled, so the layer keeps its skin.
  EXPECT_EQ(manager->GetSkin(0), classic);
  // Returns to Classic while the selector is still off, so that the next call is a real change of
  // mode.
  modes->SetGameMode("Classic");
  forRunner->SetEnabled(true);
  modes->SetGameMode("Runner");
  EXPECT_EQ(manager->GetSkin(0), runner);
}

}  // namespace
}  // namespace UniSkin
