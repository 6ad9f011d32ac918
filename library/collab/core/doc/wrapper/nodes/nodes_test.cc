/*
 * Builds small documents from character literals and checks the ranges, parents and table flags of
 * the nodes cut from them. Expected ranges count one position for each character of the literal,
 * from 0, and leave out their end. Properties are stored afterwards under the position just past
 * the character that closes their range, so a changed literal means new numbers in the setters as
 * well as in the expectations. Each test builds its own document.
 */
#include <gtest/gtest.h>

#include "collab/core/doc/document/testing/document_picture.h"
#include "collab/core/doc/wrapper/nodes/paragraph_node.h"
#include "collab/core/doc/wrapper/nodes/story_nodes.h"
#include "collab/core/doc/wrapper/nodes/table_nodes.h"

namespace brevane::docs::core {
namespace {

// Two rows of two cells: a and b, then c and d.
constexpr std::string_view kTable = "<a|,b|,;c|,d|,;>|";

// The outer closing character of kTable is at 15, so the table is [0, 16) and its property goes
// under 16, the key ResolveTableLook() looks up. Under another key the look would go unread and
// wholeTable would be the sole condition.
std::shared_ptr<doc::Document> TableDocument(const model::CTTblLook& look) {
  auto document = std::make_shared<doc::Document>(doc::testing::MakeDocument(kTable));
  model::CTTbl table;
  *table.mutable_tbl_pr()->mutable_tbl_look() = look;
  EXPECT_TRUE(document->SetTableProperty(16, table).ok());
  return document;
}

TEST(NodesTest, ATableLookCountsItsFlagsByValue) {
  // Importers write every flag of a look, most of them false.
  model::CTTblLook look;
  look.mutable_first_row()->set_value(true);
  look.mutable_last_row()->set_value(false);
  look.mutable_first_column()->set_value(true);
  look.mutable_last_column()->set_value(false);
  const auto document = TableDocument(look);
  using Type = model::STTblStyleOverrideType;
  // [1, 3) is the paragraph a, in the first cell of the first row.
  const TableConditions first = ResolveTableLook(document, {1, 3}).overrides;
  EXPECT_TRUE(first.at(Type::STTblStyleOverrideType_wholeTable));
  EXPECT_TRUE(first.at(Type::STTblStyleOverrideType_firstRow));
  EXPECT_TRUE(first.at(Type::STTblStyleOverrideType_firstCol));
  // [11, 13) is the paragraph d, in the last cell of the last row. lastRow and lastCol are false
  // here because of their flags, firstRow because of the position.
  const TableConditions last = ResolveTableLook(document, {11, 13}).overrides;
  EXPECT_FALSE(last.at(Type::STTblStyleOverrideType_firstRow));
  EXPECT_FALSE(last.at(Type::STTblStyleOverrideType_lastRow));
  EXPECT_FALSE(last.at(Type::STTblStyleOverrideType_lastCol));
  // Outside the table, and across two cells, nothing applies.
  EXPECT_TRUE(ResolveTableLook(document, {16, 17}).overrides.empty());
  // [1, 6) lies inside the row [1, 8), but neither the cell [1, 4) nor [4, 7) contains it, so the
  // whole answer is dropped, wholeTable included.
  EXPECT_TRUE(ResolveTableLook(document, {1, 6}).overrides.empty());
}

TEST(NodesTest, TablesCutIntoRowsCellsAndParagraphs) {
  const auto document = TableDocument({});
  const TableNode table(document, {0, 16});
  const NodeList rows = table.GetChildren();
  ASSERT_EQ(rows.size(), 2u);
  // A row starts after the table's opening character at 0 and takes in its own closing one at 7.
  // Likewise the cell below ends after its comma at 13, one past the paragraph's end.
  EXPECT_EQ(rows[0]->GetDataRange(), (Int64Range{1, 8}));
  const NodeList cells = rows[1]->GetChildren();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[1]->GetDataRange(), (Int64Range{11, 14}));
  const NodeList paragraphs = cells[1]->GetChildren();
  ASSERT_EQ(paragraphs.size(), 1u);
  EXPECT_EQ(paragraphs[0]->GetType(), DocNodeType::kParagraph);
  EXPECT_EQ(paragraphs[0]->GetText(), u"d");
  // ParagraphNode::GetParent() makes a new node at each call, so parents are compared by range and
  // not by handle.
  EXPECT_EQ(paragraphs[0]->GetParent()->GetDataRange(), cells[1]->GetDataRange());
  EXPECT_EQ(cells[1]->GetParent()->GetDataRange(), (Int64Range{8, 15}));
  EXPECT_EQ(cells[0]->GetNextSibling()->GetDataRange(), cells[1]->GetDataRange());
  EXPECT_EQ(cells[1]->GetNextSibling(), nullptr);
  EXPECT_EQ(DocNodeTypeToString(DocNodeType::kTableCell), "TableCell");
  EXPECT_EQ(paragraphs[0]->ShortDebugString(), "Paragraph,[11,13)");
}

TEST(NodesTest, ANestedTableNamesTheCellThatHoldsIt) {
  // Tables in the second cell of each row of a three-row table, and one in the first cell.
  const auto document = std::make_shared<doc::Document>(
      doc::testing::MakeDocument("<a|,<x|,;>|,;<y|,;>|,b|,;c|,<z|,;>|,;>|"));
  const NodeList rows = TableNode(document, {0, 38}).GetChildren();
  ASSERT_EQ(rows.size(), 3u);
  int nested = 0;
  for (const NodeRef& row : rows) {
    for (const NodeRef& cell : row->GetChildren()) {
      for (const NodeRef& child : cell->GetChildren()) {
        if (child->GetType() != DocNodeType::kTable) continue;
        ++nested;
        const NodeRef parent = child->GetParent();
        ASSERT_NE(parent, nullptr) << child->ShortDebugString();
        EXPECT_EQ(parent->GetDataRange(), cell->GetDataRange()) << child->ShortDebugString();
      }
    }
  }
  // Without the count the test would pass when no nested table is found and no parent is ever
  // checked.
  EXPECT_EQ(nested, 3);
}

// The literal is split before b because a hex escape takes in every hex digit that follows it.
TEST(NodesTest, ASectionTakesOnlyTheMissingKindFromTheFirstSection) {
  // Two sections, then a header story of two headers, a footer story of one footer, and the
  // other stories empty.
  auto document =
      std::make_shared<doc::Document>(doc::testing::MakeDocument("a|\x0F"
                                                                 "b|\x0F\x1E"
                                                                 "\x1C|\x1D\x1C|\x1D\x1E"
                                                                 "\x1C|\x1D\x1E\x1E\x1E\x1E\x1E"));
  const auto reference = [](const char* id, model::STHdrFtr type) {
    model::CTHdrFtrRef ref;
    ref.mutable_id()->set_value(id);
    ref.set_type(type);
    return ref;
  };
  model::CTSectPr first;
  (*first.mutable_header_reference())["rId1"] = reference("h1", model::STHdrFtr_default);
  (*first.mutable_footer_reference())["rId2"] = reference("f1", model::STHdrFtr_default);
  model::CTSectPr second;
  (*second.mutable_header_reference())["rId3"] = reference("h2", model::STHdrFtr_first);
  // The section marks are at 2 and 5, which gives the sections [0, 3) and [3, 6) and the keys 3
  // and 6.
  ASSERT_TRUE(document->SetSectionProperty(3, first).ok());
  ASSERT_TRUE(document->SetSectionProperty(6, second).ok());
  int64_t key = 7;
  for (const auto type : {model::STStoryType_mainDocument, model::STStoryType_headerContent,
                          model::STStoryType_footerContent, model::STStoryType_footnoteContent,
                          model::STStoryType_endnoteContent, model::STStoryType_commentContent,
                          model::STStoryType_textboxContent}) {
    model::CTStoryPr story;
    story.set_story_type(type);
    ASSERT_TRUE(document->SetStoryProperty(key, story).ok());
    // The body ends at 7, the headers at 14 and the footers at 18. The four empty stories are one
    // character each and end at 19 to 22.
    key = key == 7 ? 14 : key == 14 ? 18 : key + 1;
  }
  const auto mark = [](const char* id) {
    model::CTHdrStoryPr story;
    story.mutable_id()->set_value(id);
    return story;
  };
  // Each header has an entry for its opening and its closing character: [7, 10) under 8 and 10,
  // [10, 13) under 11 and 13.
  for (const auto& [at, id] : {std::pair{8, "h1"}, {10, "h1"}, {11, "h2"}, {13, "h2"}}) {
    ASSERT_TRUE(document->SetHeaderContentProperty(at, mark(id)).ok());
  }
  model::CTFtrStoryPr footer;
  footer.mutable_id()->set_value("f1");
  ASSERT_TRUE(document->SetFooterContentProperty(15, footer).ok());
  ASSERT_TRUE(document->SetFooterContentProperty(17, footer).ok());

  const auto [headers, footers] = SectionNode(document, {3, 6}).GetHeaderFooter();
  ASSERT_TRUE(headers.first_node);
  EXPECT_EQ(headers.first_node->GetDataRange(), (Int64Range{10, 13}));
  EXPECT_EQ(headers.first_node->SubStoryId(), "h2");
  EXPECT_EQ(headers.default_node, nullptr);  // Its own headers are not replaced by the first's.
  // The second section refers to no footer at all, so f1 of the first section is taken.
  ASSERT_TRUE(footers.default_node);
  EXPECT_EQ(footers.default_node->GetDataRange(), (Int64Range{14, 17}));
}

}  // namespace
}  // namespace brevane::docs::core
