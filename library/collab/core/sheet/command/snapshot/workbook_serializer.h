// A workbook written as the commands that rebuild it, but for the worksheets' own cells, which the
// caller appends last. Each serialiser appends "add" and "set" mutations to a command, in a fixed
// order, reads the workbook and never changes it; collections keyed by id are written in the
// order of their ids, so that one workbook always gives the same commands.
//
// The model file's order: SerializeWorkbook for the workbook's command, then for each sheet in
// workbook order SerializeSheet (a sheet that is not a worksheet gets nothing), then the cells.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/mutation/pb/dimension_mutation_data.pb.h"
#include "collab/core/sheet/workbook/sheet_permission.h"

namespace brevane::docs::core::sheet {

class AddDrawingMutation;
class Dimension;
class Drawing;
class DrawingManager;
class Workbook;
class Worksheet;

// The entries of a map from id, in the order of their ids.
template <typename Map>
std::vector<const typename Map::value_type*> EntriesById(const Map& map) {
  std::vector<const typename Map::value_type*> entries;
  entries.reserve(map.size());
  for (const auto& entry : map) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  return entries;
}

// What the caller leaves out of the model file.
struct SerializeOptions {
  bool skip_protected_ranges = false;
  bool skip_comments = false;
  bool skip_formula_model = false;
  // The rights of the user that the model is for; null for every right. A sheet the user cannot
  // view keeps only its metadata, and its drawings, pivot tables and tables are left out, as is a
  // pivot table over cells the user cannot view. Not owned.
  const SheetPermission* viewer = nullptr;
};

// The workbook group, in the order SerializeWorkbook calls them.
void SerializeInsertSheetMutation(const Workbook& workbook, SheetCommand& command);
// Always one mutation, also without default formats.
void SerializeSetWorkbookPropertiesMutation(const Workbook& workbook, SheetCommand& command);
// Nothing for a workbook without a theme.
void SerializeSetThemeMetadataMutation(const Workbook& workbook, SheetCommand& command);
// Named ranges first, then the others, each in the order of their ids.
void SerializeWorkbookRangeMutation(const Workbook& workbook, SheetCommand& command,
                                    bool skip_protected = false);

// Only the anchor of a comment group travels: its texts live outside the model.
void SerializeAddCommentMutation(const Workbook& workbook, SheetCommand& command);
// In the drawings' own order, each with its z-order; a chart or add-on without its data goes
// without it.
void SerializeAddDrawingMutation(const Workbook& workbook, SheetCommand& command,
                                 const SerializeOptions& options = {});
std::shared_ptr<AddDrawingMutation> GetAddDrawingMutation(const Drawing& drawing,
                                                          const DrawingManager& manager);
// A pivot table whose cache is missing is left out.
void SerializeAddPivotTableMutation(const Workbook& workbook, SheetCommand& command,
                                    const SerializeOptions& options = {});
void SerializeAddTableMutation(const Workbook& workbook, SheetCommand& command,
                               const SerializeOptions& options = {});
void SerializeAddTableStyleMutation(const Workbook& workbook, SheetCommand& command);
// A source bound to no range is left out.
void SerializeAddExternalDataSourceForCellMutation(const Workbook& workbook, SheetCommand& command);

// The sheet group, in the order SerializeSheet calls them.
void SerializeSetSheetMetadataMutation(const Worksheet& worksheet, SheetCommand& command);
// Nothing for a worksheet without row or column properties.
void SerializeSetDimensionPropertiesMutation(const Worksheet& worksheet, SheetCommand& command);
// Every view, also one without row or column properties.
void SerializeAddCustomSheetViewMutation(const Worksheet& worksheet, SheetCommand& command);
void SerializeAddConditionalFormattingMutation(const Worksheet& worksheet, SheetCommand& command);
void SerializeMergeCellsMutation(const Worksheet& worksheet, SheetCommand& command);
// Nothing for a sheet without a filter.
void SerializeAddFilterMutation(const Worksheet& worksheet, SheetCommand& command);

// The formulas, validations and conditional formats of other sheets that read the worksheet, as
// its formula graphs hold them: a block of formula or validation cells as one set-cell mutation on
// that sheet, a format as an add of that sheet's format over the block alone. With them a
// worksheet rebuilt alone knows what of other sheets depends on it; the mutations change only the
// worksheet's graphs, never the other sheet. Nothing for a workbook without formula graphs: a
// formula kept as the text of its file is in no graph until it is parsed.
void SerializeFormulaModel(const Worksheet& worksheet, const Workbook& workbook,
                           SheetCommand& command);

// The runs of equal row properties, then those of column properties, up to the counts; a run that
// reaches past a count keeps its own end. Lines without properties give no run.
std::vector<std::shared_ptr<mutation::pb::DimensionInfo>> ConvertToDimensionInfos(
    int64_t row_count, int64_t col_count, const Dimension& dimension);

// All of the workbook group.
void SerializeWorkbook(const Workbook& workbook, const SerializeOptions& options,
                       SheetCommand& command);
// All of the sheet group but the cells; nothing for a sheet that is not a worksheet.
void SerializeSheet(const Workbook& workbook, const std::string& sheet_id,
                    const SerializeOptions& options, SheetCommand& command);

}  // namespace brevane::docs::core::sheet
