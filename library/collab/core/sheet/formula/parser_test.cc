/*
 * Checks the formula parser by feeding it formula texts and comparing the tokens, the node lists
 * and the text rebuilt from the nodes with expected strings. Most tests are tables of rows that go
 * through the fixture's Parse helper, which flattens the node list into one line or into "failed".
 * Parser options set in a test stay in force for its later parses, so tests that switch options
 * depend on statement order. The later tests also take the parser's output through the tree
 * conversion and the text writer, so a change to how a node prints or is ordered shows up in many
 * tables at once.
 */
#include "collab/core/sheet/formula/parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/formula_text.h"
#include "collab/core/sheet/formula/func_config.h"
#include "collab/core/sheet/formula/rpn.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"

namespace brevane::docs::core::sheet::formula {
namespace {

using FakeSource = SheetListSource;

// Joins the nodes' own texts with single spaces, leaving out the separator while the text is still
// empty. An empty list gives an empty string. The text omits the "$" flags, so tests that care
// about those read the node fields or compare formula text.
std::string Describe(const std::vector<BaseNodePtr>& nodes) {
  std::string text;
  for (const BaseNodePtr& node : nodes) text += (text.empty() ? "" : " ") + node->ToString();
  return text;
}

// The framework builds a new fixture for each test, so options set on the parser in one test do
// not reach another.
class ParserTest : public testing::Test {
 protected:
  // The node list of `formula` on Sheet1, or "failed".
  std::string Parse(const std::string& formula, ParseType type = ParseType::kOther) {
    // In these tests a sheet's id is "id-" followed by its name, which is why expected nodes read
    // "cell:id-Sheet2-2-1" for Sheet2!B3: the id, then the zero-based row and column.
    ErrorOr<std::vector<BaseNodePtr>> nodes = parser_.Parse(formula, "id-Sheet1", type);
    if (!nodes.ok()) {
      EXPECT_EQ(nodes.error.code(), 12502);
      return "failed";
    }
    return Describe(*nodes);
  }

  // Declared before the parser, which keeps a bare pointer to it, so that it is built first and
  // destroyed last. The order of the names is the workbook order that sheet spans and wildcards
  // follow. The last two names need quotes in a formula, and "It's" also needs its apostrophe
  // doubled.
  FakeSource source_{{"Sheet1", "Sheet2", "Sheet3", "My Sheet", "It's"}};
  Parser parser_{&source_};
};

// Tokens keep the text as scanned: a leading "=" stays as an operator, and spaces after a number,
// TRUE or a comma belong to that token. A space between two references is a token of its own
// because it is the intersection operator, while a tab there yields no token. XFE1 scans as a cell
// although its column is past the sheet's edge; that limit is applied later, by Parse.
TEST_F(ParserTest, Tokens) {
  const struct {
    std::string formula;
    std::vector<std::pair<TokenType, std::string>> tokens;
  } cases[] = {
      {"SUM(A1, B2)",
       {{TokenType::kTokenFunction, "SUM("},
        {TokenType::kTokenCellSingle, "A1"},
        {TokenType::kTokenOperator, ", "},
        {TokenType::kTokenCellSingle, "B2"},
        {TokenType::kTokenOperator, ")"}}},
      {"A1 B1",
       {{TokenType::kTokenCellSingle, "A1"},
        {TokenType::kTokenSpace, " "},
        {TokenType::kTokenCellSingle, "B1"}}},
      {"A1\tB1", {{TokenType::kTokenCellSingle, "A1"}, {TokenType::kTokenCellSingle, "B1"}}},
      {"'it''s'!A1", {{TokenType::kTokenSheet, "'it''s'!"}, {TokenType::kTokenCellSingle, "A1"}}},
      {"Sheet1:Sheet3!A1:B2",
       {{TokenType::kTokenSheet, "Sheet1:Sheet3!"}, {TokenType::kTokenCellRange, "A1:B2"}}},
      {"\"a\"\"b\"", {{TokenType::kTokenString, "\"a\"\"b\""}}},
      {"\"a", {{TokenType::kTokenUnknown, "\""}, {TokenType::kTokenVariable, "a"}}},
      {"1.5E+3 .5", {{TokenType::kTokenNumber, "1.5E+3 "}, {TokenType::kTokenNumber, ".5"}}},
      {"1e5x", {{TokenType::kTokenVariable, "1e5x"}}},
      // A name may hold numbers with exponents: 1e5 and 1E+3, not 1e51 and then "+".
      {"1e51E+3 x1.5e-2.5",
       {{TokenType::kTokenVariable, "1e51E+3"},
        {TokenType::kTokenSpace, " "},
        {TokenType::kTokenVariable, "x1.5e-2.5"}}},
      {"1e+5e+3",
       {{TokenType::kTokenVariable, "1e+5e"},
        {TokenType::kTokenOperator, "+"},
        {TokenType::kTokenNumber, "3"}}},
      {"A0 A01 XFE1",
       {{TokenType::kTokenVariable, "A0"},
        {TokenType::kTokenSpace, " "},
        {TokenType::kTokenVariable, "A01"},
        {TokenType::kTokenSpace, " "},
        {TokenType::kTokenCellSingle, "XFE1"}}},
      {"TRUE True", {{TokenType::kTokenBool, "TRUE "}, {TokenType::kTokenVariable, "True"}}},
      {"#N/A", {{TokenType::kTokenError, "#N/A"}}},
      {"A1#", {{TokenType::kTokenCellSingle, "A1"}, {TokenType::kTokenUnknown, "#"}}},
      {"a.b",
       {{TokenType::kTokenVariable, "a"},
        {TokenType::kTokenUnknown, "."},
        {TokenType::kTokenVariable, "b"}}},
      {"\xC3\xA9"
       "1",
       {{TokenType::kTokenVariable,
         "\xC3\xA9"
         "1"}}},
      {"\x80", {{TokenType::kTokenUnknown, "\x80"}}},
      {"TRUE()", {{TokenType::kTokenFunction, "TRUE("}, {TokenType::kTokenOperator, ")"}}},
      {"=A1", {{TokenType::kTokenOperator, "="}, {TokenType::kTokenCellSingle, "A1"}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<TokenType, std::string>> tokens;
    // Type and text are compared together, since the same characters can be split correctly and
    // still be classed wrongly.
    for (const Token& token : parser_.Tokenize(c.formula))
      tokens.emplace_back(token.type, token.text);
    EXPECT_EQ(tokens, c.tokens) << c.formula;
  }
}

// The expected lists fix precedence and grouping. Unary minus binds tighter than "^", so -2^2 is
// (-2)^2. "^" groups to the left, so 2^3^2 is (2^3)^2, or 64 and not 512. The space operator
// groups to the right: both of its nodes follow all three cells in "A1 B1 C1".
TEST_F(ParserTest, NodeLists) {
  // One "=" is dropped before white space is trimmed, so " = A1 " still starts with "=" after
  // trimming and fails, as "==A1" does. A number too small to represent becomes 0 (1E-400), but
  // one too large (1E400) fails the parse. An internal name such as hotcode becomes
  // ILLEGALFUNCTION while internal functions are not allowed.
  const struct {
    const char* formula;
    // Operands come first and the number after "|" is the operand count. "o:--|1" is the unary
    // minus. An array literal prints rows, then columns: {1;2} is "2-1". An omitted argument is an
    // "empty:" node and still counts, so IF(A1,,2) has three.
    const char* nodes;
  } cases[] = {
      {"=SUM(A1:B2,3)*-2",
       "range:id-Sheet1-0-0:id-Sheet1-1-1 num:3.000000 f:SUM|2 num:2.000000 o:--|1 o:*|2"},
      {"1+2*3", "num:1.000000 num:2.000000 num:3.000000 o:*|2 o:+|2"},
      {"-2^2", "num:2.000000 o:--|1 num:2.000000 o:^|2"},
      {"2^3^2", "num:2.000000 num:3.000000 o:^|2 num:2.000000 o:^|2"},
      {"10%*2", "num:10.000000 o:%|1 num:2.000000 o:*|2"},
      {"-A1%", "cell:id-Sheet1-0-0 o:--|1 o:%|1"},
      {"-A1:B1", "range:id-Sheet1-0-0:id-Sheet1-0-1 o:--|1"},
      {"A1:B1:C1", "range:id-Sheet1-0-0:id-Sheet1-0-1 cell:id-Sheet1-0-2 o::|2"},
      {"A1:B1#", "range:id-Sheet1-0-0:id-Sheet1-0-1 o:#|1"},
      {"x:-y^2", "var:x var:y o:--|1 o::|2 num:2.000000 o:^|2"},
      {"A1:B2 B1:C3", "range:id-Sheet1-0-0:id-Sheet1-1-1 range:id-Sheet1-0-1:id-Sheet1-2-2 o: |2"},
      {"A1 B1 C1", "cell:id-Sheet1-0-0 cell:id-Sheet1-0-1 cell:id-Sheet1-0-2 o: |2 o: |2"},
      {"(A1 B1)", "cell:id-Sheet1-0-0 cell:id-Sheet1-0-1 o: |2 o:()|1"},
      {"(A1,B1)", "cell:id-Sheet1-0-0 cell:id-Sheet1-0-1 o:,,|2"},
      {"SUM((A1,B1),(C1))",
       "cell:id-Sheet1-0-0 cell:id-Sheet1-0-1 o:,,|2 cell:id-Sheet1-0-2 o:()|1 f:SUM|2"},
      {"IF(A1>0,B1,{1,-2;\"a\",TRUE})",
       "cell:id-Sheet1-0-0 num:0.000000 o:>|2 cell:id-Sheet1-0-1 "
       "arr_liter:2-2|num:1.000000,num:-2.000000,str:a,bool:1, f:IF|3"},
      {"{1;2}", "arr_liter:2-1|num:1.000000,num:2.000000,"},
      {"IF(A1,,2)", "cell:id-Sheet1-0-0 empty: num:2.000000 f:IF|3"},
      {"SUM(,)", "empty: empty: f:SUM|2"},
      {"NOW()", "f:NOW|0"},
      {"sum(1)", "num:1.000000 f:SUM|1"},
      {"hotcode(1)", "num:1.000000 f:ILLEGALFUNCTION|1"},
      {"Sheet1!#REF!", "err:5"},
      {"#DIV/0!", "err:2"},
      {"\"a\"\"b\"&\"\"", "str:a\"b str: o:&|2"},
      {"1E-400+1.5E3", "num:0.000000 num:1500.000000 o:+|2"},
      {"1E400+1", "failed"},
      {"{1,1E400}", "failed"},
      {"@A1:A3", "range:id-Sheet1-0-0:id-Sheet1-2-0 o:@|1"},
      {"rate*other", "var:rate var:other o:*|2"},
      {"A1%%", "cell:id-Sheet1-0-0 o:%|1 o:%|1"},
      {"(1)", "num:1.000000 o:()|1"},
      {" = A1 ", "failed"},
      {"==A1", "failed"},
      {"(A1) B1", "failed"},
      {"1 2", "failed"},
      {"a.b", "failed"},
      {"SUM(", "failed"},
      {"SUM (1)", "failed"},
      {"{}", "failed"},
      {"{A1}", "failed"},
      {"()", "failed"},
      {"(A1+1,B1)", "failed"},
      {"[1]Sheet1!A1", "failed"},
      {"1.", "failed"},
      {"   ", "failed"},
  };
  // Parsed with the helper's default type, under which ranges get no implicit "@".
  for (const auto& c : cases) EXPECT_EQ(Parse(c.formula), c.nodes) << c.formula;
}

// In a cell formula a range or array standing where one value is wanted gets an "@" node after it.
// SUM accepts the range itself, but in SUM(A1:A3+1) the range is an operand of "+", so it is
// intersected before the addition. SUMPRODUCT carries its array context into the operators inside
// it, so A1:A3*B1:B3 stays whole. An "@" already written is not doubled.
TEST_F(ParserTest, CellFormulasIntersectImplicitly) {
  const struct {
    const char* formula;
    const char* nodes;
  } cases[] = {
      {"A1:A3", "range:id-Sheet1-0-0:id-Sheet1-2-0 o:@|1"},
      {"A1", "cell:id-Sheet1-0-0"},
      {"SUM(A1:A3)", "range:id-Sheet1-0-0:id-Sheet1-2-0 f:SUM|1"},
      {"ABS(A1:A3)", "range:id-Sheet1-0-0:id-Sheet1-2-0 o:@|1 f:ABS|1"},
      {"SUM(A1:A3+1)", "range:id-Sheet1-0-0:id-Sheet1-2-0 o:@|1 num:1.000000 o:+|2 f:SUM|1"},
      {"SUMPRODUCT(A1:A3*B1:B3)",
       "range:id-Sheet1-0-0:id-Sheet1-2-0 range:id-Sheet1-0-1:id-Sheet1-2-1 o:*|2 "
       "f:SUMPRODUCT|1"},
      {"SUM(TRANSPOSE(A1:B2)*1)",
       "range:id-Sheet1-0-0:id-Sheet1-1-1 f:TRANSPOSE|1 num:1.000000 o:*|2 f:SUM|1"},
      {"SUM(INDEX(A1:B2,1)*1)",
       "range:id-Sheet1-0-0:id-Sheet1-1-1 num:1.000000 f:INDEX|2 o:@|1 num:1.000000 o:*|2 "
       "f:SUM|1"},
      {"IF(A1>0,B1,{1,2;3,4})",
       "cell:id-Sheet1-0-0 num:0.000000 o:>|2 cell:id-Sheet1-0-1 "
       "arr_liter:2-2|num:1.000000,num:2.000000,num:3.000000,num:4.000000, f:IF|3 o:@|1"},
      {"{1,2}", "arr_liter:1-2|num:1.000000,num:2.000000, o:@|1"},
      {"A1:A3 B2:C2",
       "range:id-Sheet1-0-0:id-Sheet1-2-0 range:id-Sheet1-1-1:id-Sheet1-1-2 o: |2 o:@|1"},
      {"SUMPRODUCT(@A1:A3)", "range:id-Sheet1-0-0:id-Sheet1-2-0 o:@|1 f:SUMPRODUCT|1"},
      // A function without a row keeps its arguments as written.
      {"MYFN(A1:A3,ABS(B1:B3))",
       "range:id-Sheet1-0-0:id-Sheet1-2-0 range:id-Sheet1-0-1:id-Sheet1-2-1 o:@|1 f:ABS|1 "
       "f:MYFN|2"},
      {"ABS(MYFN(A1:A3))", "range:id-Sheet1-0-0:id-Sheet1-2-0 f:MYFN|1 f:ABS|1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.formula, ParseType::kCell), c.nodes) << c.formula;
  // The same text under the other parse type keeps its range, which shows that the type alone
  // causes the "@".
  EXPECT_EQ(Parse("A1:A3"), "range:id-Sheet1-0-0:id-Sheet1-2-0");
}

// For every function of the table and every parameter that takes ranges or arrays (the declared
// ones and a round of the repeat group), a call with a range there and numbers elsewhere keeps the
// range as written, while a value parameter intersects it.
TEST_F(ParserTest, RangeParametersOfEveryFunctionTakeTheRangeAsWritten) {
  // A1:A3 as Describe prints it: rows 0 to 2 of column 0.
  const std::string range = "range:id-Sheet1-0-0:id-Sheet1-2-0";
  // Counts the calls really checked, so that a table that is empty or wholly skipped cannot pass
  // unnoticed.
  int checked = 0;
  for (std::string_view name : GetFunctionNames()) {
    if (name.starts_with("OP_") || IsInternalFunction(name)) continue;
    const FunctionConfigData row = *GetFunctionConfig(name);
    // A zero entry ends the declared parameters, so the index of the first zero is their number;
    // without a zero it is the full length of the array.
    const int declared = static_cast<int>(
        std::find(row.param_types.begin(), row.param_types.end(), 0u) - row.param_types.begin());
    if (declared == 0 || (row.param_types[0] & 0xFFFF) == 0) continue;
    // Positions start at 1. With two declared parameters and a repeat group of two, positions 1 to
    // 4 are tried, the last two being one round of the group.
    for (int position = 1; position <= declared + row.repeat_count; ++position) {
      // Only the low 16 bits are compared with the parameter kinds, so the higher bits must be
      // masked off first.
      const ParamType kind = GetFunctionParamConfig(row, position) & 0xFFFF;
      if (kind == 0) continue;
      std::string call = std::string(name) + "(";
      // The call stops at the position under test: position 3 gives NAME(1,1,A1:A3). Later
      // parameters are left out, so this relies on the parser accepting calls with too few
      // arguments.
      for (int i = 1; i <= position; ++i) call += i == position ? "A1:A3" : "1,";
      call += ")";
      const std::string nodes = Parse(call, ParseType::kCell);
      ASSERT_NE(nodes, "failed") << call;
      // Looks for the "@" directly after the range. The function's own result may get an "@" as
      // well, as INDEX does in the test above, and that one must not count.
      const bool intersected = nodes.find(range + " o:@|1") != std::string::npos;
      // Compares in both directions: a missing "@" on a value parameter fails just as an extra one
      // on a range parameter does.
      EXPECT_EQ(intersected, kind == kParamValue) << call << ": " << nodes;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000);
}

// The marker follows the root of a static expression. In SUM($A$1:$A$3)+1 only the addition
// carries one, not the SUM inside it, whereas in (1+2) both the addition and the parentheses do.
// Relative references prevent marking unless the options allow them, and NOW and "@" prevent it
// even with constant operands.
TEST_F(ParserTest, StaticExpressionsAreMarked) {
  const struct {
    bool relative_static;
    const char* formula;
    const char* nodes;
  } cases[] = {
      {false, "SUM($A$1:$A$3)+1",
       "range:id-Sheet1-0-0:id-Sheet1-2-0 f:SUM|1 num:1.000000 o:+|2 f:HOTCODE|1"},
      {false, "SUM(A1:A3)+1", "range:id-Sheet1-0-0:id-Sheet1-2-0 f:SUM|1 num:1.000000 o:+|2"},
      {true, "SUM(A1:A3)+1",
       "range:id-Sheet1-0-0:id-Sheet1-2-0 f:SUM|1 num:1.000000 o:+|2 f:HOTCODE|1"},
      {false, "(1+2)", "num:1.000000 num:2.000000 o:+|2 f:HOTCODE|1 o:()|1 f:HOTCODE|1"},
      {false, "NOW()+1", "f:NOW|0 num:1.000000 o:+|2"},
      {false, "PI()", "f:PI|0 f:HOTCODE|1"},
      {false, "1+2", "num:1.000000 num:2.000000 o:+|2 f:HOTCODE|1"},
      {false, "-1", "num:1.000000 o:--|1 f:HOTCODE|1"},
      {false, "@$A$1", "cell:id-Sheet1-0-0 o:@|1"},
  };
  for (const auto& c : cases) {
    // Replaces the whole option set for each row, so nothing carries over from the row before on
    // the shared parser.
    parser_.set_optimize_option({.enabled = true,
                                 .relative_col_static = c.relative_static,
                                 .relative_row_static = c.relative_static});
    EXPECT_EQ(Parse(c.formula), c.nodes) << c.formula;
  }
}

// 0 divided by a product of "range = value" conditions becomes one search on several keys, the
// last condition first and the range before its value; anything else stays a division.
TEST_F(ParserTest, DivisionTemplatesBecomeOneSearch) {
  // Ranges of nine rows, printed with zero-based rows 0 to 8.
  const std::string a = "range:id-Sheet1-0-0:id-Sheet1-8-0";
  const std::string b = "range:id-Sheet1-0-1:id-Sheet1-8-1";
  const std::string c = "range:id-Sheet1-0-2:id-Sheet1-8-2";
  // Each condition adds two operands to the search, its range and its value, so two conditions
  // give "|4" and three give "|6". In the LOOKUP row only the division is replaced and the call
  // around it stays. The value may stand on either side of "=", but the range is still put first.
  const struct {
    const char* formula;
    std::string nodes;
  } cases[] = {
      {"0/((A1:A9=1)*(B1:B9=D1))",
       b + " cell:id-Sheet1-0-3 " + a + " num:1.000000 f:FASTCOMBINESEARCH|4"},
      {"LOOKUP(1,0/((A1:A9=1)*(B1:B9=2)),C1:C9)", "num:1.000000 " + b + " num:2.000000 " + a +
                                                      " num:1.000000 f:FASTCOMBINESEARCH|4 " + c +
                                                      " f:LOOKUP|3"},
      {"0/((A1:A9=1)*(B1:B9=2)*(C1:C9=3))",
       c + " num:3.000000 " + b + " num:2.000000 " + a + " num:1.000000 f:FASTCOMBINESEARCH|6"},
      {"0/((1=A1:A9)*(B1:B9=2))", b + " num:2.000000 " + a + " num:1.000000 f:FASTCOMBINESEARCH|4"},
  };
  // The replacement is off by default, so it must be switched on before the tables run.
  parser_.set_enable_template_replace(true);
  for (const auto& t : cases) EXPECT_EQ(Parse(t.formula), t.nodes) << t.formula;
  // Each formula breaks one condition of the pattern: ranges of different height, a single
  // condition, a numerator other than 0, ranges on both sides of "=", and a comparison other than
  // "=".
  for (const char* kept : {"0/((A1:A9=1)*(B1:B8=2))", "0/(A1:A9=1)", "1/((A1:A9=1)*(B1:B9=2))",
                           "0/((A1:A9=B1:B9)*(C1:C9=1))", "0/((A1:A9>1)*(B1:B9=2))"}) {
    const std::string nodes = Parse(kept);
    EXPECT_EQ(nodes.find("FASTCOMBINESEARCH"), std::string::npos) << kept;
    // Also requires the division to be present, so that a failed parse, which contains no search
    // call either, does not pass.
    EXPECT_NE(nodes.find("o:/|2"), std::string::npos) << kept;
  }
  // Markers of static expressions are stepped over like parentheses.
  parser_.set_optimize_option({.enabled = true});
  // The references are absolute because relative ones would not be static here, and then no marker
  // would stand between the operators of the pattern.
  EXPECT_NE(Parse("0/(($A$1:$A$9=1)*($B$1:$B$9=2))").find("FASTCOMBINESEARCH|4"),
            std::string::npos);
  // A cell formula puts "@" after each range, so the pattern never matches; nor does it when off.
  EXPECT_EQ(Parse("0/((A1:A9=1)*(B1:B9=2))", ParseType::kCell).find("FASTCOMBINESEARCH"),
            std::string::npos);
  parser_.set_enable_template_replace(false);
  // Restores the default options so that the last check differs from the first table only in the
  // replacement switch.
  parser_.set_optimize_option({});
  EXPECT_EQ(Parse("0/((A1:A9=1)*(B1:B9=2))").find("FASTCOMBINESEARCH"), std::string::npos);
}

// Corners are sorted, so B2:$A1 becomes A1:B2. Whole columns print end row 1048576, one more than
// the last cell's zero-based row 1048575, and whole rows print end column 16384 in the same way. A
// plain XFE1 past the edge is read as a name, but with "$" or a sheet prefix it can only be a
// reference and becomes err:7. The row 4294967297 is 2^32 + 1, which would wrap to row 1 in 32
// bits; it must stay a name.
TEST_F(ParserTest, References) {
  const struct {
    const char* formula;
    const char* nodes;
  } cases[] = {
      {"Sheet2!B3", "cell:id-Sheet2-2-1"},
      {"'My Sheet'!B3", "cell:id-My Sheet-2-1"},
      {"'It''s'!B3", "cell:id-It's-2-1"},
      {"B2:$A1", "range:id-Sheet1-0-0:id-Sheet1-1-1"},
      {"a:b", "range:id-Sheet1-0-0:id-Sheet1-1048576-1"},
      {"3:2", "range:id-Sheet1-1-0:id-Sheet1-2-16384"},
      {"Sheet2:Sheet2!A1", "cell:id-Sheet2-0-0"},
      {"Sheet1:Sheet3!A1:B2",
       "arr:range:id-Sheet1-0-0:id-Sheet1-1-1,range:id-Sheet2-0-0:id-Sheet2-1-1,"
       "range:id-Sheet3-0-0:id-Sheet3-1-1,"},
      {"Nosuch!A1", "invalid_ref:Nosuch!-A1"},
      {"XFD1048576", "cell:id-Sheet1-1048575-16383"},
      {"XFE1+A1048577+AAAAAAAAAAAAAAAAAAAA1+A4294967297",
       "var:XFE1 var:A1048577 o:+|2 var:AAAAAAAAAAAAAAAAAAAA1 o:+|2 var:A4294967297 o:+|2"},
      {"$XFE$1+Sheet1!XFE1", "err:7 err:7 o:+|2"},
      {"ABCD:ABCE", "err:7"},
      {"1048577:1048578", "err:7"},
      {"SUM('Sheet?'!A1)", "arr:cell:id-Sheet2-0-0,cell:id-Sheet3-0-0, f:SUM|1"},
      {"SUM('S*'!A1,1)", "arr:cell:id-Sheet2-0-0,cell:id-Sheet3-0-0, num:1.000000 f:SUM|2"},
      // Beside "*" and "?", every character of a sheet pattern stands for itself.
      {"SUM('[Q1*'!A1)", "invalid_ref:'[Q1*'!-A1 f:SUM|1"},
      {"SUM('S.*'!A1)", "invalid_ref:'S.*'!-A1 f:SUM|1"},
      {"SUM('Sheet+?'!A1)", "invalid_ref:'Sheet+?'!-A1 f:SUM|1"},
      {"SUM('~Sheet?'!A1)", "invalid_ref:'~Sheet?'!-A1 f:SUM|1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.formula), c.nodes) << c.formula;

  // Relative flags are not part of the printed text, so this parse is inspected through the nodes
  // themselves.
  ErrorOr<std::vector<BaseNodePtr>> nodes =
      parser_.Parse("$A$1+A$1", "id-Sheet1", ParseType::kOther);
  ASSERT_TRUE(nodes.ok());
  // The cast is unchecked. It holds because both operands precede the "+" in the list, which puts
  // the two cells at indexes 0 and 1.
  const auto& absolute = static_cast<const CellNode&>(*(*nodes)[0]);
  const auto& mixed = static_cast<const CellNode&>(*(*nodes)[1]);
  EXPECT_FALSE(absolute.is_row_relative || absolute.is_col_relative || absolute.has_sheet);
  EXPECT_TRUE(mixed.is_col_relative && !mixed.is_row_relative);
  // Must be the last parse before the sheet id check below, since the parser reports only the
  // spans of its latest parse.
  EXPECT_EQ(Parse("Sheet1:Sheet3!A1"),
            "arr:cell:id-Sheet1-0-0,cell:id-Sheet2-0-0,"
            "cell:id-Sheet3-0-0,");
  EXPECT_EQ(parser_.three_dimension_sheet_ids().size(), 3u);
}

// "S?" matches S1, S2 and S3, but not s4, which differs in case, nor S10, which is too long. The
// formula's own sheet Cur lies between S2 and S3 and splits the matches into two runs: an array of
// two cells and a single cell. SUM therefore counts two arguments although one was written.
TEST_F(ParserTest, WildcardRunsSkipTheFormulasSheet) {
  // The order matters: with Cur anywhere but between S2 and S3 the matches would form a single
  // run.
  FakeSource source({"S1", "S2", "Cur", "S3", "s4", "S10"});
  Parser parser(&source);
  ErrorOr<std::vector<BaseNodePtr>> nodes =
      parser.Parse("SUM('S?'!A1)", "id-Cur", ParseType::kOther);
  ASSERT_TRUE(nodes.ok());
  EXPECT_EQ(Describe(*nodes), "arr:cell:id-S1-0-0,cell:id-S2-0-0, cell:id-S3-0-0 f:SUM|2");
  // Several runs are arguments each; no operator takes them as one operand.
  for (const char* formula : {"SUM(-'S?'!A1)", "SUM('S?'!A1+1)", "SUM(1+'S?'!A1)", "SUM('S?'!A1%)",
                              "SUM(('S?'!A1))", "SUM('S?'!A1 B2)", "SUM(B2 'S?'!A1)"}) {
    EXPECT_FALSE(parser.Parse(formula, "id-Cur", ParseType::kOther).ok()) << formula;
  }
  // The formula's sheet id is not in the source. Although "*" would match any name, the result is
  // an invalid reference and the parse still succeeds.
  nodes = parser.Parse("'*'!A1", "id-Nowhere", ParseType::kOther);
  ASSERT_TRUE(nodes.ok());
  EXPECT_EQ(Describe(*nodes), "invalid_ref:'*'!-A1");
}

// The length limit counts bytes: "0." and 16382 zeros make 16384 and pass, while one more zero
// fails.
TEST_F(ParserTest, Limits) {
  parser_.set_limit_formula_length(true);
  EXPECT_NE(Parse("0." + std::string(16382, '0')), "failed");
  EXPECT_EQ(Parse("0." + std::string(16383, '0')), "failed");
  // Nesting past the limit fails cleanly instead of running out of stack.
  parser_.set_limit_formula_length(false);
  // The length limit is off from here on, so these failures come from the nesting limit alone.
  // Parentheses and unary signs are tried separately because both can nest without end.
  EXPECT_EQ(Parse(std::string(100000, '(') + "1" + std::string(100000, ')')), "failed");
  EXPECT_EQ(Parse(std::string(100000, '-') + "1"), "failed");
  std::string calls;
  // Depths that must keep working: 500 nested calls and, below, 1000 parentheses. Lowering the
  // nesting limit under these would reject formulas that parse now.
  for (int i = 0; i < 500; ++i) calls += "ABS(";
  EXPECT_NE(Parse(calls + "1" + std::string(500, ')')), "failed");
  EXPECT_NE(Parse(std::string(1000, '(') + "-1" + std::string(1000, ')')), "failed");
  EXPECT_EQ(Parse("   "), "failed");
}

// The tree form puts a root before its operands and keeps the operands in written order, so "*"
// moves from the last place to the first.
TEST_F(ParserTest, Trees) {
  ErrorOr<std::vector<BaseNodePtr>> nodes =
      parser_.Parse("SUM(A1:B2,3)*-2", "id-Sheet1", ParseType::kOther);
  ASSERT_TRUE(nodes.ok());
  const std::deque<BaseNodePtr> tree = TransformRpnNodesToAstNodes(*nodes);
  std::string text;
  for (const BaseNodePtr& node : tree) text += node->ToString() + " ";
  EXPECT_EQ(text,
            "o:*|2 f:SUM|2 range:id-Sheet1-0-0:id-Sheet1-1-1 num:3.000000 o:--|1 num:2.000000 ");
  // Steps over a whole subtree. SUM at index 1 owns indexes 1 to 3, so its next sibling is the
  // minus at 4; from the root at 0 the result is 6, the size of the list.
  EXPECT_EQ(GetNextAstNodeIdx(tree, 1), 4);
  EXPECT_EQ(GetNextAstNodeIdx(tree, 0), 6);
  // In reverse-Polish order the step goes backwards to the root of the previous operand. The minus
  // at 4 owns 3 and 4, so the result is 2, the SUM. A subtree that starts at index 0 has nothing
  // before it and gives -1, as for 5 and 2.
  EXPECT_EQ(GetNextRpnNodeIdx(*nodes, 5), -1);
  EXPECT_EQ(GetNextRpnNodeIdx(*nodes, 4), 2);
  EXPECT_EQ(GetNextRpnNodeIdx(*nodes, 2), -1);

  // A list with two roots, 1+2 and then 3. The conversion must keep both expressions and their
  // order, not just the one that ends the list.
  const std::vector<BaseNodePtr> two = {
      std::make_shared<NumberLiteralNode>(1), std::make_shared<NumberLiteralNode>(2),
      std::make_shared<OperatorLiteralNode>("+", 2), std::make_shared<NumberLiteralNode>(3)};
  text.clear();
  for (const BaseNodePtr& node : TransformRpnNodesToAstNodes(two)) text += node->ToString() + " ";
  EXPECT_EQ(text, "o:+|2 num:1.000000 num:2.000000 num:3.000000 ");
  EXPECT_TRUE(TransformRpnNodesToAstNodes({}).empty());
}

// Text written from the nodes must parse back to the same nodes. Where the text differs from the
// input, only case, spacing or number format has changed. The rows with ":" and with signs guard
// the spaces that keep two neighbouring tokens from being scanned as one.
TEST_F(ParserTest, TextRoundTrip) {
  const struct {
    const char* formula;
    const char* text;  // null: the formula itself
  } cases[] = {
      {"SUM(A1:A3)", nullptr},
      {"IF($A$1>=0,\"a\"\"b\",-B$2%)", nullptr},
      {"Sheet2!A1+'My Sheet'!B2:C3+'It''s'!A:B+Sheet3!1:2", nullptr},
      {"SUM(Sheet1:Sheet3!A1)", nullptr},
      {"SUM((A1,B1 C1),{1,2;-3,\"x\"})", nullptr},
      {"Nosuch!A1&rate&#N/A", nullptr},
      {"_xlfn.CONCAT(A1,TRUE,,1.5E+21)", "_XLFN.CONCAT(A1,TRUE,,1.5E+21)"},
      {"sum( 1 , 2 ) + 0.50", "SUM(1,2)+0.5"},
      {"@A1:A3#", nullptr},
      {"{1;2,3}", nullptr},
      // The range operator keeps a space where the scanner would read one token across it.
      {"SW :C1", "SW: C1"},
      {"rate: Sheet2!A1", nullptr},
      {"rate: 'My Sheet'!A1", nullptr},
      // An unknown sheet name of any bytes, here a control character, joins across it too.
      {"C: \x04!G1", nullptr},
      // A sign keeps a space where a name ending in an exponent letter would read it in.
      {"8e+.8", "8e +0.8"},
      {"rate-x1e-2", nullptr},
      {"A1:INDEX(A:A,2)", nullptr},
      {"INDEX(A:A,2):B$3", nullptr},
  };
  for (const auto& c : cases) {
    ErrorOr<std::vector<BaseNodePtr>> nodes =
        parser_.Parse(c.formula, "id-Sheet1", ParseType::kOther);
    ASSERT_TRUE(nodes.ok()) << c.formula;
    // The nodes hold sheet ids, so the writer needs the source to turn them back into display
    // names.
    const std::string text = FormulaText(*nodes, source_);
    EXPECT_EQ(text, c.text != nullptr ? c.text : c.formula);
    ErrorOr<std::vector<BaseNodePtr>> again = parser_.Parse(text, "id-Sheet1", ParseType::kOther);
    ASSERT_TRUE(again.ok()) << text;
    // Describe leaves out "$", so a lost "$" would be caught by the text comparison above and not
    // by this one.
    EXPECT_EQ(Describe(*again), Describe(*nodes)) << text;
  }
  // Names that would scan as a cell or a number are quoted, while letters, digits, "_" and "." in
  // Data_1.x need no quotes.
  EXPECT_EQ(QuoteSheetName("A1"), "'A1'");
  EXPECT_EQ(QuoteSheetName("2019"), "'2019'");
  EXPECT_EQ(QuoteSheetName("Data_1.x"), "Data_1.x");
  EXPECT_EQ(SheetRunPrefix("Jan", "Mar"), "Jan:Mar!");
  // A span has one pair of quotes around both names, needed as soon as either name requires it,
  // and an apostrophe inside is doubled.
  EXPECT_EQ(SheetRunPrefix("Jan", "My Sheet"), "'Jan:My Sheet'!");
  EXPECT_EQ(SheetRunPrefix("It's", "Mar"), "'It''s:Mar'!");
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
