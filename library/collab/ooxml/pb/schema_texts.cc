/*
 * Serves the schema texts and single definitions out of constant tables, by namespace id or by
 * definition name. Results are views into those tables, so they stay valid for the whole run and
 * nobody frees them.
 */
#include "collab/ooxml/pb/schema_texts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace brevane::docs::ooxml::rio {
namespace {

// Offsets rather than pointers, so that the loader has nothing to relocate in the large table.
struct Slice {
  // Counted from the start of kCharacters; View turns the pair into text.
  uint32_t offset;
  uint32_t size;
};

struct DefinitionRow {
  Slice name;
  Slice xml;
  uint32_t text_index;
};

// Defines kCharacters, kTexts and kDefinitionsByName.
#include "collab/ooxml/pb/schema_texts.inc"

// Built at compile time in the order of kTexts, so an index means the same text in both.
constexpr auto kDocuments = [] {
  std::array<std::string_view, std::size(kTexts)> documents;
  std::ranges::transform(kTexts, documents.begin(), &SchemaText::xml);
  return documents;
}();

std::string_view View(Slice slice) { return {kCharacters + slice.offset, slice.size}; }

std::string_view NameOf(const DefinitionRow& row) { return View(row.name); }

}  // namespace

// Initialized before any dynamic initializer runs, so static objects elsewhere can read it.
constinit const std::span<const std::string_view> kXsdStrings = kDocuments;

std::span<const SchemaText> SchemaTexts() { return kTexts; }

const SchemaText* FindSchemaText(int ns_id) {
  const SchemaText* text = std::ranges::find(kTexts, ns_id, &SchemaText::ns_id);
  return text == std::end(kTexts) ? nullptr : text;
}

std::optional<SchemaDefinition> FindSchemaDefinition(std::string_view name) {
  // The binary search relies on the rows being sorted by name in string_view's order.
  const DefinitionRow* row = std::ranges::lower_bound(kDefinitionsByName, name, {}, NameOf);
  if (row == std::end(kDefinitionsByName) || NameOf(*row) != name) return std::nullopt;
  return SchemaDefinition{.text = &kTexts[row->text_index], .xml = View(row->xml)};
}

}  // namespace brevane::docs::ooxml::rio
