/*
 * Checks the conversion of single rules and the ranges written for a whole sheet. The first test
 * converts rules one at a time and looks at the kind, the list formula and the length limit. The
 * second exports a small grid and compares the written rules, flattened to strings, in their exact
 * order.
 */
#include "collab/ooxml/io/spreadsheet/exporter/validations.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

model::CTDataValidation Rule(model::STDataValidationTypeExt type, const std::string& formula) {
  model::CTDataValidation rule;
  rule.set_type(type);
  rule.mutable_formula1()->set_value(formula);
  return rule;
}

// Flattens each written rule to "range kind formula1", with the kind as its enum number: a
// whole-number rule with formula 1 on B4 reads "B4 2 1".
std::vector<std::string> Written(const model::CTWorksheet& worksheet) {
  std::vector<std::string> written;
  for (const auto& rule : worksheet.data_validations().data_validation()) {
    written.push_back(rule.sqref().value() + " " + std::to_string(rule.type()) + " " +
                      rule.formula1().value());
  }
  return written;
}

TEST(Validations, KindsMapOntoTheFilesOwn) {
  model::CTDataValidation list = Rule(model::STDataValidationTypeExt_multipleList, "");
  list.add_select_config()->mutable_text()->set_value("Yes");
  list.add_select_config()->mutable_text()->set_value("No");
  EXPECT_EQ(ConvertZuDocDvToOOXmlDv(list)->formula1().value(), "\"Yes,No,\"");
  EXPECT_EQ(ConvertZuDocDvToOOXmlDv(list)->type(), model::STDataValidationTypeExt_list);
  EXPECT_EQ(ConvertZuDocDvToOOXmlDv(Rule(model::STDataValidationTypeExt_progress, "1"))->type(),
            model::STDataValidationTypeExt_decimal);
  EXPECT_EQ(ConvertZuDocDvToOOXmlDv(Rule(model::STDataValidationTypeExt_mustFloat, "1"))->type(),
            model::STDataValidationTypeExt_decimal);
  for (const auto type :
       {model::STDataValidationTypeExt_PBDEFAULT, model::STDataValidationTypeExt_checkbox,
        model::STDataValidationTypeExt_star, model::STDataValidationTypeExt_mapLocation}) {
    EXPECT_EQ(ConvertZuDocDvToOOXmlDv(Rule(type, "1")), std::nullopt) << type;
  }
  // 254 letters and one comma make 255 units, which fits; the letter appended below makes 256, and
  // the rule is refused.
  model::CTDataValidation fits = Rule(model::STDataValidationTypeExt_list, "");
  fits.add_select_config()->mutable_text()->set_value(std::string(254, 'a'));
  EXPECT_TRUE(ConvertZuDocDvToOOXmlDv(fits).has_value());
  fits.mutable_select_config(0)->mutable_text()->mutable_value()->append("a");
  EXPECT_EQ(ConvertZuDocDvToOOXmlDv(fits), std::nullopt);
}

TEST(Validations, RunsEndAtGapsAndColumnRulesCoverTheirCells) {
  const model::CTDataValidation x = Rule(model::STDataValidationTypeExt_whole, "1");
  const model::CTDataValidation y = Rule(model::STDataValidationTypeExt_whole, "2");
  const std::map<int64_t, model::CTDataValidation> columns = {{3, y}};
  // Rows and columns are zero-based, so {1, 1} is B2. B4 splits its column's run by a differing
  // rule, and B7 stands apart because row 5 is absent. C2 has the same rule as B7 but another
  // column, so it starts its own run.
  const std::vector<CellValidation> cells = {
      {1, 1, &x}, {2, 1, &x}, {3, 1, &y}, {4, 1, &x}, {6, 1, &x},  // B2:B3, B4, B5, B7
      {1, 2, &x},                                                  // C2
      {2, 3, &y}, {6, 3, &x},                                      // D3 is covered; D7
  };
  model::CTWorksheet worksheet;
  ExportDataValidations(columns, cells, worksheet);
  // The column rule comes first although D is the last column, and a run of one cell is written as
  // "B4", not "B4:B4".
  const std::vector<std::string> expected = {"D1:D1048576 2 2", "B2:B3 2 1", "B4 2 2", "B5 2 1",
                                             "B7 2 1",          "C2 2 1",    "D7 2 1"};
  EXPECT_EQ(Written(worksheet), expected);
  // Without any rule the element itself must be absent, not merely empty.
  model::CTWorksheet none;
  ExportDataValidations({}, {}, none);
  EXPECT_FALSE(none.has_data_validations());
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
