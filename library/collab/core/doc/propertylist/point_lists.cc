/*
 * Passes the ranges that paragraph changes report through a hook, and names the ids under which
 * comment entries are found. The overloads with a hook run the plain Modify() or Delete() first
 * and then alter just the diff, so the hook has no say in which entries change.
 */
#include "collab/core/doc/propertylist/point_lists.h"

#include <utility>

namespace brevane::docs::core::doc::propertylist {
namespace {

// `result`, with the split or joined paragraphs that it reports passed through `hook`.
ModifyResult Widened(ModifyResult result, const RangeHook& hook) {
  if (!hook || !result.ok() || result->empty()) return result;
  auto& diff = static_cast<DocChangeDiff&>(*result->front());
  // A change of one mark's own properties is no kReplace and keeps its range.
  if (diff.type == ChangeType::kReplace) diff.old_range = diff.new_range = hook(diff.old_range);
  return result;
}

}  // namespace

ModifyResult Paragraph::Modify(int64_t key, const model::CTPPr& change, const RangeHook& hook) {
  return Widened(Modify(key, change), hook);
}

ModifyResult Paragraph::Modify(int64_t key, model::CTPPr&& change, const RangeHook& hook) {
  return Widened(Modify(key, std::move(change)), hook);
}

DocChangeDiffRef Paragraph::Delete(int64_t start, int64_t length, const RangeHook& hook) {
  DocChangeDiffRef diff = Delete(start, length);
  if (hook && diff) {
    diff->old_range = hook(diff->old_range);
    // Derived from the widened range, so that both ranges start together and differ by exactly the
    // deleted length.
    diff->new_range = {diff->old_range.start, diff->old_range.end - length};
  }
  return diff;
}

std::vector<EntryId> Comment::IdsOf(const model::CTMarkup& reference) const {
  if (!reference.has_id()) return {};
  return {{reference.id().value()}};
}

std::vector<EntryId> CommentContent::IdsOf(const model::CTCommentStoryPr& mark) const {
  std::vector<EntryId> ids = SubstoryList::IdsOf(mark);
  ids.push_back({mark.ref_id().value(), kRefIdSpace});
  return ids;
}

}  // namespace brevane::docs::core::doc::propertylist
