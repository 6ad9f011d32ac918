#include "collab/core/doc/mutation/apply/mutation_kinds.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "bedrock/text/format.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/document/testing/document_picture.h"
#include "collab/core/doc/mutation/apply/importer_appliers.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

namespace pb = mutation::pb;

std::string Validated(const Document& document, DocMutation&& mutation) {
  FixBaselenCaculation(document, mutation);
  return ValidateBeforeApply(document, mutation)->ToString();
}

TEST(ValidateBeforeApply, RefusesWhatDoesNotFitTheText) {
  // A surrogate pair at 1, a combining accent at 4, CR LF at 5, in runs that meet at 4. Only the
  // middle of the pair lies inside a character: an editor types and deletes the accent alone.
  Document text;
  std::ignore = text.InsertText(u"a\U0001F600e\u0301\r\nx", 0);
  std::ignore = text.SetRunProperty(0, 4, {}, ModifyRunMode::kCover);
  model::CTRPrWml bold;
  bold.mutable_b()->mutable_val()->set_value(true);
  std::ignore = text.SetRunProperty(4, 4, bold, ModifyRunMode::kCover);
  const auto check = [&](auto mutation) { return Validated(text, std::move(mutation)); };
  EXPECT_EQ(check(InsertTextMutation(u"x", 0)), "[0]");
  EXPECT_EQ(check(InsertTextMutation(u"x", 8)), "[0]");
  EXPECT_EQ(check(InsertTextMutation(u"x", 6)), "[0]");  // Between CR and LF.
  EXPECT_EQ(check(InsertTextMutation(u"x", 2)),
            "[16024]insert pos is invalid: 2 lies inside a character");
  EXPECT_EQ(check(InsertTextMutation(u"x", 4)), "[0]");
  EXPECT_EQ(check(DeleteTextMutation(4, 5)), "[0]");
  EXPECT_EQ(check(InsertTextMutation(u"x", 9)),
            "[16024]insert pos is invalid: 9 is past the end of the text, 8 long");
  EXPECT_EQ(check(InsertTextMutation(u"x", -1)),
            "[16024]insert pos is invalid: -1 is before the start of the text");
  EXPECT_EQ(check(DeleteTextMutation(0, 2)),
            "[16024]delete range is invalid: 2 lies inside a character");
  EXPECT_EQ(check(DeleteTextMutation(3, 1)),
            "[16024]delete range is invalid: [3, 1) runs backwards");
  EXPECT_EQ(check(DeleteTextMutation(0, 3)), "[0]");
  EXPECT_EQ(check(InsertTextMutation(u"x", 0, 0)),
            "[16024]Apply mutation error, base len mismatch: 0 != 8");

  ModifyPropertyMutation no_run(0, 1, pb::run);
  EXPECT_EQ(check(std::move(no_run)), "[16024]modify property is null");
  EXPECT_EQ(check(ModifyPropertyMutation(0, 1, pb::mathObject)), "[0]");
  EXPECT_EQ(check(ModifyPropertyMutation(2, 99, model::CTRPrWml())),
            "[16024]modify range is invalid");
  EXPECT_EQ(check(ModifyPropertyMutation(99, model::CTPPr())), "[16024]modify position is invalid");
  EXPECT_EQ(check(InsertRangeMutation(5, 2, model::CTBookmark())),
            "[16024]insert range is invalid");
  EXPECT_EQ(check(ModifySettingMutation(model::CTStyles())), "[0]");
}

// A new document's stories: the main one ends at 3, the comments' is [7, 8).
Document WithStories() {
  Document document;
  std::ignore = document.InsertText(u"\r\u000F\u001E\u001E\u001E\u001E\u001E\u001E\u001E", 0);
  for (int type = 1; type <= 7; ++type) {
    model::CTStoryPr story;
    story.set_story_type(static_cast<model::STStoryType>(type));
    std::ignore = document.SetStoryProperty(type + 2, story);
  }
  return document;
}

TEST(ValidateBeforeApply, ARangeTakesItsIdFromEitherMemberAndBothMustAgree) {
  Document document;
  std::ignore = document.InsertText(u"abc\r", 0);
  // The id given on the mutation alone, in the range's properties alone, and in both.
  const auto range = [](std::string own, std::string in_properties) {
    pb::MutationData data;
    data.set_type(pb::ir);
    data.set_range_type(pb::bookmarkRange);
    data.mutable_begin_index()->set_value(0);
    data.mutable_end_index()->set_value(2);
    if (!own.empty()) data.mutable_id()->set_value(own);
    auto& bookmark = *data.mutable_property()->mutable_bookmarkrange();
    bookmark.mutable_name()->set_value("b");
    if (!in_properties.empty()) bookmark.mutable_id()->set_value(in_properties);
    return InsertRangeMutation(std::move(data));
  };
  for (auto [own, in_properties] : {std::pair{"7", ""}, {"", "7"}, {"7", "7"}}) {
    InsertRangeMutation mutation = range(own, in_properties);
    EXPECT_EQ(mutation.id(), "7");
    EXPECT_EQ(mutation.bookmark_range()->id().value(), "7");
    EXPECT_EQ(Validated(document, std::move(mutation)), "[0]");
  }
  EXPECT_EQ(Validated(document, range("7", "8")),
            "[16024]range is invalid: its id \"7\" is not the id \"8\" of the range that it "
            "carries");
  // The kind named and the kind carried must agree too: a commenter's permission is judged by
  // the one, and the range set by the other.
  for (const pb::Type type : {pb::ir, pb::dr}) {
    pb::MutationData data;
    data.set_type(type);
    data.set_range_type(pb::commentRange);
    data.mutable_begin_index()->set_value(0);
    data.mutable_end_index()->set_value(2);
    data.mutable_property()->mutable_bookmarkrange()->mutable_id()->set_value("7");
    const auto validated = [&] {
      return type == pb::ir ? Validated(document, InsertRangeMutation(data))
                            : Validated(document, DeleteRangeMutation(data));
    };
    EXPECT_EQ(validated(),
              "[16024]range is invalid: its kind \"commentRange\" is not the kind "
              "\"bookmarkRange\" of the range that it carries");
    data.set_range_type(pb::bookmarkRange);
    EXPECT_EQ(validated(), "[0]");
  }
}

// Where the structure is judged, a range of an id that a range of its kind holds with text in it is
// refused: the list would keep that one alone. One that a deletion left empty gives way to it.
TEST(ValidateBeforeApply, ARangeOfAHeldIdIsRefusedWhereTheHeldOneHoldsText) {
  Document document;
  std::ignore = document.InsertText(u"abcdef\r", 0);
  const auto bookmark = [](std::string id) {
    model::CTBookmark range;
    range.mutable_name()->set_value("mark" + id);
    range.mutable_id()->set_value(std::move(id));
    return range;
  };
  document.SetBookmarkProperty(0, 2, bookmark("7"));
  document.SetBookmarkProperty(3, 0, bookmark("8"));
  const auto judged = [&](DocMutation&& mutation) {
    FixBaselenCaculation(document, mutation);
    return ValidateBeforeApply(document, mutation, true)->ToString();
  };
  EXPECT_EQ(judged(InsertRangeMutation(3, 5, bookmark("7"))),
            "[16024]range is invalid: its id \"7\" is that of the bookmarkRange at [0, 2), which "
            "holds text: delete that range first");
  EXPECT_EQ(judged(InsertRangeMutation(0, 2, bookmark("7"))),
            "[16024]range is invalid: its id \"7\" is that of the bookmarkRange at [0, 2), which "
            "holds text: delete that range first");
  EXPECT_EQ(judged(InsertRangeMutation(3, 5, bookmark("8"))), "[0]");
  EXPECT_EQ(judged(InsertRangeMutation(3, 5, bookmark("9"))), "[0]");
  // The package writes a bookmark only with its name.
  model::CTBookmark nameless = bookmark("9");
  nameless.clear_name();
  EXPECT_EQ(judged(InsertRangeMutation(3, 5, nameless)),
            "[16024]range is invalid: it carries a bookmark of no name, which the package writes "
            "only with its name");
  // Each kind has a list of its own.
  model::CTMarkupRange comment;
  comment.mutable_id()->set_value("7");
  EXPECT_EQ(judged(InsertRangeMutation(3, 5, comment)), "[0]");
  // A document's own commands, replayed unjudged, keep what the list does.
  EXPECT_EQ(Validated(document, InsertRangeMutation(3, 5, bookmark("7"))), "[0]");
}

// Marks that no list holds, as in a damaged document, belong to no structure and may go; the
// breaks of the last section and of the stories stay, unless the whole text goes, as the undo of a
// document's creation takes it.
TEST(ValidateBeforeApply, ADeletionKeepsTheBreaksOfTheDocument) {
  Document document = WithStories();
  std::ignore = document.InsertText(u"a\u0013b\u0015\u0003c\r", 0);
  const auto check = [&](int64_t start, int64_t end) {
    return Validated(document, DeleteTextMutation(start, end));
  };
  EXPECT_EQ(check(1, 2), "[0]");
  EXPECT_EQ(check(3, 5), "[0]");
  EXPECT_EQ(check(8, 9),
            "[16024]delete range [8, 9) takes the section break at 8, which ends the document's "
            "last section: the document keeps it");
  EXPECT_EQ(check(7, 10),
            "[16024]delete range [7, 10) takes the story break at 9, which ends a story: the "
            "document keeps it");
  EXPECT_EQ(check(0, document.length()), "[0]");
}

TEST(Checkers, ACommenterMayChangeOnlyComments) {
  const Document document = WithStories();
  const DocPermission commenter{.can_edit_comment = true};
  const DocPermission quoter{.can_edit_quote = true};
  const auto check = [&](const DocMutation& mutation, const DocPermission& permission) {
    return GetMutationChecker(mutation.kind())(document, mutation, &permission, true).code();
  };
  EXPECT_EQ(check(InsertTextMutation(u"\u0005", 0), commenter), 0);
  EXPECT_EQ(check(InsertTextMutation(u"a\u0005", 0), commenter), 11100);
  EXPECT_EQ(check(InsertTextMutation(u"abc", 7), commenter), 0);
  EXPECT_EQ(check(InsertTextMutation(u"abc", 8), commenter), 11100);
  EXPECT_EQ(check(DeleteTextMutation(7, 8), commenter), 0);
  EXPECT_EQ(check(DeleteTextMutation(6, 8), commenter), 11100);
  EXPECT_EQ(check(ModifyPropertyMutation(0, 1, model::CTRPrWml()), commenter), 11100);
  EXPECT_EQ(check(ModifyPropertyMutation(7, 8, model::CTRPrWml()), commenter), 0);
  // What is checked is what changes: a run's whole span, the character before a point's key.
  EXPECT_EQ(check(ModifyPropertyMutation(7, 9, model::CTRPrWml()), commenter), 11100);
  EXPECT_EQ(check(ModifyPropertyMutation(8, model::CTPPr()), commenter), 0);
  ModifyPropertyMutation main_paragraph(1, model::CTPPr());
  main_paragraph.set_start_idx(7);
  EXPECT_EQ(check(main_paragraph, commenter), 11100);
  EXPECT_EQ(check(ModifyPropertyMutation(8, model::CTCommentStoryPr()), DocPermission()), 0);
  EXPECT_EQ(check(ModifySettingMutation(model::CTFontsList()), commenter), 11100);
  EXPECT_EQ(check(InsertRangeMutation(0, 1, model::CTQuoteRange()), quoter), 0);
  EXPECT_EQ(check(InsertRangeMutation(0, 1, model::CTQuoteRange()), commenter), 11100);
  EXPECT_EQ(check(DeleteRangeMutation(0, 1, model::CTMarkupRange()), commenter), 0);
  // Unrestricted without a permission, or with the rules off.
  const InsertTextMutation insert(u"x", 0);
  EXPECT_EQ(GetMutationChecker(insert.kind())(document, insert, nullptr, true), nullptr);
  EXPECT_EQ(GetMutationChecker(insert.kind())(document, insert, &commenter, false), nullptr);
}

TEST(Checkers, ADeletedIdMustBeOneThatThePermissionCovers) {
  Document document = WithStories();
  model::CTBookmark bookmark;
  bookmark.mutable_id()->set_value("x");
  document.SetBookmarkProperty(0, 1, bookmark);
  model::CTMarkupRange comment;
  comment.mutable_id()->set_value("x");
  const DocPermission commenter{.can_edit_comment = true};
  const DeleteRangeMutation deletion(0, 1, comment);
  EXPECT_EQ(GetMutationChecker(deletion.kind())(document, deletion, &commenter, true).code(),
            11100);
}

TEST(Appliers, PropertiesAndTemporaryMarks) {
  Document document = WithStories();
  const auto apply = [&](const DocMutation& mutation) {
    return GetMutationApplier(mutation.kind())(document, mutation);
  };
  EXPECT_EQ(apply(ModifyPropertyMutation(0, 1, pb::mathRun)).ToString(),
            "[11034]Unsupported property type.");
  EXPECT_TRUE(apply(ModifyPropertyMutation(1, 2, pb::unMarkTemp)).ok());
  ModifyPropertyMutation mark(1, 2, pb::markTemp);
  mark.data().mutable_property()->set_temp_id("t");
  EXPECT_TRUE(apply(mark).ok());
  EXPECT_EQ(document.GetTempTree().GetIdByPosition(2), "t");
  ModifyPropertyMutation empty_table(1, model::CTTbl());
  empty_table.data().mutable_property()->clear_table();
  EXPECT_TRUE(apply(empty_table).ok());
  EXPECT_TRUE(document.tables().empty());
  EXPECT_EQ(GetMutationApplier(MutationType::kMulti), nullptr);
}

TEST(ImporterAppliers, ShiftByTheStoryAndMergeEverything) {
  Document document;
  std::ignore = document.InsertText(std::u16string(60, u'a'), 0);
  const auto import = [&](const DocMutation& mutation, int64_t offset) {
    importerapplier::DocumentApplierFactory::GetApplier(mutation.kind())(document, mutation,
                                                                         offset);
  };
  import(InsertTextMutation(u"xy", 5), 20);
  EXPECT_EQ(document.SubText(25, 2), u"xy");
  model::CTRPrWml bold;
  bold.mutable_b()->mutable_val()->set_value(true);
  ModifyPropertyMutation run(2, 6, bold, pb::insert);
  *run.data().mutable_property()->mutable_paragraph() = model::CTPPr();
  import(run, 40);
  EXPECT_NE(document.runs().Find(46), nullptr);
  EXPECT_NE(document.paragraphs().Find(46), nullptr);
  import(ModifyPropertyMutation(10, model::CTStoryPr()), 40);
  EXPECT_TRUE(document.stories().empty());
  model::CTPermStart permission;
  permission.mutable_id()->set_value("p");
  import(InsertRangeMutation(0, 1, permission), 0);
  EXPECT_TRUE(document.permission_ranges().empty());
  EXPECT_EQ(importerapplier::DocumentApplierFactory::GetApplier(MutationType::kDeleteText),
            nullptr);
}

// An imported part goes whole into a document that holds none of it, and is merged into one that
// does, as a patch is.
TEST(ImporterAppliers, TakeAWholePartOrMergeIt) {
  model::CTStyles first;
  (*first.mutable_style())["a"].mutable_name()->mutable_val()->set_value("A");
  (*first.mutable_style())["b"].mutable_name()->mutable_val()->set_value("B");
  first.mutable_doc_defaults()->mutable_r_pr_default();
  model::CTStyles second;
  (*second.mutable_style())["a"].mutable_name()->mutable_val()->set_value("C");
  (*second.mutable_style())["c"];

  Document imported;
  Document patched;
  for (const model::CTStyles* part : {&first, &second}) {
    const ModifySettingMutation setting(*part);
    importerapplier::DocumentApplierFactory::GetApplier(setting.kind())(imported, setting, 0);
    ASSERT_TRUE(GetMutationApplier(setting.kind())(patched, setting).ok());
  }
  EXPECT_EQ(imported.styles().style().size(), 3);
  EXPECT_EQ(imported.styles().style().at("a").name().val().value(), "C");
  EXPECT_TRUE(imported.styles().doc_defaults().has_r_pr_default());
  // Map entries in the order of their keys: a map's own order is not the same in two copies.
  const auto bytes = [](const google::protobuf::Message& message) {
    std::string out;
    google::protobuf::io::StringOutputStream stream(&out);
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    message.SerializeToCodedStream(&coded);
    coded.Trim();
    return out;
  };
  EXPECT_EQ(bytes(imported.styles()), bytes(patched.styles()));
  Document whole;
  ASSERT_TRUE(whole.set_styles(first, Document::PartForm::kWhole).ok());
  EXPECT_EQ(bytes(whole.styles()), bytes(first));
}

TEST(ReverseMutation, ReversesWhatTheDocumentHolds) {
  Document document = testing::MakeDocument("abcdefghij|");
  const auto reverse = [&](std::shared_ptr<Mutation> mutation) {
    return ReverseMutation(mutation, document);
  };
  const auto insert = reverse(std::make_shared<InsertTextMutation>(u"xyz", 5));
  ASSERT_EQ(insert.size(), 1);
  EXPECT_EQ(AsDocMutation(*insert[0]).start_idx(), 5);
  EXPECT_EQ(AsDocMutation(*insert[0]).end_idx(), 8);
  EXPECT_EQ(AsDocMutation(*insert[0]).base_len(), 14);

  const auto deletion = reverse(std::make_shared<DeleteTextMutation>(8, 11));
  ASSERT_EQ(deletion.size(), 2);  // The text, and the paragraph entry of its mark.
  EXPECT_EQ(MutationCast<InsertTextMutation>(*deletion[0])->Text(), u"ij\r");
  EXPECT_EQ(AsDocMutation(*deletion[0]).base_len(), 8);
  EXPECT_EQ(AsDocMutation(*deletion[1]).end_idx(), 11);
  EXPECT_EQ(AsDocMutation(*deletion[1]).base_len(), 11);

  // A setting comes back as it was: merged settings by a patch, the background whole.
  model::CTStyles styles;
  (*styles.mutable_style())["a"].mutable_name()->mutable_val()->set_value("A");
  std::ignore = document.set_styles(styles);
  model::CTBackgroundWml background;
  background.mutable_color()->set_value("FF0000");
  document.set_background(background);
  const std::string before = document.styles().SerializeAsString();
  model::CTStyles change;
  (*change.mutable_style())["a"].mutable_name()->mutable_val()->set_value("B");
  (*change.mutable_style())["b"];
  auto setting = std::make_shared<ModifySettingMutation>(change);
  *setting->data().mutable_property()->mutable_background() = model::CTBackgroundWml();
  const MutationList undo = reverse(setting);
  ASSERT_EQ(undo.size(), 2);
  ASSERT_TRUE(GetMutationApplier(setting->kind())(document, *setting).ok());
  EXPECT_NE(document.styles().SerializeAsString(), before);
  for (const auto& entry : undo) {
    ASSERT_TRUE(
        GetMutationApplier(MutationType::kModifySetting)(document, AsDocMutation(*entry)).ok());
  }
  EXPECT_EQ(document.styles().style().size(), 1);
  EXPECT_EQ(document.styles().style().at("a").name().val().value(), "A");
  EXPECT_EQ(document.background().color().value(), "FF0000");
  EXPECT_TRUE(reverse(std::make_shared<ModifyPropertyMutation>(3, model::CTOMathPr())).empty());

  auto mark = std::make_shared<ModifyPropertyMutation>(4, 5, pb::markTemp);
  mark->data().mutable_property()->set_temp_id("t");
  const auto unmark = reverse(mark);
  ASSERT_EQ(unmark.size(), 1);
  EXPECT_EQ(MutationCast<ModifyPropertyMutation>(*unmark[0])->modify_type(), pb::unMarkTemp);
  EXPECT_EQ(AsDocMutation(*unmark[0]).end_idx(), 9);
  EXPECT_EQ(AsDocMutation(*unmark[0]).data().property().temp_id(), "t");

  // A range whose id is taken is not inserted, so nothing is to be taken away.
  model::CTBookmark bookmark;
  bookmark.mutable_id()->set_value("b");
  EXPECT_EQ(reverse(std::make_shared<InsertRangeMutation>(0, 1, bookmark)).size(), 1);
  document.SetBookmarkProperty(0, 1, bookmark);
  EXPECT_TRUE(reverse(std::make_shared<InsertRangeMutation>(0, 1, bookmark)).empty());
}

}  // namespace
}  // namespace brevane::docs::core::doc

namespace brevane::docs::core::doc {
namespace {

// Deleting [10, 20) moves the points in [11, 20] to 10; the reverse puts back what it cut or took.
TEST(ReverseMutation, RebuildsTheRangesThatADeletionCuts) {
  Document document;
  std::ignore = document.InsertText(std::u16string(40, u'x'), 0);
  const std::pair<int64_t, int64_t> spans[] = {{5, 15}, {15, 30}, {12, 18}, {11, 30},
                                               {5, 30}, {30, 35}, {20, 20}};
  for (const auto& [start, end] : spans) {
    model::CTBookmark bookmark;
    bookmark.mutable_id()->set_value(std::to_string(start) + "-" + std::to_string(end));
    document.SetBookmarkProperty(start, end - start, bookmark);
  }
  std::string described;
  for (const std::shared_ptr<Mutation>& reverse :
       ReverseMutation(std::make_shared<DeleteTextMutation>(10, 20), document)) {
    const auto& change = AsDocMutation(*reverse);
    if (change.kind() != MutationType::kInsertRange &&
        change.kind() != MutationType::kDeleteRange) {
      continue;
    }
    described += Format("{}{}:{}-{} ", change.kind() == MutationType::kInsertRange ? "+" : "-",
                        static_cast<const RangeMutation&>(change).bookmark_range()->id().value(),
                        change.start_idx(), change.end_idx());
  }
  EXPECT_EQ(described,
            "-5-15:5-10 +5-15:5-15 +12-18:12-18 -20-20:10-10 +20-20:20-20 -11-30:10-20 "
            "+11-30:11-30 -15-30:10-20 +15-30:15-30 ");
}

// A deletion of [start, end) and what `described` reads after it.
struct DeletionCase {
  int64_t start, end;
  std::string kept;
};

// Deletes the span of each case from `document`, expecting `described` to read the case's `kept`
// after the deletion and `before` once its reverse is applied.
template <typename Described>
void ExpectDeletionsUndone(Document& document, std::initializer_list<DeletionCase> cases,
                           const Described& described, const std::string& before) {
  for (const auto& [start, end, kept] : cases) {
    SCOPED_TRACE(Format("[{}, {})", start, end));
    const auto deletion = std::make_shared<DeleteTextMutation>(start, end);
    const MutationList undo = ReverseMutation(deletion, document);
    ASSERT_TRUE(GetMutationApplier(deletion->kind())(document, *deletion).ok());
    EXPECT_EQ(described(), kept);
    RollbackChanges(document, undo);
    EXPECT_EQ(described(), before);
  }
}

// "ab" commented as 1 with references at 2 and 4, "cd" as 2 with one at 8; the reverse of each
// deletion puts back the ranges that it removed.
TEST(Appliers, ACommentLosingAllItsReferencesTakesItsRangesAlong) {
  Document document;
  std::ignore = document.InsertText(u"ab\x05x\x05 cd\x05.", 0);
  const auto comment = [&](const char* id, int64_t start, int64_t end,
                           std::initializer_list<int64_t> references) {
    model::CTMarkupRange range;
    range.mutable_id()->set_value(id);
    document.SetCommentRangeProperty(start, end - start, range);
    model::CTMarkup reference;
    reference.mutable_id()->set_value(id);
    for (const int64_t at : references)
      std::ignore = document.SetCommentProperty(at + 1, reference);
  };
  comment("1", 0, 2, {2, 4});
  comment("2", 6, 8, {8});
  const auto ranges = [&] {
    std::string described;
    for (const auto& range : document.comment_ranges().FindAllRanges()) {
      described += Format("{}:{}-{} ", range.value->id().value(), range.start, range.end);
    }
    return described;
  };
  ExpectDeletionsUndone(document,
                        {
                            {2, 3, "1:0-2 2:5-7 "},  // One of two references.
                            {2, 5, "2:3-5 "},        // Both, and the text between them.
                            {8, 9, "1:0-2 "},        // The only one, outside the range.
                            {6, 9, "1:0-2 "},        // The text and the reference.
                        },
                        ranges, ranges());
}

// The footnote "n" in the notes' story, referenced at 1 and 3: a deletion that takes the note whole
// keeps the entries of its references, which the judgement holds to a note that the document holds,
// as it does one that takes part of the note; one that takes a reference takes its entry.
TEST(Appliers, ANoteDeletedWholeKeepsItsReferences) {
  Document document = WithStories();
  std::ignore = document.InsertText(u"\x1cn\r\x1d", 5);
  std::ignore = document.InsertText(u"a\002b\002", 0);
  model::CTFtnStoryPr note;
  note.mutable_id()->set_value("1");
  std::ignore = document.SetFootnoteContentProperty(13, note);
  note.mutable_is_begin()->set_value(true);
  std::ignore = document.SetFootnoteContentProperty(10, note);
  model::CTFtnEdnRef reference;
  reference.mutable_id()->set_value("1");
  for (const int64_t key : {2, 4}) std::ignore = document.SetFootnoteRefProperty(key, reference);
  const auto references = [&] {
    std::string keys;
    for (const auto& [key, value] : document.footnote_refs()) keys += Format("{} ", key);
    return keys;
  };
  ExpectDeletionsUndone(document, {{9, 13, "2 4 "}, {10, 11, "2 4 "}, {3, 4, "2 "}}, references,
                        "2 4 ");
}

// A thread of two comments, "s" and its answer "r", in the comments' story, marking "a" and
// referenced at 1 and 3: a deletion that takes every comment of the thread keeps the entries of its
// references and its range marks, which the judgement holds to a comment that the document holds,
// as does one that leaves a comment of the thread.
TEST(Appliers, ACommentThreadDeletedWholeKeepsItsReferencesAndMarks) {
  Document document = WithStories();
  std::ignore = document.InsertText(u"\x1cs\r\x1d\x1cr\r\x1d", 7);
  std::ignore = document.InsertText(u"a\005b\005", 0);
  model::CTMarkupRange range;
  range.mutable_id()->set_value("c");
  document.SetCommentRangeProperty(0, 1, range);
  model::CTMarkup reference;
  reference.mutable_id()->set_value("c");
  for (const int64_t key : {2, 4}) std::ignore = document.SetCommentProperty(key, reference);
  for (const auto [key, id, begin] :
       {std::tuple{12, "1", true}, {15, "1", false}, {16, "2", true}, {19, "2", false}}) {
    model::CTCommentStoryPr comment;
    comment.mutable_id()->set_value(id);
    comment.mutable_ref_id()->set_value("c");
    comment.mutable_is_begin()->set_value(begin);
    std::ignore = document.SetCommentContentProperty(key, comment);
  }
  const auto marks = [&] {
    std::string described;
    for (const auto& [key, value] : document.comments()) described += Format("{} ", key);
    for (const auto& marked : document.comment_ranges().FindAllRanges()) {
      described += Format("{}:{}-{} ", marked.value->id().value(), marked.start, marked.end);
    }
    return described;
  };
  const std::string before = marks();
  EXPECT_EQ(before, "2 4 c:0-1 ");
  ExpectDeletionsUndone(document,
                        {{11, 19, before}, {11, 15, before}, {15, 19, before}, {12, 13, before}},
                        marks, before);
}

}  // namespace
}  // namespace brevane::docs::core::doc
