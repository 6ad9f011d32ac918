/*
 * Checks how stored cells become cell elements: the message from ConvertCellToCTCell, the markup
 * written from DescribeCell's description, and a worksheet's ignored-error entries. The cell tests
 * go through the fixture's Write, which builds both forms of a cell and expects the direct markup
 * to equal the general mapping's. A bare call of Write is therefore a check in itself, and some
 * loops drop its result. Write also leaves the message in last_ for checks on the formula, and
 * tests swap formula_text_ to change a cell's formula.
 */
#include "collab/ooxml/io/spreadsheet/exporter/cells/cell_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "collab/ooxml/io/spreadsheet/exporter/cells/row_markup.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// Holds a few shared strings, a replaceable source of formula text and one element reused
// throughout a test. googletest builds a new fixture for each test, so a swapped formula_text_ or
// a used element_ does not carry over to the next.
class CellValuesTest : public testing::Test {
 protected:
  // r, s, t and v as written ("-" for an absent one), or the error code. The cell's markup, as
  // written from its description, is also the general mapping's of its element.
  std::string Write(const CellSource& source, int64_t row = 0, int64_t column = 0) {
    model::CTCell cell;
    ErrorRef error = ConvertCellToCTCell(source, row, column, cache_, formula_text_, cell);
    // An error leaves before last_ and element_ change, so both then still hold the cell before.
    if (error) return "error " + std::to_string(error.code());
    last_ = cell;
    // One description serves every cell, as in a sheet: nothing of the last cell may stay.
    EXPECT_FALSE(DescribeCell(source, row, column, cache_, formula_text_, element_));
    std::string written;
    AppendCellMarkup(element_, written);
    std::string mapped;
    EXPECT_TRUE(MappedMarkup(std::make_shared<ExportContext>())(cell, "c", mapped));
    // The description may take the short path through a fixed buffer or the longer one through
    // AppendFormula and AppendText; both must give the mapping's exact text.
    EXPECT_EQ(written, mapped);
    // The type shows as its number, its place in the writer's list of names: 1 is `b`, 3 is `e`, 7
    // is `d`, and 0 writes no t. An absent v shows as `-`, while a present but empty one leaves
    // nothing after the last space.
    return cell.r().value() + " " + (cell.has_s() ? std::to_string(cell.s().value()) : "-") + " " +
           std::to_string(cell.t()) + " " + (cell.has_v() ? cell.v().value() : "-");
  }

  // These take entries 0 to 2 of the shared strings, so the rich string 0 below is entry 3.
  const std::vector<std::string> strings_ = {"", "text", " "};
  const std::vector<model::CTRst> riches_ = std::vector<model::CTRst>(1);
  // Must be declared after both vectors: members are built in the order of declaration, the sizes
  // are read here, and the callbacks return references into the vectors.
  const SharedStringsCache cache_{
      strings_.size(), [this](size_t i) -> const std::string& { return strings_[i]; },
      riches_.size(), [this](size_t i) -> const model::CTRst& { return riches_[i]; }};
  // Not const, so that a test can put in another text. The leading `=` does not reach the element,
  // and IFS gains its `_xlfn.` prefix there.
  FormulaTextOf formula_text_ = [](const core::sheet::FormulaCalcDataRef&, int64_t, int64_t,
                                   std::string& text) { text = "=IFS(A1>0,1,2)"; };
  model::CTCell last_;
  CellElement element_;
};

// An int because the expected texts are built with std::to_string. Plain and rich strings both
// come out with this type.
constexpr int kString = model::STCellType_string;

TEST_F(CellValuesTest, WritesEachKindOfValue) {
  using T = model::STCellType;
  // A number writes no type, even when the source names one.
  EXPECT_EQ(Write({.has_value = true, .type = T::STCellType_number, .number = 42}), "A1 - 0 42");
  // Row 9 and column 27 are zero-based, which gives AB10. The style 5 comes out as 8, and 1
  // further down as 4, while 0 writes no style. The sum needs all 17 digits to read back as the
  // same double.
  EXPECT_EQ(
      Write({.has_value = true, .type = T::STCellType_PBDEFAULT, .xf_id = 5, .number = 0.1 + 0.2},
            9, 27),
      "AB10 8 0 0.30000000000000004");
  EXPECT_EQ(Write({.has_value = true, .type = T::STCellType_number, .number = 6.0221409e-23}),
            "A1 - 0 6.0221409e-23");
  // The type changes along with the value: the source says number, the element says 3, an error.
  EXPECT_EQ(Write({.has_value = true,
                   .type = T::STCellType_number,
                   .number = std::numeric_limits<double>::infinity()}),
            "A1 - 3 #NUM!");
  // For a bool the value id is the truth value itself, and for an error it selects the error text.
  EXPECT_EQ(Write({.has_value = true, .type = T::STCellType_bool, .value_id = 0}), "A1 - 1 0");
  EXPECT_EQ(Write({.has_value = true, .type = T::STCellType_error, .value_id = 2}),
            "A1 - 3 #NULL!");
  EXPECT_EQ(Write({.has_value = true, .type = T::STCellType_error, .value_id = 40}),
            "A1 - 3 #VALUE!");
  EXPECT_EQ(Write({.has_value = true, .type = T::STCellType_string, .value_id = 1}),
            "A1 - " + std::to_string(kString) + " 1");
  // The empty text is a blank cell's: with a style, the style alone, and no type.
  EXPECT_EQ(Write({.has_value = true, .type = T::STCellType_string, .value_id = 0, .xf_id = 1}),
            "A1 4 0 -");
  // Rich strings follow the three plain ones, so index 0 is written as 3 + 0.
  EXPECT_EQ(Write({.has_value = true, .type = T::STCellType_richString, .value_id = 0}),
            "A1 - " + std::to_string(kString) + " 3");
  EXPECT_EQ(Write({.has_value = true, .type = T::STCellType_date}), "A1 - 7 -");
  EXPECT_EQ(Write({}), "A1 - " + std::to_string(kString) + " -");
  // A picture's cell holds a space that is no text of its own.
  EXPECT_EQ(Write({.has_value = true,
                   .type = T::STCellType_string,
                   .value_id = 2,
                   .picture = true,
                   .text = " "}),
            "A1 - " + std::to_string(kString) + " -");
  // The same space without the picture flag is ordinary text and refers to its entry, 2.
  EXPECT_EQ(Write({.has_value = true, .type = T::STCellType_string, .value_id = 2, .text = " "}),
            "A1 - " + std::to_string(kString) + " 2");
  // Each kind is checked against its own count: 9 is past the three plain strings, and 1 is past
  // the single rich one.
  EXPECT_EQ(Write({.has_value = true, .type = T::STCellType_string, .value_id = 9}), "error 15021");
  EXPECT_EQ(Write({.has_value = true, .type = T::STCellType_richString, .value_id = 1}),
            "error 15021");
}

TEST_F(CellValuesTest, FormulasKeepTheirCachedResults) {
  model::CTFormulaCalcData data;
  // The stored type `shared` does not reach the element, whose type is none, or array once
  // array_ref is set. The shared index 3 does stay.
  data.mutable_formula_pr()->set_t(model::STCellFormulaType_shared);
  data.mutable_formula_pr()->mutable_si()->set_value(3);
  CellSource source{.has_value = true,
                    .type = model::STCellType_formula,
                    .number = 1.5,
                    .result_type = model::STCellValueType_number,
                    .calc_data = core::sheet::FormulaCalcDataRef(data)};
  EXPECT_EQ(Write(source), "A1 - 0 1.5");
  EXPECT_EQ(last_.f().character_data().value(), "_xlfn.IFS(A1>0,1,2)");
  EXPECT_EQ(last_.f().t(), model::STCellFormulaType_PBDEFAULT);
  EXPECT_EQ(last_.f().si().value(), 3);
  // The anchor of B2:C3 is B2, so the calls with this reference pass row 1 and column 1.
  source.array_ref = "B2:C3";
  source.result_type = model::STCellValueType_string;
  source.result_value_id = 1;
  source.text = "text";
  // A text result is the cell's own text, not an entry of the shared strings.
  constexpr int kFormulaText = model::STCellType_formula;
  EXPECT_EQ(Write(source, 1, 1), "B2 - " + std::to_string(kFormulaText) + " text");
  EXPECT_EQ(last_.f().t(), model::STCellFormulaType_array);
  EXPECT_EQ(last_.f().ref().value(), "B2:C3");
  // A text result is escaped as the mapping escapes it; numbers and names need no escapes.
  source.text = " <a & \"b\"\r\n> ";
  // Write returns the unescaped value of the message; the escaping itself is compared inside
  // Write, between the two markups.
  EXPECT_EQ(Write(source, 1, 1),
            "B2 - " + std::to_string(kFormulaText) + " " + std::string(source.text));
  source.text = "text";
  // An empty text result still writes its v, here the empty end of the expected text, whereas an
  // empty string cell above has none.
  source.result_value_id = 0;
  source.text = "";
  EXPECT_EQ(Write(source), "A1 - " + std::to_string(kFormulaText) + " ");
  // The result's id must exist in the shared strings even though the text itself is written, so 9
  // fails.
  source.result_value_id = 9;
  EXPECT_EQ(Write(source), "error 15021");
  // Without a result type there is neither a type nor a value, and the id 9 left from the step
  // before no longer fails.
  source.result_type = model::STCellValueType_PBDEFAULT;
  formula_text_ = [](const core::sheet::FormulaCalcDataRef&, int64_t, int64_t, std::string& text) {
    text = "=";
  };
  // The text `=` stands for an empty formula: the f element is there but has no text.
  EXPECT_EQ(Write(source), "A1 - 0 -");
  EXPECT_TRUE(last_.has_f());
  EXPECT_FALSE(last_.f().has_character_data());
  // Without calculation data no formula is written, even with array_ref still set; the cached
  // result then stands alone as a plain bool.
  source.calc_data.reset();
  source.result_type = model::STCellValueType_bool;
  source.result_value_id = 1;
  EXPECT_EQ(Write(source), "A1 - 1 1");
  EXPECT_FALSE(last_.has_f());
}

TEST_F(CellValuesTest, FormulaElementsAreTheMappings) {
  // Texts that fit the cell's room and need no escapes, that need them, that pass the room, and
  // none; under formulas with attributes of their own and without, with results of each kind.
  const std::string long_text = "=" + std::string(70, '1');
  // Without its `=`, long_text has 70 characters, past the 64 that AppendCellMarkup puts straight
  // into its buffer. As a result below it keeps all 71.
  const std::vector<std::string> texts = {"=A1*2+C1", "=\"a\"&B1", "=A1<B1", long_text, "="};
  model::CTFormulaCalcData plain;
  model::CTFormulaCalcData flagged;
  // One attribute of its own is enough to send a formula through AppendFormula, even when its text
  // is short and needs no escapes.
  flagged.mutable_formula_pr()->mutable_ca()->set_value(true);
  const std::vector<std::string_view> results = {"", "text", "a < b", long_text};
  for (const std::string& text : texts) {
    formula_text_ = [text](const core::sheet::FormulaCalcDataRef&, int64_t, int64_t,
                           std::string& out) { out = text; };
    for (const model::CTFormulaCalcData* data : {&plain, &flagged}) {
      CellSource source{.has_value = true,
                        .type = model::STCellType_formula,
                        .number = -2.5,
                        .result_type = model::STCellValueType_number,
                        .calc_data = core::sheet::FormulaCalcDataRef(*data)};
      EXPECT_EQ(Write(source, 4, 2), "C5 - 0 -2.5") << text;
      source.result_type = model::STCellValueType_string;
      source.result_value_id = 1;
      for (const std::string_view result : results) {
        source.text = result;
        // The row moves with the length of the result: 4, 8, 9, then 75. The first stays in the
        // row of the number cell above, where the row's digits may be reused, and the others need
        // new ones.
        Write(source, 4 + static_cast<int64_t>(result.size()), 2);
      }
      // The array reference is tried with the last result, long_text, still in place.
      source.array_ref = "C5:C6";
      Write(source, 4, 2);
    }
  }
}

TEST_F(CellValuesTest, TextsAndReferencesAtTheEdgesAreTheMappings) {
  // Texts with each byte that markup escapes, control characters, bytes that are no UTF-8, the
  // sheet's own escapes, and lengths about the room of the straight writer; in cells at the edges
  // of the columns' letters and of the sheet, some in the row of the cell before.
  std::string every_byte;
  // An int counts, since an unsigned char would wrap to 0 before it reached 256.
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  // The single NUL is built with a count because a literal would end at it. Of the lengths, 64
  // just fits the buffer, 65 does not, and 63 with `&` fits but needs an escape.
  const std::vector<std::string> texts = {"plain",
                                          "<&>\"'",
                                          "a\x01z",
                                          std::string(1, '\0'),
                                          "\t\n\r",
                                          "\xEF\xBF\xBE",
                                          "\xEF\xBF\xBF",
                                          "\xEF\xBB\xBF",
                                          "\xFF\xFE\xC3",
                                          "_x0041_",
                                          "_x005F_x0041_",
                                          "_xD800_",
                                          std::string(64, 'a'),
                                          std::string(65, 'a'),
                                          std::string(63, 'a') + "&",
                                          every_byte};
  // Columns 25 and 26 are Z and AA, 701 and 702 are ZZ and AAA, and 16383 is XFD, so each step in
  // the number of letters is crossed.
  const std::pair<int64_t, int64_t> cells[] = {
      {0, 0},     {0, 25}, {0, 26},      {1, 701},         {1, 702},
      {1, 16383}, {9, 27}, {1048575, 0}, {1048575, 16383}, {kSheetEnd, kSheetEnd}};
  model::CTFormulaCalcData data;
  for (const std::string& text : texts) {
    // The captured reference is good only for this pass of the loop; the next pass replaces the
    // function before Write calls it again.
    formula_text_ = [&text](const core::sheet::FormulaCalcDataRef&, int64_t, int64_t,
                            std::string& out) { out = "=" + text; };
    // The id 1 only has to exist: the element takes its result from the source's text, not from
    // the shared string of that id.
    CellSource source{.has_value = true,
                      .type = model::STCellType_formula,
                      .text = text,
                      .result_type = model::STCellValueType_string,
                      .result_value_id = 1,
                      .calc_data = core::sheet::FormulaCalcDataRef(data)};
    for (const auto& [row, column] : cells) Write(source, row, column);
  }
}

TEST(CellIgnoredErrors, OneEntryPerSetOfKindsListsItsCellsInBlocks) {
  model::CTWorksheet worksheet;
  // No kinds must leave the worksheet without even an empty list.
  ExportCellIgnoreError({}, "A1", worksheet);
  EXPECT_FALSE(worksheet.has_ignored_errors());
  const std::set<model::STIgnoredErrorType> text = {model::STIgnoredErrorType_numberStoredAsText};
  const std::set<model::STIgnoredErrorType> two = {model::STIgnoredErrorType_evalError,
                                                   model::STIgnoredErrorType_numberStoredAsText,
                                                   static_cast<model::STIgnoredErrorType>(12)};
  // In the order of the sheet data: a column run, a row run, cells apart, and a second set.
  const std::pair<const char*, const std::set<model::STIgnoredErrorType>*> cells[] = {
      {"A1", &text}, {"C1", &two}, {"A2", &text}, {"A3", &text}, {"B3", &text}, {"C3", &two},
      {"D3", &two},  {"E3", &two}, {"A4", &text}, {"B5", &text}, {"B6", &text}};
  for (const auto& [ref, kinds] : cells) ExportCellIgnoreError(*kinds, ref, worksheet);
  // ASSERT stops the test here on a wrong count, before the lines below index entries 0 and 1.
  ASSERT_EQ(worksheet.ignored_errors().ignored_error_size(), 2);
  const model::CTIgnoredError& first = worksheet.ignored_errors().ignored_error(0);
  // A cell of the other set in between does not break a run, so A2 extends A1. B3 cannot widen the
  // column A1:A3 and opens a block, and A4 then stands alone although it touches A3, because B3 is
  // now the latest block.
  EXPECT_EQ(first.sqref().value(), "A1:A3 B3 A4 B5:B6");
  EXPECT_TRUE(first.number_stored_as_text().value());
  EXPECT_FALSE(first.has_eval_error());
  const model::CTIgnoredError& second = worksheet.ignored_errors().ignored_error(1);
  // C1 and C3 stay apart because C2 is not listed; D3 and E3 then extend C3 along the row.
  EXPECT_EQ(second.sqref().value(), "C1 C3:E3");
  EXPECT_TRUE(second.eval_error().value());
  EXPECT_TRUE(second.number_stored_as_text().value());
  // A kind outside the set leaves its flag absent, not set to false.
  EXPECT_FALSE(second.has_formula());
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
