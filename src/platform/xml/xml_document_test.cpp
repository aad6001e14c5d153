/*
 * Parses short texts and checks lookups by name and path, joined text, attributes, document order,
 * very deep nesting and the refusal of malformed input.
 */
#include "platform/xml/xml_document.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(XmlDocumentTest, FindsFirstElementAnywhereAndFollowsPaths) {
  auto doc = XmlDocument::Parse(R"(<Root>
      <Other><Settings><Infos><BundleID>first</BundleID></Infos></Settings></Other>
      <Settings><Infos><BundleID>second</BundleID></Infos></Settings>
    </Root>)");
  ASSERT_TRUE(doc);
  XmlElement settings = doc->FindFirst("Settings");
  ASSERT_TRUE(settings);
  // The search goes depth first, so the Settings nested in Other is found before the one directly
  // under Root.
  EXPECT_EQ(settings.Path({"Infos", "BundleID"}).InnerText(), "first");
  // The missing step is in the middle, so the path must stay empty although BundleID exists
  // elsewhere.
  EXPECT_FALSE(settings.Path({"Infos", "Missing", "BundleID"}));
  EXPECT_EQ(settings.Path({"Missing"}).InnerText(), "");
  EXPECT_FALSE(doc->FindFirst("Nowhere"));
}

TEST(XmlDocumentTest, InnerTextJoinsNestedTextAndCdata) {
  auto doc = XmlDocument::Parse("<a>one<b>two</b><![CDATA[<three>]]></a>");
  ASSERT_TRUE(doc);
  // Markup inside CDATA is plain text, so <three> keeps its angle brackets.
  EXPECT_EQ(doc->Root().InnerText(), "onetwo<three>");
  EXPECT_EQ(doc->Root().Child("b").name(), "b");
}

TEST(XmlDocumentTest, ChildrenAndAttributesForStringTables) {
  auto doc = XmlDocument::Parse(R"(<Strings><String id="a">A</String><Note/><String id="b">B &amp; C</String></Strings>)");
  ASSERT_TRUE(doc);
  auto strings = doc->Root().Children("String");
  // Note is a child too, but its name differs and it is left out.
  ASSERT_EQ(strings.size(), 2u);
  EXPECT_EQ(strings[0].Attribute("id"), "a");
  EXPECT_EQ(strings[1].InnerText(), "B & C");
  EXPECT_EQ(strings[1].Attribute("missing"), "");
}

TEST(XmlDocumentTest, FindAllListsNestedElementsInDocumentOrder) {
  auto doc = XmlDocument::Parse(R"(<Strings><String id="a"/><Group><String id="b"><String id="c"/></String></Group><String id="d"/></Strings>)");
  ASSERT_TRUE(doc);
  std::vector<std::string> ids;
  for (const XmlElement& e : doc->FindAll("String")) ids.push_back(e.Attribute("id"));
  // The element with id c lies inside the one with id b, so a match must not stop the search below
  // it.
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(doc->FindAll("Missing").empty());
}

// Outside data may nest as deep as it likes: reading its text must not run out of stack.
TEST(XmlDocumentTest, DeeplyNestedTextIsReadWithoutRecursion) {
  constexpr int kDepth = 200000;
  std::string text = "<Settings><Infos><BundleID>a";
  for (int i = 0; i < kDepth; ++i) text += "<n>";
  text += "b";
  for (int i = 0; i < kDepth; ++i) text += "</n>";
  text += "c</BundleID><AppStoreID>d</AppStoreID></Infos></Settings>";
  auto doc = XmlDocument::Parse(text);
  ASSERT_TRUE(doc);
  // The b sits 200000 levels down and the c follows after the whole climb back, so this checks
  // both directions of the walk.
  EXPECT_EQ(doc->FindFirst("Settings").Path({"Infos", "BundleID"}).InnerText(), "abc");
  EXPECT_EQ(doc->Root().InnerText(), "abcd");
  EXPECT_FALSE(doc->FindFirst("Nowhere"));
}

TEST(XmlDocumentTest, MalformedTextDoesNotParse) {
  // In turn: no text, crossed tags, an unclosed tag, a stray bracket, and two top-level elements.
  // The last is refused by the count in Parse, which must fill in the error as well.
  for (const char* text : {"", "<a><b></a>", "<a>", "not xml at all <", "<a></a><b></b>"}) {
    std::string error;
    EXPECT_FALSE(XmlDocument::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace engine
