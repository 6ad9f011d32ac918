// The appliers of tables and table styles. They change the workbook's table and table style stores
// alone: no cell, formula or sheet store, so none names an affected sheet.
#include <memory>
#include <string>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/object/table_mutations.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

// The mutation's table with its definition borrowed, valid while the mutation lives: the manager
// stores its own copy, so the definition is copied once.
template <typename T>
Table BorrowTable(const T& change) {
  const mutation::pb::TableData& data = change.data().table_data();
  return Table{
      .id = change.id(),
      .range = ToGridRange(data.range()),
      .table = std::shared_ptr<const model::CTTableSml>(std::shared_ptr<void>(), &data.table())};
}

template <typename T>
std::string SheetOfTable(const Mutation& mutation) {
  return AsSheetMutation<T>(mutation).range_sheet_id();
}

// The table's new location may be edited by the user; the worksheet template has run.
template <typename T>
ErrorRef CheckTableRights(const T& change, const SheetPermission* permission) {
  if (permission == nullptr) return nullptr;
  return CheckRangeEditPermission(change.range_sheet_id(), *permission,
                                  [&] { return ToGridRange(change.data().table_data().range()); });
}

ErrorRef CheckAddTable(const Workbook&, const Mutation& mutation,
                       const SheetPermission* permission) {
  return CheckTableRights(AsSheetMutation<AddTableMutation>(mutation), permission);
}

ErrorRef CheckUpdateTable(const Workbook& workbook, const Mutation& mutation,
                          const SheetPermission* permission) {
  const auto& change = AsSheetMutation<UpdateTableMutation>(mutation);
  if (workbook.table_manager().Get(change.id()) == nullptr) return MutInvalidArgumentError();
  return CheckTableRights(change, permission);
}

// Removing an id that no table has is no error; removing a stored table needs the right to edit
// where it stands.
ErrorRef CheckRemoveTable(const Workbook& workbook, const Mutation& mutation,
                          const SheetPermission* permission) {
  const auto& change = AsSheetMutation<RemoveTableMutation>(mutation);
  if (change.IsInvalid()) return MutInvalidArgumentError();
  const std::shared_ptr<const Table> stored = workbook.table_manager().Get(change.table_id());
  if (stored == nullptr || permission == nullptr) return nullptr;
  return CheckRangeEditPermission(stored->range.sheet_id, *permission,
                                  std::span<const GridRange>(&stored->range, 1));
}

// The store keeps the first table of an id.
void AddTable(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<AddTableMutation>(mutation);
  if (change.IsInvalid()) return;
  workbook.mutable_table_manager().Add(BorrowTable(change));
}

// An id that no table has changes nothing; the whole definition is replaced.
void UpdateTable(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<UpdateTableMutation>(mutation);
  if (change.IsInvalid()) return;
  workbook.mutable_table_manager().Update(BorrowTable(change));
}

void RemoveTable(Workbook& workbook, const Mutation& mutation) {
  workbook.mutable_table_manager().Remove(
      AsSheetMutation<RemoveTableMutation>(mutation).table_id());
}

ErrorRef CheckAddTableStyle(const Workbook& workbook, const Mutation& mutation,
                            const SheetPermission*) {
  const auto& change = AsSheetMutation<AddTableStyleMutation>(mutation);
  if (change.IsInvalid()) return MutInvalidArgumentError();
  if (workbook.table_style_manager().Get(change.id()) != nullptr) {
    return MakeError(mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT, "style id duplicated");
  }
  return nullptr;
}

ErrorRef CheckUpdateTableStyle(const Workbook& workbook, const Mutation& mutation,
                               const SheetPermission*) {
  const auto& change = AsSheetMutation<UpdateTableStyleMutation>(mutation);
  if (change.IsInvalid() || workbook.table_style_manager().Get(change.id()) == nullptr) {
    return MutInvalidArgumentError();
  }
  return nullptr;
}

ErrorRef CheckRemoveTableStyle(const Workbook&, const Mutation& mutation, const SheetPermission*) {
  return AsSheetMutation(mutation).IsInvalid() ? MutInvalidArgumentError() : nullptr;
}

// A style under the id is replaced: only the check refuses that.
void AddTableStyle(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<AddTableStyleMutation>(mutation);
  if (change.IsInvalid()) return;
  workbook.mutable_table_style_manager().Add(change.id(), *change.style());
}

// An id that no style has changes nothing.
void UpdateTableStyle(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<UpdateTableStyleMutation>(mutation);
  if (change.IsInvalid()) return;
  workbook.mutable_table_style_manager().Update(change.id(), *change.style());
}

void RemoveTableStyle(Workbook& workbook, const Mutation& mutation) {
  workbook.mutable_table_style_manager().Remove(
      AsSheetMutation<RemoveTableStyleMutation>(mutation).id());
}

}  // namespace

const MutationApplier kAddTableApplier{
    .name = "AddTableApplier",
    .kind = mutation::pb::Type_add_table,
    .check_template = CheckTemplate::kWorksheet,
    .sheet_of = SheetOfTable<AddTableMutation>,
    .check = CheckAddTable,
    .apply_in_workbook = AddTable,
};

const MutationApplier kUpdateTableApplier{
    .name = "UpdateTableApplier",
    .kind = mutation::pb::Type_update_table,
    .check_template = CheckTemplate::kWorksheet,
    .sheet_of = SheetOfTable<UpdateTableMutation>,
    .check = CheckUpdateTable,
    .apply_in_workbook = UpdateTable,
};

const MutationApplier kRemoveTableApplier{
    .name = "RemoveTableApplier",
    .kind = mutation::pb::Type_remove_table,
    .check = CheckRemoveTable,
    .apply_in_workbook = RemoveTable,
};

const MutationApplier kAddTableStyleApplier{
    .name = "AddTableStyleApplier",
    .kind = mutation::pb::Type_add_table_style,
    .check = CheckAddTableStyle,
    .apply_in_workbook = AddTableStyle,
};

const MutationApplier kUpdateTableStyleApplier{
    .name = "UpdateTableStyleApplier",
    .kind = mutation::pb::Type_update_table_style,
    .check = CheckUpdateTableStyle,
    .apply_in_workbook = UpdateTableStyle,
};

const MutationApplier kRemoveTableStyleApplier{
    .name = "RemoveTableStyleApplier",
    .kind = mutation::pb::Type_remove_table_style,
    .check = CheckRemoveTableStyle,
    .apply_in_workbook = RemoveTableStyle,
};

}  // namespace brevane::docs::core::sheet
