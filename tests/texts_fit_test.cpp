// Every interface text of the game's scenes fits its box in every language: no word is wider than
// its label, and the wrapped lines are no taller than it. A translation that is a few letters too
// long otherwise shows as a word cut at both edges of a button, or a title spilling out of its
// banner, in one language only.
//
// The texts are the string tables' own, composed by the labels (prefix, text, suffix, case) after
// a language switch, hidden screens included; they are measured with the label's own font, size
// and style, in canvas units.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game_flow/screens_test_support.h"
#include "platform/host/host.h"
#include "platform/scene/scene_manager.h"
#include "platform/text/text_rasterizer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "toolkit/localisation/language.h"
#include "toolkit/localisation/localised_text.h"

namespace {

using namespace GameFramework::testing;

std::string PathOf(const engine::GameObject* go) {
  std::string path = go->name;
  for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
  return path;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The canvas scales the game draws its interface at: the desktop window (540 x 960, rendered at
// 75 %) and a 1080 x 1920 phone. Glyph sizes are rounded to whole pixels, so widths differ a
// little from one scale to the other; a text must fit at both.
constexpr float kCanvasScales[] = {0.75f, 1.5f};
// What the rounding of glyph metrics may add to a measured width.
constexpr float kSlack = 1.02f;

// The size of `text` drawn by `label` at `scale`, wrapped at `wrapUnits` (0: one line), in canvas
// units.
engine::Vector2 Measure(const engine::ui::Text& label, float scale, const std::string& text, float wrapUnits) {
  const int wrap = wrapUnits > 0 ? static_cast<int>(wrapUnits * scale) : 0;
  const auto pixels = engine::TextRasterizer::Render(label.StyleAt(scale, label.color, wrap), text);
  return engine::Vector2(pixels->width, pixels->height) / scale;
}

// What does not fit in the current scene, in `language`, one line per label.
std::vector<std::string> Misfits(const std::string& language) {
  std::vector<std::string> misfits;
  UniLocalisation::Language::Instance()->SetSelectedLanguageCode(language);
  for (engine::GameObject* root : engine::World::Current()->RootObjects()) {
    for (auto* label : root->GetComponentsInChildren<UniLocalisation::LocalisedUIText>(true)) {
      auto* text = label->gameObject()->GetComponent<engine::ui::Text>();
      auto* box = label->gameObject()->GetComponent<engine::RectTransform>();
      if (!text || !box || text->horizontalOverflow != engine::ui::Text::HorizontalWrapMode::Wrap) continue;
      const std::string shown = label->ComposeText();
      const engine::Rect r = box->rect();
      const std::string where = PathOf(label->gameObject()) + " \"" + shown + "\"";
      for (const float scale : kCanvasScales) {
        const std::string at = " at scale " + std::to_string(scale) + ": ";
        for (const std::string& word : Words(shown)) {
          const float width = Measure(*text, scale, word, 0).x;
          if (width > r.width * kSlack) {
            misfits.push_back(where + at + "\"" + word + "\" is " + std::to_string(static_cast<int>(width)) +
                              " wide in " + std::to_string(static_cast<int>(r.width)));
          }
        }
        // Drawn on one line when it fits, wrapped at the box otherwise.
        const float oneLine = Measure(*text, scale, shown, 0).x;
        const float height = Measure(*text, scale, shown, oneLine > r.width ? r.width * kSlack : 0).y;
        if (height > r.height * kSlack) {
          misfits.push_back(where + at + std::to_string(static_cast<int>(height)) + " tall in " +
                            std::to_string(static_cast<int>(r.height)));
        }
      }
    }
  }
  return misfits;
}

class TextsFitTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TextsFitTest, EveryInterfaceTextFitsItsBoxInEveryLanguage) {
  ResetAndRegisterEverything();
  engine::Host host(engine::HostOptions{});
  AsAPlayerWhoHasConsented();
  engine::SceneManager::Attach(host.world());
  ASSERT_TRUE(engine::SceneManager::LoadNow(host.world(), GetParam()));
  host.Step(5);
  ASSERT_NE(UniLocalisation::Language::Instance(), nullptr);

  size_t labels = 0;
  for (engine::GameObject* root : engine::World::Current()->RootObjects())
    labels += root->GetComponentsInChildren<UniLocalisation::LocalisedUIText>(true).size();
  ASSERT_GT(labels, 5u) << "the scene's interface texts were not found";

  for (const std::string_view code : UniLocalisation::kGameLanguageCodes) {
    const std::string language(code);
    for (const std::string& misfit : Misfits(language)) ADD_FAILURE() << "[" << language << "] " << misfit;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, TextsFitTest, ::testing::Values("snowball", "runner"));

}  // namespace
