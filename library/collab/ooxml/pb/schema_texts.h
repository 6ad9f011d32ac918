// The annotated schema texts that the program carries (docs/schema.md): one for each XML
// namespace, held once, without white space between the constructs. Everything here is constant,
// costs nothing at start-up and may be used from any thread.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace brevane::docs::ooxml::rio {

// Put before a type name of the texts, gives the full name of its message or enum.
inline constexpr std::string_view kTypeNamespacePrefix = "brevane.docs.model.";

// One text, with the attributes of its root, so that they are known without parsing it.
struct SchemaText {
  int ns_id;
  bool element_form_qualified;
  bool attr_form_qualified;
  std::string_view xml;  // The whole document.
};

// One top-level `complexType`, `group` or `attributeGroup`.
struct SchemaDefinition {
  const SchemaText* text;  // Where it stands. Never null.
  std::string_view xml;    // The element with its content, which parses on its own.
};

// All texts, in load order.
std::span<const SchemaText> SchemaTexts();

// The `xml` of each of them.
extern const std::span<const std::string_view> kXsdStrings;

// Returns null for a namespace that has no text.
const SchemaText* FindSchemaText(int ns_id);

// Finds a definition by its name ("CTRPrWml"), which no other text defines too. O(log n).
std::optional<SchemaDefinition> FindSchemaDefinition(std::string_view name);

}  // namespace brevane::docs::ooxml::rio
