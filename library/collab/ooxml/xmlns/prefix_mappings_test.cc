/*
 * Checks the parser and the rewriter of declarations held in text. Parsed turns the views into
 * owned pairs, which the first test compares with literals; the second compares whole strings, so
 * that a change to the text around a URI would fail it too.
 */
#include "collab/ooxml/xmlns/prefix_mappings.h"

#include <gtest/gtest.h>

namespace brevane::docs::ooxml {
namespace {

constexpr std::string_view kStrictApp =
    "http://purl.oclc.org/ooxml/officeDocument/extendedProperties";
constexpr std::string_view kApp =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";

std::vector<std::pair<std::string, std::string>> Parsed(std::string_view mappings) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const PrefixMapping& mapping : ParsePrefixMappings(mappings)) {
    pairs.emplace_back(mapping.prefix, mapping.uri);
  }
  return pairs;
}

TEST(PrefixMappingsTest, ReadsDeclarationsUpToTheFirstThatIsNotWellFormed) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Parsed("xmlns:ns0='urn:a' xmlns:ns1=\"urn:b\" "),
            (Pairs{{"ns0", "urn:a"}, {"ns1", "urn:b"}}));
  // Spaces around the equals sign are allowed, and none is needed between a closing quote and the
  // next declaration.
  EXPECT_EQ(Parsed("  xmlns:ns0 = 'urn:a'xmlns:ns1='urn:b'"),
            (Pairs{{"ns0", "urn:a"}, {"ns1", "urn:b"}}));
  EXPECT_EQ(Parsed("xmlns:ns0='urn:a' xmlns:ns1='urn:b"), (Pairs{{"ns0", "urn:a"}}));
  EXPECT_EQ(Parsed("xmlns:ns0=urn:a"), Pairs{});
  // A default declaration has no colon after xmlns, which ends the parse.
  EXPECT_EQ(Parsed("xmlns='urn:a'"), Pairs{});
  EXPECT_EQ(Parsed(""), Pairs{});
}

TEST(PrefixMappingsTest, WritesKnownNamespacesByTheirMainNames) {
  const std::string strict = "xmlns:ns0='" + std::string(kStrictApp) + "' xmlns:ns1='urn:own' ";
  EXPECT_EQ(WithMainNamespaceNames(strict),
            "xmlns:ns0='" + std::string(kApp) + "' xmlns:ns1='urn:own' ");
  // An unknown URI, a main URI outside a declaration, an open quote and an empty text.
  for (const std::string_view unchanged :
       {std::string_view("xmlns:ns0='urn:own'"), kApp, std::string_view("xmlns:ns0='"), {}}) {
    EXPECT_EQ(WithMainNamespaceNames(unchanged), unchanged);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml
