/*
 * Checks the table, row and cell lists on texts drawn as pictures such as "a<a,;>". Tables builds
 * the three lists from a picture and links them, rows to tables and cells to both. TableWriter
 * writes random pictures and notes where each structure lies, which gives the expected answers for
 * lookups. Fixed pictures cover nested tables, the reports of edits and missing placeholders.
 */
#include "collab/core/doc/propertylist/table_lists.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "collab/core/doc/propertylist/testing/list_text.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

// The lists of a text in which <> stand for a table's marks, ';' ends a row and ',' a cell.
struct Tables {
  explicit Tables(std::string_view picture) {
    auto text = std::make_shared<TextPool>();
    std::u16string units;
    for (const char c : picture) {
      // Breaks become plain letters in the text: just the table marks can be read from it, while
      // rows and cells exist as entries alone.
      units += c == '<' ? u'\x1A' : c == '>' ? u'\x1B' : u'a';
      const bool is_table = c == '<' || c == '>';
      model::CTTrPr row;
      row.set_is_placeholder(is_table);
      model::CTTcPr cell;
      cell.set_is_placeholder(c != ',');
      // The size is taken after the character was added, so each key is the mark's index plus one.
      if (is_table) tables->Insert(std::ssize(units), {});
      if (is_table || c == ';') rows->Insert(std::ssize(units), row);
      if (c != 'a') cells.Insert(std::ssize(units), cell);
    }
    text->ResetText(units);
    tables->set_text(text);
    rows->set_tables(tables);
    cells.set_tables(tables);
    cells.set_table_rows(rows);
    rows->set_diff_enabled(true);
    cells.set_diff_enabled(true);
  }

  std::shared_ptr<Table> tables = std::make_shared<Table>();
  std::shared_ptr<TableRow> rows = std::make_shared<TableRow>();
  TableCol cells;
};

// Writes nested tables at random, and notes where each structure lies as it is completed.
class TableWriter {
 public:
  // The body runs when all members are ready, random_ included, though it is declared last.
  explicit TableWriter(uint32_t seed) : random_(seed) { Content(3); }

  std::string text;
  std::vector<Int64Range> tables, rows, cells;

 private:
  void Content(int depth) {
    for (auto count = random_() % 4; count > 0; --count) {
      // At depth 0 just letters are written, so tables nest at most three deep.
      if (depth == 0 || random_() % 2 == 0) {
        text += 'a';
        continue;
      }
      const int64_t start = std::ssize(text);
      text += '<';
      Parts(rows, ';', [&] { Parts(cells, ',', [&] { Content(depth - 1); }); });
      text += '>';
      // Noted on completion, so an inner structure comes before the one around it; Innermost()
      // relies on this.
      tables.push_back({start, std::ssize(text)});
    }
  }

  void Parts(std::vector<Int64Range>& parts, char end_mark, const auto& write_content) {
    for (auto count = 1 + random_() % 2; count > 0; --count) {
      const int64_t start = std::ssize(text);
      write_content();
      text += end_mark;
      parts.push_back({start, std::ssize(text)});
    }
  }

  std::mt19937 random_;
};

Int64Range Innermost(const std::vector<Int64Range>& inner_first, int64_t index) {
  for (const Int64Range range : inner_first) {
    if (range.Contains(index)) return range;
  }
  return kInvalidInt64Range;
}

TEST(TableListsTest, FindWhatWasWritten) {
  for (uint32_t seed = 0; seed < 60; ++seed) {
    const TableWriter written(seed);
    const Tables lists(written.text);
    // The places just outside the text must give an invalid range.
    for (int64_t index = -1; index <= std::ssize(written.text); ++index) {
      SCOPED_TRACE(Format("{} at {}", written.text, index));
      ASSERT_EQ(lists.tables->FindPairHolding(index), Innermost(written.tables, index));
      ASSERT_EQ(lists.rows->Range(index), Innermost(written.rows, index));
      ASSERT_EQ(lists.cells.Range(index), Innermost(written.cells, index));
    }
  }
}

TEST(TableListsTest, ListOnlyTheOutermostNestedTables) {
  const Tables lists("<<,;>,<<,;>,;>,;>");
  const std::vector<Int64Range> nested = {{1, 5}, {6, 14}};
  EXPECT_EQ(lists.tables->FindNestTableRanges({1, 16}), nested);
}

TEST(TableListsTest, ReportTheRowsAndCellsThatAreCut) {
  // The rows are [2,7) and [7,10). Removing [4,8) cuts both, so they are reported whole, and 4 of
  // their 8 characters remain as [2,6). Removing [2,3) stays inside one row and reports nothing.
  constexpr std::string_view kText = "a<a,a,;a,;>a";
  EXPECT_EQ(Show(Tables(kText).rows->Delete(4, 4)), "kDelete[2,10)>[2,6)");
  EXPECT_EQ(Show(Tables(kText).rows->Delete(2, 1)), "");
  EXPECT_EQ(Show(Tables(kText).cells.Delete(3, 1)), "kDelete[2,6)>[2,5)");
  EXPECT_EQ(Show(Tables("<<a,;a,;>,;>").rows->Delete(3, 3)), "kDelete[2,8)>[2,5)");
  EXPECT_EQ(Show(Tables(kText).rows->Modify(6, {})), "kReplace[2,7)");
  EXPECT_EQ(Show(Tables(kText).rows->Modify(1, {})), "kModify[0,1)");
  EXPECT_EQ(Show(Tables(kText).cells.Modify(3, {})), "kReplace[2,4)");
  EXPECT_EQ(Show(Tables(kText).cells.Modify(4, {})), "kModify[3,4)");
}

TEST(TableListsTest, NeedThePlaceholderAtTheirOpeningBoundary) {
  Tables lists("a<a,a,;a,;>a");
  // Key 7 is the first row's break, where the second row's first cell starts.
  lists.cells.Remove(lists.cells.FindExact(7));
  EXPECT_EQ(lists.cells.Range(7), kInvalidInt64Range);
  // Key 2 is the table's start mark, the left edge of its first row.
  lists.rows->Remove(lists.rows->FindExact(2));
  EXPECT_EQ(lists.rows->Range(2), kInvalidInt64Range);
}

}  // namespace

}  // namespace brevane::docs::core::doc::propertylist
