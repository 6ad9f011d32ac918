// The appliers of workbook ranges: defined names, filters, protected and linked ranges and the
// ranges that other objects claim. They change the workbook's store of ranges alone; none has a
// sheet step.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bedrock/text/case_fold.h"
#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/applier/filter_view.h"
#include "collab/core/sheet/mutation/base/rules.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// The kinds whose cells a user must be allowed to edit to change them.
bool IsGuardedKind(model::STWorkbookRangeType kind) {
  return kind == model::STWorkbookRangeType_filter ||
         kind == model::STWorkbookRangeType_protected || kind == model::STWorkbookRangeType_private;
}

// The range that an add or update mutation describes, or null for a kind without a class or a
// kind whose record the mutation lacks.
template <typename T>
std::shared_ptr<WorkbookRange> MakeWorkbookRange(const T& change) {
  const std::string& id = change.id();
  const GridRange range = change.range();
  switch (change.range_type()) {
    case model::STWorkbookRangeType_named:
      if (change.named_property() == nullptr) return nullptr;
      return std::make_shared<NamedRange>(id, range, *change.named_property());
    case model::STWorkbookRangeType_filter: {
      std::optional<model::CTAutoFilter> filter;
      if (change.filter_property() != nullptr) filter = *change.filter_property();
      return std::make_shared<FilterRange>(id, range, std::move(filter),
                                           change.custom_sheet_view_id());
    }
    case model::STWorkbookRangeType_protected:
      if (change.protected_property() == nullptr) return nullptr;
      return std::make_shared<ProtectedRange>(id, range, *change.protected_property());
    case model::STWorkbookRangeType_linked:
      if (change.linked_property() == nullptr) return nullptr;
      return std::make_shared<LinkedRange>(id, range, *change.linked_property());
    case model::STWorkbookRangeType_chart:
    case model::STWorkbookRangeType_private:
    case model::STWorkbookRangeType_pivot:
    case model::STWorkbookRangeType_arrayFormula:
    case model::STWorkbookRangeType_notify:
      return std::make_shared<WorkbookRange>(id, range, change.range_type());
    default:
      return nullptr;
  }
}

// Whether the range stored under `id`, of any kind, covers exactly `range`.
bool IsRangeEqualNamedRange(const Workbook& workbook, const GridRange& range,
                            const std::string& id) {
  const std::shared_ptr<const WorkbookRange> stored = workbook.workbook_range_manager().Get(id);
  return stored != nullptr && stored->range() == range;
}

// A linked range follows a named range of exactly its block.
template <typename T>
ErrorRef CheckLinkedRange(const Workbook& workbook, const T& change) {
  if (change.range_type() != model::STWorkbookRangeType_linked) return nullptr;
  const std::string& named = change.linked_property()->named_range_id().value();
  if (named.empty() || IsRangeEqualNamedRange(workbook, change.range(), named)) return nullptr;
  return MutLinkedRangeEqualNamedError();
}

// A defined name that stands for a constant, a formula or several areas lies on no sheet; every
// other range lies on a sheet of the workbook.
template <typename T>
bool LacksItsSheet(const Workbook& workbook, const T& change) {
  if (change.range_type() == model::STWorkbookRangeType_named && change.range_sheet_id().empty()) {
    return false;
  }
  return workbook.sheet_manager().GetSheetById(change.range_sheet_id()) == nullptr;
}

// A defined name that the format refuses, or that another name of its scope has already in any
// letter case, would make a package that spreadsheets do not open. A named range without a name
// (one that a linked range follows) is written as no name, and is not held to the rule.
template <typename T>
ErrorRef CheckDefinedName(const Workbook& workbook, const T& change) {
  const model::CTDefinedName* name = change.named_property();
  if (change.range_type() != model::STWorkbookRangeType_named || name == nullptr ||
      name->name().value().empty()) {
    return nullptr;
  }
  if (IsDefinedNameInvalid(name->name().value())) {
    return MutInvalidArgumentError("defined name invalid.");
  }
  const auto scope = [](const model::CTDefinedName& record) {
    return record.has_local_sheet_id() ? int64_t{record.local_sheet_id().value()} : int64_t{-1};
  };
  for (const auto& [id, range] : workbook.workbook_range_manager().ranges()) {
    if (id == change.id() || range->type() != model::STWorkbookRangeType_named) continue;
    const model::CTDefinedName& other = static_cast<const NamedRange&>(*range).record();
    if (scope(other) == scope(*name) &&
        EqualsFoldingCase(other.name().value(), name->name().value())) {
      return MutInvalidArgumentError("defined name repeated.");
    }
  }
  return nullptr;
}

// Whether an update leaves a defined name as it is named, in its scope: a name that a file
// brought, even one that the rule refuses, is not judged again when only its cells change (as the
// undo of a deletion and a client moving the name's range change them).
bool KeepsItsName(const WorkbookRange& stored, const UpdateWorkbookRangeMutation& change) {
  const model::CTDefinedName* name = change.named_property();
  if (stored.type() != model::STWorkbookRangeType_named || name == nullptr) return false;
  const model::CTDefinedName& kept = static_cast<const NamedRange&>(stored).record();
  return kept.name().value() == name->name().value() &&
         kept.has_local_sheet_id() == name->has_local_sheet_id() &&
         kept.local_sheet_id().value() == name->local_sheet_id().value();
}

ErrorRef CheckRangeRights(const SheetPermission& permission, const GridRange& range) {
  return CheckRangeEditPermission(range.sheet_id, permission,
                                  std::span<const GridRange>(&range, 1));
}

ErrorRef CheckAddWorkbookRange(const Workbook& workbook, const Mutation& mutation,
                               const SheetPermission* permission) {
  const auto& change = AsSheetMutation<AddWorkbookRangeMutation>(mutation);
  if (change.IsInvalid()) return MutInvalidArgumentError();
  if (workbook.workbook_range_manager().Get(change.id()) != nullptr) {
    return MutRepeatWorkbookRangeIdError();
  }
  if (LacksItsSheet(workbook, change)) return MutSheetNotFoundError();
  RETURN_IF_ERROR(CheckDefinedName(workbook, change));
  RETURN_IF_ERROR(CheckLinkedRange(workbook, change));
  if (permission != nullptr && IsGuardedKind(change.range_type())) {
    return CheckRangeRights(*permission, change.range());
  }
  return nullptr;
}

ErrorRef CheckUpdateWorkbookRange(const Workbook& workbook, const Mutation& mutation,
                                  const SheetPermission* permission) {
  const auto& change = AsSheetMutation<UpdateWorkbookRangeMutation>(mutation);
  if (change.IsInvalid()) return MutInvalidArgumentError();
  if (LacksItsSheet(workbook, change)) return MutSheetNotFoundError();
  const std::shared_ptr<const WorkbookRange> stored =
      workbook.workbook_range_manager().Get(change.id());
  if (stored == nullptr) return MutWorkbookRangeNotFoundError();
  if (!KeepsItsName(*stored, change)) RETURN_IF_ERROR(CheckDefinedName(workbook, change));
  RETURN_IF_ERROR(CheckLinkedRange(workbook, change));
  if (permission == nullptr) return nullptr;
  if (IsGuardedKind(stored->type()))
    RETURN_IF_ERROR(CheckRangeRights(*permission, stored->range()));
  if (IsGuardedKind(change.range_type())) return CheckRangeRights(*permission, change.range());
  return nullptr;
}

// Removing an id that no range has is no error.
ErrorRef CheckRemoveWorkbookRange(const Workbook& workbook, const Mutation& mutation,
                                  const SheetPermission* permission) {
  const auto& change = AsSheetMutation<RemoveWorkbookRangeMutation>(mutation);
  if (change.IsInvalid()) return MutInvalidArgumentError();
  const std::shared_ptr<const WorkbookRange> stored =
      workbook.workbook_range_manager().Get(change.id());
  if (stored != nullptr && permission != nullptr && IsGuardedKind(stored->type())) {
    return CheckRangeRights(*permission, stored->range());
  }
  return nullptr;
}

// A range already stored under the id stays.
void AddWorkbookRange(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<AddWorkbookRangeMutation>(mutation);
  if (workbook.workbook_range_manager().Get(change.id()) != nullptr) return;
  if (std::shared_ptr<WorkbookRange> range = MakeWorkbookRange(change)) {
    workbook.mutable_workbook_range_manager().Set(std::move(range));
  }
}

// An id that no range has changes nothing. A filter keeps its auto filter and its view when the
// mutation does not say them.
void UpdateWorkbookRange(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<UpdateWorkbookRangeMutation>(mutation);
  const std::shared_ptr<const WorkbookRange> old =
      workbook.workbook_range_manager().Get(change.id());
  if (old == nullptr) return;
  std::shared_ptr<WorkbookRange> range = MakeWorkbookRange(change);
  if (range == nullptr) return;
  if (change.range_type() != model::STWorkbookRangeType_filter) {
    workbook.mutable_workbook_range_manager().Set(std::move(range));
    return;
  }
  // A range of another kind that becomes a filter brings no auto filter and no view.
  const auto* old_filter = dynamic_cast<const FilterRange*>(old.get());
  const auto& filter = static_cast<const FilterRange&>(*range);
  std::optional<model::CTAutoFilter> auto_filter = filter.auto_filter();
  const bool had_filter = old_filter != nullptr && old_filter->auto_filter().has_value();
  if (change.filter_property() == nullptr && had_filter) auto_filter = old_filter->auto_filter();
  const std::string view_id = change.custom_sheet_view_id().empty() && old_filter != nullptr
                                  ? old_filter->custom_sheet_view_id()
                                  : change.custom_sheet_view_id();
  const bool filtered = had_filter || auto_filter;
  const GridRange bounds = filter.range();
  workbook.mutable_workbook_range_manager().Set(
      std::make_shared<FilterRange>(change.id(), bounds, auto_filter, view_id));
  DirtyRangeTracker& formulas = workbook.mutable_dirty_range_trackers().formula_tracker;
  if (filtered) formulas.AddStructuralChange(bounds.sheet_id);

  // A sheet shown through an active custom view reads its sorted columns again.
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(bounds.sheet_id);
  if (sheet == nullptr || sheet->type() != model::STSheetType_grid || !sheet->HasLoaded() ||
      !auto_filter) {
    return;
  }
  if (static_cast<const Worksheet&>(*sheet).custom_sheet_view_manager().active_view_id().empty()) {
    return;
  }
  std::vector<GridRange> columns;
  for (const auto& condition : auto_filter->sort_state().sort_condition()) {
    const int64_t col = condition.col_index().value();
    columns.emplace_back(bounds.sheet_id, Location{bounds.rect.start.row, col},
                         Location{bounds.rect.end.row, col});
  }
  if (!columns.empty()) formulas.AddDirtyRanges(kDirtyRangeForUserModify, columns);
}

void RemoveWorkbookRange(Workbook& workbook, const Mutation& mutation) {
  workbook.mutable_workbook_range_manager().Remove(
      AsSheetMutation<RemoveWorkbookRangeMutation>(mutation).id());
}

std::string SheetOfAddedRange(const Mutation& mutation) {
  return AsSheetMutation<AddWorkbookRangeMutation>(mutation).range_sheet_id();
}

// A filter that an active custom view shows sorts that view's rows again.
ErrorRef RefreshActiveView(Workbook&, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<UpdateWorkbookRangeMutation>(mutation);
  if (change.range_type() != model::STWorkbookRangeType_filter) return nullptr;
  auto& worksheet = static_cast<Worksheet&>(sheet);
  const std::string active = worksheet.custom_sheet_view_manager().active_view_id();
  if (!active.empty()) RefreshFilterViewSortedMap(worksheet, active);
  return nullptr;
}

std::string SheetOfUpdatedRange(const Mutation& mutation) {
  return AsSheetMutation<UpdateWorkbookRangeMutation>(mutation).range_sheet_id();
}

}  // namespace

const MutationApplier kAddWorkbookRangeApplier{
    .name = "AddWorkbookRangeApplier",
    .kind = mutation::pb::Type_add_workbook_range,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetOfAddedRange,
    .check = CheckAddWorkbookRange,
    .apply_in_workbook = AddWorkbookRange,
};

const MutationApplier kUpdateWorkbookRangeApplier{
    .name = "UpdateWorkbookRangeApplier",
    .kind = mutation::pb::Type_update_workbook_range,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetOfUpdatedRange,
    .check = CheckUpdateWorkbookRange,
    .apply_in_workbook = UpdateWorkbookRange,
    .apply_in_sheet = RefreshActiveView,
};

const MutationApplier kRemoveWorkbookRangeApplier{
    .name = "RemoveWorkbookRangeApplier",
    .kind = mutation::pb::Type_remove_workbook_range,
    .check = CheckRemoveWorkbookRange,
    .apply_in_workbook = RemoveWorkbookRange,
};

}  // namespace brevane::docs::core::sheet
