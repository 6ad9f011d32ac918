// What the import keeps of the worksheet being read, between its related parts, its own XML and
// the building of its mutations.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/cell_rows.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/draw_mutation_creator.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/pivot_table_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/table_manager.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

class FilterManager;

// Learns which rows and cells a filter hides while the cells are read.
class SheetFilter {
 public:
  virtual ~SheetFilter() = default;

  virtual void FilterHiddenByRow(const model::CTRowSml& row) = 0;
  virtual void FilterHiddenByCell(const model::CTCell& cell, const model::CTRowSml& row) = 0;
  // Whether the filter hides the 0-based row, so that the user did not.
  virtual bool HidesRow(int64_t row) const = 0;
};

class CustomSheetViewManager;

// One worksheet's; the worksheet's handler replaces it with a fresh one after each worksheet.
class WorksheetCache {
 public:
  struct SharedFormulaDescriptor {
    model::CTFormulaModel formula_model;  // Of the cell that holds the shared formula's text.
    std::string text;                     // That text, as the file wrote it.
    core::sheet::GridRange range;
    core::sheet::Location anchor;  // That cell.
  };
  // A shared formula as one of its cells reads it.
  struct SharedFormulaCell {
    model::CTFormulaModel formula_model;
    std::string text;
  };

  explicit WorksheetCache(std::shared_ptr<WorkbookCache> workbook_cache)
      : workbook_cache(std::move(workbook_cache)) {}

  // Widens the worksheet range to take in `range`'s rectangle, without any limit.
  void UpdateWorksheetRange(const core::sheet::GridRange& range);
  // Widens the worksheet range by `range` and returns what of `range` counts. A range over whole
  // rows or columns (open-ended) comes back as it is, and widens the worksheet range as far as it
  // reaches in its other direction where the limits allow. One that reaches past the
  // limits in rows or in columns counts only within the worksheet range's rows or columns, and
  // widens it in the other direction; one that would still carry the sheet past its limits counts
  // only where it overlaps the worksheet range. Without an overlap it does not count at all.
  std::optional<core::sheet::GridRange> IntersectAndUpdateWorksheetRange(
      const core::sheet::GridRange& range);

  // Whether `location` lies in a range recorded as ignored, on whatever sheet.
  bool IsCellShouldBeIgnore(const core::sheet::Location& location) const;
  void AddCellIgnoreGridRanges(const core::sheet::GridRange& range);

  // Keeps the rules of the worksheet's conditional-format extension by id, the last of an id.
  void ProcessExtLst(const model::CTExtensionListSml& ext_lst);
  // Null when no rule has that id.
  std::shared_ptr<const model::CTCfRuleMsSml09> QueryExtCfRule(const std::string& id) const;

  // The first descriptor of an index stays. `anchor` is the cell whose formula `model`, of the
  // text `text`, is.
  void AddSharedFormulaStr(int32_t si, const model::CTFormulaModel& model, std::string_view text,
                           const core::sheet::GridRange& range,
                           const core::sheet::Location& anchor);
  // The shared formula's model and text as the cell at `location` reads them, when the formula's
  // range holds that cell: the text with its relative references moved by the cell's distance
  // from the anchor, and the model, whose relative references are already distances from the cell
  // that holds it, unchanged, or moved as that text when it is the text alone.
  std::optional<SharedFormulaCell> GetSharedFormulaStr(int32_t si,
                                                       const core::sheet::Location& location) const;

  // The sheet's drawings and charts, made on first request with the package of `context`, which
  // may be null.
  DrawMutationCreater& GetOrCreateDrawMutationCreater(const PartContext* context);
  // Null until a drawing or chart part of the sheet was read.
  DrawMutationCreater* draw_mutation_creater() const { return draw_mutation_creater_.get(); }

  const std::shared_ptr<WorkbookCache> workbook_cache;
  // Of the worksheet part; set when its XML has been read. Weak, since the part context holds the
  // package context, which holds this cache.
  std::weak_ptr<PartContext> part_context;
  SheetInfo sheet_info;
  // The used range; only the rectangle counts. A1:A1 to begin with.
  core::sheet::GridRange worksheet_range{"", core::sheet::Rect({0, 0}, {0, 0})};
  // Each data validation narrowed to one range of its `sqref`, the first of a range.
  std::unordered_map<core::sheet::GridRange, model::CTDataValidation, core::sheet::GridRangeHash>
      data_validations;
  // The ranges of the array formulas met so far, in reading order.
  std::vector<core::sheet::GridRange> array_formula_ranges;
  // Those that see each row and each cell with content as the cells are read, in this order.
  std::vector<std::shared_ptr<SheetFilter>> filters;
  // The worksheet's table parts, read before its own XML.
  TableManager table_manager;
  // Null for a worksheet without custom views; else also one of `filters`.
  std::shared_ptr<CustomSheetViewManager> custom_view_manager;
  // The worksheet's pivot table parts, read before its own XML.
  PivotTableCache pivot_tables;
  // Of the worksheet's own auto filter; null without one.
  std::shared_ptr<FilterManager> filter_manager;
  // The cells of the rows read from the worksheet's sheet data, until they become deltas.
  CellRows cell_rows;
  // Whether a cell with a rich value was met, of which the sheet warns once.
  bool rich_value_left_out = false;
  // Whether a cell held an error that the model does not know, of which the sheet warns once.
  bool unknown_error_read = false;

 private:
  std::unordered_map<int32_t, SharedFormulaDescriptor> shared_formulas_;
  std::unordered_set<core::sheet::GridRange, core::sheet::GridRangeHash> ignored_ranges_;
  StringMap<std::shared_ptr<const model::CTCfRuleMsSml09>> ext_cf_rules_;
  std::unique_ptr<DrawMutationCreater> draw_mutation_creater_;
};

}  // namespace brevane::docs::ooxml::importer::sheet
