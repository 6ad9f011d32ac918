// The undo of custom sheet views.
#include <memory>
#include <string>

#include "collab/core/sheet/command/snapshot/workbook_serializer.h"
#include "collab/core/sheet/mutation/layout/view_mutations.h"
#include "collab/core/sheet/mutation/reverse/dimension_reverses.h"
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// The view pointer is borrowed from the sheet, so the sheet is handed out too: while the caller
// holds `*sheet`, the worksheet that owns the view stays alive.
const CustomSheetView* ViewOf(const Workbook& workbook, const std::string& sheet_id,
                              const std::string& guid, std::shared_ptr<Worksheet>* sheet) {
  *sheet = workbook.sheet_manager().GetWorksheetById(sheet_id);
  return *sheet == nullptr ? nullptr : (*sheet)->custom_sheet_view_manager().Get(guid);
}

}  // namespace

// The undo of an add is a removal by guid, so the workbook is not consulted.
Mutations ReverseAddCustomSheetViewMutation(const std::shared_ptr<Mutation>& mutation,
                                            const std::shared_ptr<Workbook>&) {
  const auto& add = static_cast<const AddCustomSheetViewMutation&>(*mutation);
  // This check comes before the guid is read, as the removal below dereferences the view of the
  // add.
  if (add.IsInvalid()) return {};
  return {
      std::make_shared<RemoveCustomSheetViewMutation>(add.sheet_id(), add.view()->guid().value())};
}

// The view comes back with its row and column properties, as runs over the sheet.
Mutations ReverseRemoveCustomSheetViewMutation(const std::shared_ptr<Mutation>& mutation,
                                               const std::shared_ptr<Workbook>& workbook) {
  const auto& remove = static_cast<const RemoveCustomSheetViewMutation&>(*mutation);
  std::shared_ptr<Worksheet> sheet;
  const CustomSheetView* view = ViewOf(*workbook, remove.sheet_id(), remove.guid(), &sheet);
  // A missing sheet also gives a null view, so past this line both `sheet` and `view` can be
  // dereferenced.
  if (view == nullptr) return {};
  return {std::make_shared<AddCustomSheetViewMutation>(
      remove.sheet_id(), view->view_data,
      ConvertToDimensionInfos(sheet->row_count(), sheet->col_count(), view->dimension))};
}

// The old values are read from the workbook, so this must run before the update is applied;
// afterwards the view would hold the new ones. The update's own dimensions are passed along with
// the stored ones to make the reverse dimension infos.
Mutations ReverseUpdateCustomSheetViewMutation(const std::shared_ptr<Mutation>& mutation,
                                               const std::shared_ptr<Workbook>& workbook) {
  const auto& update = static_cast<const UpdateCustomSheetViewMutation&>(*mutation);
  std::shared_ptr<Worksheet> sheet;
  const CustomSheetView* view = ViewOf(*workbook, update.sheet_id(), update.guid(), &sheet);
  if (view == nullptr) return {};
  return {std::make_shared<UpdateCustomSheetViewMutation>(
      update.sheet_id(), update.guid(), view->view_data,
      GenerateReverseDimensionInfos(view->dimension, update.dimensions()))};
}

}  // namespace brevane::docs::core::sheet
