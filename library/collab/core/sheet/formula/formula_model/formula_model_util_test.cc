/*
 * Checks formula conversion in both directions: text is parsed into a model, an ordered list of
 * text, range and defined-name parts, and a model is printed back to text for a given cell.
 * Printing tests build models by hand with the free helper functions, so they do not depend on the
 * parser; parsing tests start from text and inspect the parts or print them again. The fixture
 * supplies sheets and names from an in-memory source, while the last two tests store defined names
 * in a real Workbook. Relative references are held as offsets from the formula's cell, so a model
 * must be printed at the cell it was parsed for to give the same references.
 */
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <tuple>

#include "collab/core/sheet/formula/testing/sheet_list_source.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet::formula_model {
namespace {

using formula::SheetListSource;

// Sheets by id "id-NAME"; "n1" is the defined name "rate", "n2" a name without its formula.
class FormulaModelTest : public testing::Test {
 protected:
  std::optional<std::string> SheetName(const std::string& id) {
    return source_.GetSheetNameBySheetId(id);
  }
  // Any other id yields null, which stands for a deleted name. "n2" is found but its record has
  // only a name, so the two failures reach the printer by different routes.
  std::shared_ptr<const DefinedName> Name(const std::string& id) const {
    if (id == "n1") return source_.GetDefinedNameByName("rate");
    if (id == "n2") {
      auto record = std::make_shared<model::CTDefinedName>();
      record->mutable_name()->set_value("broken");
      return std::make_shared<DefinedName>(DefinedName{.id = "n2", .defined_name = record});
    }
    return nullptr;
  }

  // The row and column are those of the cell holding the formula. At the default (0, 0) a relative
  // offset equals the index it points to.
  std::string Print(const model::CTFormulaModel& model, int64_t row = 0, int64_t col = 0,
                    FormulaSerializeType type = FormulaSerializeType::kModel) {
    return FormulaModel2String(
        model, row, col, [this](const std::string& id) { return SheetName(id); },
        [this](const std::string& id) { return Name(id); }, type);
  }
  // Parses as if the formula stood on Sheet1. Pass the same row and column to Print, or the
  // relative references come out shifted.
  model::CTFormulaModel Model(const std::string& text, int64_t row = 0, int64_t col = 0,
                              ParseType type = ParseType::kOther) {
    return String2FormulaModel(text, row, col, "id-Sheet1", &source_, type);
  }
  // The parts of a model: text in quotes, references as their print at (0, 0), names as #id.
  std::string Parts(const model::CTFormulaModel& model) {
    // A reference written without a sheet shows no sheet here, although the formula's own sheet is
    // Sheet1: the parser does not fill it in.
    std::string text;
    for (const model::CTFormulaItem& part : model.formula_part_list()) {
      if (!text.empty()) text += " ";
      if (part.has_part_str()) {
        text += "'" + part.part_str().value() + "'";
      } else if (part.has_range_info()) {
        text += "[" +
                FormulaPartToString(part.range_info(), 0, 0,
                                    [this](const std::string& id) { return SheetName(id); }) +
                "]";
      } else {
        // Reached by whatever has neither text nor a range, so an expected "#n1" also proves that
        // the name was resolved to its id.
        text += "#" + part.defined_name_info().id().value();
      }
    }
    return text;
  }

  // "My Sheet" and "Q 1" contain a space and "Bob's" an apostrophe, so they print in quotes; Jan
  // and Mar serve as the two ends of a sheet span.
  SheetListSource source_{
      {"Sheet1", "Sheet2", "Sheet3", "My Sheet", "Bob's", "Jan", "Mar", "Q 1", ""}};
};

// Indexes are zero-based. With relative set they are offsets from the formula's cell, otherwise
// positions on the sheet. One argument sets all four corner flags and one sheet id fills both
// ends, so mixed references and sheet spans are made by changing a field afterwards.
model::CTFormulaRangeInfo Range(int32_t r1, int32_t c1, int32_t r2, int32_t c2, bool relative,
                                const std::string& sheet = "") {
  model::CTFormulaRangeInfo range;
  range.mutable_start_row_index()->set_value(r1);
  range.mutable_start_col_index()->set_value(c1);
  range.mutable_end_row_index()->set_value(r2);
  range.mutable_end_col_index()->set_value(c2);
  for (auto* flag : {range.mutable_is_start_row_relative(), range.mutable_is_start_col_relative(),
                     range.mutable_is_end_row_relative(), range.mutable_is_end_col_relative()}) {
    flag->set_value(relative);
  }
  range.mutable_start_sheet_id()->set_value(sheet);
  range.mutable_end_sheet_id()->set_value(sheet);
  return range;
}

// Order matters: the printed formula is the parts' texts joined in this sequence.
model::CTFormulaModel Of(std::initializer_list<model::CTFormulaItem> parts) {
  model::CTFormulaModel model;
  for (const model::CTFormulaItem& part : parts) *model.add_formula_part_list() = part;
  return model;
}
model::CTFormulaItem Text(const std::string& text) {
  model::CTFormulaItem part;
  part.mutable_part_str()->set_value(text);
  return part;
}
model::CTFormulaItem Ref(const model::CTFormulaRangeInfo& range) {
  model::CTFormulaItem part;
  *part.mutable_range_info() = range;
  return part;
}
// Holds the id alone; the name's text is looked up when the model is printed.
model::CTFormulaItem NamePart(const std::string& id) {
  model::CTFormulaItem part;
  part.mutable_defined_name_info()->mutable_id()->set_value(id);
  return part;
}

TEST_F(FormulaModelTest, PrintsReferences) {
  const model::CTFormulaModel sum = Of({Text("=SUM("), Ref(Range(0, 0, 1, 1, true)), Text(")")});
  EXPECT_EQ(Print(sum), "=SUM(A1:B2)");
  // The same model moves with its cell: rows 0 and 1 plus 2 become rows 3 and 4, columns 0 and 1
  // plus 1 become B and C.
  EXPECT_EQ(Print(sum, 2, 1), "=SUM(B3:C4)");

  // Both corners are the same cell but differ in one flag, so the print keeps both, "A1:$A1",
  // where equal corners give just "A1".
  model::CTFormulaRangeInfo mixed = Range(0, 0, 0, 0, true);
  mixed.mutable_is_end_col_relative()->set_value(false);
  // For whole columns just the column indexes are printed: 1 to 3 gives B:D, and the row fields do
  // not show.
  model::CTFormulaRangeInfo cols = Range(0, 1, 0, 3, true);
  cols.mutable_is_col()->set_value(true);
  model::CTFormulaRangeInfo rows = Range(2, 0, 6, 0, false);
  rows.mutable_is_row()->set_value(true);
  // A single whole row still prints both ends, "5:5", since a lone "5" would read as a number.
  model::CTFormulaRangeInfo one_row = Range(4, 0, 4, 0, true);
  one_row.mutable_is_row()->set_value(true);
  // Different start and end sheets make a span over sheets, printed "Jan:Mar!B2".
  model::CTFormulaRangeInfo span = Range(1, 1, 1, 1, true, "id-Jan");
  span.mutable_end_sheet_id()->set_value("id-Mar");
  // One end that needs quotes puts them round the whole pair: 'Jan:Q 1'!B2.
  model::CTFormulaRangeInfo quoted_span = span;
  quoted_span.mutable_end_sheet_id()->set_value("id-Q 1");
  // The flag wins over the corners, which would otherwise print as A1.
  model::CTFormulaRangeInfo invalid = Range(0, 0, 0, 0, true);
  invalid.mutable_is_invalid_cell_range_reference()->set_value(true);
  // Row and col give the cell printed at. An unknown sheet replaces just the sheet's name,
  // "#REF!A1", while a corner off the sheet replaces the cells and keeps the sheet,
  // "Sheet2!#REF!". The last valid indexes are 1048575 and 16383, which print as $XFD$1048576.
  const struct {
    model::CTFormulaRangeInfo range;
    int64_t row;
    int64_t col;
    const char* text;
  } cases[] = {
      {Range(0, 0, 0, 0, true, "id-My Sheet"), 0, 0, "'My Sheet'!A1"},
      {Range(0, 0, 0, 0, true, "id-Bob's"), 0, 0, "'Bob''s'!A1"},
      {Range(0, 0, 0, 0, true, "id-Sheet2"), 0, 0, "Sheet2!A1"},
      {Range(0, 0, 0, 0, true, "id-Gone"), 0, 0, "#REF!A1"},
      {Range(0, 0, 0, 0, true, "id-"), 0, 0, "#REF!A1"},
      {span, 0, 0, "Jan:Mar!B2"},
      {quoted_span, 0, 0, "'Jan:Q 1'!B2"},
      {cols, 0, 0, "B:D"},
      {rows, 0, 0, "$3:$7"},
      {one_row, 0, 0, "5:5"},
      {mixed, 0, 0, "A1:$A1"},
      {Range(0, 0, 0, 0, false), 9, 9, "$A$1"},
      {invalid, 0, 0, "#REF!"},
      // A corner off the sheet makes the whole reference #REF!, in 64 bits.
      {Range(-1, 0, 0, 0, true), 0, 0, "#REF!"},
      {Range(0, 0, 0, 0, true, "id-Sheet2"), 1048576, 0, "Sheet2!#REF!"},
      {Range(1048575, 16383, 1048575, 16383, false), 0, 0, "$XFD$1048576"},
      {Range(0, 0, 0, 16384, false), 0, 0, "#REF!"},
      {Range(2147483647, 0, 2147483647, 0, true), 2147483647, 0, "#REF!"},
      {Range(-2147483647 - 1, 0, 0, 0, false), 0, 0, "#REF!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Print(Of({Ref(c.range)}), c.row, c.col), c.text) << c.text;
  }
}

TEST_F(FormulaModelTest, PrintsTextAndNames) {
  // Holds "@" both as an operator, before NOW and the last A1, and as plain text inside a string,
  // a quoted sheet name and a string with a doubled quote. The kXlsx print drops the operators and
  // must leave the others; kModel keeps them all.
  const model::CTFormulaModel at = Of({Text("=@NOW()&\"it's @home\"&'@ x'!A1&\"a\"\"@\"&@A1")});
  EXPECT_EQ(Print(at, 0, 0, FormulaSerializeType::kXlsx),
            "=NOW()&\"it's @home\"&'@ x'!A1&\"a\"\"@\"&A1");
  EXPECT_EQ(Print(at), "=@NOW()&\"it's @home\"&'@ x'!A1&\"a\"\"@\"&@A1");
  EXPECT_EQ(Print(Of({Text("="), NamePart("n1"), Text("*2")})), "=rate*2");
  // A name that is gone, or incomplete, leaves a formula that still reads: #REF!.
  EXPECT_EQ(Print(Of({Text("="), NamePart("n9"), Text("*2")})), "=#REF!*2");
  // The lookup succeeds here, but a record without a formula prints like a missing one.
  EXPECT_EQ(Print(Of({Text("="), NamePart("n2")})), "=#REF!");
  // A part with no kind set adds nothing to the text.
  EXPECT_EQ(Print(Of({Text("=1"), model::CTFormulaItem()})), "=1");
}

TEST_F(FormulaModelTest, KeysAndPredicates) {
  EXPECT_EQ(SerializeFormulaModel(nullptr), "");
  const model::CTFormulaModel a = Of({Text("="), Ref(Range(0, 0, 0, 0, true))});
  model::CTFormulaModel b = a;
  // The two models now differ in this flag alone, so the key and both equality checks have to take
  // it into account.
  b.mutable_formula_part_list(1)->mutable_range_info()->mutable_is_dependent_position()->set_value(
      true);
  EXPECT_NE(SerializeFormulaModel(&a), SerializeFormulaModel(&b));
  EXPECT_FALSE(FormulaModelEquals(&a, &b));
  EXPECT_TRUE(FormulaModelEquals(&a, &a));
  EXPECT_FALSE(FormulaModelEquals(&a, nullptr));
  // One byte for the "=" text and 24 for the reference. Offset 17 leaves the last eight, which are
  // flag digits; the four relative flags are the only ones set in this range.
  EXPECT_EQ(SerializeFormulaModel(&a).size(), 1 + 24u);
  EXPECT_EQ(SerializeFormulaModel(&a).substr(17), "00111100");
  EXPECT_TRUE(FormulaRangeEquals(a.formula_part_list(1).range_info(), Range(0, 0, 0, 0, true)));
  EXPECT_FALSE(
      FormulaRangeEquals(a.formula_part_list(1).range_info(), b.formula_part_list(1).range_info()));

  // A reference is three-dimensional when its start and end sheet ids differ. An invalid flag or a
  // "#REF!" sheet id makes a reference incorrect, while having no sheet ids does not.
  EXPECT_FALSE(IsThreeDimensionReference("s", "s"));
  EXPECT_TRUE(IsThreeDimensionReference("s", "t"));
  EXPECT_FALSE(IsCrossSheetReference("s", ""));
  EXPECT_FALSE(IsReferenceCorrect(false, "#REF!", "s"));
  EXPECT_FALSE(IsReferenceCorrect(true, "s", "s"));
  EXPECT_TRUE(IsReferenceCorrect(false, "", ""));
  EXPECT_TRUE(IsAbsoluteReference(Range(0, 0, 0, 0, false)));
  // A relative index is added to the cell's position, -1 + 5 = 4; an absolute one is returned as
  // it is.
  EXPECT_EQ(GetAbsoluteIndex(-1, 5, true), 4);
  EXPECT_EQ(GetAbsoluteIndex(3, 5, false), 3);
  // The model has two parts, but the text part is not counted.
  EXPECT_EQ(GetAllRangeInfoPtr(a).size(), 1u);
  // Ranges are written as absolute references, joined by commas inside one pair of parentheses and
  // without their sheet; an empty list still gives the parentheses.
  EXPECT_EQ(GridRangesToFormulaString({}, 1048576, 16383), "=()");
  EXPECT_EQ(GridRangesToFormulaString(
                {GridRange("s", {0, 0}, {1, 1}), GridRange("s", {3, 3}, {3, 3})}, 1048576, 16383),
            "=($A$1:$B$2,$D$4)");
}

TEST_F(FormulaModelTest, MakesReferenceParts) {
  // Read at row 1, column 1: row 3 has index 2 and is relative, so it is stored as 2 - 1 = 1.
  // Column B is absolute and keeps its index 1; as an offset it would be 0.
  const std::optional<model::CTFormulaRangeInfo> b3 =
      Range2CellRangeWithFixedInfo("$B3", 1, 1, "id-Sheet2");
  ASSERT_TRUE(b3);
  EXPECT_EQ(b3->start_row_index().value(), 1);
  EXPECT_EQ(b3->end_row_index().value(), 1);
  EXPECT_EQ(b3->start_col_index().value(), 1);
  EXPECT_FALSE(b3->is_start_col_relative().value());
  EXPECT_TRUE(b3->is_start_row_relative().value());
  EXPECT_EQ(b3->start_sheet_id().value(), "id-Sheet2");
  EXPECT_EQ(b3->end_sheet_id().value(), "id-Sheet2");
  // Printing at the cell used for reading restores the text, now with the sheet that was passed
  // in.
  for (const char* text : {"A1:C4", "3:$7", "B:D"}) {
    const std::optional<model::CTFormulaRangeInfo> part =
        Range2CellRangeWithFixedInfo(text, 4, 4, "id-Sheet1");
    ASSERT_TRUE(part) << text;
    EXPECT_EQ(Print(Of({Ref(*part)}), 4, 4), std::string("Sheet1!") + text);
  }
  // A name is not a reference, so the result is empty.
  EXPECT_FALSE(Range2CellRangeWithFixedInfo("rate", 0, 0, "id-Sheet1"));

  // The sheet id passed in replaces the grid range's own "x", and the corners become absolute:
  // printing the second range at (7, 7) does not move it.
  EXPECT_EQ(
      Print(
          Of({Ref(GridRange2CellRangeWithFixedInfo(MakeColOfGridRange("x", 1, 2), "id-Sheet2"))})),
      "Sheet2!$B:$C");
  EXPECT_EQ(
      Print(
          Of({Ref(GridRange2CellRangeWithFixedInfo(GridRange("x", {1, 1}, {2, 2}), "id-Sheet2"))}),
          7, 7),
      "Sheet2!$B$2:$C$3");
  // The end indexes here equal the row and column counts, one above the last cell's indexes
  // 1048575 and 16383. Each call returns the same object, which the address comparison checks.
  const model::CTFormulaModel& full = GetFullTableFormulaModel();
  ASSERT_EQ(full.formula_part_list_size(), 1);
  EXPECT_EQ(full.formula_part_list(0).range_info().end_row_index().value(), 1048576);
  EXPECT_EQ(full.formula_part_list(0).range_info().end_col_index().value(), 16384);
  EXPECT_EQ(&full, &GetFullTableFormulaModel());
}

TEST_F(FormulaModelTest, TextToModel) {
  // Text between references is gathered into one part, operators and parentheses included. Unknown
  // sheets and names stay text, function names and spacing are normalised, and input that does not
  // parse is kept whole as a single text part.
  const struct {
    const char* formula;
    const char* parts;
  } cases[] = {
      {"=SUM(A1:B2)", "'=SUM(' [A1:B2] ')'"},
      {"=$A$1+A1", "'=' [$A$1] '+' [A1]"},
      {"SUM(A1)", "'SUM(' [A1] ')'"},
      {"=-A1%", "'=-' [A1] '%'"},
      {"=SUM((A1,B1))", "'=SUM((' [A1] ',' [B1] '))'"},
      {"=\"a\"\"b\"", "'=\"a\"\"b\"'"},
      {"=123456789012345", "'=123456789012345'"},
      {"=1234567890123456+0.1+1E+300", "'=1234567890123456+0.1+1E+300'"},
      {"=rate*2+other", "'=' #n1 '*2+other'"},
      {"=Sheet1:Sheet3!A1", "'=' [Sheet1:Sheet3!A1]"},
      {"={1,2;3,4}", "'={1,2;3,4}'"},
      {"=SUM(A:A,3:4)", "'=SUM(' [A:A] ',' [3:4] ')'"},
      {"=Nosuch!A1+#N/A", "'=Nosuch!A1+#N/A'"},
      {"=IF(TRUE,,)", "'=IF(TRUE,,)'"},
      {"=sum( 1 , 2 )", "'=SUM(1,2)'"},
      {"=(1+2)*3", "'=(1+2)*3'"},
      {"=A1 B1", "'=' [A1] ' ' [B1]"},
      {"=NOT A FORMULA(", "'=NOT A FORMULA('"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parts(Model(c.formula)), c.parts) << c.formula;

  // Offsets may be negative: from row 5, column 2, A1 is (0 - 5, 0 - 2) = (-5, -2) and B2 is (-4,
  // -1). Printing at the same cell adds the position back.
  const model::CTFormulaModel shifted = Model("=SUM(A1:B2)", 5, 2);
  const model::CTFormulaRangeInfo& range = shifted.formula_part_list(1).range_info();
  EXPECT_EQ(range.start_row_index().value(), -5);
  EXPECT_EQ(range.end_row_index().value(), -4);
  EXPECT_EQ(range.start_col_index().value(), -2);
  EXPECT_EQ(range.end_col_index().value(), -1);
  EXPECT_EQ(Print(shifted, 5, 2), "=SUM(A1:B2)");

  // Reads the flag from part 1, so each formula must have one text part before its A1. The flag is
  // set for references inside ROW or OFFSET arguments, even within an expression, but not for one
  // that merely stands beside a ROW() call.
  const auto rely = [this](const char* text) {
    return Model(text).formula_part_list(1).range_info().is_dependent_position().value();
  };
  EXPECT_TRUE(rely("=ROW(A1)"));
  EXPECT_TRUE(rely("=ROW(A1+1)"));
  EXPECT_TRUE(rely("=OFFSET(A1,1,1)"));
  EXPECT_FALSE(rely("=SUM(A1)"));
  EXPECT_FALSE(rely("=SUM(ROW(),A1)"));

  // The checked variant reports a parse failure, where String2FormulaModel would return the
  // formula as text.
  EXPECT_FALSE(String2FormulaModelWithCheck("=(", 0, 0, "id-Sheet1", &source_, ParseType::kOther));
  EXPECT_TRUE(String2FormulaModelWithCheck("=1", 0, 0, "id-Sheet1", &source_, ParseType::kOther));
}

// Formula text through the model and back reads as the same model.
TEST_F(FormulaModelTest, TextRoundTrip) {
  for (const char* formula :
       {"=SUM(A1:B2)*'My Sheet'!$C$3/Sheet2!B:B-Sheet3!$4:5", "=IF(A1>=0,\"x\",-B$2%)",
        "=rate+SUM(Jan:Mar!A1)", "=SUM((A1,B1 C1),{1,2;-3,\"x\"})", "=ROW(A1)&COLUMN()", "=-+A1^2",
        "=A1<>B1", "=Sheet1!A1:Sheet2!B2"}) {
    // The second cell makes A1 an offset of (-7, -3), so negative offsets take the trip too.
    for (const auto [row, col] : {std::pair<int64_t, int64_t>{0, 0}, {7, 3}}) {
      const model::CTFormulaModel model = Model(formula, row, col);
      const std::string text = Print(model, row, col);
      const model::CTFormulaModel again = Model(text, row, col);
      // Models are compared rather than texts, as printing may normalise the spelling.
      EXPECT_TRUE(FormulaModelEquals(&model, &again)) << formula << " -> " << text;
    }
  }
}

// Literals keep every bit of their double through the text.
TEST_F(FormulaModelTest, NumbersReadBackExactly) {
  // The fixed seed gives the same values on every run.
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    // Random bits reach the whole range of exponents, very small and very large, which a uniform
    // choice between two bounds would hardly do.
    uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // Infinities and NaN have no numeric literal.
    if (!std::isfinite(value)) continue;
    value = std::abs(value);
    const std::string text = double_to_string(value);
    const model::CTFormulaModel model = Model("=" + text);
    ASSERT_EQ(model.formula_part_list_size(), 1);
    EXPECT_EQ(model.formula_part_list(0).part_str().value(), "=" + text);
    // Exact comparison is intended: the text must read back as the very same double.
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
  EXPECT_EQ(double_to_string(1234567890123456), "1234567890123456");
  EXPECT_EQ(double_to_string(0.1), "0.1");
  // 16 digits are enough for this double, and 0.1 above needs just one; no padding to a fixed
  // precision is allowed.
  EXPECT_EQ(double_to_string(1.0 / 3), "0.3333333333333333");
}

// Defined names are stored with their formulas parsed against the workbook's sheets and names.
TEST(DefinedNames, AreParsedAsTheyAreStored) {
  Workbook workbook;
  workbook.mutable_sheet_manager().InsertWorksheet(0, "s1", u"Sheet1", 10, 10);
  // With nullopt the formula field is left unset, which differs from a formula that fails to
  // parse.
  const auto name = [](const std::string& id, const std::string& text,
                       std::optional<std::string> formula) {
    auto record = std::make_shared<model::CTDefinedName>();
    record->mutable_name()->set_value(text);
    if (formula) record->mutable_character_data()->set_value(*formula);
    return DefinedName{.id = id, .defined_name = record};
  };
  // A reference to the workbook's own registry, so the lookups below see each later addition and
  // update.
  const DefinedNameManager& names = workbook.defined_name_manager();
  AddDefinedName(workbook, name("17", "Total", "Sheet1!$A$1:$B$2"));
  const auto total = names.GetByName("Total");
  ASSERT_NE(total, nullptr);
  ASSERT_TRUE(total->parsed_formula.has_value());
  // The stored formula has no leading "=", so the reference is the first and only part.
  ASSERT_EQ(total->parsed_formula->formula_part_list_size(), 1);
  EXPECT_EQ(total->parsed_formula->formula_part_list(0).range_info().start_sheet_id().value(),
            "s1");
  // A formula that names another defined name reads it from the registry.
  AddDefinedName(workbook, name("18", "Twice", "Total*2"));
  // "Total" must already be stored when this is added, or it would remain text. The part keeps the
  // id "17", not the name.
  const auto twice = names.GetById("18");
  ASSERT_NE(twice, nullptr);
  ASSERT_TRUE(twice->parsed_formula.has_value());
  EXPECT_EQ(twice->parsed_formula->formula_part_list(0).defined_name_info().id().value(), "17");
  // What does not parse is kept unparsed; a record without a formula is not kept.
  AddDefinedName(workbook, name("19", "Broken", "SUM(("));
  ASSERT_NE(names.GetById("19"), nullptr);
  EXPECT_FALSE(names.GetById("19")->parsed_formula.has_value());
  AddDefinedName(workbook, name("20", "Empty", std::nullopt));
  EXPECT_EQ(names.GetById("20"), nullptr);
  // An update parses the new formula and renames.
  UpdateDefinedName(workbook, name("17", "Sum", "Sheet1!A1"));
  // The update is matched by id "17", and the old name must stop resolving once the new one is in
  // place.
  EXPECT_EQ(names.GetByName("Total"), nullptr);
  ASSERT_NE(names.GetByName("Sum"), nullptr);
  EXPECT_TRUE(names.GetByName("Sum")->parsed_formula.has_value());
}

// A formula names a defined name in any letter case, by simple case folding, and the model prints
// the name as it is defined.
TEST(DefinedNames, AreFoundInAnyLetterCase) {
  Workbook workbook;
  workbook.mutable_sheet_manager().InsertWorksheet(0, "s1", u"Sheet1", 10, 10);
  for (const auto& [id, text, formula] :
       {std::tuple{"17", "Total", "Sheet1!$B$10"}, std::tuple{"18", "Größe", "Sheet1!$B$1"}}) {
    auto record = std::make_shared<model::CTDefinedName>();
    record->mutable_name()->set_value(text);
    record->mutable_character_data()->set_value(formula);
    AddDefinedName(workbook, DefinedName{.id = id, .defined_name = record});
  }
  const struct {
    std::string formula;
    std::string name_id;  // of the model's name part; empty where the name stays text
    std::string printed;
  } cases[] = {
      {"=total*2", "17", "=Total*2"},
      {"=SUM(TOTAL)", "17", "=SUM(Total)"},
      {"=GRÖßE+1", "18", "=Größe+1"},
      {"=GRÖẞE+1", "18", "=Größe+1"},
      {"=größe+1", "18", "=Größe+1"},
      // Simple folding keeps "ß" one letter: "GRÖSSE" is another name.
      {"=GRÖSSE+1", "", "=GRÖSSE+1"},
  };
  // Taken after both names are stored; it serves the parser through the wrapper and the sheet
  // lookup when printing.
  auto parse = workbook.defined_name_parse_data_source();
  formula::ParseDataSourceOf source(parse);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const model::CTFormulaModel model =
        String2FormulaModel(c.formula, 0, 2, "s1", &source, ParseType::kCell);
    // Starts empty for each case and stays so if the model has no name part, as for "GRÖSSE".
    std::string name_id;
    for (const model::CTFormulaItem& part : model.formula_part_list()) {
      if (part.has_defined_name_info()) name_id = part.defined_name_info().id().value();
    }
    EXPECT_EQ(name_id, c.name_id);
    // The name is fetched by its id, so the output has the defined spelling whatever was typed:
    // "=total*2" prints "=Total*2".
    EXPECT_EQ(FormulaModel2String(
                  model, 0, 2,
                  [&parse](const std::string& id) { return parse.GetSheetNameBySheetId(id); },
                  [&workbook](const std::string& id) {
                    return workbook.defined_name_manager().GetById(id);
                  },
                  FormulaSerializeType::kModel),
              c.printed);
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula_model
