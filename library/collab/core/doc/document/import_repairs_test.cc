/*
 * Builds small documents from pictures, puts comment references, ranges and stories on them and
 * checks what the import repairs leave behind. In the pictures \x05 is a comment reference, and
 * \x1c and \x1d are the begin and end marks of a comment's story. Positions count from 0, while
 * the setters of references and stories take a key one past the mark, so a reference at 2 has key
 * 3. Some repairs are run again to show that they find nothing more to do.
 */
#include "collab/core/doc/document/import_repairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collab/core/doc/document/testing/document_picture.h"

namespace brevane::docs::core::doc {
namespace {

TEST(ImportRepairsTest, CommentsWithoutRangeAreAnchoredAtTheirReference) {
  Document document = testing::MakeDocument("ab\x05|c\x05|");
  model::CTMarkup anchored;
  anchored.mutable_id()->set_value("1");
  model::CTMarkup point;
  point.mutable_id()->set_value("2");
  ASSERT_TRUE(document.SetCommentProperty(3, anchored).ok());
  ASSERT_TRUE(document.SetCommentProperty(6, point).ok());
  model::CTMarkupRange range;
  range.mutable_id()->set_value("1");
  document.SetCommentRangeProperty(0, 2, range);

  // held_only keeps its default of false: this document has no comment stories, so the stricter
  // pass would skip both references.
  AnchorRangelessComments(document);
  EXPECT_EQ(document.comment_ranges().FindRange("1"), (Int64Range{0, 2}));
  EXPECT_EQ(document.comment_ranges().FindRange("2"), (Int64Range{5, 5}));
  // Once anchored, a second pass changes nothing.
  AnchorRangelessComments(document);
  EXPECT_EQ(document.comment_ranges().FindRange("2"), (Int64Range{5, 5}));
}

// The literals below are split after \x05 because the c that follows would otherwise be read as a
// further digit of the escape.
TEST(ImportRepairsTest, ReferencesToCommentsWithoutTextAreDropped) {
  // References to comments 1 (which has its text in a sub-story), 2 and 3; comment 3 marks a range.
  Document document = testing::MakeDocument(
      "ab\x05\x05"
      "c\x05|\x1e\x1cnote|\x1d\x1e");
  for (const auto& [key, id] : {std::pair{3, "1"}, {4, "2"}, {6, "3"}}) {
    model::CTMarkup reference;
    reference.mutable_id()->set_value(id);
    ASSERT_TRUE(document.SetCommentProperty(key, reference).ok());
  }
  model::CTMarkupRange range;
  range.mutable_id()->set_value("3");
  document.SetCommentRangeProperty(0, 2, range);
  model::CTCommentStoryPr story;
  story.mutable_id()->set_value("1");
  story.mutable_ref_id()->set_value("1");
  story.mutable_is_begin()->set_value(true);
  // Keys 9 and 15 belong to the begin mark at 8 and the end mark at 14. The repair takes the
  // comment's id from the end mark's ref_id.
  ASSERT_TRUE(document.SetCommentContentProperty(9, story).ok());
  story.mutable_is_begin()->set_value(false);
  ASSERT_TRUE(document.SetCommentContentProperty(15, story).ok());

  // The ids come back in text order although the references go from the end: removing the one at 3
  // first would shift the one at 5.
  EXPECT_EQ(DropDanglingCommentReferences(document), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(testing::Picture(document),
            "ab\x05"
            "c|\x1e\x1cnote|\x1d\x1e");
  ASSERT_NE(document.comments().Find(3), nullptr);
  EXPECT_EQ(document.comments().Find(3)->id().value(), "1");
  EXPECT_FALSE(document.comment_ranges().FindRange("3").IsValid());
  EXPECT_TRUE(DropDanglingCommentReferences(document).empty());
}

// Sets the begin and end marks of a comment story whose marks stand at `begin` and `end`.
void SetCommentStory(Document& document, int64_t begin, int64_t end, model::CTCommentStoryPr story,
                     const model::CTCommentStoryPr& end_only) {
  story.mutable_is_begin()->set_value(true);
  ASSERT_TRUE(document.SetCommentContentProperty(begin + 1, story).ok());
  story.mutable_is_begin()->set_value(false);
  // Fields set in end_only replace those the begin mark got, as when a thread or done state is
  // known only at the end: Story("2", "2") with Story("2", "1") leaves thread 2 at the begin mark
  // and 1 at the end mark.
  story.MergeFrom(end_only);
  ASSERT_TRUE(document.SetCommentContentProperty(end + 1, story).ok());
}

// id names the comment itself and ref_id its thread; the two are equal where the comment starts a
// thread.
model::CTCommentStoryPr Story(const std::string& id, const std::string& ref_id) {
  model::CTCommentStoryPr story;
  story.mutable_id()->set_value(id);
  story.mutable_ref_id()->set_value(ref_id);
  return story;
}

TEST(ImportRepairsTest, RepliesJoinTheThreadOfTheirReference) {
  // References to comments 1, 2 and 3 over "a"; comment 1 is done, 2 answers 1 and 3 answers 9,
  // which has no reference.
  Document document = testing::MakeDocument("a\x05\x05\x05|\x1e\x1cP|\x1d\x1cR|\x1d\x1cS|\x1d\x1e");
  for (const auto& [key, id] : {std::pair{2, "1"}, {3, "2"}, {4, "3"}}) {
    model::CTMarkup reference;
    reference.mutable_id()->set_value(id);
    ASSERT_TRUE(document.SetCommentProperty(key, reference).ok());
    model::CTMarkupRange range;
    range.mutable_id()->set_value(id);
    document.SetCommentRangeProperty(0, 1, range);
  }
  model::CTCommentStoryPr done;
  done.mutable_is_archive()->set_value(true);
  SetCommentStory(document, 6, 9, Story("1", "1"), done);
  SetCommentStory(document, 10, 13, Story("2", "2"), Story("2", "1"));
  SetCommentStory(document, 14, 17, Story("3", "3"), Story("3", "9"));

  JoinCommentReplies(document);
  // Reply 2's reference at position 2 is gone, so what follows moves down by one: the begin mark
  // set at 6 is looked up at 5 below.
  EXPECT_EQ(testing::Picture(document), "a\x05\x05|\x1e\x1cP|\x1d\x1cR|\x1d\x1cS|\x1d\x1e");
  const auto story_at = [&](int64_t position) {
    const model::CTCommentStoryPr* story = document.comment_contents().Find(position + 1);
    return story ? std::pair{story->ref_id().value(), story->is_archive().value()}
                 : std::pair{std::string("none"), false};
  };
  // The marks of each story, as written after the reply's reference went.
  EXPECT_EQ(story_at(5), (std::pair{std::string("1"), true}));
  EXPECT_EQ(story_at(8), (std::pair{std::string("1"), true}));
  // The reply's begin mark now names thread 1, but the done state of that thread is not passed on
  // to it.
  EXPECT_EQ(story_at(9), (std::pair{std::string("1"), false}));
  EXPECT_EQ(story_at(12), (std::pair{std::string("1"), false}));
  // Thread 9 has no reference, so the end mark falls back from 9 to the comment's own id 3, which
  // the begin mark already held.
  EXPECT_EQ(story_at(13), (std::pair{std::string("3"), false}));
  EXPECT_EQ(story_at(16), (std::pair{std::string("3"), false}));
  EXPECT_EQ(document.comments().Find(2)->id().value(), "1");
  EXPECT_EQ(document.comments().Find(3)->id().value(), "3");
  EXPECT_FALSE(document.comment_ranges().FindRange("2").IsValid());
  EXPECT_TRUE(document.comment_ranges().FindRange("3").IsValid());
  // Had the end mark of comment 3 kept naming 9, the reference to 3 would count as dangling here.
  EXPECT_TRUE(DropDanglingCommentReferences(document).empty());
}

TEST(ImportRepairsTest, CommentsThatNoReferenceNamesAreDropped) {
  // A reference to comment 1 over "a"; comment 2 and its answer 3 have a range and no reference,
  // and comment 4 neither.
  Document document =
      testing::MakeDocument("ab\x05|\x1e\x1cP|\x1d\x1cQ|\x1d\x1cR|\x1d\x1cS|\x1d\x1e");
  model::CTMarkup reference;
  reference.mutable_id()->set_value("1");
  ASSERT_TRUE(document.SetCommentProperty(3, reference).ok());
  for (const char* id : {"1", "2"}) {
    model::CTMarkupRange range;
    range.mutable_id()->set_value(id);
    document.SetCommentRangeProperty(0, 1, range);
  }
  SetCommentStory(document, 5, 8, Story("1", "1"), {});
  SetCommentStory(document, 9, 12, Story("2", "2"), {});
  // Comment 3 goes because its thread 2 has no reference; its own id is not looked up.
  SetCommentStory(document, 13, 16, Story("3", "2"), {});
  SetCommentStory(document, 17, 20, Story("4", "4"), {});

  EXPECT_EQ(DropUnreferencedComments(document), (std::vector<std::string>{"2", "3", "4"}));
  // Stories go whole, from begin mark through end mark: comment 2 takes positions 9 through 12
  // with it.
  EXPECT_EQ(testing::Picture(document), "ab\x05|\x1e\x1cP|\x1d\x1e");
  EXPECT_TRUE(document.comment_ranges().FindRange("1").IsValid());
  EXPECT_FALSE(document.comment_ranges().FindRange("2").IsValid());
  EXPECT_EQ(document.comment_contents().Find(6)->id().value(), "1");
  EXPECT_TRUE(DropUnreferencedComments(document).empty());
}

}  // namespace
}  // namespace brevane::docs::core::doc
