#include "collab/core/doc/change/doc_change_diff.h"

#include <algorithm>

namespace brevane::docs::core::doc {
namespace {

Int64Range Hull(Int64Range a, Int64Range b) {
  return {std::min(a.start, b.start), std::max(a.end, b.end)};
}

}  // namespace

std::string_view ToString(ChangeType type) {
  switch (type) {
    case ChangeType::kInsert:
      return "kInsert";
    case ChangeType::kDelete:
      return "kDelete";
    case ChangeType::kModify:
      return "kModify";
    case ChangeType::kReplace:
      return "kReplace";
  }
  return "kUnknown";
}

DocChangeDiffRef MakeChangeDiff(ChangeType type, Int64Range old_range, Int64Range new_range) {
  return std::make_shared<DocChangeDiff>(type, old_range, new_range);
}

DocChangeDiffRef MakeModifyChangeDiff(int64_t index) {
  return MakeChangeDiff(ChangeType::kModify, {index, index + 1}, {index, index + 1});
}

ChangeDiffList BuildModifyChangeDiff(const std::set<int64_t>& indexes) {
  ChangeDiffList diffs;
  diffs.reserve(indexes.size());
  for (const int64_t index : indexes) diffs.push_back(MakeModifyChangeDiff(index));
  return diffs;
}

DocChangeDiffRef ResolveDeleteChangeDiff(DocChangeDiffRef first, DocChangeDiffRef second) {
  if (!first) return second;
  if (!second) return first;
  return MakeChangeDiff(ChangeType::kDelete, Hull(first->old_range, second->old_range),
                        Hull(first->new_range, second->new_range));
}

}  // namespace brevane::docs::core::doc
