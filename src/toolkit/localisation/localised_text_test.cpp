// Text components, letter case and font swaps.
#include "toolkit/localisation/localised_text.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "toolkit/localisation/font_localisation.h"
#include "toolkit/localisation/language.h"
#include "toolkit/localisation/localisation_test_support.h"
#include "toolkit/localisation/text_case.h"

namespace UniLocalisation::testing {
namespace {

// Sets up a world with English and Russian tables and a live Language. Each test starts in English
// and switches through that Language, whose change event is what the components listen to.
class LocalisedTextTest : public LocalisationTest {
 protected:
  LocalisedTextTest() {
    tables.Write("en", "strings.xml", Table(R"(<String id="Level">Level</String><String id="Play">Tap to play</String>)"));
    tables.Write("ru", "strings.xml", Table(R"(<String id="Level">Уровень</String><String id="Play">Нажмите, чтобы играть</String>)"));
    language = engine::GameObject::Create("Language")->AddComponent<Language>([](Language& l) {
      l.supportedLanguages = {{SystemLanguage::English, "en"}, {SystemLanguage::Russian, "ru"}};
    });
    // Chosen explicitly, so the starting language does not depend on what Language picked for
    // itself.
    language->SetSelectedLanguageCode("en");
  }

  template <class T>
  T* Labelled(std::string id, ECaseMode caseMode = ECaseMode::None) {
    auto* go = engine::GameObject::Create("Label");
    // Has to be on the object before the localised component, which looks for its target once, in
    // Awake. Added later, it would leave the target null and nothing would be written.
    go->AddComponent<engine::ui::Text>();
    // The callback sets the fields before Awake runs, so the first fill already uses this id and
    // case.
    return go->AddComponent<T>([&](T& t) {
      t.localisedText.localisationID = id;
      t.caseMode = caseMode;
    });
  }

  // Members are built before the constructor body, so the world exists and the device locale is
  // set by the time the body creates Language.
  engine::World world;
  DeviceLanguage device{"en_US.UTF-8"};
  Language* language = nullptr;
};

TEST_F(LocalisedTextTest, FillsItsLabelWithPrefixTextAndSuffixInItsCase) {
  auto* plain = Labelled<LocalisedUIText>("Level");
  auto* lower = Labelled<LocalisedUIText>("Level", ECaseMode::ForceLowerCase);
  auto* upper = engine::GameObject::Create("Rich");
  upper->AddComponent<engine::ui::RichText>();
  auto* rich = upper->AddComponent<LocalisedRichText>([](LocalisedRichText& t) {
    // The tags sit in the prefix and suffix, so they go through the upper-casing with the text;
    // the expected result keeps the small b in both.
    t.prefix = "<b>";
    t.localisedText.localisationID = "Play";
    t.suffixe = "</b>!";
    t.caseMode = ECaseMode::ForceUpperCase;
  });
  EXPECT_EQ(plain->text->text(), "Level");
  EXPECT_EQ(lower->text->text(), "level");
  EXPECT_EQ(rich->text->text(), "<b>TAP TO PLAY</b>!");
}

TEST_F(LocalisedTextTest, TextsFollowALanguageChangeAtOnceOrWhenShownAgain) {
  auto* shown = Labelled<LocalisedUIText>("Level", ECaseMode::ForceUpperCase);
  auto* hidden = Labelled<LocalisedUIText>("Play");
  // Hidden after its first fill, so it remembers "en". When it is enabled again the current code
  // is "ru", the two differ, and it refreshes.
  hidden->gameObject()->SetActive(false);
  language->SetSelectedLanguageCode("ru");
  EXPECT_EQ(shown->text->text(), "УРОВЕНЬ");
  EXPECT_EQ(hidden->text->text(), "Tap to play");  // hidden texts are not touched...
  hidden->gameObject()->SetActive(true);
  EXPECT_EQ(hidden->text->text(), "Нажмите, чтобы играть");  // ...until they show again
}

TEST_F(LocalisedTextTest, ADestroyedTextHearsNoMoreChanges) {
  auto* label = Labelled<LocalisedUIText>("Level");
  // Taken with the label already subscribed and compared as a difference, so other listeners do
  // not affect the result.
  const int before = Language::onLanguageChange.SubscriberCount();
  // Destroys at once instead of on request, so the lost subscription can be checked on the next
  // line.
  engine::Object::DestroyImmediate(label->gameObject());
  EXPECT_EQ(Language::onLanguageChange.SubscriberCount(), before - 1);
  language->SetSelectedLanguageCode("ru");  // would touch freed memory under the sanitizer
}

TEST(TextCaseTest, CasesLatinGreekAndCyrillicAndLeavesMarkupAlone) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  };
  // Tag names and colour digits keep their case, but the b in "a < b > c" is raised, so angle
  // brackets alone do not make a tag. The ß has no single-letter upper form in common use and
  // stays as it is.
  const Case cases[] = {
      {"Level 07", "LEVEL 07", "level 07"},
      {"Niveau terminé ! Œuvre ÿ", "NIVEAU TERMINÉ ! ŒUVRE Ÿ", "niveau terminé ! œuvre ÿ"},
      {"Уровень пройден! Ёлка", "УРОВЕНЬ ПРОЙДЕН! ЁЛКА", "уровень пройден! ёлка"},
      {"Ωμέγα", "ΩΜΈΓΑ", "ωμέγα"},
      {"<color=#ff00AA>Gem</color> x2", "<color=#ff00AA>GEM</color> X2", "<color=#ff00AA>gem</color> x2"},
      {"a < b > c", "A < B > C", "a < b > c"},
      {"日本 ß", "日本 ß", "日本 ß"},
      {"\xC3", "\xC3", "\xC3"},  // a cut sequence passes through untouched
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUpperCase(c.text), c.upper) << c.text;
    EXPECT_EQ(ToLowerCase(c.text), c.lower) << c.text;
  }
  // Free returns the text unchanged, in contrast to the two forced cases above.
  EXPECT_EQ(ApplyTextCase("Mixed", ETextCase::Free), "Mixed");
}

TEST_F(LocalisedTextTest, TextLabelCaseKeepsAWorldLabelInOneCase) {
  auto* go = engine::GameObject::Create("Sign");
  auto* label = go->AddComponent<engine::TextLabel>([](engine::TextLabel& l) { l.text = "x2 Bonus"; });
  go->AddComponent<TextLabelCase>([](TextLabelCase& c) { c.textCase = ETextCase::UpperCase; });
  // The case is applied during a world step, so a step must pass before the label is checked.
  world.Step();
  EXPECT_EQ(label->text, "X2 BONUS");
  // A plain field write calls nothing on the case component; it picks up the new text in the
  // following step.
  label->text = "again";
  world.Step();
  EXPECT_EQ(label->text, "AGAIN");
}

// Fonts: the reference scheme (English) names the authored fonts by role; another language swaps
// each for its own font in the same role.
class FontLocalisationTest : public LocalisedTextTest {
 protected:
  // Runs after the base constructor, so the font service wakes with Language present and English
  // selected. The schemes are made first because the service's callback stores pointers to them.
  FontLocalisationTest() {
    auto* root = engine::GameObject::Create("Fonts");
    auto scheme = [&](const char* name, std::vector<LanguageFont> fonts) {
      auto* go = engine::GameObject::Create(name);
      go->transform()->SetParent(root->transform());
      return go->AddComponent<FontLocalisationScheme>([&](FontLocalisationScheme& s) { s.fonts = fonts; });
    };
    // A font's position in the list is its role: the bold font is role 0 and the regular one role
    // 1.
    auto* english = scheme("en", {{"DejaVuSans-Bold"}, {"DejaVuSans"}});
    // Holds role 0 alone, so DejaVuSans-Bold has a Russian partner and DejaVuSans has none. The
    // 0.25 is a relative size offset: an authored size of 2 becomes 2 × 1.25 = 2.5.
    auto* russian = scheme("ru", {{"DejaVuSerif-Bold", 0.25f, ETextCase::UpperCase, engine::FontStyle::Italic}});
    fonts = root->AddComponent<FontLocalisation>([&](FontLocalisation& f) {
      f.languageFonts = {{"en", english}, {"ru", russian}};
    });
  }
  // Makes a label with a chosen authored font and a fixed size of 2, the base for the size checks
  // below.
  engine::TextLabel* Label(const char* font) {
    return engine::GameObject::Create("Label")->AddComponent<engine::TextLabel>([&](engine::TextLabel& l) {
      l.font = font;
      l.characterSize = 2;
      l.text = "Level";
    });
  }
  FontLocalisation* fonts = nullptr;
};

TEST_F(FontLocalisationTest, LabelsTakeTheFontOfTheirRoleAndFollowTheLanguage) {
  engine::TextLabel* title = Label("DejaVuSans-Bold");
  engine::TextLabel* body = Label("DejaVuSans");
  engine::TextLabel* other = Label("DejaVuSansMono");
  // Added once the label has its font and size, because Awake records those as the look to return
  // to.
  for (engine::TextLabel* label : {title, body, other}) label->gameObject()->AddComponent<LocalisedTextLabelFont>();
  // English is the reference scheme, so its fonts map to themselves.
  EXPECT_EQ(title->font, "DejaVuSans-Bold");

  language->SetSelectedLanguageCode("ru");
  EXPECT_EQ(title->font, "DejaVuSerif-Bold");
  EXPECT_FLOAT_EQ(title->characterSize, 2.5f);  // the authored size, scaled by the offset
  EXPECT_EQ(title->fontStyle, engine::FontStyle::Italic);
  // The scheme's letter case is carried by a component that the swap puts on the label. The
  // assertion stops the test before the next line could use a null pointer.
  ASSERT_NE(title->GetComponent<TextLabelCase>(), nullptr);
  EXPECT_EQ(title->GetComponent<TextLabelCase>()->textCase, ETextCase::UpperCase);
  EXPECT_EQ(body->font, "DejaVuSans");  // the Russian scheme has no second role: kept as authored
  EXPECT_EQ(other->font, "DejaVuSansMono");  // a font with no role is left alone

  language->SetSelectedLanguageCode("en");  // back: the authored look again
  EXPECT_EQ(title->font, "DejaVuSans-Bold");
  // Back to exactly 2, since each swap starts from the recorded look and not from the current 2.5;
  // repeated switching does not build up.
  EXPECT_FLOAT_EQ(title->characterSize, 2.0f);
  // The case component stays on the label after the switch back and is set to Free, so it no
  // longer changes the text.
  EXPECT_EQ(title->GetComponent<TextLabelCase>()->textCase, ETextCase::Free);
}

TEST_F(FontLocalisationTest, ALocalisedLabelSetsItsTextAndFont) {
  engine::TextLabel* label = Label("DejaVuSans-Bold");
  label->gameObject()->AddComponent<LocalisedTextLabel>([](LocalisedTextLabel& l) {
    l.localisedText.localisationID = "Level";
    // The leading space belongs to the suffix, as the parts are joined without a separator:
    // "Level" + " 7" becomes "LEVEL 7".
    l.suffixe = " 7";
    l.forceUpper = true;
  });
  EXPECT_EQ(label->text, "LEVEL 7");
  language->SetSelectedLanguageCode("ru");
  EXPECT_EQ(label->text, "УРОВЕНЬ 7");
  EXPECT_EQ(label->font, "DejaVuSerif-Bold");
}

TEST_F(FontLocalisationTest, WithoutALanguageNothingIsSwappedAndASecondServiceGivesWay) {
  // Takes Language away while the font service stays, so the swap is asked for with no Language
  // instance to consult.
  engine::Object::DestroyImmediate(language->gameObject());
  EXPECT_EQ(Language::Instance(), nullptr);
  engine::TextLabel* label = Label("DejaVuSans-Bold");
  FontLocalisation::ApplyFontLocalisation(*label, {"DejaVuSans-Bold", 2});
  EXPECT_EQ(label->font, "DejaVuSans-Bold");

  // The fixture's service already holds the instance, so this one must not replace it.
  auto* second = engine::GameObject::Create("More fonts")->AddComponent<FontLocalisation>();
  EXPECT_EQ(FontLocalisation::Instance(), fonts);
  // The object can still be read here, so the test checks that destruction was requested, not that
  // it has happened.
  EXPECT_TRUE(second->gameObject()->IsDestroyRequested());
}

TEST_F(FontLocalisationTest, AServiceMadeBeforeAnyLanguageUsesTheLastChosenOne) {
  // The string service remembers the language across a scene load; a new font service built
  // before the new Language exists reads it from there.
  language->SetSelectedLanguageCode("ru");
  engine::Object::DestroyImmediate(language->gameObject());
  // The old service has to be gone first; while it holds the instance, a new one would give way to
  // it.
  engine::Object::DestroyImmediate(fonts->gameObject());
  // DejaVuSerif does not appear in the fixture's schemes, so finding it below proves that the new
  // service's own lists were used.
  auto* scheme = engine::GameObject::Create("ru")->AddComponent<FontLocalisationScheme>(
      [](FontLocalisationScheme& s) { s.fonts = {{"DejaVuSerif"}}; });
  auto* reference = engine::GameObject::Create("en")->AddComponent<FontLocalisationScheme>(
      [](FontLocalisationScheme& s) { s.fonts = {{"DejaVuSans"}}; });
  auto* again = engine::GameObject::Create("Fonts")->AddComponent<FontLocalisation>([&](FontLocalisation& f) {
    f.languageFonts = {{"en", reference}, {"ru", scheme}};
  });
  // The map is already filled when AddComponent returns, with no change event sent. Both schemes
  // have one font in role 0, which pairs DejaVuSans with DejaVuSerif; at() throws if that entry is
  // missing.
  EXPECT_EQ(again->referenceFontToCurrentLanguageFont.at("DejaVuSans").font, "DejaVuSerif");
}

}  // namespace
}  // namespace UniLocalisation::testing
