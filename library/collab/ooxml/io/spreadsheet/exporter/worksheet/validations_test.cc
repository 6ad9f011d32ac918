/*
 * Checks how validation rules reach a worksheet part, from the conversion of one rule to the
 * ranges written for many cells and the text or data bar that a single cell shows. The range tests
 * build rules with `Rule`, hand the exporter pointers to them in column-first order, and compare
 * the entries that `Written` reads back as plain strings. Cells that point to one rule object form
 * one entry, so the tests depend on which object a cell points to as well as on what it says. The
 * rules are locals that outlive the export call, as the cells hold bare pointers.
 */
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/validations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// Leaves `sqref` unset; a test about stored ranges sets it afterwards.
model::CTDataValidation Rule(model::STDataValidationTypeExt type, const std::string& formula) {
  model::CTDataValidation rule;
  rule.set_type(type);
  rule.mutable_formula1()->set_value(formula);
  return rule;
}

// Ignores the cell it is asked about, so an expected entry shows the formula just as `Rule`
// received it.
const DvRuleAtCell kAsStored = [](const model::CTDataValidation& rule, int64_t, int64_t) {
  return rule;
};

// The last row and column of a sheet that no test's cells reach.
constexpr core::sheet::Location kFarEnd{9999, 999};

// One string for an entry: its ranges, the number of its type and its first formula. A
// whole-number rule with formula 1 on B4 reads "B4 2 1". The strings keep the written order, so
// comparing them checks the order of entries too.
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
  // A separator follows each option, the last one included, so an option costs its own length plus
  // one.
  EXPECT_EQ(ConvertZuDocDvToOOXmlDv(list)->formula1().value(), "\"Yes,No,\"");
  EXPECT_EQ(ConvertZuDocDvToOOXmlDv(list)->type(), model::STDataValidationTypeExt_list);
  EXPECT_EQ(ConvertZuDocDvToOOXmlDv(Rule(model::STDataValidationTypeExt_progress, "1"))->type(),
            model::STDataValidationTypeExt_decimal);
  EXPECT_EQ(ConvertZuDocDvToOOXmlDv(Rule(model::STDataValidationTypeExt_mustFloat, "1"))->type(),
            model::STDataValidationTypeExt_decimal);
  // The formula is the same "1" that converts above, so the kind alone decides that nothing comes
  // back.
  for (const auto type :
       {model::STDataValidationTypeExt_PBDEFAULT, model::STDataValidationTypeExt_checkbox,
        model::STDataValidationTypeExt_star, model::STDataValidationTypeExt_mapLocation}) {
    EXPECT_EQ(ConvertZuDocDvToOOXmlDv(Rule(type, "1")), std::nullopt) << type;
  }
  // 254 letters and one separator make 255 units, the longest list that fits. The letter appended
  // below makes 256, so the limit counts the separator but not the enclosing quotes.
  model::CTDataValidation fits = Rule(model::STDataValidationTypeExt_list, "");
  fits.add_select_config()->mutable_text()->set_value(std::string(254, 'a'));
  EXPECT_TRUE(ConvertZuDocDvToOOXmlDv(fits).has_value());
  fits.mutable_select_config(0)->mutable_text()->mutable_value()->append("a");
  EXPECT_EQ(ConvertZuDocDvToOOXmlDv(fits), std::nullopt);
}

TEST(Validations, RunsEndAtGapsAndColumnRulesCoverTheirCells) {
  const model::CTDataValidation x = Rule(model::STDataValidationTypeExt_whole, "1");
  const model::CTDataValidation y = Rule(model::STDataValidationTypeExt_whole, "2");
  // Key 3 is column D, counted from zero. The map holds a copy of `y`, so D3 counts as covered
  // because its rule is equal, not because it shares a pointer.
  const std::map<int64_t, model::CTDataValidation> columns = {{3, y}};
  const std::vector<CellValidation> cells = {
      {1, 1, &x}, {2, 1, &x}, {3, 1, &y}, {4, 1, &x}, {6, 1, &x},  // B2:B3, B4, B5, B7
      {1, 2, &x},                                                  // C2
      {2, 3, &y}, {6, 3, &x},                                      // D3 is covered; D7
  };
  model::CTWorksheet worksheet;
  ExportDataValidations(columns, cells, kAsStored, kFarEnd, worksheet);
  // The column's entry comes first and spans the format's 1,048,576 rows, not just the sheet's. In
  // `x`, B4 breaks the run because it holds `y`, and B6 because it holds nothing. C2 stays apart
  // from B2:B3 as their rows differ, and D7 is listed because its rule is not column D's. B4 needs
  // its own entry, since column B has no rule to cover it.
  const std::vector<std::string> expected = {"D1:D1048576 2 2", "B2:B3 B5 B7 C2 D7 2 1", "B4 2 2"};
  EXPECT_EQ(Written(worksheet), expected);
  // With nothing to write, the element itself must be absent, not present and empty.
  model::CTWorksheet none;
  ExportDataValidations({}, {}, kAsStored, kFarEnd, none);
  EXPECT_FALSE(none.has_data_validations());
}

TEST(Validations, OneRuleIsOneEntryWrittenForItsFirstCell) {
  const model::CTDataValidation x = Rule(model::STDataValidationTypeExt_custom, "B2>0");
  // Equal in content but another object: E3 must not join E2, although the two are adjacent and
  // read the same.
  const model::CTDataValidation same_text = x;
  const std::vector<CellValidation> cells = {
      {1, 1, &x}, {2, 1, &x},         {1, 2, &x}, {2, 2, &x},  // B2:C3
      {1, 3, &x},                                              // D2: other rows than C's run
      {1, 4, &x}, {2, 4, &same_text},                          // E2, and E3 of another rule
  };
  const DvRuleAtCell at = [](const model::CTDataValidation& rule, int64_t row, int64_t column) {
    model::CTDataValidation moved = rule;
    // Puts the requested cell into the formula, so the expected strings show which cell each entry
    // was written for.
    moved.mutable_formula1()->set_value(Format("{}@{},{}", rule.formula1().value(), row, column));
    return moved;
  };
  model::CTWorksheet worksheet;
  ExportDataValidations({}, cells, at, kFarEnd, worksheet);
  // The runs of B and C cover the same rows and join, as do those of D and E in row 2. Both ranges
  // share one formula, written for B2, zero-based (1,1); E3 gets its own, for (2,4).
  const std::vector<std::string> expected = {"B2:C3 D2:E2 8 B2>0@1,1", "E3 8 B2>0@2,4"};
  EXPECT_EQ(Written(worksheet), expected);
}

// A sheet of 200 rows and 26 columns may end before the ranges of a rule did in the file; the
// ranges that reach its end go on as far as the file's did.
TEST(Validations, RangesAtTheSheetsEndReachAsFarAsTheFilesDid) {
  // Zero-based, so the last cell is Z200.
  constexpr core::sheet::Location kEnd{199, 25};
  using core::sheet::Rect;
  const struct {
    std::string stored;
    // Corners are zero-based {row, column} and both belong to the range: {{1, 7}, {199, 7}} is
    // H2:H200.
    std::vector<Rect> held;  // the cells that hold the rule
    std::string written;
  } cases[] = {
      {"H2:H1048576", {{{1, 7}, {199, 7}}}, "H2:H1048576"},
      {"B:C", {{{0, 1}, {199, 2}}}, "B:C"},
      {"A1:A300000 D5", {{{0, 0}, {199, 0}}, {{4, 3}, {4, 3}}}, "A1:A300000 D5"},
      {"E1:XFD3", {{{0, 4}, {2, 25}}}, "E1:XFD3"},
      // Cells that no longer make the file's ranges.
      {"B:B", {{{0, 1}, {0, 1}}, {{199, 1}, {199, 1}}}, "B1 B200:B1048576"},
      {"B1:B300000", {{{3, 1}, {199, 1}}}, "B4:B300000"},
      {"B1:B300000", {{{0, 1}, {199, 2}}}, "B1:C200"},
      {"G2:G1048576", {{{1, 6}, {2, 6}}}, "G2:G3"},
      // The file's range ended with the sheet, or the rule has none.
      {"B1:B200", {{{0, 1}, {199, 1}}}, "B1:B200"},
      {"", {{{0, 1}, {199, 1}}}, "B1:B200"},
  };
  for (const auto& c : cases) {
    model::CTDataValidation rule = Rule(model::STDataValidationTypeExt_whole, "1");
    rule.mutable_sqref()->set_value(c.stored);
    std::vector<CellValidation> cells;
    // Columns form the outer loop because the exporter expects its cells in column-first order.
    for (int64_t column = 0; column <= kEnd.col; ++column) {
      for (int64_t row = 0; row <= kEnd.row; ++row) {
        if (std::ranges::any_of(c.held,
                                [&](const Rect& r) { return r.ContainsLocation({row, column}); })) {
          // The cells share one pointer, so even separate ranges such as B1 and B200 must come out
          // as a single entry.
          cells.push_back({row, column, &rule});
        }
      }
    }
    model::CTWorksheet worksheet;
    ExportDataValidations({}, cells, kAsStored, kEnd, worksheet);
    EXPECT_EQ(Written(worksheet), std::vector<std::string>{c.written + " 2 1"}) << c.stored;
  }
}

TEST(Validations, CellsShowTheirCheckboxesStarsAndProgressBars) {
  using model::STCellType_bool;
  using model::STCellType_number;
  using model::STCellType_string;
  constexpr auto kCheckbox = model::STDataValidationTypeExt_checkbox;
  constexpr auto kStar = model::STDataValidationTypeExt_star;
  struct Case {
    InCellValue value;
    const char* text;  // Null for a cell written as usual.
  };
  // A boolean is read from `value_id`, a number from `number`. A rating drops its fraction, so 3.9
  // shows three full stars, while 9 and -2 are held to five and none. A number 1 is not taken for
  // a ticked box, nor a string's `value_id` of 3 for a rating.
  const Case cases[] = {
      {{kCheckbox, STCellType_bool, 1, 0}, "\u2611"},
      {{kCheckbox, STCellType_bool, 0, 0}, "\u2610"},
      {{kCheckbox, STCellType_string, 0, 0}, nullptr},
      {{kCheckbox, STCellType_number, 0, 1}, nullptr},
      {{kStar, STCellType_number, 0, 3}, "\u2605\u2605\u2605\u2606\u2606"},
      {{kStar, STCellType_number, 0, 3.9}, "\u2605\u2605\u2605\u2606\u2606"},
      {{kStar, STCellType_number, 0, 0}, "\u2606\u2606\u2606\u2606\u2606"},
      {{kStar, STCellType_number, 0, 5}, "\u2605\u2605\u2605\u2605\u2605"},
      {{kStar, STCellType_number, 0, 9}, "\u2605\u2605\u2605\u2605\u2605"},
      {{kStar, STCellType_number, 0, -2}, "\u2606\u2606\u2606\u2606\u2606"},
      {{kStar, STCellType_string, 3, 0}, nullptr},
      {{model::STDataValidationTypeExt_whole, STCellType_number, 0, 1}, nullptr},
  };
  for (const Case& test : cases) {
    model::CTCell cell;
    model::CTWorksheet worksheet;
    // Row 1 and column 2 count from zero, which gives the reference C2 below.
    EXPECT_EQ(ConvertZuDocDvToCTCell(test.value, 1, 2, cell, worksheet), test.text != nullptr)
        << test.value.number;
    if (test.text == nullptr) continue;
    EXPECT_EQ(cell.r().value(), "C2");
    EXPECT_EQ(cell.t(), model::STCellType_richString);
    EXPECT_EQ(cell.s().value(), 2);
    EXPECT_EQ(cell.is().t().value(), test.text);
    // The text stands inline in `is`, so a value in `v` beside it would give the cell two
    // contents.
    EXPECT_FALSE(cell.has_v());
  }

  // Two progress cells: two data bars, their 2009 forms in the one extension already there.
  model::CTWorksheet worksheet;
  worksheet.mutable_ext_lst()->mutable_eg_extension_list_sml()->add_ext()->mutable_uri()->set_value(
      "{78C0D931-6437-407d-A8EE-F0AAD7539E65}");
  model::CTCell cell;
  const InCellValue progress{model::STDataValidationTypeExt_progress, STCellType_number, 0, 0.4};
  // False although the worksheet changes: the data bar is added on the side, and the caller still
  // has to write the number.
  EXPECT_FALSE(ConvertZuDocDvToCTCell(progress, 0, 0, cell, worksheet));
  EXPECT_FALSE(ConvertZuDocDvToCTCell(progress, 1, 0, cell, worksheet));
  // Stops the test here on a wrong count, as the lines below index the second element.
  ASSERT_EQ(worksheet.conditional_formatting_size(), 2);
  const model::CTCfRule& rule = worksheet.conditional_formatting(1).cf_rule(0);
  EXPECT_EQ(worksheet.conditional_formatting(1).sqref().value(), "A2");
  EXPECT_EQ(rule.data_bar().color().rgb().value(), "FF00C29C");
  // The second `cfvo` is the bar's upper end, so a progress of 1 fills the bar.
  EXPECT_EQ(rule.data_bar().cfvo(1).val().value(), "1");
  const auto& extensions = worksheet.ext_lst().eg_extension_list_sml().ext();
  // Both calls must add to the extension made above; another one with the same `uri` would raise
  // the count.
  ASSERT_EQ(extensions.size(), 1);
  const auto& twins = extensions[0].conditional_formattings().conditional_formatting();
  ASSERT_EQ(twins.size(), 2);
  EXPECT_EQ(twins[1].sqref().character_data().value(), "A2");
  // The shared id is what ties the two forms of one bar together. It must also differ between
  // cells, or the bars of A1 and A2 could not be told apart.
  EXPECT_EQ(twins[1].cf_rule(0).id().value(),
            rule.ext_lst().eg_extension_list_sml().ext(0).id().value());
  EXPECT_NE(twins[0].cf_rule(0).id().value(), twins[1].cf_rule(0).id().value());
  EXPECT_TRUE(twins[1].cf_rule(0).data_bar().negative_bar_color_same_as_positive().value());
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
