/*
 * Pins what callers may rely on in the formula tree nodes: their text forms, Equals, copying
 * through CreateASTNodePtr, the length limit on string literals, and literal arrays. The tests
 * share no state, and each builds its own nodes. The array tests grow or fill a grid first and
 * then read it back, since size, gaps and text all follow from what was stored. Reads or writes
 * outside a grid and copies of an unsupported node type are expected to end the process.
 */
#include "collab/core/sheet/formula/ast_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace brevane::docs::core::sheet::formula {
namespace {

TEST(AstNodeTest, TextForms) {
  CellRangeNode columns;
  columns.sheet_id = "s1";
  columns.row_end = 1048576;
  columns.col_end = 1;
  ArrayNode span(true);
  span.PushBack(std::make_shared<CellNode>(0, 0, true, true, "s1", true));
  span.PushBack(std::make_shared<CellNode>(1, 0, true, true, "s1", true));
  const struct {
    // The references bind to temporaries, whose life brace initialization extends to that of the
    // array; through a constructor they would dangle before the loop runs.
    const BaseNode& node;
    std::string text;
  } cases[] = {
      {CellNode(0, 0, true, true, "s1", false), "cell:s1-0-0"},
      {columns, "range:s1-0-0:s1-1048576-1"},
      {NumberLiteralNode(1), "num:1.000000"},
      {NumberLiteralNode(1e-7), "num:0.000000"},
      {BoolLiteralNode(true), "bool:1"},
      {ErrorLiteralNode(FormulaError{2}), "err:2"},
      {EmptyLiteralNode(), "empty:"},
      {StringLiteralNode(""), "str:"},
      {FunctionNode("SUM", 2), "f:SUM|2"},
      {OperatorLiteralNode("+", 2), "o:+|2"},
      {FunctionParamsNode(3), "f_param:3"},
      {VariableNode("rate", "", true), "var:rate"},
      {InvalidRefNode("Sheet9!", "A1:B2"), "invalid_ref:Sheet9!-A1:B2"},
      {ArrayNode(false), "arr:"},
      {span, "arr:cell:s1-0-0,cell:s1-1-0,"},
  };
  // The text is no identity: 1e-7 prints as zero, and a cell prints alike whether its last flag is
  // true or false.
  for (const auto& c : cases) EXPECT_EQ(c.node.ToString(), c.text);
}

TEST(AstNodeTest, Equality) {
  // Numbers compare as doubles do: NaN differs from itself, and the two zeros are equal.
  EXPECT_FALSE(NumberLiteralNode(NAN).Equals(NumberLiteralNode(NAN)));
  EXPECT_TRUE(NumberLiteralNode(0.0).Equals(NumberLiteralNode(-0.0)));
  // Only the error code counts here, not the arguments; likewise an operator's second argument is
  // ignored, though its text shows it.
  EXPECT_TRUE(ErrorLiteralNode(FormulaError{2}, {"a"}).Equals(ErrorLiteralNode(FormulaError{2})));
  EXPECT_TRUE(OperatorLiteralNode("+", 1).Equals(OperatorLiteralNode("+", 2)));
  EXPECT_FALSE(StringLiteralNode("a").Equals(StringLiteralNode("A")));
  const CellNode cell(0, 0, true, true, "s1", false);
  // Equals is not reflexive: this cell node differs even from itself, so it cannot serve to look
  // up a node.
  EXPECT_FALSE(cell.Equals(cell));
  EXPECT_FALSE(VariableNode("x", "", true).Equals(VariableNode("x", "", false)));
  EXPECT_FALSE(NumberLiteralNode(1).Equals(BoolLiteralNode(true)));
}

TEST(AstNodeTest, Copies) {
  // A null source yields an empty literal, so the result can be dereferenced.
  EXPECT_EQ(CreateASTNodePtr(nullptr)->type(), NodeType::kEmptyLiteral);
  // A copied error keeps its code but loses arguments and format, whereas a copied string below
  // keeps value, format and ext_int.
  ErrorLiteralNode error(FormulaError{5}, {"x"});
  error.SetFormat({FormulaNumberFormatType::kFormatPercent, "0%"});
  const auto copy = std::static_pointer_cast<ErrorLiteralNode>(CreateASTNodePtr(&error));
  EXPECT_EQ(copy->error, 5);
  EXPECT_TRUE(copy->args.empty());
  EXPECT_EQ(copy->GetFormat().type, FormulaNumberFormatType::kFormatGeneral);
  StringLiteralNode text("abc");
  text.SetFormat({FormulaNumberFormatType::kFormatText, "@"});
  text.ext_int = 7;
  const auto text_copy = std::static_pointer_cast<StringLiteralNode>(CreateASTNodePtr(&text));
  EXPECT_EQ(text_copy->value, "abc");
  EXPECT_EQ(text_copy->GetFormat().format_code, "@");
  EXPECT_EQ(text_copy->ext_int, 7);
  EXPECT_DEATH(CreateASTNodePtr(new FunctionNode("SUM", 0)), "not supported type");
}

TEST(AstNodeTest, StringLength) {
  auto literal = [](std::string text) { return std::make_shared<StringLiteralNode>(text); };
  EXPECT_FALSE(IsNodeInvalid(literal(std::string(32767, 'a'))));
  EXPECT_TRUE(IsNodeInvalid(literal(std::string(32768, 'a'))));
  // 20000 characters take 40000 bytes, yet pass the limit of 32767, so the limit does not count
  // bytes.
  std::string two_byte;
  for (int i = 0; i < 20000; ++i) two_byte += "\xC3\xA9";
  EXPECT_FALSE(IsNodeInvalid(literal(two_byte)));
  EXPECT_FALSE(IsNodeInvalid(literal(std::string(40000, '\xFF'))));  // not UTF-8
  EXPECT_FALSE(IsNodeInvalid(BaseNodePtr(std::make_shared<NumberLiteralNode>(1))));
}

TEST(AstNodeTest, ArrayLiteral) {
  ArrayLiteralNode array(0, 0);
  EXPECT_EQ(array.ToString(), "arr_liter:0-0|");
  array.PushBackRow(
      {std::make_shared<NumberLiteralNode>(1), std::make_shared<NumberLiteralNode>(2)});
  const StringLiteralNode text("x");
  // Row 0 is full with two numbers, so the item opens row 1 at column 0 and the size grows from
  // 1x2 to 2x2.
  array.PushBackItem(&text);
  EXPECT_EQ(array.GetDimensions(), std::make_pair(2, 2));
  EXPECT_EQ(array.GetNode(1, 1)->type(), NodeType::kEmptyLiteral);  // a gap
  EXPECT_EQ(array.ToString(), "arr_liter:2-2|num:1.000000,num:2.000000,str:x,");
  ArrayLiteralNode same(0, 0);
  same.PushBackRow(
      {std::make_shared<NumberLiteralNode>(1), std::make_shared<NumberLiteralNode>(2)});
  // An explicit empty literal equals the gap at the same position.
  same.PushBackRow(
      {std::make_shared<StringLiteralNode>("x"), std::make_shared<EmptyLiteralNode>()});
  EXPECT_TRUE(array.Equals(same));
  EXPECT_FALSE(array.Equals(ArrayLiteralNode(2, 1)));
  EXPECT_DEATH((void)array.GetNode(2, 0), "GetNode error!");
}

TEST(AstNodeTest, ArrayLiteralReads) {
  auto num = [](double v) { return std::make_shared<NumberLiteralNode>(v); };
  // The elements fill the grid row by row, so the string lands at (1, 0) and the error at (1, 1).
  ArrayLiteralNode grid(
      2, 2,
      {num(1), std::make_shared<BoolLiteralNode>(true), std::make_shared<StringLiteralNode>("s"),
       std::make_shared<ErrorLiteralNode>(FormulaError{3})});
  EXPECT_EQ(grid.GetDouble(0, 0), 1);
  EXPECT_EQ(grid.GetDouble(0, 1), 1);  // a boolean reads as 1
  EXPECT_FALSE(grid.GetBool(0, 0));    // a number is not converted
  EXPECT_EQ(grid.GetString(1, 0), "s");
  EXPECT_EQ(grid.GetError(1, 1), 3);
  EXPECT_TRUE(grid.IsNumeric(0, 1, false));
  EXPECT_FALSE(grid.IsNumeric());
  EXPECT_EQ(grid.CollectCol(0).size(), 2u);
  // A row past the end collects as empty, while GetNode dies on one.
  EXPECT_TRUE(grid.CollectRow(2).empty());

  // A block of one element costs one entry; gaps read as the default element.
  ArrayLiteralNode sparse(3, 4);
  // Both corners are included: rows 0 to 2 by columns 1 to 3, nine cells, leaving column 0 as
  // gaps.
  sparse.AddSameNode(Rect({0, 1}, {2, 3}), num(7));
  sparse.set_default_node_type(DefaultNodeType::kNumber);
  EXPECT_EQ(sparse.GetDouble(2, 3), 7);
  EXPECT_EQ(sparse.GetNode(1, 0)->type(), NodeType::kNumberLiteral);
  EXPECT_EQ(sparse.ToString(), "arr_liter:3-4|num:7.000000,");
  EXPECT_EQ(sparse.GetRow(1).size(), 1u);
  EXPECT_TRUE(sparse.IsNumeric());
  int visits = 0;
  // The fifth call returns false and ends the walk; reaching five shows that the block is visited
  // by position, not once per entry.
  sparse.Every([&visits](const BaseNodePtr&, int, int) { return ++visits < 5; });
  EXPECT_EQ(visits, 5);
  // The cast is unchecked and holds because this grid, gaps included, reads as number literals.
  const auto doubled = sparse.MapValue([](BaseNodePtr node) -> BaseNodePtr {
    return std::make_shared<NumberLiteralNode>(2 * static_cast<NumberLiteralNode&>(*node).value);
  });
  EXPECT_EQ(doubled->GetDouble(0, 1), 14);
  EXPECT_DEATH(sparse.AddSameNode(Rect({0, 0}, {3, 0}), num(1)), "Dimension error!");

  ArrayLiteralNode column(0, 0);
  column.PushBackCol({num(1), num(2)});
  EXPECT_TRUE(column.IsCol());
  EXPECT_EQ(column.GetDouble(1), 2);
  EXPECT_TRUE(ArrayLiteralNode(0, 0).IsEmpty());
  // Column 1 does not exist and reads as empty; repeating both reads checks that earlier ones do
  // not change the answer.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(column.GetColUncompressed(i % 2).size(), i % 2 ? 0u : 2u);
  EXPECT_EQ(column.GetRowUncompressed(1).front(), column.GetNode(1, 0));
  int positions = 0;
  column.EveryUncompressedPosition([&positions](int, int) { ++positions; });
  EXPECT_EQ(positions, 2);
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
