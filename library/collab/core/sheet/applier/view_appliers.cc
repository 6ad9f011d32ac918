// The appliers of a worksheet's custom views: named views with their own pane, selection, print
// settings, filter link and row and column properties, kept by the worksheet's view manager.
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/applier/filter_view.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/layout/view_mutations.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/object/sheet_view.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// The template has found the sheet a worksheet; null while it has not loaded, when it holds no
// views to check against.
const Worksheet* WorksheetOf(const Workbook& workbook, const std::string& sheet_id) {
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(sheet_id);
  return sheet->HasLoaded() ? static_cast<const Worksheet*>(sheet.get()) : nullptr;
}

// Runs of rows or columns of the view, later ones over earlier ones; runs of another type are
// skipped.
void ApplyDimensionInfosToCustomSheetView(
    const google::protobuf::RepeatedPtrField<DimensionInfo>& infos, CustomSheetView& view) {
  for (const DimensionInfo& info : infos) {
    const int64_t first = info.range().start_index();
    const int64_t last = info.range().end_index();
    if (info.type() == model::STDimensionType_col) {
      view.SetColProperty(first, last, info.col());
    } else if (info.type() == model::STDimensionType_row) {
      view.SetRowProperty(first, last, info.row());
    }
  }
}

// The runs are the worksheet's, and the user may edit the whole rows and columns they cover.
template <typename T>
ErrorRef CheckViewDimensions(const Worksheet& worksheet, const T& change,
                             const SheetPermission* permission) {
  RETURN_IF_ERROR(CheckDimensionInfos(change.dimensions(), worksheet));
  if (permission == nullptr) return nullptr;
  return CheckRangeEditPermission(change.sheet_id(), *permission, [&] {
    std::vector<GridRange> ranges;
    ranges.reserve(change.dimensions().size());
    for (const DimensionInfo& info : change.dimensions()) {
      ranges.push_back(ConvertDimensionInfoToGridRange(worksheet, info));
    }
    return ranges;
  });
}

ErrorRef CheckAddView(const Workbook& workbook, const Mutation& mutation,
                      const SheetPermission* permission) {
  const auto& change = AsSheetMutation<AddCustomSheetViewMutation>(mutation);
  const Worksheet* worksheet = WorksheetOf(workbook, change.sheet_id());
  if (worksheet == nullptr) return MutInvalidArgumentError();
  if (worksheet->custom_sheet_view_manager().Get(change.view()->guid().value()) != nullptr) {
    return MutRepeatSheetViewGuidError();
  }
  return CheckViewDimensions(*worksheet, change, permission);
}

ErrorRef CheckUpdateView(const Workbook& workbook, const Mutation& mutation,
                         const SheetPermission* permission) {
  const auto& change = AsSheetMutation<UpdateCustomSheetViewMutation>(mutation);
  const Worksheet* worksheet = WorksheetOf(workbook, change.sheet_id());
  if (worksheet == nullptr) return MutInvalidArgumentError();
  if (worksheet->custom_sheet_view_manager().Get(change.guid()) == nullptr) {
    return MutSheetViewNotFoundError();
  }
  return CheckViewDimensions(*worksheet, change, permission);
}

ErrorRef CheckRemoveView(const Workbook& workbook, const Mutation& mutation,
                         const SheetPermission* permission) {
  const auto& change = AsSheetMutation<RemoveCustomSheetViewMutation>(mutation);
  const Worksheet* worksheet = WorksheetOf(workbook, change.sheet_id());
  if (worksheet == nullptr) return MutInvalidArgumentError();
  if (worksheet->custom_sheet_view_manager().Get(change.guid()) == nullptr) {
    return MutSheetViewNotFoundError();
  }
  return permission == nullptr ? nullptr : CheckSheetEditPermission(change.sheet_id(), *permission);
}

// The view manager of a loaded worksheet, or null for a sheet of another kind.
CustomSheetViewManager* ViewsOf(Sheet& sheet) {
  if (sheet.type() != model::STSheetType_grid) return nullptr;
  return &static_cast<Worksheet&>(sheet).mutable_custom_sheet_view_manager();
}

// A view whose GUID the sheet holds already leaves the stored one.
ErrorRef AddView(Workbook&, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<AddCustomSheetViewMutation>(mutation);
  CustomSheetViewManager* views = ViewsOf(sheet);
  if (views == nullptr || change.view() == nullptr) return MutInvalidArgumentError();
  CustomSheetView view(*change.view());
  ApplyDimensionInfosToCustomSheetView(change.dimensions(), view);
  views->Add(change.view()->guid().value(), std::move(view));
  return nullptr;
}

// The view keeps its GUID; a new record replaces its record whole, and the runs overwrite its rows
// and columns run by run.
ErrorRef UpdateView(Workbook&, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<UpdateCustomSheetViewMutation>(mutation);
  CustomSheetViewManager* views = ViewsOf(sheet);
  if (views == nullptr) return MutInvalidArgumentError();
  CustomSheetView* view = views->Mutable(change.guid());
  if (view == nullptr) return MutSheetViewNotFoundError();
  if (change.view() != nullptr) view->SetCustomSheetViewData(*change.view());
  ApplyDimensionInfosToCustomSheetView(change.dimensions(), *view);
  return nullptr;
}

// The active view id stays, even when it names the removed view.
ErrorRef RemoveView(Workbook&, Sheet& sheet, const Mutation& mutation) {
  CustomSheetViewManager* views = ViewsOf(sheet);
  if (views == nullptr) return MutInvalidArgumentError();
  views->Remove(AsSheetMutation<RemoveCustomSheetViewMutation>(mutation).guid());
  return nullptr;
}

// An update of the active view whose new record names a filter makes the formulas read that
// filter's block again.
void MarkUpdatedActiveView(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<UpdateCustomSheetViewMutation>(mutation);
  const std::shared_ptr<Worksheet> worksheet =
      workbook.sheet_manager().GetWorksheetById(change.sheet_id());
  if (worksheet == nullptr || !worksheet->HasLoaded()) return;
  const std::string& active = worksheet->custom_sheet_view_manager().active_view_id();
  if (active.empty() || active != change.guid() || change.view() == nullptr) return;
  const std::string& filter_id = change.view()->filter_id().value();
  if (filter_id.empty()) return;
  const std::shared_ptr<const WorkbookRange> filter = worksheet->GetWorkbookRange(filter_id);
  if (filter == nullptr) return;
  workbook.mutable_dirty_range_trackers().formula_tracker.AddDirtyRanges(kDirtyRangeForUserModify,
                                                                         {filter->range()});
}

// Activating a view is never a checked edit: only a replay or an unchecked command applies it.
ErrorRef CheckSetActiveView(const Workbook&, const Mutation&, const SheetPermission*) {
  return MutForbidCommitError();
}

// The filter of the view being activated, or of the one being left, is read again.
void MarkActivatedView(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetActiveCustomSheetViewMutation>(mutation);
  const std::shared_ptr<Worksheet> worksheet =
      workbook.sheet_manager().GetWorksheetById(change.sheet_id());
  if (worksheet == nullptr || !worksheet->HasLoaded()) return;
  const CustomSheetViewManager& views = worksheet->custom_sheet_view_manager();
  const CustomSheetView* view =
      views.Get(change.guid().empty() ? views.active_view_id() : change.guid());
  if (view == nullptr || view->view_data.filter_id().value().empty()) return;
  const std::shared_ptr<const WorkbookRange> filter =
      worksheet->GetWorkbookRange(view->view_data.filter_id().value());
  if (filter == nullptr) return;
  DirtyRangeTrackers& trackers = workbook.mutable_dirty_range_trackers();
  trackers.conditional_format_tracker.AddDirtyRanges(kDirtyRangeForClear, {filter->range()});
  trackers.formula_tracker.AddDirtyRanges(kDirtyRangeForUserModify, {filter->range()});
}

ErrorRef SetActiveView(Workbook&, Sheet& sheet, const Mutation& mutation) {
  if (sheet.type() != model::STSheetType_grid) return MutInvalidArgumentError();
  auto& worksheet = static_cast<Worksheet&>(sheet);
  const std::string& guid = AsSheetMutation<SetActiveCustomSheetViewMutation>(mutation).guid();
  worksheet.mutable_custom_sheet_view_manager().set_active_view_id(guid);
  RefreshFilterViewSortedMap(worksheet, guid);
  return nullptr;
}

}  // namespace

const MutationApplier kSetActiveCustomSheetViewApplier{
    .name = "SetActiveCustomSheetViewApplier",
    .kind = mutation::pb::Type_set_active_custom_sheet_view,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoaded,
    .sheet_of = SheetIdOf<SetActiveCustomSheetViewMutation>,
    .check = CheckSetActiveView,
    .apply_in_workbook = MarkActivatedView,
    .apply_in_sheet = SetActiveView,
    .needs_sheet_check = true,
};

const MutationApplier kAddCustomSheetViewApplier{
    .name = "AddCustomSheetViewApplier",
    .kind = mutation::pb::Type_add_custom_sheet_view,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoaded,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<AddCustomSheetViewMutation>,
    .check = CheckAddView,
    .apply_in_sheet = AddView,
    .needs_sheet_check = true,
};

const MutationApplier kUpdateCustomSheetViewApplier{
    .name = "UpdateCustomSheetViewApplier",
    .kind = mutation::pb::Type_update_custom_sheet_view,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoaded,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<UpdateCustomSheetViewMutation>,
    .check = CheckUpdateView,
    .apply_in_workbook = MarkUpdatedActiveView,
    .apply_in_sheet = UpdateView,
    .needs_sheet_check = true,
};

const MutationApplier kRemoveCustomSheetViewApplier{
    .name = "RemoveCustomSheetViewApplier",
    .kind = mutation::pb::Type_remove_custom_sheet_view,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoaded,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<RemoveCustomSheetViewMutation>,
    .check = CheckRemoveView,
    .apply_in_sheet = RemoveView,
    .needs_sheet_check = true,
};

}  // namespace brevane::docs::core::sheet
