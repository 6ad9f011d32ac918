/*
 * Checks how import commands and events turn into one document text. The fixture's tests send
 * commands through the wrapper by Notify or Apply, then read the shared document and state
 * directly. Between them the tests cover the mapping of story-local positions to document
 * positions, the placeholder properties that structural marks receive, the start, failure and end
 * of an import, and the shift of a control's end mark. InitDocument comes first in each fixture
 * test, since it lays down the seven U+001E marks that delimit the story regions.
 */
#include "collab/core/doc/wrapper/model/io_document_wrapper.h"

#include <gtest/gtest.h>

#include "collab/core/common/storage/storage.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/importer_appliers.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core {
namespace {

using doc::DocCommand;
using doc::InsertTextMutation;
using doc::ModifyPropertyMutation;

// Returns a shared pointer, so a test that keeps it in a variable is a second holder of the
// command while the wrapper applies it.
std::shared_ptr<DocCommand> Command(doc::command::pb::Type type = doc::command::pb::Empty) {
  return std::make_shared<DocCommand>(type);
}

// Declaration order matters: state_ is built from document_, and wrapper_ from state_. The state
// and the test share one document, so the wrapper's edits show up in document_. GoogleTest builds
// a new fixture for each test, so nothing carries over.
class IoDocumentWrapperTest : public ::testing::Test {
 protected:
  std::shared_ptr<doc::Document> document_ = std::make_shared<doc::Document>();
  std::shared_ptr<DocState> state_ =
      std::make_shared<DocState>(document_, std::make_shared<doc::DocumentCommandExecutor>(),
                                 std::make_shared<storage::DummyStorage>());
  IoDocumentWrapper wrapper_{state_,
                             std::make_shared<doc::importerapplier::DocumentApplierFactory>()};
};

TEST_F(IoDocumentWrapperTest, PutsEachStoryInItsRegion) {
  wrapper_.InitDocument();
  EXPECT_EQ(document_->FullText(), std::u16string(7, u'\u001E'));
  // While the regions are empty, only the marks in front of a region take up room: headers start
  // at 1 and text boxes, the last region, at 6. The default story type answers 0, as the main
  // story does.
  EXPECT_EQ(wrapper_.Offset(model::STStoryType_mainDocument), 0);
  EXPECT_EQ(wrapper_.Offset(model::STStoryType_headerContent), 1);
  EXPECT_EQ(wrapper_.Offset(model::STStoryType_textboxContent), 6);
  EXPECT_EQ(wrapper_.Offset(model::STStoryType_PBDEFAULT), 0);

  auto main = Command(doc::command::pb::DocInsertMainStory);
  wrapper_.Notify(main);
  auto text = Command(doc::command::pb::DocInsertText);
  text->AddMutation<InsertTextMutation>(u"hello", 0);
  wrapper_.Notify(text);
  // Five letters push the header region from 1 to 6.
  EXPECT_EQ(wrapper_.Offset(model::STStoryType_headerContent), 6);

  wrapper_.Notify(Command(doc::command::pb::DocInsertFooter));
  auto footer = Command(doc::command::pb::DocInsertText);
  footer->AddMutation<InsertTextMutation>(u"abc", 0);
  wrapper_.Notify(footer);
  // A settings command leaves the footer current.
  wrapper_.Notify(Command(doc::command::pb::DocSetStyles));
  auto more = Command(doc::command::pb::DocInsertText);
  // Position 3 is local to the footer. The footer starts at 7, behind the mark of the empty header
  // region at 6, so "d" lands at 10.
  more->AddMutation<InsertTextMutation>(u"d", 3);
  wrapper_.Apply(more);
  EXPECT_EQ(document_->FullText(), u"hello\u001E\u001Eabcd\u001E\u001E\u001E\u001E\u001E");
  EXPECT_EQ(wrapper_.Offset(model::STStoryType_headerContent), 6);
  // The footer's start at 7, its four letters and its closing mark add up to 12.
  EXPECT_EQ(wrapper_.Offset(model::STStoryType_footnoteContent), 12);
}

// A command that no one else holds lets go of each mutation once applied; one held elsewhere is
// left whole.
TEST_F(IoDocumentWrapperTest, LeavesWholeTheCommandsThatAnotherHolds) {
  wrapper_.InitDocument();
  wrapper_.Notify(Command(doc::command::pb::DocInsertMainStory));
  auto text = Command(doc::command::pb::DocInsertText);
  text->AddMutation<InsertTextMutation>(u"ab", 0);
  text->AddMutation<InsertTextMutation>(u"cd", 2);
  wrapper_.Notify(text);
  EXPECT_EQ(document_->FullText().substr(0, 4), u"abcd");
  // The variable text still holds the command, so both slots must survive. The size alone would
  // not reveal a slot that was reset to null, hence the two pointer checks; the assertion also
  // keeps front() and back() off an empty list.
  ASSERT_EQ(text->mutations().size(), 2u);
  EXPECT_NE(text->mutations().front(), nullptr);
  EXPECT_NE(text->mutations().back(), nullptr);
}

TEST_F(IoDocumentWrapperTest, AppendsEachSubStoryAfterTheLastOfItsStory) {
  wrapper_.InitDocument();
  // Each sub-story counts from its own start; a text box in the first comment interrupts it.
  const auto send = [this](doc::command::pb::Type story, std::u16string_view text, int64_t at) {
    wrapper_.Notify(Command(story));
    auto insert = Command(doc::command::pb::DocInsertText);
    insert->AddMutation<InsertTextMutation>(std::u16string(text), at);
    wrapper_.Notify(insert);
  };
  send(doc::command::pb::DocInsertComment, u"ab", 0);
  send(doc::command::pb::DocInsertTextbox, u"x", 0);
  // Position 2 continues the first comment behind "ab", although a text box came between. The next
  // comment starts again at 0, yet its "de" must land behind "abc", not in front of it.
  send(doc::command::pb::DocInsertComment, u"c", 2);
  send(doc::command::pb::DocInsertComment, u"de", 0);
  send(doc::command::pb::DocInsertTextbox, u"y", 0);
  // Five empty regions precede the comments, and both text boxes share the last region.
  EXPECT_EQ(document_->FullText(),
            u"\u001E\u001E\u001E\u001E\u001E"
            u"abcde\u001Exy\u001E");
}

TEST_F(IoDocumentWrapperTest, GivesStructuralMarksPlaceholderProperties) {
  wrapper_.InitDocument();
  auto table = Command();
  table->AddMutation<InsertTextMutation>(u"x", 0);
  // A single index names the character that ends there, so 1 puts the table property on "x" at
  // [0,1).
  table->AddMutation<ModifyPropertyMutation>(1, model::CTTbl());
  wrapper_.Notify(table);
  // Properties are looked up by the end of their range: FindUpper(0) meets the run that ends at 1,
  // while Find(1) asks for that end exactly.
  EXPECT_TRUE(document_->runs().FindUpper(0).value().is_placeholder());
  ASSERT_NE(document_->paragraphs().Find(1), nullptr);
  EXPECT_TRUE(document_->paragraphs().Find(1)->is_placeholder());
  ASSERT_NE(document_->table_rows().Find(1), nullptr);
  EXPECT_TRUE(document_->table_cols().Find(1)->is_placeholder());
}

TEST(MarkCompletionTest, EachStructuralKindGetsItsPlaceholderProperties) {
  // Lists the added kinds in order, and checks that each addition covers the same character as the
  // property that caused it: index 5 means [4,5). The cast relies on the additions all being
  // property mutations.
  const auto kinds = [](const MutationList& added) {
    std::vector<doc::mutation::pb::ModifyType> out;
    for (const auto& mutation : added) {
      const auto& property = static_cast<const ModifyPropertyMutation&>(*mutation);
      EXPECT_EQ(property.start_idx(), 4);
      EXPECT_EQ(property.end_idx(), 5);
      out.push_back(property.modify_type());
    }
    return out;
  };
  namespace pb = doc::mutation::pb;
  // The vectors are compared in order, so the sequence of additions counts too. A row property
  // fills the row slot itself, which is why the next case lacks tableRow.
  EXPECT_EQ(kinds(HandleModifyProperty(ModifyPropertyMutation(5, model::CTTbl()))),
            (std::vector{pb::run, pb::paragraph, pb::tableRow, pb::tableCell}));
  EXPECT_EQ(kinds(HandleModifyProperty(ModifyPropertyMutation(5, model::CTTrPr()))),
            (std::vector{pb::run, pb::paragraph, pb::tableCell}));
  EXPECT_EQ(kinds(HandleModifyProperty(ModifyPropertyMutation(5, model::CTSectPr()))),
            (std::vector{pb::run, pb::paragraph}));
  EXPECT_EQ(kinds(HandleModifyProperty(ModifyPropertyMutation(5, model::CTFldChar()))),
            (std::vector{pb::run}));
  EXPECT_TRUE(HandleModifyProperty(ModifyPropertyMutation(5, model::CTPPr())).empty());
  EXPECT_TRUE(HandleModifyProperty(ModifyPropertyMutation(4, 5, model::CTRPrWml())).empty());
  EXPECT_FALSE(IsModifyProperty(nullptr));
  EXPECT_FALSE(IsModifyProperty(std::make_shared<InsertTextMutation>(u"x", 0)));
  EXPECT_TRUE(IsModifyProperty(std::make_shared<ModifyPropertyMutation>(5, model::CTTbl())));
}

TEST_F(IoDocumentWrapperTest, FollowsTheImportLifecycle) {
  wrapper_.InitDocument();
  wrapper_.Notify(std::make_shared<ImportEvent>(ImportEvent{.type = ImportEventType::kStart}));
  EXPECT_FALSE(state_->editable());
  wrapper_.Notify(std::make_shared<ImportEvent>(
      ImportEvent{.type = ImportEventType::kFailed, .error = MakeError(14005, "location: /x")}));
  // Failure removes even the seven region marks, hence length 0, and lifts the editing lock that
  // kStart set. The error stays readable on the state.
  EXPECT_EQ(document_->length(), 0);
  EXPECT_TRUE(state_->editable());
  EXPECT_EQ(state_->import_error().code(), 14005);
  // A failed import does not finish.
  wrapper_.Notify(std::make_shared<ImportEvent>(ImportEvent{.type = ImportEventType::kEnd}));
  EXPECT_FALSE(state_->ready_shown());
}

TEST(AdjustSdtForImportTest, MovesABlockControlsEndInFrontOfItsParagraphMark) {
  DocCommand command;
  // The text puts "a" at 0, the paragraph mark at 1 and the control's end at 2, so the two
  // properties end at 2 and 3. Since is_begin is left unset, the control property counts as an
  // end.
  auto& insert = command.AddMutation<InsertTextMutation>(u"a\r\u0004", 0);
  auto& paragraph = command.AddMutation<ModifyPropertyMutation>(2, model::CTPPr());
  model::EGSdtPr end;
  end.mutable_type()->set_val(model::STSdtType_block);
  auto& sdt = command.AddMutation<ModifyPropertyMutation>(3, end);
  AdjustSdtForImport(command);
  // The two marks trade places, and their ranges [1,2) and [2,3) trade with them. The references
  // taken from AddMutation show this because the adjustment edits the mutations in place.
  EXPECT_EQ(insert.Text(), u"a\u0004\r");
  EXPECT_EQ(sdt.start_idx(), 1);
  EXPECT_EQ(sdt.end_idx(), 2);
  EXPECT_EQ(paragraph.start_idx(), 2);
  EXPECT_EQ(paragraph.end_idx(), 3);

  // A run control stays.
  DocCommand run;
  auto& run_insert = run.AddMutation<InsertTextMutation>(u"a\r\u0004", 0);
  run.AddMutation<ModifyPropertyMutation>(2, model::CTPPr());
  // Only the control's type differs from the case above, so the type alone must keep the text
  // unchanged.
  end.mutable_type()->set_val(model::STSdtType_run);
  run.AddMutation<ModifyPropertyMutation>(3, end);
  AdjustSdtForImport(run);
  EXPECT_EQ(run_insert.Text(), u"a\r\u0004");
}

}  // namespace
}  // namespace brevane::docs::core
