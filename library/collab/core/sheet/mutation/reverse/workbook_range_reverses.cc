/*
 * Turns the present state of a workbook range into an add or update mutation that reproduces it,
 * and builds the undo of range mutations on that. One template serves both mutation kinds, and the
 * two public generators only choose its type. Undoing an add needs just the id, while undoing an
 * update or a removal looks the range up in the workbook. Those two must therefore run before the
 * mutation is applied, while the old range is still there.
 */
#include "collab/core/sheet/mutation/reverse/workbook_range_reverses.h"

#include <algorithm>
#include <type_traits>

#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

// `range.type()` alone decides which subclass the range is cast to, with no check at run time, so
// a range must report the type of its real class. A new range type needs a case here, or it falls
// to the null of the default.
template <typename M>
std::shared_ptr<M> GenerateWorkbookRangeMutation(const WorkbookRange& range,
                                                 const std::optional<GridRange>& replacement) {
  // The replacement changes only the rectangle; the id and the property are still taken from
  // `range`.
  const GridRange rect = replacement.value_or(range.range());
  switch (range.type()) {
    case model::STWorkbookRangeType_named:
      return std::make_shared<M>(range.id(), rect, static_cast<const NamedRange&>(range).record());
    case model::STWorkbookRangeType_filter: {
      const auto& filter = static_cast<const FilterRange&>(range);
      // A filter that is made again keeps the custom view it belongs to: made without it, it would
      // come back as a filter of no view. An update keeps the view that the range has.
      if constexpr (std::is_same_v<M, AddWorkbookRangeMutation>) {
        return std::make_shared<M>(range.id(), rect, filter.auto_filter(),
                                   filter.custom_sheet_view_id());
      } else {
        return std::make_shared<M>(range.id(), rect, filter.auto_filter());
      }
    }
    case model::STWorkbookRangeType_protected:
      return std::make_shared<M>(range.id(), rect,
                                 static_cast<const ProtectedRange&>(range).record());
    case model::STWorkbookRangeType_linked:
      return std::make_shared<M>(range.id(), rect, static_cast<const LinkedRange&>(range).record());
    case model::STWorkbookRangeType_chart:
    case model::STWorkbookRangeType_private:
    case model::STWorkbookRangeType_pivot:
    case model::STWorkbookRangeType_arrayFormula:
      // These four types pass no record or filter; the mutation gets the type itself, where the
      // cases above pass the property of their range.
      return std::make_shared<M>(range.id(), rect, range.type());
    default:
      // Callers must test for this null before they put the result in a list of mutations.
      return nullptr;
  }
}

}  // namespace

std::vector<std::shared_ptr<const WorkbookRange>> WorkbookRangesById(const Workbook& workbook) {
  std::vector<std::shared_ptr<const WorkbookRange>> ranges;
  for (const auto& [id, range] : workbook.workbook_range_manager().ranges()) {
    ranges.push_back(range);
  }
  // Only the shared pointers are reordered; the ranges stay the objects that the workbook holds.
  std::sort(ranges.begin(), ranges.end(),
            [](const auto& a, const auto& b) { return a->id() < b->id(); });
  return ranges;
}

std::shared_ptr<UpdateWorkbookRangeMutation> GenerateUpdateWorkbookRangeMutation(
    const WorkbookRange& range, const std::optional<GridRange>& replacement) {
  return GenerateWorkbookRangeMutation<UpdateWorkbookRangeMutation>(range, replacement);
}

std::shared_ptr<AddWorkbookRangeMutation> GenerateAddWorkbookRangeMutation(
    const WorkbookRange& range, const std::optional<GridRange>& replacement) {
  return GenerateWorkbookRangeMutation<AddWorkbookRangeMutation>(range, replacement);
}

Mutations ReverseAddWorkbookRangeMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>&) {
  const auto& add = static_cast<const AddWorkbookRangeMutation&>(*mutation);
  // An add that is invalid gets no undo, so no removal is made for its id.
  if (add.IsInvalid()) return {};
  return {std::make_shared<RemoveWorkbookRangeMutation>(add.id())};
}

Mutations ReverseUpdateWorkbookRangeMutation(const std::shared_ptr<Mutation>& mutation,
                                             const std::shared_ptr<Workbook>& workbook) {
  const auto& update = static_cast<const UpdateWorkbookRangeMutation&>(*mutation);
  const auto range = workbook->workbook_range_manager().Get(update.id());
  if (range == nullptr) return {};
  // The test keeps a null out of the result: `{reverse}` with a null pointer would be a list of
  // one empty mutation, not an empty list.
  if (auto reverse = GenerateUpdateWorkbookRangeMutation(*range)) return {reverse};
  return {};
}

// A removal is undone by an add rather than an update, as the range no longer exists by then. For
// a filter this is also the path that carries the custom view id.
Mutations ReverseRemoveWorkbookRangeMutation(const std::shared_ptr<Mutation>& mutation,
                                             const std::shared_ptr<Workbook>& workbook) {
  const auto& remove = static_cast<const RemoveWorkbookRangeMutation&>(*mutation);
  const auto range = workbook->workbook_range_manager().Get(remove.id());
  if (range == nullptr) return {};
  if (auto reverse = GenerateAddWorkbookRangeMutation(*range)) return {reverse};
  return {};
}

}  // namespace brevane::docs::core::sheet
