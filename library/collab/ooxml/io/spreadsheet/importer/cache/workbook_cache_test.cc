#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// A cell's shared-string index is a number as the file writes it, any double: past the strings it
// names the empty string, and what is no finite number names nothing.
TEST(WorkbookCacheTest, SharedStringsByTheIndexThatACellWrites) {
  WorkbookCache workbook;
  EXPECT_EQ(workbook.FindSharedString("0"), &model::CTRst::default_instance());
  auto strings = std::make_shared<model::CTSst>();
  for (const char* text : {"zero", "one"}) strings->add_si()->mutable_t()->set_value(text);
  workbook.shared_strings = strings;
  const struct {
    std::string value;
    std::optional<std::string> expected;  // Nothing: no string is named.
  } cases[] = {
      {"1", "one"},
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
    ASSERT_EQ(shared != nullptr, c.expected.has_value()) << c.value;
    if (shared != nullptr) EXPECT_EQ(shared->t().value(), *c.expected) << c.value;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
