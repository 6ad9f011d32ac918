#include "collab/ooxml/io/html/importer/html_table_processor.h"

#include <gtest/gtest.h>

#include "bedrock/limits/limits.h"
#include "collab/ooxml/io/html/document/html_table_marks.h"
#include "collab/ooxml/io/html/importer/html_node_doc_strategy.h"
#include "collab/ooxml/io/html/importer/html_node_restructure.h"
#include "collab/ooxml/io/html/tree/html_node_parser.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

HtmlNodePtr Parse(std::string_view html) {
  auto strategy =
      std::make_shared<HtmlNodeDocStrategy>(nullptr, std::make_shared<HtmlNodeDocContext>());
  HtmlNodeParser parser(strategy, std::make_shared<HtmlNodeCssSelector>(), 0);
  ErrorOr<HtmlDomNode> root = parser.ParseHtml(html);
  EXPECT_TRUE(root.ok());
  return root.val;
}

// Each row's cells as their text, "^" for a continuation and "*" after a merge's first cell.
std::string Layout(const HtmlNodePtr& table) {
  std::string layout;
  std::vector<HtmlNodePtr> pending = {table};
  while (!pending.empty()) {
    HtmlNodePtr node = std::move(pending.back());
    pending.pop_back();
    if (node->tag_name == "tr") {
      if (!layout.empty()) layout += "|";
      for (const HtmlNodePtr& cell : node->children) {
        const std::string merge = GetNodeAttribute(cell, kHtmlDataCellVMerge);
        std::string text = cell->children.empty() ? "" : cell->children[0]->text;
        if (merge == kHtmlDataCellVMergeContinue) text = "^";
        if (merge == kHtmlDataCellVMergeRestart) text += "*";
        layout += text.empty() ? "_" : text;
      }
      continue;
    }
    if (node != table && node->tag_name == "table") continue;
    pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
  }
  return layout;
}

TEST(HtmlNodeDocTableProcessorTest, MergesAndGrids) {
  struct Case {
    std::string_view html;
    std::string_view layout;
    std::string_view grid;
  };
  const Case kCases[] = {
      {"<table><tr><td>a</td><td>b</td><td>c</td></tr></table>", "abc", "2768,2768,2768"},
      {"<table><tr><td rowspan=2>A</td><td>B</td></tr><tr><td>C</td></tr></table>", "A*B|^C",
       "4153,4153"},
      {"<table><tr><td colspan=2 rowspan=2>A</td><td>B</td></tr><tr><td>C</td></tr></table>",
       "A*B|^C", "2768,2768,2768"},
      {"<table><tr><td>A</td><td rowspan=2>B</td></tr><tr><td colspan=3>C</td></tr></table>",
       "AB*|C^", "2076,2076,2076,2076"},
      // An empty row takes no index: the merge reaches the next row with cells.
      {"<table><tr><td rowspan=2>A</td></tr><tr></tr><tr><td>B</td></tr></table>", "A*||^B",
       "4153,4153"},
      // A merge reaches no further than the last row.
      {"<table><tr><td rowspan=2147483647>A</td><td>B</td></tr></table>", "AB", "4153,4153"},
      // A header cell in a later row keeps the columns of the cells after it.
      {"<table><tr><td rowspan=2>A</td><td>B</td><td>C</td></tr><tr><th>D</th><td>E</td></tr>"
       "</table>",
       "A*BC|^DE", "2768,2768,2768"},
      // Spans that are no number, or less than 1, count as 1; colspan is held to 1,000 columns.
      {"<table><tr><td colspan=2px>a</td><td colspan=' 2 '>b</td><td colspan=0>c</td>"
       "<td colspan=-3>d</td></tr></table>",
       "abcd", "1661,1661,1661,1661,1661"},
      {"<table><tr><td data-cell-vmerge=x rowspan=2>A</td></tr><tr><td>B</td></tr></table>", "A|^B",
       "4153,4153"},
      // Stated widths stay; a span's excess goes to its columns without a width.
      {"<table><tr><td width=100>a</td><td>b</td><td width=50>c</td></tr></table>", "abc",
       "1500,6056,750"},
      {"<table><tr><td width=400>a</td><td width=400>b</td><td>c</td></tr></table>", "abc",
       "6000,6000,1725"},
      {"<table><tr><td colspan=3 width=300>a</td></tr></table>", "a", "1500,1500,1500"},
      {"<table><tr><td colspan=2 width=200pt>a</td></tr><tr><td width=100>b</td>"
       "<td width=100>c</td></tr></table>",
       "a|bc", "1500,1500"},
      {"<table><tr><td colspan=3 width=50>a</td></tr><tr><td width=100>b</td><td>c</td><td>d</td>"
       "</tr></table>",
       "a|bcd", "1500,3403,3403"},
      {"<table><tr><td width=50%>a</td><td>b</td></tr></table>", "ab", "4153,4153"},
      {"<table><tr><th>a</th></tr></table>", "a", "8306"},
      {"<table width=1e30px><tr><td width=1e30px>a</td><td>b</td></tr></table>", "ab",
       "31680,1725"},
  };
  for (const Case& test : kCases) {
    const HtmlNodePtr table = FindSubNode(Parse(test.html), "table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Layout(table), test.layout) << test.html;
    EXPECT_EQ(GetNodeAttribute(table, kHtmlDataTableGrid), test.grid) << test.html;
  }
}

TEST(HtmlNodeDocTableProcessorTest, MergesStayWithinTheirBudget) {
  std::string html = "<table>";
  for (int row = 0; row < 400; ++row) html += "<tr><td rowspan=1000>a</td><td>b</td></tr>";
  const HtmlNodePtr table = FindSubNode(Parse(html + "</table>"), "table");
  int64_t continuations = 0;
  int64_t texts = 0;
  std::vector<HtmlNodePtr> pending = {table};
  while (!pending.empty()) {
    HtmlNodePtr node = std::move(pending.back());
    pending.pop_back();
    if (GetNodeAttribute(node, kHtmlDataCellVMerge) == kHtmlDataCellVMergeContinue) ++continuations;
    if (node->tag_name == kHtmlTextTag) ++texts;
    pending.insert(pending.end(), node->children.begin(), node->children.end());
  }
  EXPECT_LE(continuations, limits::kMaxHtmlMergedCells);
  EXPECT_GT(continuations, limits::kMaxHtmlMergedCells / 2);
  EXPECT_EQ(texts, 800);
}

TEST(HtmlNodeDocTableProcessorTest, ContinuationsCopyTheirOriginAndJoinTheRow) {
  const HtmlNodePtr table = FindSubNode(
      Parse("<table><tr><td rowspan=2 class=k style='color:red'>A</td></tr><tr><td>B</td></tr>"
            "</table>"),
      "table");
  const HtmlNodePtr row = FindSubNode(table, "tr")->next_sibling.lock();
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->children.size(), 2u);
  const HtmlNodePtr continuation = row->children[0];
  EXPECT_EQ(GetNodeAttribute(continuation, "class"), "k");
  EXPECT_EQ(GetNodeStyle(continuation, "color"), "red");
  EXPECT_EQ(continuation->parent.lock(), row);
  EXPECT_EQ(continuation->next_sibling.lock(), row->children[1]);
  EXPECT_EQ(row->children[1]->prev_sibling.lock(), continuation);
}

TEST(HtmlNodeDocTableProcessorTest, NestedTablesTakeTheirCellsWidth) {
  const HtmlNodePtr root = Parse(
      "<table><tr><td width=100>x</td><td width=100>y</td><td width=150>z</td></tr>"
      "<tr><td>q</td><td colspan=2 style='padding:5px'><table><tr><td>a</td><td>b</td></tr>"
      "</table></td></tr></table>");
  const HtmlNodePtr outer = FindSubNode(root, "table");
  const HtmlNodePtr inner = FindSubNode(outer, "table");
  ASSERT_NE(inner, nullptr);
  // 1500 + 2250 twips less twice the padding of 75.
  EXPECT_EQ(GetNodeAttribute(inner, "width"), "180pt");
  EXPECT_EQ(GetNodeAttribute(inner, kHtmlDataTableGrid), "1800,1800");
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
