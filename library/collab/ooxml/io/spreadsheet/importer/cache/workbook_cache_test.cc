/*
 * Fills a WorkbookCache by hand, without reading any part, and checks its look-ups. The cases
 * centre on input at the edges: indexes outside the list, names that differ only in case, and
 * cache ids mapped twice or to nothing. Each test has its own cache, but within a test the order
 * of the additions matters, as the first entry often wins.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// A cell's shared-string index is a number as the file writes it, any double: past the strings it
// names the empty string, and what is no finite number names nothing.
TEST(WorkbookCacheTest, SharedStringsByTheIndexThatACellWrites) {
  WorkbookCache workbook;
  // Compares addresses: before any strings are set, the result is the shared default instance, not
  // null.
  EXPECT_EQ(workbook.FindSharedString("0"), &model::CTRst::default_instance());
  auto strings = std::make_shared<model::CTSst>();
  for (const char* text : {"zero", "one"}) strings->add_si()->mutable_t()->set_value(text);
  workbook.shared_strings = strings;
  // The two runs of zeros before a 1 have nine and ten digits, so they take the plain-digit path
  // and the general one and must agree. "2" is the first index past the two strings.
  const struct {
    std::string value;
    std::optional<std::string> expected;  // Nothing: no string is named.
  } cases[] = {
      {"1", "one"},
      {"01", "one"},
      {"000000001", "one"},
      {"0000000001", "one"},
      {"999999999", ""},
      {"1.0", "one"},
      {"1e0", "one"},
      {"0.9", "zero"},
      {"-0.5", "zero"},
      {"2", ""},
      {"-1", ""},
      {"2147483648", ""},
      {"-9.3e18", ""},
      {"9.3e18", ""},
      {"0" + std::string(77, '5'), ""},
      {"1e308", ""},
      {"-1e308", ""},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const model::CTRst* shared = workbook.FindSharedString(c.value);
    // Null and the empty string are different answers, so whether a string is named is checked
    // before its text.
    ASSERT_EQ(shared != nullptr, c.expected.has_value()) << c.value;
    if (shared != nullptr) EXPECT_EQ(shared->t().value(), *c.expected) << c.value;
  }
}

// Sheets, defined names and tables are named as formulas name them: letters without case, beyond
// ASCII too, a name of exactly that spelling first.
TEST(WorkbookCacheTest, SheetsAndDefinedNamesByNameWithoutCase) {
  WorkbookCache workbook;
  // The first two names differ only in case, so "data" must pass over s1 to reach its exact match
  // s2, while "DATA" matches neither exactly and gets s1.
  workbook.sheets = {{.id = "s1", .name = "Data"},
                     {.id = "s2", .name = "data"},
                     {.id = "s3", .name = "My Sheet"},
                     {.id = "s4", .name = "Äpfel"},
                     {.id = "s5", .name = "Σ"}};
  const std::pair<std::string, std::optional<std::string>> sheets[] = {
      {"Data", "s1"},     {"data", "s2"},         {"DATA", "s1"}, {"'my sheet'", "s3"},
      {"MY SHEET", "s3"}, {"''My Sheet''", "s3"}, {"Other", {}},  {"", {}},
      {"äPFEL", "s4"},    {"'ÄPFEL'", "s4"},      {"Apfel", {}},  {"ς", "s5"},
  };
  // The final sigma folds to the same letter as the capital one, whereas "Apfel" shows that
  // folding does not drop the umlaut.
  for (const auto& [name, id] : sheets) EXPECT_EQ(workbook.FindSheetIdByName(name), id) << name;

  const core::sheet::GridRange first("s1", core::sheet::Rect({0, 0}, {0, 0}));
  const core::sheet::GridRange second("s2", core::sheet::Rect({1, 1}, {2, 2}));
  // "Rates" comes first and so owns the folded key; "RATES" gets an entry of its own. The third
  // call appends to the first entry.
  workbook.AddDefinedNameRange("Rates", first);
  workbook.AddDefinedNameRange("RATES", second);
  workbook.AddDefinedNameRange("Rates", second);
  const auto ranges = [&workbook](std::string_view name) {
    const DefinedNameDescription* found = workbook.FindDefinedNameRanges(name);
    return found == nullptr ? std::vector<core::sheet::GridRange>() : found->ranges;
  };
  EXPECT_EQ(ranges("Rates"), (std::vector{first, second}));
  EXPECT_EQ(ranges("RATES"), (std::vector{second}));
  // No entry has this spelling, so the folded key leads to "Rates" and its two ranges; the ranges
  // of "RATES" are not merged in.
  EXPECT_EQ(ranges("rates"), (std::vector{first, second}));
  EXPECT_EQ(workbook.FindDefinedNameRanges("Rate"), nullptr);
  workbook.AddDefinedNameRange("Größe", first);
  // The capital sharp s folds to the small one, letter for letter. "SS" is two letters and does
  // not match it.
  EXPECT_EQ(ranges("GRÖẞE"), (std::vector{first}));
  EXPECT_EQ(workbook.FindDefinedNameRanges("GRÖSSE"), nullptr);

  workbook.AddTableRange("Tafel", second);
  workbook.AddTableRange("Ämter", first);
  // Equal pointers show that both spellings reach the one stored entry.
  EXPECT_EQ(workbook.FindTableRange("tAFEL"), workbook.FindTableRange("Tafel"));
  ASSERT_NE(workbook.FindTableRange("ÄMTER"), nullptr);
  EXPECT_EQ(*workbook.FindTableRange("ämter"), first);
  EXPECT_EQ(workbook.FindTableRange("Amter"), nullptr);
}

// A cache id finds its definition through its mapping, the first one kept, or, without one, as the
// definition's own key.
TEST(WorkbookCacheTest, CacheDefinitionsByMappedOrOwnId) {
  WorkbookCache workbook;
  auto first = std::make_shared<model::CTPivotCacheDefinition>();
  auto second = std::make_shared<model::CTPivotCacheDefinition>();
  workbook.AddCacheDefinition("d1", first);
  workbook.AddCacheDefinition("d2", second);
  workbook.AddCacheIdMapping("c1", "d2");
  // Comes too late: "c1" keeps "d2".
  workbook.AddCacheIdMapping("c1", "d1");
  workbook.AddCacheIdMapping("c2", "gone");
  EXPECT_EQ(workbook.GetCacheDefinitionByCoCacheId("c1"), second);
  // "d1" has no mapping and is taken as a definition's key.
  EXPECT_EQ(workbook.GetCacheDefinitionByCoCacheId("d1"), first);
  // A mapping to an unknown key gives null, with no second try of "c2" itself as a key.
  EXPECT_EQ(workbook.GetCacheDefinitionByCoCacheId("c2"), nullptr);
  EXPECT_EQ(workbook.GetCacheDefinitionByCoCacheId("c3"), nullptr);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
