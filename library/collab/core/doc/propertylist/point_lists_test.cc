/*
 * Checks which entries the lists keep after a change, what they report for it, and how entries are
 * found by position and id. Show(), Keys() and Text() turn results into strings to compare. In the
 * plain lists an entry at key k stands on the character k - 1 and closes the span that starts at
 * the key before it. A deletion takes the entries with keys above `start` and up to `start +
 * length`, and moves the later ones down.
 */
#include "collab/core/doc/propertylist/point_lists.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "collab/core/doc/propertylist/nested_lists.h"
#include "collab/core/doc/propertylist/range_lists.h"
#include "collab/core/doc/propertylist/run_list.h"
#include "collab/core/doc/propertylist/table_lists.h"
#include "collab/core/doc/propertylist/testing/list_text.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

using model::CTPPr;

template <typename List>
List WithKeys(std::initializer_list<int64_t> keys) {
  List list;
  for (const int64_t key : keys) list.Insert(key, {});
  // Turned on after the inserts, so that the tests begin with the entries in place and see the
  // reports of their own changes.
  list.set_diff_enabled(true);
  return list;
}

TEST(PropertyListTest, FindsSpansAndValues) {
  const auto list = WithKeys<Section>({5, 9});
  // Position 5 already belongs to the second span, and 9, behind the last entry, to none.
  EXPECT_EQ(Show(list.Range(4)), "[0,5)");
  EXPECT_EQ(Show(list.Range(5)), "[5,9)");
  EXPECT_EQ(list.Range(9), kInvalidInt64Range);
  EXPECT_EQ(list.Range(-1), kInvalidInt64Range);
  EXPECT_NE(list.Find(5), nullptr);
  EXPECT_EQ(list.Find(6), nullptr);
}

// Deleting [9,10) takes key 10, and what is left of its span joins that of key 20, so [5,20)
// becomes [5,19). Deleting exactly [5,10) takes one whole span and reports nothing, while [5,12)
// reaches into the next span and is reported. A deletion past the last key, [15,25), reports
// nothing.
TEST(PropertyListTest, ReportsTheSpansThatADeletionJoins) {
  const struct {
    int start;
    int length;
    const char* keys;
    const char* diff;
  } cases[] = {
      {3, 0, "5 10 20", ""},
      {6, 2, "5 8 18", ""},
      {9, 1, "5 19", "kDelete[5,20)>[5,19)"},
      {7, 5, "5 15", "kDelete[5,20)>[5,15)"},
      {5, 5, "5 15", ""},
      {5, 7, "5 13", "kDelete[5,20)>[5,13)"},
      {19, 1, "5 10", "kDelete[10,20)>[10,19)"},
      {15, 10, "5 10", ""},
      {0, 5, "5 15", ""},
  };
  for (const auto& c : cases) {
    // Without reports the same keys must survive.
    for (const bool reporting : {true, false}) {
      auto list = WithKeys<Section>({5, 10, 20});
      list.set_diff_enabled(reporting);
      EXPECT_EQ(Show(list.Delete(c.start, c.length)), reporting ? c.diff : "") << c.start;
      EXPECT_EQ(Keys(list), c.keys);
    }
  }
}

// What a list reports for a change at key 0, between two entries, behind them, and of an entry.
template <typename List>
std::string Reports() {
  auto list = WithKeys<List>({5, 10});
  std::string text;
  // Modify() makes an entry where the key has none, so the four calls add three keys, even in a
  // list that reports nothing.
  for (const int64_t key : {0, 7, 12, 5}) text += Show(list.Modify(key, {})) + ";";
  EXPECT_EQ(Keys(list), "0 5 7 10 12");
  return text;
}

TEST(PropertyListTest, EachKindReportsByItsPolicy) {
  // Starts with the semicolon that ends the report for key 7, so the text put before it covers
  // keys 0 and 7.
  const std::string rest = ";kModify[11,12);kModify[4,5);";
  EXPECT_EQ(Reports<FootnoteContent>(), ";kReplace[5,10)" + rest);
  EXPECT_EQ(Reports<Paragraph>(), ";kReplace[5,10)" + rest);
  // These report a new entry between two others by its own character, [6,7), and not as a split of
  // [5,10).
  for (const std::string& own_mark :
       {Reports<HeaderContent>(), Reports<Sdt>(), Reports<Math>(), Reports<Table>()}) {
    EXPECT_EQ(own_mark, ";kModify[6,7)" + rest);
  }
  EXPECT_EQ(Reports<Comment>(), ";" + rest);
  EXPECT_EQ(Reports<Field>(), ";" + rest);
  EXPECT_EQ(Reports<Story>(), ";;;;");
  EXPECT_EQ(Reports<CommentContent>(), ";;;;");
}

TEST(PropertyListTest, PlaceholderValuesAreFrozenOrKept) {
  auto paragraphs = WithKeys<Paragraph>({});
  paragraphs.Insert(5, Parse<CTPPr>("is_placeholder: true"));
  EXPECT_EQ(Show(paragraphs.Modify(5, Parse<CTPPr>("bidi {}"))), "");
  EXPECT_FALSE(paragraphs.Find(5)->has_bidi());
  // The next entry is a placeholder, so the new mark is reported alone and not as a split of
  // [0,5). The deletion after it likewise reports up to 3 and not up to 5.
  EXPECT_EQ(Show(paragraphs.Modify(3, {})), "kModify[2,3)");
  EXPECT_EQ(Show(paragraphs.Delete(2, 1)), "kDelete[0,3)>[0,2)");
  // The placeholder has moved from key 5 to 4. Clearing its flag in the same patch lets `bidi`
  // through.
  EXPECT_EQ(Show(paragraphs.Modify(4, Parse<CTPPr>("bidi {} is_placeholder_i: true"))),
            "kModify[3,4)");
  EXPECT_EQ(Text(*paragraphs.Find(4)), "bidi { }");

  TableRow rows;
  rows.Insert(2, Parse<model::CTTrPr>("is_placeholder: true"));
  // Rows do not freeze their placeholders: the patch is merged and the flag stays.
  ASSERT_TRUE(rows.Modify(2, Parse<model::CTTrPr>("ins {}")).ok());
  EXPECT_EQ(Text(*rows.Find(2)), "ins { } is_placeholder: true");
}

TEST(PropertyListTest, APatchCopiedOrMovedInIsStoredAtItsKey) {
  const auto bidi = Parse<CTPPr>("bidi {}");
  auto copied = WithKeys<Paragraph>({5, 9});
  auto moved = WithKeys<Paragraph>({5, 9});
  // Before the first, between, past the last, on an entry, and next to one just made.
  for (const int64_t key : {2, 7, 12, 9, 1, 8}) {
    ASSERT_TRUE(copied.Modify(key, bidi).ok());
    // A new copy for each key, since the content of a message that was moved from cannot be relied
    // on.
    CTPPr patch = bidi;
    ASSERT_TRUE(moved.Modify(key, std::move(patch)).ok());
  }
  EXPECT_EQ(Keys(copied), "1 2 5 7 8 9 12");
  EXPECT_EQ(Keys(moved), Keys(copied));
  for (const auto& entry : copied) {
    EXPECT_EQ(Text(*moved.Find(entry.position)), Text(entry.value)) << entry.position;
  }
  EXPECT_EQ(Text(*moved.Find(5)), "");
  EXPECT_EQ(Text(*moved.Find(9)), "bidi { }");
}

TEST(PropertyListTest, AFailedMergeChangesNothing) {
  auto paragraphs = WithKeys<Paragraph>({5});
  // `keep_next` comes before `tabs` in the field list, so a merge that stopped at the bad
  // operation and kept its work would leave it set.
  const auto patch = Parse<CTPPr>("keep_next {} tabs { tab_op { op_type: Delete } }");
  EXPECT_EQ(Show(paragraphs.Modify(5, patch)), "error 110002");
  EXPECT_EQ(Text(*paragraphs.Find(5)), "");
}

TEST(PropertyListTest, RebuildModeParksTheFirstValue) {
  auto paragraphs = WithKeys<Paragraph>({});
  paragraphs.set_rebuild_mode(true);
  EXPECT_EQ(Show(paragraphs.Modify(5, Parse<CTPPr>("bidi {}"))), "");
  EXPECT_EQ(Show(paragraphs.Modify(5, Parse<CTPPr>("keep_next {}"))), "");
  // Taken while the value is still parked, which the copy does not receive.
  const Paragraph copy = paragraphs;
  paragraphs.set_rebuild_mode(false);
  EXPECT_EQ(Text(*paragraphs.Find(5)), "bidi { }");
  EXPECT_TRUE(copy.empty());
}

TEST(ParagraphListTest, WidensOnlySplitsAndJoins) {
  const RangeHook widen = [](Int64Range range) {
    return Int64Range{range.start - 1, range.end + 1};
  };
  auto paragraphs = WithKeys<Paragraph>({5, 10});
  EXPECT_EQ(Show(paragraphs.Modify(10, {}, widen)), "kModify[9,10)");
  EXPECT_EQ(Show(paragraphs.Modify(8, {}, widen)), "kReplace[4,11)");
  // The keys are 5, 8 and 10 by now. Removing key 8 joins [5,10), which the hook makes [4,11), and
  // the new end is 11 - 1.
  EXPECT_EQ(Show(paragraphs.Delete(7, 1, widen)), "kDelete[4,11)>[4,10)");
}

TEST(SubstoryListTest, FindsSubstoriesByPositionAndId) {
  auto headers = WithKeys<HeaderContent>({});
  headers.Insert(5, Parse<model::CTHdrStoryPr>("id { value: 'h' } is_begin { value: true }"));
  // A begin mark whose end is not there yet has no range, though its id is found.
  EXPECT_EQ(headers.Range(5), kInvalidInt64Range);
  EXPECT_EQ(headers.FindAllById({"h"}).size(), 1U);
  headers.Insert(9, Parse<model::CTHdrStoryPr>("id { value: 'h' }"));
  for (const int64_t inside : {5, 6, 9}) EXPECT_EQ(Show(headers.Range(inside)), "[5,9)");
  for (const int64_t outside : {4, 10}) EXPECT_EQ(headers.Range(outside), kInvalidInt64Range);

  // The new id must replace the old one in the index, which leaves "h" with the end mark alone.
  ASSERT_TRUE(headers.Modify(5, Parse<model::CTHdrStoryPr>("id { value: 'x' }")).ok());
  EXPECT_EQ(headers.FindAllById({"h"}).at(0).position(), 9);
  EXPECT_EQ(Show(headers.Delete(3, 3)), "");
  EXPECT_TRUE(headers.FindAllById({"x"}).empty());

  CommentContent comments;
  comments.Insert(4, Parse<model::CTCommentStoryPr>("id { value: '1' } ref_id { value: '2' }"));
  EXPECT_EQ(comments.FindAllByRefId("2").size(), 1U);
  // Own ids and `ref_id` values are kept apart, so the mark's own id "1" is not found as a
  // reference.
  EXPECT_TRUE(comments.FindAllByRefId("1").empty());
}

template <typename List>
void AddAuthorsOf(std::string text, std::set<std::string>& authors) {
  for (size_t at = 0; (at = text.find('@', at)) != std::string::npos;) {
    // Turns "ins @b" into "ins { author { value: 'b' } }". The new text holds no '@', so the
    // search can go on from the same place.
    text.replace(at, 2, Format("{{ author {{ value: '{}' }} }}", text[at + 1]));
  }
  List list;
  // An entry without authors, which the walk has to pass without adding an empty id.
  list.Insert(1, {});
  list.Insert(2, Parse<typename List::Value>(text));
  list.GetAllUserIds(authors);
}

TEST(ChangeAuthorsTest, ReadsEveryKindOfTrackedChange) {
  std::set<std::string> authors;
  AddAuthorsOf<Math>("ctrl_pr { eg_r_pr_math { del @a ins @b } }", authors);
  AddAuthorsOf<Paragraph>("p_pr_change @c num_pr { ins @d } r_pr { r_pr_change @e }", authors);
  // The old properties that a change record keeps can hold tracked changes of their own.
  AddAuthorsOf<Paragraph>(R"(p_pr_change { p_pr { num_pr { ins @f } } }
      r_pr { r_pr_change { r_pr { eg_para_r_pr_track_changes { del @g ins @h } } } })",
                          authors);
  // Qualified, since in a test body plain `Run` names a member of testing::Test.
  AddAuthorsOf<propertylist::Run>("r_pr_change @i", authors);
  AddAuthorsOf<Section>("sect_pr_change @j", authors);
  AddAuthorsOf<Table>("tbl_pr { tbl_pr_change @k }", authors);
  AddAuthorsOf<TableRow>("tr_pr_change @l del @m ins @n", authors);
  AddAuthorsOf<TableCol>("tc_pr_change @o eg_cell_markup_elements { cell_del @p cell_ins @q }",
                         authors);
  AddAuthorsOf<TableCol>("tc_pr_change { tc_pr { eg_cell_markup_elements { cell_merge @r } } }",
                         authors);
  RevisionRange revisions;
  revisions.Modify(1, 2, Parse<model::CTRevisionPr>("author { value: 's' }"));
  revisions.GetAllUserIds(authors);

  std::string all;
  // The set is sorted and each letter is used in one place, so a kind of change that is not read
  // shows as a missing letter.
  for (const std::string& author : authors) all += author;
  EXPECT_EQ(all, "abcdefghijklmnopqrs");
  // An empty author would add nothing to `all`, so it needs its own check.
  EXPECT_FALSE(authors.contains(""));
}

}  // namespace

}  // namespace brevane::docs::core::doc::propertylist
