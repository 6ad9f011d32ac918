// The appliers of drawings. Drawings live in the workbook's drawing manager, each naming its sheet,
// with a chart's or an add-on's data beside it under the same id; no sheet step runs, so a drawing
// reaches a sheet that is still loading at once.
#include <memory>
#include <string>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/object/drawing_mutations.h"
#include "collab/core/sheet/object/drawing.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

ErrorRef CheckSheetRights(const std::string& sheet_id, const SheetPermission* permission) {
  return permission == nullptr ? nullptr : CheckSheetEditPermission(sheet_id, *permission);
}

// The drawing stored under the id on the mutation's sheet, or null.
template <typename T>
std::shared_ptr<const Drawing> StoredDrawing(const Workbook& workbook, const T& change) {
  std::shared_ptr<const Drawing> stored =
      workbook.drawing_manager().GetDrawing(change.drawing_id());
  if (stored == nullptr || stored->sheet_id() != change.sheet_id()) return nullptr;
  return stored;
}

// Drawing ids are unique across the workbook, and so are the records beside them.
ErrorRef CheckAddDrawing(const Workbook& workbook, const Mutation& mutation,
                         const SheetPermission* permission) {
  const auto& change = AsSheetMutation<AddDrawingMutation>(mutation);
  const DrawingManager& drawings = workbook.drawing_manager();
  if (drawings.GetDrawing(change.drawing_id()) != nullptr) return MutRepeatDrawingIdError();
  if (change.drawing_type() == model::STDrawingType_addon &&
      drawings.GetAddon(change.drawing_id()) != nullptr) {
    return MutDuplicatedAddonIDError();
  }
  if (change.drawing_type() == model::STDrawingType_chart &&
      drawings.GetChart(change.drawing_id()) != nullptr) {
    return MutDuplicatedChartIDError();
  }
  return CheckSheetRights(change.sheet_id(), permission);
}

// A chart or an add-on may only change on a drawing of its kind.
ErrorRef CheckUpdateDrawing(const Workbook& workbook, const Mutation& mutation,
                            const SheetPermission* permission) {
  const auto& change = AsSheetMutation<UpdateDrawingMutation>(mutation);
  const std::shared_ptr<const Drawing> stored = StoredDrawing(workbook, change);
  if (stored == nullptr) return MutDrawingNotFoundError();
  if (change.chart() != nullptr && !stored->IsChart()) return MutChartNotFoundError();
  if (change.addon() != nullptr && !stored->IsAddon()) return MutAddonNotFoundError();
  return CheckSheetRights(change.sheet_id(), permission);
}

ErrorRef CheckRemoveDrawing(const Workbook& workbook, const Mutation& mutation,
                            const SheetPermission* permission) {
  const auto& change = AsSheetMutation<RemoveDrawingMutation>(mutation);
  if (StoredDrawing(workbook, change) == nullptr) return MutDrawingNotFoundError();
  return CheckSheetRights(change.sheet_id(), permission);
}

// What is stored under the id stays. A mutation that lacks what its kind needs stores nothing.
void AddDrawing(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<AddDrawingMutation>(mutation);
  if (change.IsInvalid()) return;
  DrawingManager& drawings = workbook.mutable_drawing_manager();
  drawings.AddDrawing(std::make_shared<const Drawing>(change.sheet_id(), change.drawing_id(),
                                                      change.object_id(), change.z_index(),
                                                      change.drawing_type(), *change.drawing()));
  if (change.drawing_type() == model::STDrawingType_addon) {
    drawings.AddAddon(change.drawing_id(),
                      std::make_shared<const model::CTAddonData>(*change.addon()));
  } else if (change.drawing_type() == model::STDrawingType_chart) {
    drawings.AddChart(change.drawing_id(),
                      std::make_shared<const model::CTChartDataZu>(*change.chart()));
  }
}

// The drawing message is replaced whole; the kind, object id, z-index, sheet and place in the
// drawing order stay. A mutation with a chart and an add-on changes the chart only, and an update
// never creates a record.
void UpdateDrawing(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<UpdateDrawingMutation>(mutation);
  DrawingManager& drawings = workbook.mutable_drawing_manager();
  if (const std::shared_ptr<const Drawing> stored = drawings.GetDrawing(change.drawing_id());
      stored != nullptr && change.drawing() != nullptr) {
    drawings.UpdateDrawing(std::make_shared<const Drawing>(
        stored->sheet_id(), stored->drawing_id(), stored->object_id(), stored->ZIndex(),
        stored->drawing_type(), *change.drawing()));
  }
  if (change.chart() != nullptr) {
    drawings.UpdateChart(change.drawing_id(),
                         std::make_shared<const model::CTChartDataZu>(*change.chart()));
  } else if (change.addon() != nullptr) {
    drawings.UpdateAddon(change.drawing_id(),
                         std::make_shared<const model::CTAddonData>(*change.addon()));
  }
}

// The drawing goes with the record of its kind.
void RemoveDrawing(Workbook& workbook, const Mutation& mutation) {
  const std::string& id = AsSheetMutation<RemoveDrawingMutation>(mutation).drawing_id();
  DrawingManager& drawings = workbook.mutable_drawing_manager();
  const std::shared_ptr<const Drawing> stored = drawings.GetDrawing(id);
  if (stored == nullptr) return;
  drawings.RemoveDrawing(id);
  if (stored->IsAddon()) drawings.RemoveAddon(id);
  if (stored->IsChart()) drawings.RemoveChart(id);
}

}  // namespace

const MutationApplier kAddDrawingApplier{
    .name = "AddDrawingApplier",
    .kind = mutation::pb::Type_add_drawing,
    .check_template = CheckTemplate::kSheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<AddDrawingMutation>,
    .check = CheckAddDrawing,
    .apply_in_workbook = AddDrawing,
};

const MutationApplier kUpdateDrawingApplier{
    .name = "UpdateDrawingApplier",
    .kind = mutation::pb::Type_update_drawing,
    .check_template = CheckTemplate::kSheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<UpdateDrawingMutation>,
    .check = CheckUpdateDrawing,
    .apply_in_workbook = UpdateDrawing,
};

const MutationApplier kRemoveDrawingApplier{
    .name = "RemoveDrawingApplier",
    .kind = mutation::pb::Type_remove_drawing,
    .check_template = CheckTemplate::kSheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<RemoveDrawingMutation>,
    .check = CheckRemoveDrawing,
    .apply_in_workbook = RemoveDrawing,
};

}  // namespace brevane::docs::core::sheet
