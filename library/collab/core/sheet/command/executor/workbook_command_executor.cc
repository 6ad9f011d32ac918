#include "collab/core/sheet/command/executor/workbook_command_executor.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/formula_upkeep.h"
#include "collab/core/sheet/applier/mutation_applier.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/diff/change_builder.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
#include "collab/core/sheet/mutation/sheet_kinds.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

// The mutations of one command may touch sheets of one kind only. A mutation whose kinds cannot
// be told takes no part.
ErrorRef CheckOneSheetKind(Workbook& workbook, const SheetCommand& command) {
  // Borrowed for the call: nothing keeps them.
  const std::shared_ptr<Workbook> borrowed(std::shared_ptr<Workbook>(), &workbook);
  model::STSheetType kept = model::STSheetType_PBDEFAULT;
  for (const std::shared_ptr<Mutation>& mutation : command.mutations()) {
    const ErrorOr<SheetTypes> kinds = GetSheetTypesFromMutation(borrowed, mutation);
    if (!kinds.ok()) continue;
    for (const model::STSheetType kind : *kinds) {
      if (kept == model::STSheetType_PBDEFAULT) {
        kept = kind;
      } else if (kind != kept) {
        return MutInvalidArgumentError();
      }
    }
  }
  return nullptr;
}

bool IsStructural(int32_t kind) {
  return kind == mutation::pb::Type_delete_sheet || kind == mutation::pb::Type_insert_dimension ||
         kind == mutation::pb::Type_delete_dimension;
}

// Appends to `collected` the cells whose formulas a structural mutation (the deletion of a grid
// sheet, the insertion or deletion of rows or columns) will rewrite, asked before it applies, in
// the coordinates of that moment. Nothing for any other mutation, nor when the rewrite cannot be
// told: then the mutation's own application decides.
void CollectRewrittenCells(Workbook& workbook, const Mutation& mutation,
                           std::vector<GridRange>& collected) {
  const auto collect = [&](const auto& change) {
    const std::string id = change.sheet_id();
    SheetManager& sheets = workbook.mutable_sheet_manager();
    const std::shared_ptr<Sheet> sheet = sheets.GetSheetById(id);
    if (sheet == nullptr || sheet->type() != model::STSheetType_grid) return;
    if (!sheet->HasLoaded()) sheets.InitWorksheetFromTemporary(id);
    const std::shared_ptr<Worksheet> worksheet = sheets.GetWorksheetById(id);
    if (worksheet == nullptr) return;
    ErrorOr<std::unordered_map<std::string, GridRange>> ranges =
        GetUpdatedCellRanges(workbook, *worksheet, change);
    if (!ranges.ok()) return;
    for (auto& [sheet_id, range] : *ranges) collected.push_back(std::move(range));
  };
  switch (mutation.Type()) {
    case mutation::pb::Type_delete_sheet:
      return collect(AsSheetMutation<DeleteSheetMutation>(mutation));
    case mutation::pb::Type_insert_dimension:
      return collect(AsSheetMutation<InsertDimensionMutation>(mutation));
    case mutation::pb::Type_delete_dimension:
      return collect(AsSheetMutation<DeleteDimensionMutation>(mutation));
    default:
      return;
  }
}

// A set-range that writes only cells whose formulas an earlier structural mutation of the command
// rewrote carries what that rewrite made of them, which the user did not write: it is applied
// without the user's range rights. Every other mutation is applied with `permission`.
const SheetPermission* PermissionFor(const Mutation& mutation, const SheetPermission* permission,
                                     const std::vector<GridRange>& rewritten) {
  if (mutation.Type() != mutation::pb::Type_set_range) return permission;
  const GridRange written = AsSheetMutation<SetRangeMutation>(mutation).range();
  const bool inside = std::any_of(rewritten.begin(), rewritten.end(),
                                  [&](const GridRange& range) { return range.Contains(written); });
  return inside ? nullptr : permission;
}

}  // namespace

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::ExecuteCommand(Docs& docs,
                                                                      Command& command) {
  return ExecuteCommand(static_cast<Workbook&>(docs), static_cast<SheetCommand&>(command), nullptr);
}

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::ExecuteCommand(
    Workbook& workbook, SheetCommand& command, const SheetPermission* permission) {
  return Execute(workbook, command, permission, /*with_undo=*/false);
}

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::ExecuteCommandWithUndo(Docs& docs,
                                                                              Command& command) {
  return ExecuteCommandWithUndo(static_cast<Workbook&>(docs), static_cast<SheetCommand&>(command),
                                nullptr);
}

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::ExecuteCommandWithUndo(
    Workbook& workbook, SheetCommand& command, const SheetPermission* permission) {
  return Execute(workbook, command, permission, /*with_undo=*/true);
}

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::Execute(Workbook& workbook,
                                                               SheetCommand& command,
                                                               const SheetPermission* permission,
                                                               bool with_undo) {
  if (options().check_mutations) RETURN_IF_ERROR(CheckOneSheetKind(workbook, command));
  std::optional<Workbook> saved;
  if (options().rollback_enabled) saved.emplace(workbook);
  ChangeBuilder builder(collect_change_diff_);
  builder.set_command_type(command.type());
  builder.set_command_operate_type(command.operate_type());
  std::vector<std::shared_ptr<Mutation>> undo;
  if (ErrorRef error =
          ApplyMutations(workbook, command, permission, &builder, with_undo ? &undo : nullptr)) {
    if (saved) workbook = std::move(*saved);
    return error;
  }
  CommandExecuteResult result;
  result.mutation_count = command.mutations().size();
  result.change_diffs.push_back(builder.change_diff());
  if (!undo.empty()) {
    auto undo_command = std::make_shared<SheetCommand>(
        command.type(),
        command.operate_type() == command::pb::Undo ? command::pb::Redo : command::pb::Undo);
    undo_command->mutations() = std::move(undo);
    undo_command->set_meta(command.meta());
    // An undo command comes from history, as one that the word state takes off its stacks does.
    undo_command->set_popped(true);
    result.undo_command = std::move(undo_command);
  }
  return result;
}

ErrorRef WorkbookCommandExecutor::ExecutePlainCells(Workbook& workbook, PlainCells& cells) {
  std::optional<Workbook> saved;
  if (options().rollback_enabled) saved.emplace(workbook);
  ErrorRef error = ApplyPlainCells(workbook, cells, options());
  if (error && saved) workbook = std::move(*saved);
  return error;
}

ErrorRef WorkbookCommandExecutor::TryExecuteSlicePasteWithRollback(Docs& docs, Command& command) {
  auto& workbook = static_cast<Workbook&>(docs);
  auto& sheet_command = static_cast<SheetCommand&>(command);
  if (options().check_mutations) RETURN_IF_ERROR(CheckOneSheetKind(workbook, sheet_command));
  Workbook saved(workbook);
  ErrorRef error = ApplyMutations(workbook, sheet_command, nullptr, nullptr);
  workbook = std::move(saved);
  return error;
}

ErrorRef WorkbookCommandExecutor::ApplyMutations(
    Workbook& workbook, SheetCommand& command, const SheetPermission* permission,
    ChangeBuilder* builder, std::vector<std::shared_ptr<Mutation>>* undo) const {
  // Borrowed for the call: the collectors go with the builder.
  const std::shared_ptr<Workbook> borrowed(std::shared_ptr<Workbook>(), &workbook);
  ExecuteOptions checked = options();
  if (undo != nullptr) checked.check_mutations = false;
  // Range rights matter only where they are checked.
  const bool ranged = options().check_mutations && permission != nullptr;
  // The cells whose formulas the structural mutations applied so far rewrote.
  std::vector<GridRange> rewritten;
  for (const std::shared_ptr<Mutation>& mutation : command.mutations()) {
    const int32_t kind = mutation->Type();
    const bool by_range =
        ranged &&
        (IsStructural(kind) || (kind == mutation::pb::Type_set_range && !rewritten.empty())) &&
        permission->HasRangePermission();
    const SheetPermission* chosen =
        by_range ? PermissionFor(*mutation, permission, rewritten) : permission;
    if (undo != nullptr) {
      // Checked first, so that the reverse reads only what the applier accepts.
      if (options().check_mutations) RETURN_IF_ERROR(CheckMutation(workbook, *mutation, chosen));
      std::vector<std::shared_ptr<Mutation>> reverse = ReverseMutation(mutation, borrowed);
      undo->insert(undo->begin(), std::make_move_iterator(reverse.begin()),
                   std::make_move_iterator(reverse.end()));
    }
    if (builder != nullptr) builder->BeforeApply(mutation, borrowed);
    // Asked before the change: the ranges describe the workbook before it.
    if (by_range) CollectRewrittenCells(workbook, *mutation, rewritten);
    RETURN_IF_ERROR(ApplyMutation(workbook, *mutation, checked, chosen));
    if (builder != nullptr) builder->AfterApply();
  }
  return nullptr;
}

}  // namespace brevane::docs::core::sheet
