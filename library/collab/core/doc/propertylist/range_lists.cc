/*
 * Cuts the runs wherever a comment, revision or bookmark has a point, then turns on run merging.
 */
#include "collab/core/doc/propertylist/range_lists.h"

namespace brevane::docs::core::doc::propertylist {

void SplitRuns(Run& runs, const CommentRange& comment_ranges, const RevisionRange& revision_ranges,
               const Bookmark& bookmarks) {
  const auto split = [&runs](int64_t position, const auto& /*points*/) { runs.SplitAt(position); };
  comment_ranges.Walk(split);
  revision_ranges.Walk(split);
  bookmarks.Walk(split);
  // Comes last, as merging could join equal neighbours again.
  runs.set_merge_enabled(true);
}

}  // namespace brevane::docs::core::doc::propertylist
