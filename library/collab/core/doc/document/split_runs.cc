/*
 * Changes only the document's list of runs, by cutting it at the points of three range lists or by
 * lengthening it to the end of the text.
 */
#include "collab/core/doc/document/split_runs.h"

#include <cstdint>

namespace brevane::docs::core::doc {

void SplitRuns(Document& document) {
  propertylist::Run& runs = document.runs();
  const auto split = [&runs](int64_t position, const auto& /*points*/) { runs.SplitAt(position); };
  document.comment_ranges().Walk(split);
  document.revision_ranges().Walk(split);
  document.bookmarks().Walk(split);
  runs.set_merge_enabled(true);
}

void RunTextBehindLastRun(Document& document) {
  propertylist::Run& runs = document.runs();
  // A run's key is its end, so the last key tells how far runs reach. With 10 covered of 14
  // characters, a run of 4 is added at 10.
  const int64_t covered = runs.empty() ? 0 : runs.last().position();
  if (covered >= document.length()) return;
  std::ignore = runs.Modify(covered, document.length() - covered, model::CTRPrWml(),
                            propertylist::ModifyRunMode::kCover);
}

}  // namespace brevane::docs::core::doc
