// A skin choosing a label's text through the game's own string tables.
#include "toolkit/localisation/skin_texts/localised_skin_text.h"

#include <gtest/gtest.h>

#include <string>

#include "economy/skins/skins.h"
#include "platform/core/class_wide.h"
#include "platform/core/world.h"
#include "platform/ui/graphic.h"
#include "toolkit/localisation/localisation.h"

namespace UniLocalisation {
namespace {

// The world is a member, so it exists before the constructor body creates objects in it. Both
// string tables used here, English and French, are chosen through the class-wide language
// settings, which each test starts by resetting.
class LocalisedSkinTextTest : public ::testing::Test {
 protected:
  LocalisedSkinTextTest() {
    engine::ClassWide::ResetAll();
    Localisation::SetDefaultLanguageCode("en");
    Localisation::SetSupportedLanguageCodes({"en", "fr"});
    Localisation::SetSelectedLanguageCode("en");
    // One slot is enough: the tests put their skins in slot 0 only.
    manager = engine::GameObject::Create("Skins")->AddComponent<UniSkin::SkinManager>(
        [](UniSkin::SkinManager& m) { m.skins.resize(1); });
  }

  UniSkin::Skin* MakeSkin(const std::string& name) {
    auto* go = engine::GameObject::Create(name);
    // The item name must equal the one MakeLabel gives its applicator, or the string would not
    // reach the label. The skin's own name doubles as the string.
    go->AddComponent<UniSkin::SkinItem_String>([&](UniSkin::SkinItem_String& s) {
      s.skinItemName = "SkinName";
      s.value = name;
    });
    return go->AddComponent<UniSkin::Skin>();
  }

  engine::ui::Text* MakeLabel(const std::string& format) {
    auto* go = engine::GameObject::Create("Label");
    auto* text = go->AddComponent<engine::ui::Text>();
    // textComponent stays unset, so the applicator has to find the Text added to the same object
    // just before.
    go->AddComponent<SkinItemApplicator_LocalisedText>([&](SkinItemApplicator_LocalisedText& a) {
      a.skinItemName = "SkinName";
      a.localisationItemIDFormat = format;
    });
    // Lets the new label pick up the skin already set; later SetSkin calls are checked without
    // another step.
    world.Step(1);
    return text;
  }

  engine::World world;
  UniSkin::SkinManager* manager = nullptr;
};

TEST_F(LocalisedSkinTextTest, TheLabelShowsTheTableTextOfTheFormatFilledWithTheSkinsString) {
  manager->SetSkin(0, MakeSkin("Cherry"));
  engine::ui::Text* label = MakeLabel("SkinName_XXX");
  EXPECT_EQ(label->text(), "Cherry");
  manager->SetSkin(0, MakeSkin("Mint"));
  EXPECT_EQ(label->text(), "Mint");

  // "Snow" becoming "Neige" shows that the text comes from the table and is not the skin's string
  // echoed back.
  Localisation::SetSelectedLanguageCode("fr");
  manager->SetSkin(0, MakeSkin("Snow"));
  EXPECT_EQ(label->text(), "Neige");
}

TEST(LocalisedSkinTextId, EveryPlaceholderIsReplaced) {
  engine::ClassWide::ResetAll();
  engine::World world;
  auto* a = engine::GameObject::Create("a")->AddComponent<SkinItemApplicator_LocalisedText>();
  struct Case {
    const char* format;
    const char* value;
    const char* id;
  };
  // "XX" is too short to match, while "XXXX" matches its first three letters and keeps the fourth.
  const Case cases[] = {
      {"XXX", "Snow", "Snow"},
      {"SkinName_XXX", "Snow", "SkinName_Snow"},
      {"XXX_XXX", "a", "a_a"},
      {"NoPlaceholder", "Snow", "NoPlaceholder"},
      {"XX", "Snow", "XX"},
      {"XXXX", "b", "bX"},
      {"", "Snow", ""},
  };
  for (const Case& c : cases) {
    a->localisationItemIDFormat = c.format;
    EXPECT_EQ(a->LocalisationID(c.value), c.id) << c.format;
  }
}

TEST_F(LocalisedSkinTextTest, AnIdWithoutTextShowsTheIdAndAFormatWithoutPlaceholderNeverChanges) {
  manager->SetSkin(0, MakeSkin("Cherry"));
  engine::ui::Text* missing = MakeLabel("Nowhere_XXX");
  // The filled id has no table entry, so the lookup hands back the id itself.
  EXPECT_EQ(missing->text(), "Nowhere_Cherry");
  engine::ui::Text* fixed = MakeLabel("ShopTitle");
  EXPECT_EQ(fixed->text(), "Skins");
  manager->SetSkin(0, MakeSkin("Mint"));
  EXPECT_EQ(fixed->text(), "Skins");
}

}  // namespace
}  // namespace UniLocalisation
