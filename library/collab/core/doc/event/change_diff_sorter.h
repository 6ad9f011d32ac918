// The net change of a word command, composed from the change diffs that its mutations reported.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/base/docs/change_diff.h"
#include "collab/core/base/range/range.h"
#include "collab/core/doc/change/doc_change_diff.h"
#include "collab/core/doc/mutation/pb/commontype.pb.h"

namespace brevane::docs::core::doc {

// A stretch of text that a command changed, and how: inserted (is), deleted (ds) or with
// properties modified (mp, at an empty range).
struct DocumentChangeRange {
  Int64Range range;
  mutation::pb::Type type = mutation::pb::em;

  bool operator==(const DocumentChangeRange&) const = default;
};

using DocumentChangeRangeList = std::vector<std::shared_ptr<DocumentChangeRange>>;

// "kInsert", "kDelete", "kModify", "kReplace"; "kUnknown" for any other value.
inline std::string_view ChangeTypeToString(ChangeType type) { return ToString(type); }

// is, ds and mp for kInsert, kDelete and kModify; em for the others.
mutation::pb::Type ChangeTypeToMutationType(ChangeType type);

// Composes diffs given in execution order, each in the coordinates of its own moment, into
// records sorted by position that do not overlap, all in the coordinates after the command. Text
// that the command inserted and deleted again leaves nothing. Malformed diffs and an inconsistent
// result are logged and reported (codes 23001 and 23002) and never stop the composition. Diffs in
// ascending position order are placed in constant time each; one placed in the middle costs a pass
// over the records after it. Never null.
std::shared_ptr<DocumentChangeRangeList> BuildSortedDocumentChangeDiffs(
    const ChangeDiffList& diffs);

// The reduced form of a sorted list: the deletions, from last to first, in the coordinates before
// the command, so that applying them in turn needs no adjustment; then the insertions and
// modifications, from first to last, in the coordinates after it.
std::shared_ptr<DocumentChangeRangeList> ReduceChangeDiffsState(
    const DocumentChangeRangeList& sorted);

}  // namespace brevane::docs::core::doc
