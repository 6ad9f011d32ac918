/*
 * Holds the plain reader to the general one: wherever it returns a tree, Difference must find that
 * tree equal to what ReadXmlFromString gives for the same text. One test runs this over the
 * definitions found through the schema texts, another lists inputs that must give null, and the
 * last checks a small nested tree by position as well.
 */
#include "collab/ooxml/rio/schema/definition_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "collab/ooxml/pb/schema_texts.h"
#include "collab/ooxml/reader/xml_reader.h"

namespace brevane::docs::ooxml::rio {
namespace {

// Where two trees first differ, or nothing when they agree in all that the mapping reads.
std::optional<std::string> Difference(const TreeNode& plain, const TreeNode& general) {
  if (plain.name != general.name) return "name " + plain.name + " vs " + general.name;
  if (plain.attributes != general.attributes) return "attributes of " + plain.name;
  if (plain.text != general.text) return "text of " + plain.name;
  if (plain.closed != general.closed) return "closing of " + plain.name;
  if (plain.children.size() != general.children.size()) return "children of " + plain.name;
  // The sizes are equal by now, so one index serves both lists.
  for (size_t i = 0; i < plain.children.size(); ++i) {
    // Only the plain tree's parent links are checked, against the node that lists the child.
    if (plain.children[i]->parent.lock().get() != &plain) return "parent in " + plain.name;
    // Goes depth first and stops at the first mismatch, so a failure names the earliest element
    // that differs.
    if (auto found = Difference(*plain.children[i], *general.children[i])) return found;
  }
  return std::nullopt;
}

TEST(DefinitionReaderTest, ReadsEveryDefinitionAsTheGeneralReaderDoes) {
  int definitions = 0;
  for (const SchemaText& text : SchemaTexts()) {
    const ErrorOr<TreeNodePtr> root = ReadXmlFromString(text.xml);
    ASSERT_TRUE(root.ok() && *root);
    for (const TreeNodePtr& construct : (*root)->children) {
      const std::string_view name = construct->attributes.Get("name");
      const std::optional<SchemaDefinition> definition = FindSchemaDefinition(name);
      // Top-level constructs without a definition under their name are passed over and not
      // counted.
      if (!definition) continue;
      const ErrorOr<TreeNodePtr> general = ReadXmlFromString(definition->xml);
      ASSERT_TRUE(general.ok() && *general) << name;
      const TreeNodePtr plain = ReadPlainDefinition(definition->xml);
      // The texts are written in the plain form, so the general reader is only a fallback.
      ASSERT_NE(plain, nullptr) << name;
      EXPECT_EQ(Difference(*plain, **general), std::nullopt) << name;
      ++definitions;
    }
  }
  // Keeps the test from passing with little compared, as it would if the lookups mostly found
  // nothing.
  EXPECT_GT(definitions, 1000);
}

TEST(DefinitionReaderTest, LeavesAllButThePlainFormToTheGeneralReader) {
  // Each entry leaves the plain form in one way: cut short, wrongly closed, something after the
  // root, content other than elements, or an attribute that is refused.
  constexpr std::string_view kOthers[] = {
      "",
      "<a",
      "<a>",
      "<a></b>",
      "<a/><b/>",
      "<a/> ",
      "<a>text</a>",
      "<a><!-- note --></a>",
      "<a b='1'/>",
      "<a b=\"&amp;\"/>",
      "<a b=\"1\"b=\"2\"/>",
      "<a b=\"1\" b=\"2\"/>",
      "<a b=\"1\tc\"/>",
      "<a xmlns=\"urn:x\"/>",
      "<a b=\"1/>",
      "<?xml version=\"1.0\"?><a/>",
  };
  for (std::string_view xml : kOthers) EXPECT_EQ(ReadPlainDefinition(xml), nullptr) << xml;
}

TEST(DefinitionReaderTest, ReadsNestedElementsInTheirOrder) {
  const TreeNodePtr root = ReadPlainDefinition(
      "<complexType name=\"CTX\"><sequence><element name=\"a\" type=\"T\"/>"
      "<element name=\"b\"/></sequence><attribute name=\"c\"/></complexType>");
  ASSERT_NE(root, nullptr);
  const ErrorOr<TreeNodePtr> general = ReadXmlFromString(
      "<complexType name=\"CTX\"><sequence><element name=\"a\" type=\"T\"/>"
      "<element name=\"b\"/></sequence><attribute name=\"c\"/></complexType>");
  ASSERT_TRUE(general.ok());
  EXPECT_EQ(Difference(*root, **general), std::nullopt);
  // Stops the test here if the count is wrong, since the next line indexes into the children.
  ASSERT_EQ(root->children.size(), 2u);
  // Child 0 of the root is the sequence, and its child 1 is the second element, b.
  EXPECT_EQ(root->children[0]->children[1]->attributes.Get("name"), "b");
}

}  // namespace
}  // namespace brevane::docs::ooxml::rio
