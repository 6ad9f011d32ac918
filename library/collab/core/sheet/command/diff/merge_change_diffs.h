// Change diffs of several commands taken together, and a diff as text for logs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/command/diff/sheet_change_diff.h"

namespace brevane::docs::core::sheet {

// Folds the diffs, given in the order their commands were applied, into the first of them that is
// not null, which it changes and returns: what its records name then stands where it is after the
// last command, a deleted sheet having lost its records; the later diffs' records are appended.
// The target keeps its command type and operate type. Nothing is coalesced. Null for a list
// without a diff.
std::shared_ptr<SheetChangeDiff> MergeChangeDiffs(
    const std::vector<std::shared_ptr<SheetChangeDiff>>& diffs);

// One line per part that holds something, the command's first; empty for null.
//   【Command】ct:MergeCells ot:Local
//   【MergeUnmergeDiff】S1 {|r:[(0,0),(1,1)],t:m}
std::string DescribeChangeDiff(const std::shared_ptr<SheetChangeDiff>& diff);

}  // namespace brevane::docs::core::sheet
