/*
 * Checks anchors and ranges on nodes taken from small drawn documents. Each test fetches a
 * paragraph by the position of its mark, since that position resolves to the whole paragraph, and
 * then builds anchors by hand from node and offset. As these paragraphs start at 0, an offset
 * equals its data index, and the expected ranges can be read straight from the offsets.
 */
#include "collab/core/doc/data/doc_range.h"

#include <gtest/gtest.h>

#include "collab/core/doc/data/doc_data.h"
#include "collab/core/doc/data/testing/word_picture.h"

namespace brevane::docs::core {
namespace {

using doc::testing::DrawWordDocument;

TEST(DocRangeTest, AnchorsAreValidUpToTheEndOfTheirNode) {
  const auto document = DrawWordDocument("abc|#");
  const NodeRef paragraph = DocDataWith(document)->GetDocNode(3);
  ASSERT_EQ(paragraph->GetDataRange(), (Int64Range{0, 4}));
  // Offset 4 is the place just after the mark and still valid; 5 is the first one past the node.
  EXPECT_FALSE((DocAnchor{paragraph, 4}).IsInvalid());
  EXPECT_TRUE((DocAnchor{paragraph, 5}).IsInvalid());
  EXPECT_TRUE((DocAnchor{paragraph, -1}).IsInvalid());
  EXPECT_TRUE((DocAnchor{nullptr, 0}).IsInvalid());
  EXPECT_EQ((DocAnchor{paragraph, 2}).DataIndex(), 2);
  EXPECT_EQ(DocAnchor::InvalidDocAnchor().DataIndex(), -1);
  // Compares addresses: repeated calls return the same object.
  EXPECT_EQ(&DocRange::InvalidDocRange(), &DocRange::InvalidDocRange());
  EXPECT_TRUE(DocRange::InvalidDocRange().IsInvalid());

  // The focus offset 9 exceeds the paragraph's length of 4, and one bad end makes the whole range
  // invalid.
  const DocRange half{{paragraph, 1}, {paragraph, 9}};
  EXPECT_TRUE(half.IsInvalid());
  EXPECT_EQ(half.GetDataRange(), kInvalidInt64Range);
  EXPECT_EQ(half.GetDataLength(), -1);
  EXPECT_FALSE(half.IsForward());
  EXPECT_FALSE(half.IsBackward());
  // Forward() of a range that is not forward, invalid ones included, is its inverse.
  EXPECT_EQ(half.Forward().anchor.offset, 9);
}

TEST(DocRangeTest, EqualityComparesPlaceAndRevisionButNotNodeObjectsOrAffinity) {
  const auto document = DrawWordDocument("abc|#");
  const auto data = DocDataWith(document);
  const DocAnchor a{data->GetDocNode(3), 1, SpaceAffinity{0}};
  const DocAnchor b{data->GetDocNode(3), 1, SpaceAffinity{1}};
  // Two lookups of one position build separate node objects, so the equality below cannot come
  // from comparing pointers.
  EXPECT_NE(a.node.get(), b.node.get());
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == (DocAnchor{a.node, 2}));
  EXPECT_TRUE((DocAnchor{nullptr, 3}) == (DocAnchor{nullptr, 3}));
  EXPECT_FALSE((DocAnchor{nullptr, 1}) == a);

  // A copy of the document with another revision is another place.
  auto older = std::make_shared<doc::Document>(*document);
  // The copy has its own revision, so setting it leaves the first document's as it was.
  older->set_local_revision(7);
  const DocAnchor old{DocDataWith(older)->GetDocNode(3), 1};
  EXPECT_FALSE(a == old);
  // Both data ranges are {1, 1}; the differing revisions alone make this false.
  EXPECT_FALSE(IsSubDocRange({a, a}, {old, old}));
  // The revision is read when comparing: after the same change both sides agree again.
  document->set_local_revision(7);
  EXPECT_TRUE(a == old);

  // A collapsed range whose anchors differ in affinity reports none.
  DocRange collapsed{a, b};
  EXPECT_TRUE(collapsed.IsCollapsed());
  EXPECT_EQ(collapsed.GetSpaceAffinity(), SpaceAffinity{0});
  collapsed.SetSpaceAffinity(SpaceAffinity{2});
  EXPECT_EQ(collapsed.GetSpaceAffinity(), SpaceAffinity{2});
}

TEST(DocRangeTest, RangesAreHalfOpenInEitherDirection) {
  const auto document = DrawWordDocument("abcdef|#");
  const NodeRef paragraph = DocDataWith(document)->GetDocNode(6);
  // The anchor lies after the focus, as in a selection made from right to left; the data range is
  // still {1, 4}.
  const DocRange backward{{paragraph, 4}, {paragraph, 1}};
  EXPECT_TRUE(backward.IsBackward());
  EXPECT_EQ(backward.GetDataRange(), (Int64Range{1, 4}));
  EXPECT_EQ(backward.GetText(), u"bcd");
  EXPECT_EQ(backward.Forward().anchor.offset, 1);
  EXPECT_TRUE(backward.Contains({paragraph, 1}));
  EXPECT_FALSE(backward.Contains({paragraph, 4}));
  EXPECT_EQ((DocRange{{paragraph, 2}, {paragraph, 2}}).GetText(), u"");
  EXPECT_FALSE((DocRange{{paragraph, 2}, {paragraph, 2}}).Contains({paragraph, 2}));
  // Raw text: place-holders stay.
  EXPECT_EQ((DocRange{{paragraph, 5}, {paragraph, 7}}).GetText(), u"f\r");

  const DocRange inner{{paragraph, 2}, {paragraph, 3}};
  // Collapsed at the excluded end of {1, 4}: as a range it is contained, while the anchor at 4
  // above is not.
  const DocRange at_end{{paragraph, 4}, {paragraph, 4}};
  EXPECT_TRUE(backward.IsSuper(inner));
  EXPECT_TRUE(inner.IsSub(backward));
  EXPECT_TRUE(backward.IsSuper(at_end));
  EXPECT_TRUE(backward.IsSuper(backward));
  EXPECT_FALSE(inner.IsSuper(backward));

  const std::vector<Int64Range> valid =
      GetValidDataRanges({backward, DocRange::InvalidDocRange(), inner});
  // The invalid range in the middle is dropped, and the backward one comes out in ascending form.
  EXPECT_EQ(valid, (std::vector<Int64Range>{{1, 4}, {2, 3}}));
}

TEST(DocRangeTest, DebugStringIndentsEachLevel) {
  const auto document = DrawWordDocument("ab/c|#");
  const NodeRef paragraph = DocDataWith(document)->GetDocNode(3);
  // The '/' splits the text into runs {0, 2} and {2, 3}, each with its own text node one tab
  // deeper. The mark at 3 belongs to the paragraph's range but gets no line of its own.
  EXPECT_EQ(
      paragraph->DebugString(),
      "- Paragraph,[0,4)\n\t- Run,[0,2)\n\t\t- Text,[0,2)\n\t- Run,[2,3)\n\t\t- Text,[2,3)\n");
}

}  // namespace
}  // namespace brevane::docs::core
