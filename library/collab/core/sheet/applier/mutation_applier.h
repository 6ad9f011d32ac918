// How each kind of sheet mutation reaches a workbook. One table holds a row per kind; a row says
// which shared check it starts with, which sheets it touches and when its sheet step runs, and
// names the functions that do the kind's own work. A function left null does nothing (a check or
// a sheet step then succeeds).
//
// The caller drives a row in this order: Check (when mutations are checked), ApplyInWorkbook, then
// ApplyInSheet for each sheet of GetSheetStepIds that ShouldApplyInSheet accepts: the affected
// sheets, or those of them on which the step can change anything when the kind can tell. Apply
// steps never rely on a check having run: the rebuild from stored commands replays without checks,
// so each bounds what it reads and fails a sheet step with 12002 where a check would have refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"
#include "collab/core/sheet/mutation/pb/common_type.pb.h"

namespace brevane::docs::core::sheet {

class Sheet;
class SheetPermission;
class Workbook;

// Sheet ids in the order of the workbook's sheets, each once.
using SheetIds = std::vector<std::string>;

// Which shared check a row's check starts with.
enum class CheckTemplate : uint8_t {
  kNone,
  // The mutation is valid and its sheet exists.
  kSheet,
  // Those, and the sheet is a worksheet.
  kWorksheet,
};

// The sheets whose content or formula bookkeeping a mutation changes.
enum class AffectedSheets : uint8_t {
  kNone,
  // The sheet that the row's `sheet_of` names, if it names one.
  kOwnSheet,
  // Every worksheet of the workbook, loaded or not.
  kAllWorksheets,
};

// Which of the affected sheets the sheet step runs on.
enum class SheetStep : uint8_t {
  kNever,
  // A sheet that has loaded: a worksheet, or a sheet of another kind.
  kLoaded,
  // A worksheet that has loaded.
  kLoadedWorksheet,
  // A worksheet, loaded or not: the step tells them apart.
  kWorksheet,
};

class MutationApplier {
 public:
  using CheckFn = ErrorRef (*)(const Workbook& workbook, const Mutation& mutation,
                               const SheetPermission* permission);
  using WorkbookFn = void (*)(Workbook& workbook, const Mutation& mutation);
  using SheetFn = ErrorRef (*)(Workbook& workbook, Sheet& sheet, const Mutation& mutation);
  using SheetOfFn = std::string (*)(const Mutation& mutation);
  using SheetIdsFn = SheetIds (*)(const Mutation& mutation);
  using StepSheetsFn = std::optional<SheetIds> (*)(const Workbook& workbook,
                                                   const Mutation& mutation);

  // The applier's name, for messages: "SetRangeApplier".
  std::string_view name;
  mutation::pb::Type kind = mutation::pb::Type_empty;
  CheckTemplate check_template = CheckTemplate::kNone;
  AffectedSheets affected = AffectedSheets::kNone;
  SheetStep sheet_step = SheetStep::kNever;
  // The sheets that the reverse of the mutation touches: none, or the own sheet.
  AffectedSheets reverse_affected = AffectedSheets::kNone;
  // The id of the mutation's own sheet. Null: the mutation's sheet_id().
  SheetOfFn sheet_of = nullptr;
  // The sheets that the reverse touches when they are several. Null: those of `reverse_affected`.
  SheetIdsFn reverse_sheets_of = nullptr;
  // What the kind checks after its template. Null: nothing more.
  CheckFn check = nullptr;
  WorkbookFn apply_in_workbook = nullptr;
  SheetFn apply_in_sheet = nullptr;
  // The affected sheets on which the sheet step can change anything, in workbook order, when the
  // kind can tell them more cheaply than by running the step on each; nothing when it cannot.
  // Null: every affected sheet.
  StepSheetsFn step_sheets_of = nullptr;
  // Whether GetNeedCheckSheetId names the own sheet rather than none.
  bool needs_sheet_check = false;

  // Fails with the error of the template, then with that of the kind's own check. `permission`
  // may be null: then no right is tested. Changes nothing.
  ErrorRef Check(const Workbook& workbook, const Mutation& mutation,
                 const SheetPermission* permission) const;
  void ApplyInWorkbook(Workbook& workbook, const Mutation& mutation) const;
  ErrorRef ApplyInSheet(Workbook& workbook, Sheet& sheet, const Mutation& mutation) const;
  SheetIds GetAffectedSheetIds(const Workbook& workbook, const Mutation& mutation) const;
  // The sheets whose steps the caller runs: those of `step_sheets_of` when it names them, else
  // GetAffectedSheetIds. Skipping the others changes nothing.
  SheetIds GetSheetStepIds(const Workbook& workbook, const Mutation& mutation) const;
  // The one sheet whose rights a mutation is tested against, or empty for none.
  std::string GetNeedCheckSheetId(const Mutation& mutation) const;
  // `sheet` may be null, for an id that names no sheet.
  bool ShouldApplyInSheet(const Sheet* sheet) const;
  SheetIds GetReverseMutationAffectedSheetIds(const Mutation& mutation) const;

  // The id of the mutation's own sheet.
  std::string SheetOf(const Mutation& mutation) const;
};

// The mutation as its own class; the table guarantees the kind.
template <typename T = BaseSheetMutation>
const T& AsSheetMutation(const Mutation& mutation) {
  return static_cast<const T&>(mutation);
}

// The applier of `kind`, shared for the life of the process, or null for a kind that has none.
const MutationApplier* GetMutationApplier(mutation::pb::Type kind);
const MutationApplier* GetMutationApplier(int32_t kind);

// The kind's name for messages: "kSheetSetCell", or "kUnkown" for a kind without one.
std::string_view MutationTypeToString(int32_t kind);

}  // namespace brevane::docs::core::sheet
