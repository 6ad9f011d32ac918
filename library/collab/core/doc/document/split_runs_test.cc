/*
 * Checks that SplitRuns cuts runs at the points of comment ranges, revision ranges and bookmarks,
 * and at no others.
 */
#include "collab/core/doc/document/split_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

namespace brevane::docs::core::doc {
namespace {

TEST(SplitRunsTest, EndsRunsAtCommentsRevisionsAndBookmarks) {
  Document document;
  model::CTRPrWml bold;
  bold.mutable_b();
  // Runs are keyed by their end: bold up to 10, plain up to 20.
  document.runs().Insert(10, bold);
  document.runs().Insert(20, {});
  document.runs().set_merge_enabled(false);
  document.comment_ranges().Modify(0, 4, {});
  document.revision_ranges().Modify(6, 4, {});
  // The end at 24 lies behind the last run and adds none.
  document.bookmarks().Modify(15, 9, {});
  // Permission ranges cut nothing, so 1 and 2 are missing below.
  document.permission_ranges().Modify(1, 1, {});

  SplitRuns(document);
  std::map<int64_t, bool> is_bold;
  for (const auto& [end, run] : document.runs()) is_bold[end] = run.has_b();
  const std::map<int64_t, bool> expected = {
      {4, true}, {6, true}, {10, true}, {15, false}, {20, false}};
  EXPECT_EQ(is_bold, expected);
  EXPECT_TRUE(document.runs().merge_enabled());
}

}  // namespace
}  // namespace brevane::docs::core::doc
