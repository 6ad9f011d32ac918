/*
 * Checks the namespace table, SplitNamespace, the shadowing in NamespaceMap and the two readings
 * that Resolve gives. The table test walks the real rows, so a new row or alias is covered without
 * an edit; the others use small inputs with fixed answers.
 */
#include "collab/ooxml/xmlns/xmlns_resolver.h"

#include <gtest/gtest.h>

namespace brevane::docs::ooxml {
namespace {

constexpr std::string_view kStrictW = "http://purl.oclc.org/ooxml/wordprocessingml/main";

TEST(NamespaceTableTest, EveryUriLeadsBackToItsRow) {
  for (const KnownNamespace& known : kKnownNamespaces) {
    EXPECT_EQ(GlobalNsFull2Index(known.uri), known.id);
    EXPECT_EQ(Index2MainFullNsMap(known.id), known.uri);
    EXPECT_EQ(GlobalNsShort2Full()->Find(known.prefix)->uri, known.uri);
  }
  for (const NamespaceAlias& alias : kNamespaceAliases) {
    EXPECT_EQ(kKnownNamespaces[GlobalNsFull2Index(alias.uri)].prefix, alias.prefix);
  }
  // Pins a number, since ids must not change; the loops above alone would accept a renumbering.
  EXPECT_EQ(GlobalNsFull2Index(kStrictW), 49);
  EXPECT_EQ(GlobalNsFull2Index("urn:other"), kUnknownNamespaceId);
  EXPECT_EQ(Index2MainFullNsMap(kUnknownNamespaceId), "");
}

TEST(SplitNamespaceTest, SplitsAtTheFirstColon) {
  using Split = std::pair<std::string_view, std::string_view>;
  EXPECT_EQ(SplitNamespace("a:b:c"), Split("a", "b:c"));
  EXPECT_EQ(SplitNamespace("p"), Split("", "p"));
  EXPECT_EQ(SplitNamespace(":p"), Split("", "p"));
  EXPECT_EQ(SplitNamespace("w:"), Split("w", ""));
}

TEST(NamespaceMapTest, LaterDeclarationsShadowEarlierOnes) {
  // Two kinds of shadowing are at work: b=3 beats b=1 within one list, and a=4 below beats the a=2
  // of the outer map.
  const NamespaceMapPtr outer = NamespaceMap::Make({{"b", "1"}, {"a", "2"}, {"b", "3"}});
  const NamespaceBinding declarations[] = {{"a", "4"}, {"", "5"}};
  const NamespaceMapPtr inner = outer->With(declarations);
  std::string listed;
  for (const NamespaceBinding& binding : *inner) listed += binding.prefix + "=" + binding.uri + " ";
  EXPECT_EQ(listed, "=5 a=4 b=3 ");
  // With has made a new map, so the outer one still holds its own bindings.
  EXPECT_EQ(outer->Find("a")->uri, "2");
  EXPECT_EQ(outer->Find(""), nullptr);
}

TEST(XmlnsResolverTest, GivesTheDeclaredAndTheUsualNamespace) {
  // "w" is bound to a known namespace by its Strict URI and "a" to an unknown one, so the cases
  // show both a mapped URI and one kept as declared.
  const NamespaceMapPtr declared = NamespaceMap::Make({{"w", kStrictW}, {"a", "urn:other"}});
  const XmlnsResolver plain;
  const xmlns::WordXmlnsResolver word;
  const xmlns::SheetXmlnsResolver sheet;
  const xmlns::SlideXmlnsResolver slide;
  const struct {
    const XmlnsResolver& resolver;
    std::string_view prefix, full, fallback;
  } kCases[] = {
      {plain, "w", xmlns::kW, ""},
      {word, "w", xmlns::kW, xmlns::kW},
      {word, "a", "urn:other", xmlns::kA},
      {word, "wpi", "", xmlns::kWpi},
      {word, "x", "", ""},
      {sheet, "", "", xmlns::kSheetMain},
      {slide, "", "", ""},
      {slide, "x", "", xmlns::kSheetMain},
  };
  for (const auto& test : kCases) {
    const XmlnsValue value = test.resolver.Resolve(test.prefix, declared);
    EXPECT_EQ(value.full_ns, test.full) << test.prefix;
    EXPECT_EQ(value.fallback_full_ns, test.fallback) << test.prefix;
  }
  // Without a map nothing is declared, though the fallback would still be found.
  EXPECT_EQ(word.Resolve("w", nullptr).full_ns, "");
}

}  // namespace
}  // namespace brevane::docs::ooxml
