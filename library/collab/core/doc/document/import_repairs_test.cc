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

}  // namespace
}  // namespace brevane::docs::core::doc
