/*
 * Checks the built-in schema texts through their public lookups: the first test walks all the
 * documents for their framing and root attributes, and the second looks definitions up by name,
 * present and absent.
 */
#include "collab/ooxml/pb/schema_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brevane::docs::ooxml::rio {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(SchemaTextsTest, HoldsOneDocumentForEachNamespace) {
  ASSERT_EQ(kXsdStrings.size(), 58u);
  for (const SchemaText& text : SchemaTexts()) {
    // Comparing addresses, not contents, also proves the ids distinct: of two texts with one id,
    // the lookup could return only one.
    EXPECT_EQ(FindSchemaText(text.ns_id), &text);
    EXPECT_THAT(text.xml, StartsWith(R"(<?xml version="1.0" encoding="utf-8"?><schema )"));
    EXPECT_THAT(text.xml, EndsWith("</schema>"));
    EXPECT_EQ(text.element_form_qualified, text.ns_id != 58);
  }
  EXPECT_TRUE(FindSchemaText(49)->attr_form_qualified);
  EXPECT_FALSE(FindSchemaText(29)->attr_form_qualified);
  EXPECT_EQ(FindSchemaText(50), nullptr);
}

TEST(SchemaTextsTest, FindsDefinitionsByName) {
  const auto on_off = FindSchemaDefinition("CTOnOffWml");
  ASSERT_TRUE(on_off);
  EXPECT_EQ(on_off->text->ns_id, 49);
  EXPECT_EQ(on_off->xml, R"(<complexType name="CTOnOffWml">)"
                         R"(<attribute name="val" type="STOnOff" convType="STOnOff" )"
                         R"(defaultValue="true"/>)"
                         "</complexType>");
  EXPECT_THAT(FindSchemaDefinition("CTRevisionPtr")->xml,
              HasSubstr(R"(name="uidLastSave" type="xsd:string" nsId="19")"));
  EXPECT_THAT(FindSchemaDefinition("AGId")->xml, StartsWith("<attributeGroup "));
  EXPECT_THAT(FindSchemaDefinition("GroupDLbls")->xml, EndsWith("</group>"));
  // Only a whole name matches: CTOnOff is merely the beginning of CTOnOffWml, found above. The
  // empty name sorts before all others.
  for (const char* name : {"", "CTOnOff", "CTTaskPr", "zzz"}) {
    EXPECT_FALSE(FindSchemaDefinition(name)) << name;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::rio
