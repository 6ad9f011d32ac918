#include "collab/core/doc/structure/structure_judge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/document/testing/document_picture.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The main story of `picture` as one section, its break and the story's behind it, its text in
// one run, as an import leaves it.
Document Body(std::string_view picture) {
  Document document = testing::MakeDocument(picture);
  const int64_t end = document.length();
  std::ignore = document.SetRunProperty(0, end, model::CTRPrWml(), ModifyRunMode::kCover);
  std::ignore = document.InsertText(u"\x0f\x1e", end);
  std::ignore = document.SetSectionProperty(end + 1, model::CTSectPr());
  model::CTStoryPr story;
  story.set_story_type(model::STStoryType_mainDocument);
  std::ignore = document.SetStoryProperty(end + 2, story);
  return document;
}

std::shared_ptr<DocMutation> Insert(int64_t at, std::u16string text) {
  return std::make_shared<InsertTextMutation>(std::move(text), at);
}
std::shared_ptr<DocMutation> Delete(int64_t start, int64_t end) {
  return std::make_shared<DeleteTextMutation>(start, end);
}

struct Judged {
  std::string error;  // Empty when the command ran.
  std::vector<std::string> repairs;
};

Judged Execute(Document& document, std::vector<std::shared_ptr<DocMutation>> mutations) {
  DocumentCommandExecutor executor;
  executor.set_judges_structure(true);
  DocCommand command(command::pb::DocInsertText);
  for (auto& mutation : mutations) command.mutations().push_back(std::move(mutation));
  const auto result = executor.ExecuteCommand(document, command);
  return {result.ok() ? "" : result.error->message, executor.repairs()};
}

struct RefusalCase {
  std::string_view name;
  std::string_view picture;
  std::vector<std::shared_ptr<DocMutation>> mutations;
  std::string_view why;
};

TEST(StructureJudge, RefusesWhatTheExportCannotWriteAndLeavesTheDocument) {
  const std::vector<RefusalCase> cases = {
      {"text typed just before a block control's start mark",
       "a|[b|]c|",
       {Insert(2, u"x")},
       "mutation 0 (\"is\"): leaves text at 2 in no paragraph, table or content control that the "
       "section at [0, 10) can hold"},
      {"the paragraph mark before a block control deleted",
       "a|[b|]c|",
       {Delete(1, 2)},
       "mutation 0 (\"ds\"): leaves text at 0 in no paragraph"},
      {"a table's rows deleted, its marks kept",
       "<a|,;b|,;>e|",
       {Delete(1, 9)},
       "leaves the table at [0, 2) without a row"},
      {"a row's cells deleted, its break kept",
       "<a|,b|,;c|,;>e|",
       {Delete(1, 7)},
       "leaves the row break at 1 in no"},
      {"a lone field begin typed",
       "ab|",
       {Insert(1, u"\x13")},
       "leaves a lone begin mark of a field at 1, which belongs to no field"},
      {"a lone cell break typed", "ab|", {Insert(1, u"\x07")}, "leaves a lone cell break at 1"},
      {"a lone table start typed",
       "ab|",
       {Insert(0, u"\x1a")},
       "leaves a lone start mark of a table at 0"},
      {"a lone section break typed",
       "ab|",
       {Insert(1, u"\x0f")},
       "leaves a lone section break at 1"},
      {"the second of two mutations at fault",
       "ab|cd|",
       {Insert(0, u"x"), Insert(5, u"\x03")},
       "mutation 1 (\"is\"): leaves a lone start mark of a content control at 5"},
  };
  for (const RefusalCase& refusal : cases) {
    SCOPED_TRACE(refusal.name);
    Document document = Body(refusal.picture);
    const std::u16string before = document.FullText();
    const Judged judged = Execute(document, refusal.mutations);
    EXPECT_THAT(judged.error, HasSubstr(refusal.why));
    EXPECT_EQ(document.FullText(), before);
  }
}

TEST(StructureJudge, PassesEditsThatLeaveWhatCanBeWritten) {
  const std::vector<RefusalCase> cases = {
      {"typing in a paragraph", "a|[b|]c|", {Insert(1, u"xy")}, ""},
      {"typing in a control's paragraph", "a|[b|]c|", {Insert(3, u"xy")}, ""},
      // Typed bare, it takes the properties of its paragraph: `why` names the repair.
      {"a paragraph mark typed", "ab|", {Insert(1, u"\r")}, ""},
      {"a whole row deleted", "<a|,;b|,;>e|", {Delete(1, 5)}, ""},
      {"a whole table deleted", "x|<a|,;>e|", {Delete(2, 8)}, ""},
      {"a whole control deleted", "a|[b|]c|", {Delete(2, 6)}, ""},
      {"text typed in a cell", "<a|,;>e|", {Insert(1, u"z")}, ""},
  };
  for (const RefusalCase& edit : cases) {
    SCOPED_TRACE(edit.name);
    Document document = Body(edit.picture);
    const Judged judged = Execute(document, edit.mutations);
    EXPECT_THAT(judged.error, IsEmpty());
    if (edit.why.empty()) {
      EXPECT_THAT(judged.repairs, IsEmpty());
    } else {
      EXPECT_THAT(judged.repairs, ElementsAre(HasSubstr(std::string(edit.why))));
    }
  }
}

TEST(StructureJudge, AddsTheParagraphThatACellNeedsBehindANestedTable) {
  // The outer cell holds a table, then "y": deleting "y" and its mark leaves the table last.
  Document document = Body("<<x|,;>y|,;>e|");
  const Judged judged = Execute(document, {Delete(7, 9)});
  EXPECT_THAT(judged.error, IsEmpty());
  ASSERT_EQ(judged.repairs.size(), 1u);
  EXPECT_THAT(judged.repairs[0], HasSubstr("ended with a table: a paragraph is added"));
  EXPECT_EQ(testing::Picture(document).substr(0, 14), "<<x|,;>|,;>e|\x0f");
  EXPECT_NE(document.paragraphs().Find(8), nullptr);
}

// The cells of one column: a merge started in the first row goes on in the second, and the third
// goes on with it too or starts one. Deleting the first row leaves the second going on with no
// merge (it starts one); deleting the second leaves the first starting a merge of one cell right
// above a cell that starts one, which the package reads back as no merge.
TEST(StructureJudge, RepairsTheVerticalMergesThatADeletedRowLeaves) {
  const auto merge = [](model::STMerge kind) {
    model::CTTcPr cell;
    cell.mutable_v_merge()->set_val(kind);
    return cell;
  };
  struct Case {
    const char* name;
    model::STMerge third;
    int64_t deleted;  // The row's start.
    const char* said;
    std::optional<model::STMerge> first;
    model::STMerge second;
  };
  for (const Case& c : {
           Case{"the row that starts the merge", model::STMerge_continue, 1, "starts the merge now",
                model::STMerge_restart, model::STMerge_continue},
           Case{"the only row that goes on with it", model::STMerge_restart, 5,
                "the cell that ends at 3 started a vertical merge that the cell below it starts "
                "again: it takes part in no merge now",
                std::nullopt, model::STMerge_restart},
       }) {
    SCOPED_TRACE(c.name);
    Document document = Body("<a|,;b|,;c|,;>e|");
    std::ignore = document.SetTableColumnProperty(4, merge(model::STMerge_restart));
    std::ignore = document.SetTableColumnProperty(8, merge(model::STMerge_continue));
    std::ignore = document.SetTableColumnProperty(12, merge(c.third));
    const Judged judged = Execute(document, {Delete(c.deleted, c.deleted + 4)});
    EXPECT_THAT(judged.error, IsEmpty());
    ASSERT_EQ(judged.repairs.size(), 1u);
    EXPECT_THAT(judged.repairs[0], HasSubstr(c.said));
    const model::CTTcPr& first = *document.table_cols().Find(4);
    EXPECT_EQ(first.has_v_merge() ? std::optional(first.v_merge().val()) : std::nullopt, c.first);
    EXPECT_EQ(document.table_cols().Find(8)->v_merge().val(), c.second);
  }
}

// Two merges of one column, rows 1-2 and 3-4: deleting the third row, which starts the second,
// leaves the fourth a merge of its own rather than a third row of the first; deleting the second
// and third, or the second alone, leaves the first a merge of one cell above one that starts,
// which is no merge.
TEST(StructureJudge, LeavesTheRowsBelowADeletedMergeStartAMergeOfTheirOwn) {
  struct Case {
    const char* name;
    int64_t start, end;  // The rows deleted.
    std::vector<std::string> said;
    std::vector<std::optional<model::STMerge>> left;  // The merges of the rows left, by row.
  };
  const std::optional<model::STMerge> none;
  for (const Case& c : {
           Case{"the row that starts the second merge",
                9,
                13,
                {"the cell that ends at 11 went on with a vertical merge that a deleted row "
                 "started: it starts a merge of its own now"},
                {model::STMerge_restart, model::STMerge_continue, model::STMerge_restart}},
           Case{"the rows of both merges between",
                5,
                13,
                {"the cell that ends at 7 went on with a vertical merge that a deleted row "
                 "started: it starts a merge of its own now",
                 "the cell that ends at 3 started a vertical merge that the cell below it starts "
                 "again: it takes part in no merge now"},
                {none, model::STMerge_restart}},
           Case{"the row between the merges",
                5,
                9,
                {"the cell that ends at 3 started a vertical merge that the cell below it starts "
                 "again: it takes part in no merge now"},
                {none, model::STMerge_restart, model::STMerge_continue}},
       }) {
    SCOPED_TRACE(c.name);
    Document document = Body("<a|,;b|,;c|,;d|,;>e|");
    const model::STMerge merges[] = {model::STMerge_restart, model::STMerge_continue,
                                     model::STMerge_restart, model::STMerge_continue};
    for (int row = 0; row < 4; ++row) {
      model::CTTcPr cell;
      cell.mutable_v_merge()->set_val(merges[row]);
      std::ignore = document.SetTableColumnProperty(4 + 4 * row, cell);
    }
    const Judged judged = Execute(document, {Delete(c.start, c.end)});
    EXPECT_THAT(judged.error, IsEmpty());
    ASSERT_EQ(judged.repairs.size(), c.said.size());
    for (size_t i = 0; i < c.said.size(); ++i) EXPECT_THAT(judged.repairs[i], HasSubstr(c.said[i]));
    for (size_t row = 0; row < c.left.size(); ++row) {
      const model::CTTcPr* cell = document.table_cols().Find(4 + 4 * static_cast<int64_t>(row));
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->has_v_merge() ? std::optional(cell->v_merge().val()) : std::nullopt,
                c.left[row])
          << "row " << row;
    }
  }
}

TEST(TouchedSpans, KnowsTheTextThatTheCommandTypedWhereItStandsNow) {
  const Document document = testing::MakeDocument("abcdefghij|");
  TouchedSpans touched;
  const auto typed = [&touched](int64_t length) {
    std::string units;
    for (int64_t at = 0; at < length; ++at) units += touched.Typed(at) ? 't' : '.';
    return units;
  };
  touched.Inserted(2, 3, false, 0);
  touched.Inserted(0, 1, false, 1);  // In front: the first moves on.
  EXPECT_EQ(typed(8), "t..ttt..");
  touched.Inserted(4, 2, false, 2);  // Inside the typed text, which grows.
  EXPECT_EQ(typed(10), "t..ttttt..");
  touched.Deleting(document, 1, 3, 3);  // What lay between goes: the two meet.
  EXPECT_EQ(typed(8), "tttttt..");
  touched.Inserted(6, 1, false, 4);  // Behind the typed text, which it joins.
  touched.Deleting(document, 2, 4, 5);
  EXPECT_EQ(typed(7), "ttttt..");
  // Past the pieces that a judgement walks one by one, none is known.
  TouchedSpans scattered;
  for (int64_t at = 0; at < 600; at += 2) scattered.Inserted(at, 1, false, 0);
  EXPECT_FALSE(scattered.Typed(0));
}

// A document keeps what it has matched of its marks through the command, and through the placing
// of the marks of its controls on it as the export places them: every verdict must be the one
// that a copy which matches all its marks anew gives.
TEST(StructureJudge, JudgesAsACopyThatMatchesItsMarksAnew) {
  constexpr std::string_view kPicture = "a|[b|[c|]|]<^d|,e|,;$(f|,)g|,;>[h|]i|[<j|,;>k|]{l}|m|";
  const std::u16string text = Body(kPicture).FullText();
  std::set<std::u16string> typed = {u"x", u"\r"};
  for (const char16_t unit : text) {
    if (PlaceHolder::IsPlaceHolder(unit)) typed.insert(std::u16string(1, unit));
  }
  struct Edit {
    int64_t at;
    int64_t deleted;  // Or none, and `inserted` typed.
    std::u16string inserted;
  };
  std::vector<Edit> edits;
  for (int64_t at = 0; at < std::ssize(text); ++at) {
    for (const std::u16string& unit : typed) edits.push_back({at, 0, unit});
    for (const int64_t deleted : {1, 2, 3}) edits.push_back({at, deleted, u""});
  }
  int refused = 0;
  for (const Edit& edit : edits) {
    SCOPED_TRACE(::testing::Message() << "at " << edit.at << ", deleting " << edit.deleted
                                      << ", typing " << edit.inserted.size());
    Document document = Body(kPicture);
    // Matched to the end before the edit, as a command's lookups may leave it.
    std::ignore = document.sdts().IsBalanced();
    std::ignore = document.tables().IsBalanced();
    std::ignore = document.fields().IsBalanced();
    TouchedSpans touched;
    if (edit.deleted > 0) {
      const int64_t end = std::min<int64_t>(edit.at + edit.deleted, document.length());
      touched.Deleting(document, edit.at, end, 0);
      ASSERT_TRUE(document.DeleteText(edit.at, end - edit.at).ok());
    } else {
      ASSERT_TRUE(document.InsertText(edit.inserted, edit.at).ok());
      touched.Inserted(edit.at, std::ssize(edit.inserted),
                       TouchedSpans::HoldsStructure(edit.inserted), 0);
    }
    Document anew(document);
    std::vector<std::string> repairs_anew;
    const std::optional<StructureFault> fault_anew = JudgeStructure(anew, touched, repairs_anew);
    std::vector<std::string> repairs;
    const std::optional<StructureFault> fault = JudgeStructure(document, touched, repairs);
    ASSERT_EQ(fault.has_value(), fault_anew.has_value());
    if (fault) EXPECT_EQ(fault->message, fault_anew->message);
    EXPECT_EQ(repairs, repairs_anew);
    EXPECT_EQ(document.FullText(), anew.FullText());
    refused += fault ? 1 : 0;
  }
  // Both verdicts occur.
  EXPECT_GT(refused, 0);
  EXPECT_LT(refused, std::ssize(edits));
}

}  // namespace
}  // namespace brevane::docs::core::doc
