#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string_view>

#include "collab/core/base/docs/change_diff.h"
#include "collab/core/base/range/range.h"

namespace brevane::docs::core::doc {

enum class ChangeType : int32_t {
  kInsert = 0,
  kDelete = 1,
  kModify = 2,   // The properties of the span changed.
  kReplace = 3,  // The span was cut up differently.
};

// "kInsert" and so on; "kUnknown" for a value without a name.
std::string_view ToString(ChangeType type);

// A stretch of a word document's text that a viewer has to refresh after an edit.
struct DocChangeDiff final : ChangeDiff {
  DocChangeDiff(ChangeType change_type, Int64Range before, Int64Range after)
      : type(change_type), old_range(before), new_range(after) {}

  ChangeType type;
  Int64Range old_range;  // In the text before the edit.
  Int64Range new_range;  // In the text after it.
};

// Null stands for nothing to report.
using DocChangeDiffRef = std::shared_ptr<DocChangeDiff>;

DocChangeDiffRef MakeChangeDiff(ChangeType type, Int64Range old_range, Int64Range new_range);

// A kModify of the one character at `index`.
DocChangeDiffRef MakeModifyChangeDiff(int64_t index);

// The same for each of `indexes`, in ascending order.
ChangeDiffList BuildModifyChangeDiff(const std::set<int64_t>& indexes);

// A kDelete that covers both, or the one that is not null.
DocChangeDiffRef ResolveDeleteChangeDiff(DocChangeDiffRef first, DocChangeDiffRef second);

}  // namespace brevane::docs::core::doc
