#include "collab/core/doc/document/import_repairs.h"

#include <gtest/gtest.h>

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

  AnchorRangelessComments(document);
  EXPECT_EQ(document.comment_ranges().FindRange("1"), (Int64Range{0, 2}));
  EXPECT_EQ(document.comment_ranges().FindRange("2"), (Int64Range{5, 5}));
  // Once anchored, a second pass changes nothing.
  AnchorRangelessComments(document);
  EXPECT_EQ(document.comment_ranges().FindRange("2"), (Int64Range{5, 5}));
}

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
  ASSERT_TRUE(document.SetCommentContentProperty(9, story).ok());
  story.mutable_is_begin()->set_value(false);
  ASSERT_TRUE(document.SetCommentContentProperty(15, story).ok());

  EXPECT_EQ(DropDanglingCommentReferences(document), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(testing::Picture(document),
            "ab\x05"
            "c|\x1e\x1cnote|\x1d\x1e");
  ASSERT_NE(document.comments().Find(3), nullptr);
  EXPECT_EQ(document.comments().Find(3)->id().value(), "1");
  EXPECT_FALSE(document.comment_ranges().FindRange("3").IsValid());
  EXPECT_TRUE(DropDanglingCommentReferences(document).empty());
}

}  // namespace
}  // namespace brevane::docs::core::doc
