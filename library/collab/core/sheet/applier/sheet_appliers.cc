// The appliers that change the list of sheets, a sheet's metadata and a worksheet's counts.
#include <string>

#include "bedrock/limits/limits.h"
#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

using mutation::pb::SheetError;

bool Hides(model::STSheetState state) {
  return state == model::STSheetState_hidden || state == model::STSheetState_veryHidden;
}

// ---- Insert sheet ----

// What the check asks, rights aside. The workbook step of a mutation that fails it changes
// nothing, as the replay runs without checks.
ErrorRef CheckInsertSheetContent(const Workbook& workbook, const InsertSheetMutation& change) {
  if (change.IsInvalid()) return MutInvalidArgumentError();
  const SheetManager& sheets = workbook.sheet_manager();
  if (static_cast<uint64_t>(change.index()) > sheets.size()) return MutInvalidSheetIndexError();
  if (sheets.size() >= limits::kMaxWorksheets) return MutSheetLimitedError();
  RETURN_IF_ERROR(CheckDimensionCount(change.row_count(), change.col_count()));
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& sheet = *sheets.GetSheetByIndex(i);
    if (sheet.id() == change.id()) return MutRepeatSheetIdError();
    if (sheet.name() == change.name()) return MutRepeatSheetNameError();
  }
  return nullptr;
}

ErrorRef CheckInsertSheet(const Workbook& workbook, const Mutation& mutation,
                          const SheetPermission* permission) {
  RETURN_IF_ERROR(
      CheckInsertSheetContent(workbook, AsSheetMutation<InsertSheetMutation>(mutation)));
  return permission == nullptr ? nullptr : CheckWorkbookEditPermission(*permission);
}

void InsertSheet(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<InsertSheetMutation>(mutation);
  if (CheckInsertSheetContent(workbook, change)) return;
  SheetManager& sheets = workbook.mutable_sheet_manager();
  const size_t index = static_cast<size_t>(change.index());
  switch (change.sheet_type()) {
    case model::STSheetType_grid:
      sheets.InsertWorksheet(index, change.id(), change.name(), change.row_count(),
                             change.col_count());
      break;
    case model::STSheetType_gridmere:
      sheets.InsertGridmere(index, change.id(), change.name());
      break;
    case model::STSheetType_pavinet:
      sheets.InsertPavinet(index, change.id(), change.name());
      break;
    default:
      return;
  }
  Sheet& sheet = *sheets.GetSheetById(change.id());
  sheet.set_state(change.hidden() ? model::STSheetState_hidden : model::STSheetState_visible);
  if (change.tab_color()) sheet.set_tab_color(*change.tab_color());
  // The formula graphs are derived from the content: one that cannot follow is built again.
  if (CommitSheetInserted(workbook, change.id(), static_cast<int32_t>(index))) {
    workbook.set_formula_support(nullptr);
  }
}

std::string InsertedSheetOf(const Mutation& mutation) {
  return AsSheetMutation<InsertSheetMutation>(mutation).id();
}

// ---- Move sheet ----

ErrorRef CheckMoveSheetContent(const Workbook& workbook, const MoveSheetMutation& change) {
  if (change.IsInvalid()) return MutInvalidArgumentError();
  const uint64_t count = workbook.sheet_manager().size();
  if (static_cast<uint64_t>(change.src_index()) >= count ||
      static_cast<uint64_t>(change.des_index()) >= count) {
    return MutInvalidSheetIndexError();
  }
  return nullptr;
}

ErrorRef CheckMoveSheet(const Workbook& workbook, const Mutation& mutation,
                        const SheetPermission* permission) {
  RETURN_IF_ERROR(CheckMoveSheetContent(workbook, AsSheetMutation<MoveSheetMutation>(mutation)));
  return permission == nullptr ? nullptr : CheckWorkbookEditPermission(*permission);
}

void MoveSheet(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<MoveSheetMutation>(mutation);
  if (CheckMoveSheetContent(workbook, change)) return;
  workbook.mutable_sheet_manager().Move(static_cast<size_t>(change.src_index()),
                                        static_cast<size_t>(change.des_index()));
  if (CommitSheetMoved(workbook, change.src_index(), change.des_index())) {
    workbook.set_formula_support(nullptr);
  }
}

// ---- Sheet metadata ----

// Whether a sheet other than `sheet_id` already has the name, compared unit by unit.
bool IsNameRepeated(const Workbook& workbook, const std::u16string& name,
                    const std::string& sheet_id) {
  const SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& sheet = *sheets.GetSheetByIndex(i);
    if (sheet.id() != sheet_id && sheet.name() == name) return true;
  }
  return false;
}

// The sheets other than `sheet_id` that are visible: neither hidden nor very hidden.
size_t GetOtherVisibleSheetCount(const Workbook& workbook, const std::string& sheet_id) {
  size_t count = 0;
  const SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& sheet = *sheets.GetSheetByIndex(i);
    if (sheet.id() != sheet_id && !Hides(sheet.state())) ++count;
  }
  return count;
}

bool IsSplitInvalid(const model::CTSheetView& view) {
  if (!view.has_pane()) return false;
  const model::CTPane& pane = view.pane();
  return (pane.has_x_split() && pane.x_split().value() <= 0) ||
         (pane.has_y_split() && pane.y_split().value() <= 0);
}

ErrorRef CheckSetSheetMetadata(const Workbook& workbook, const Mutation& mutation,
                               const SheetPermission* permission) {
  const auto& change = AsSheetMutation<SetSheetMetadataMutation>(mutation);
  const std::string id = change.sheet_id();
  if (!change.name().empty() && IsNameRepeated(workbook, change.name(), id)) {
    return MutRepeatSheetNameError();
  }
  // Hiding the last visible sheet leaves a workbook that no application can show.
  if (change.sheet_properties() && Hides(change.sheet_properties()->state()) &&
      GetOtherVisibleSheetCount(workbook, id) == 0) {
    return MutAllSheetHiddenError();
  }
  if (change.sheet_view() && IsSplitInvalid(*change.sheet_view())) return MutInvalidArgumentError();
  return permission == nullptr ? nullptr : CheckSheetEditPermission(id, *permission);
}

void SetSheetMetadata(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetSheetMetadataMutation>(mutation);
  const std::shared_ptr<Sheet> sheet =
      workbook.mutable_sheet_manager().GetSheetById(change.sheet_id());
  if (sheet == nullptr) return;
  if (!change.name().empty()) sheet->set_name(change.name());
  if (const model::CTSheetPr* properties = change.sheet_properties()) {
    if (properties->state() != model::STSheetState_PBDEFAULT) sheet->set_state(properties->state());
    if (properties->has_tab_color()) sheet->set_tab_color(properties->tab_color());
  }
}

ErrorRef SetWorksheetMetadata(Workbook&, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetSheetMetadataMutation>(mutation);
  auto& worksheet = static_cast<Worksheet&>(sheet);
  if (const model::CTSheetPr* properties = change.sheet_properties()) {
    worksheet.mutable_sheet_pr() = *properties;
    if (properties->state() != model::STSheetState_PBDEFAULT) {
      worksheet.set_state(properties->state());
    }
    if (properties->has_tab_color()) worksheet.set_tab_color(properties->tab_color());
  }
  if (const model::CTSheetView* view = change.sheet_view()) worksheet.mutable_sheet_view() = *view;
  if (const model::CTSheetFormatPr* format = change.sheet_format_pr()) {
    worksheet.mutable_sheet_format_pr() = *format;
  }
  return nullptr;
}

// ---- Dimension count ----

// Counts of -1 leave the sheet as it is.
bool KeepsCounts(const SetSheetDimensionCountMutation& change) {
  return change.row_count() == -1 || change.col_count() == -1;
}

ErrorRef CheckSetSheetDimensionCount(const Workbook&, const Mutation& mutation,
                                     const SheetPermission*) {
  const auto& change = AsSheetMutation<SetSheetDimensionCountMutation>(mutation);
  if (KeepsCounts(change)) return nullptr;
  return CheckDimensionCount(change.row_count(), change.col_count());
}

ErrorRef SetSheetDimensionCount(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetSheetDimensionCountMutation>(mutation);
  if (KeepsCounts(change)) return nullptr;
  if (CheckDimensionCount(change.row_count(), change.col_count())) return MutInvalidArgumentError();
  static_cast<Worksheet&>(sheet).SetCounts(change.row_count(), change.col_count());
  return nullptr;
}

}  // namespace

const MutationApplier kInsertSheetApplier{
    .name = "InsertSheetApplier",
    .kind = mutation::pb::Type_insert_sheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = InsertedSheetOf,
    .check = CheckInsertSheet,
    .apply_in_workbook = InsertSheet,
};

const MutationApplier kMoveSheetApplier{
    .name = "MoveSheetApplier",
    .kind = mutation::pb::Type_move_sheet,
    .check = CheckMoveSheet,
    .apply_in_workbook = MoveSheet,
};

const MutationApplier kSetSheetMetadataApplier{
    .name = "SetSheetMetadataApplier",
    .kind = mutation::pb::Type_set_sheet_metadata,
    .check_template = CheckTemplate::kSheet,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<SetSheetMetadataMutation>,
    .check = CheckSetSheetMetadata,
    .apply_in_workbook = SetSheetMetadata,
    .apply_in_sheet = SetWorksheetMetadata,
};

const MutationApplier kSetSheetDimensionCountApplier{
    .name = "SetSheetDimensionCountApplier",
    .kind = mutation::pb::Type_set_sheet_dimension_count,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .sheet_of = SheetIdOf<SetSheetDimensionCountMutation>,
    .check = CheckSetSheetDimensionCount,
    .apply_in_sheet = SetSheetDimensionCount,
};

}  // namespace brevane::docs::core::sheet
