/*
 * Answers the questions that formula parsing, dependency graphs and calculation ask about a
 * workbook, by reading its managers and stored cells. Most cell readers first turn the row on view
 * into the stored data row, then look in the calculation cache, and then read the worksheet. The
 * cache therefore has to be keyed by data row, and a result computed earlier in a calculation
 * hides the value saved in the cell. A sheet that is absent, not a grid or not loaded yields a
 * neutral answer, such as null, zero or an empty list, instead of an error.
 */
#include "collab/core/sheet/formula/source/workbook_data.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "bedrock/lexconv/utf.h"
#include "collab/core/sheet/formula/calculate/number_format_type.h"
#include "collab/core/sheet/formula/error_code.h"
#include "collab/core/sheet/formula/manager/formula_support.h"

namespace brevane::docs::core::sheet::formula {
namespace {

std::string ToUtf8(const std::u16string& text) { return lexconv::ToU8String(text); }

// The active sorted view's filter range of the worksheet, or null.
std::shared_ptr<const WorkbookRange> SortRange(const Worksheet& worksheet) {
  // Three cases end in null: no view is active, the active id names no view, or the view has no
  // filter id. Callers take null to mean that view rows and data rows are the same.
  const CustomSheetViewManager& views = worksheet.custom_sheet_view_manager();
  if (views.active_view_id().empty()) return nullptr;
  const CustomSheetView* view = views.Get(views.active_view_id());
  if (view == nullptr || view->view_data.filter_id().value().empty()) return nullptr;
  return worksheet.GetWorkbookRange(view->view_data.filter_id().value());
}

// The cell's number format as step 3 of a cell read gives it: the style's code, else for a
// formula cell its cached result's.
CellNumberFormat StoredNumberFormat(const CellView& cell) {
  if (!cell.has_value()) return {};
  std::string pattern = cell.GetNumFmtPattern();
  // The style's own code wins. The fallback is limited to formula cells because the formula record
  // is what holds a cached result.
  if (pattern.empty() && cell.type() == model::STCellType_formula) {
    pattern = cell.GetFormula().formula_result().num_format_pattern().value();
  }
  // Braced initializers run left to right, so the type is worked out from pattern before the
  // string is moved away. Moving it any earlier would classify a moved-from string.
  return {.type = GetNumberFormatTypeByFullFormatCode(pattern), .pattern = std::move(pattern)};
}

// The workbook's dependency managers of the sheet, when they are built.
WorksheetFormulaManagers* ManagersOf(const Workbook& workbook, const std::string& sheet_id) {
  // The cast gives null both when the workbook has no formula support and when its support is of
  // another kind, so callers need a single null check.
  auto* support = dynamic_cast<FormulaSupport*>(workbook.formula_support());
  return support == nullptr ? nullptr : support->ForSheet(sheet_id);
}

// Numbers are rounded to the decimals that their format shows when the workbook asks for the
// precision as displayed, which its calculation properties say by full precision being false.
bool RoundsToDisplayedPrecision(const Workbook& workbook) {
  const model::CTCalcPr& calc = workbook.calc_pr();
  // An unset property means no rounding; it has to be present and false.
  return calc.has_full_precision() && !calc.full_precision().value();
}

// A masked number: the next value of the process's pseudo-random sequence.
double MaskedNumber() { return static_cast<double>(std::rand() % 2147483647); }

// Halves round away from zero, as std::round does: 2.345 to 1 decimal goes 23.45, 23, 2.3. Scaling
// can overflow, as 1e308 to 2 decimals becomes infinite, and then the value is returned unrounded.
double RoundToDecimals(double value, int32_t decimals) {
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(value * scale) / scale;
  return std::isfinite(rounded) ? rounded : value;
}

}  // namespace

// The workbook is shared, but the cache is borrowed: it must outlive this object, and it must not
// be null because the cell readers dereference it unchecked. A null filter override is allowed and
// leaves filtering to the worksheets.
WorkbookData::WorkbookData(std::shared_ptr<const Workbook> workbook, CalcValueCache* cache,
                           std::shared_ptr<const FilterOverride> filter_override,
                           FormulaCollaborators collaborators)
    : workbook_(std::move(workbook)),
      filter_override_(std::move(filter_override)),
      calc_value_cache_(cache),
      collaborators_(collaborators) {}

// ---- Sheets and workbook objects ----

std::shared_ptr<Sheet> WorkbookData::GetSheetById(const std::string& id) const {
  return workbook_->sheet_manager().GetSheetById(id);
}

// The gate for reading cells. Chart-like or unloaded sheets come back as null even though
// GetSheetById finds them, so callers that need just a name or a size use GetSheetById and work
// before loading.
std::shared_ptr<Worksheet> WorkbookData::GetWorksheetById(const std::string& id) const {
  const std::shared_ptr<Sheet> sheet = GetSheetById(id);
  if (sheet == nullptr || sheet->type() != model::STSheetType_grid || !sheet->HasLoaded()) {
    return nullptr;
  }
  return std::dynamic_pointer_cast<Worksheet>(sheet);
}

bool WorkbookData::IsSheetExist(const std::string& id) const { return GetSheetById(id) != nullptr; }

bool WorkbookData::IsSheetLoaded(const std::string& id) const {
  return workbook_->sheet_manager().HasLoaded(id);
}

std::optional<std::string> WorkbookData::GetSheetIdBySheetIndex(int32_t index) const {
  // Must precede the cast: -1 as size_t would become the largest index instead of a negative one.
  if (index < 0) return std::nullopt;
  return workbook_->sheet_manager().GetSheetIdByIndex(static_cast<size_t>(index));
}

std::vector<std::string> WorkbookData::GetSheetIdsAmongTwoSheets(const std::string& first,
                                                                 const std::string& second) {
  // The ends may come in either order: asked for "sheet2" to "sheet1", the tests expect sheet1,
  // sheet2.
  return workbook_->sheet_manager().GetSheetIdsAmongTwoSheets(first, second);
}

// Lists sheets by index whatever their type, so it can hold names for which GetSheetNameBySheetId,
// limited to grid sheets, answers nothing.
std::vector<std::string> WorkbookData::GetSheetNames() {
  const SheetManager& sheets = workbook_->sheet_manager();
  std::vector<std::string> names;
  names.reserve(sheets.size());
  for (size_t index = 0; index < sheets.size(); ++index) {
    names.push_back(ToUtf8(sheets.GetSheetByIndex(index)->name()));
  }
  return names;
}

std::optional<std::string> WorkbookData::GetSheetNameBySheetId(const std::string& id) {
  return GridSheetName(id);
}

std::optional<std::string> WorkbookData::GridSheetName(const std::string& id) const {
  const std::shared_ptr<Sheet> sheet = GetSheetById(id);
  // Loading is not required here, so formulas can name a grid sheet whose cells are not yet
  // available.
  if (sheet == nullptr || sheet->type() != model::STSheetType_grid) return std::nullopt;
  return ToUtf8(sheet->name());
}

std::optional<std::string> WorkbookData::GetSheetIdBySheetName(const std::string& name) {
  // Sheet names are kept in UTF-16 while this interface speaks UTF-8, hence the conversion here
  // and the reverse one when names are handed out.
  return workbook_->sheet_manager().GetGridSheetIdByName(lexconv::ToU16String(name));
}

std::shared_ptr<const DefinedName> WorkbookData::GetDefinedNameByName(
    const std::string& name) const {
  return workbook_->defined_name_manager().GetByName(name);
}

int32_t WorkbookData::GetRowCountBySheetId(const std::string& id) const {
  const std::shared_ptr<Sheet> sheet = GetSheetById(id);
  // Zero stands for a missing or non-grid sheet. An unloaded grid sheet still reports its size.
  return sheet != nullptr && sheet->type() == model::STSheetType_grid ? sheet->row_count() : 0;
}

int32_t WorkbookData::GetColCountBySheetId(const std::string& id) const {
  const std::shared_ptr<Sheet> sheet = GetSheetById(id);
  return sheet != nullptr && sheet->type() == model::STSheetType_grid ? sheet->col_count() : 0;
}

std::shared_ptr<const WorkbookRange> WorkbookData::GetWorkbookRange(const std::string& id) const {
  return workbook_->workbook_range_manager().Get(id);
}

std::shared_ptr<const PivotTable> WorkbookData::GetPivotTableItem(const std::string& id) const {
  return workbook_->pivot_table_manager().GetTable(id);
}

// The id is that of a pivot table, not of a cache: the table is found first and its cache_id leads
// to the cache.
std::shared_ptr<const PivotCache> WorkbookData::GetPivotTableCache(const std::string& id) const {
  const std::shared_ptr<const PivotTable> table = GetPivotTableItem(id);
  return table == nullptr ? nullptr : workbook_->pivot_table_manager().GetCache(table->cache_id);
}

std::vector<std::shared_ptr<const ConditionalFormatting>> WorkbookData::GetConditionFormatList(
    const GridRange& range) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(range.sheet_id);
  if (worksheet == nullptr) return {};
  return worksheet->conditional_formatting_manager().Get(range);
}

std::shared_ptr<const ConditionalFormatting> WorkbookData::GetConditionalFormatting(
    const std::string& sheet_id, const std::string& cf_id) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  if (worksheet == nullptr) return nullptr;
  return worksheet->conditional_formatting_manager().Get(cf_id);
}

const DirtyRangeTrackers& WorkbookData::GetDirtyRangeTrackers() const {
  return workbook_->dirty_range_trackers();
}

// ---- Array formulas ----

std::optional<GridRange> WorkbookData::GetArrayFormulaResultRange(
    int32_t row, int32_t col, const std::string& sheet_id) const {
  // Checked before the managers, so a sheet that cannot be read has no array range even if
  // managers exist for it. Managers that are not built give the same answer as a cell without an
  // array formula.
  if (GetWorksheetById(sheet_id) == nullptr) return std::nullopt;
  WorksheetFormulaManagers* managers = ManagersOf(*workbook_, sheet_id);
  if (managers == nullptr) return std::nullopt;
  return managers->dynamic.GetArrayFormulaRange(row, col, sheet_id);
}

std::vector<GridRange> WorkbookData::GetNeedClearArrayFormulaRanges(const GridRange& range) const {
  if (GetWorksheetById(range.sheet_id) == nullptr) return {};
  WorksheetFormulaManagers* managers = ManagersOf(*workbook_, range.sheet_id);
  return managers == nullptr ? std::vector<GridRange>()
                             : managers->dynamic.GetNeedClearArrayFormulaRanges(range);
}

std::vector<GridRange> WorkbookData::GetNeedClearDynamicDeps(const GridRange& range) const {
  if (GetWorksheetById(range.sheet_id) == nullptr) return {};
  WorksheetFormulaManagers* managers = ManagersOf(*workbook_, range.sheet_id);
  return managers == nullptr ? std::vector<GridRange>()
                             : managers->dynamic.GetNeedClearDynamicDeps(range);
}

std::vector<GridRange> WorkbookData::GetNeedClearGridStructureDeps(const GridRange& range) const {
  // Same guards as the two methods above, but the answer comes from the full_table manager instead
  // of the dynamic one.
  if (GetWorksheetById(range.sheet_id) == nullptr) return {};
  WorksheetFormulaManagers* managers = ManagersOf(*workbook_, range.sheet_id);
  return managers == nullptr ? std::vector<GridRange>()
                             : managers->full_table.GetNeedClearGridStructureDeps(range);
}

// ---- Cells ----

ResultPtr WorkbookData::GetCellValue(int32_t row, int32_t col, const std::string& sheet_id) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  return worksheet == nullptr ? nullptr : GetCellValue(row, col, *worksheet);
}

ResultPtr WorkbookData::GetCellValue(int32_t row, int32_t col, const Worksheet& worksheet) const {
  // Both the cache and the worksheet are addressed by the data row from here on; using the view
  // row would read a different cell inside a sorted view.
  const int32_t stored = TransformViewRowToDataRow(worksheet, row, col);
  if (const CellResultPtr cached = calc_value_cache_->GetResult(stored, col, worksheet.id())) {
    // Removed content reads as an empty string and must be tested before the stored cell, which
    // may still hold the old value. A cached entry with neither flag nor result falls through to
    // the stored cell.
    if (cached->content_removed) return std::make_shared<StringResult>(std::string());
    if (cached->result != nullptr) return cached->result;
  }
  const CellView cell = worksheet.GetCellView(stored, col);
  // Taken once and used twice: its pattern decides the rounding of numbers, and the format is
  // attached to the result at the end.
  const CellNumberFormat format = StoredNumberFormat(cell);
  ResultPtr result;
  // A formula cell is dispatched by the type of its saved result, and a missing cell takes the
  // string branch.
  switch (GetCellValueType(cell)) {
    case model::STCellValueType_string:
      result = std::make_shared<StringResult>(cell.GetStringValue());
      break;
    case model::STCellValueType_number: {
      // With masking on, the real number is never read. Each read draws anew, so two reads of one
      // stored cell can differ. The masked number is still rounded below.
      double value = workbook_->value_store().mask_numbers ? MaskedNumber() : cell.GetNumberValue();
      if (RoundsToDisplayedPrecision(*workbook_)) {
        // A pattern that yields no decimal count leaves the number at full precision.
        if (const std::optional<int32_t> decimals = GetDotLen(format.pattern)) {
          value = RoundToDecimals(value, *decimals);
        }
      }
      result = std::make_shared<NumberResult>(value);
      break;
    }
    case model::STCellValueType_bool:
      result = std::make_shared<BooleanResult>(cell.GetBoolValue());
      break;
    case model::STCellValueType_error: {
      const auto code = static_cast<STErrorCode>(cell.GetErrorValue());
      // A plain error cell has no formula record to take a message or arguments from, so it gets
      // an empty list and leaves before the formula is touched.
      if (cell.type() != model::STCellType_formula) {
        result =
            std::make_shared<ErrorResult>(ConvertToFormulaError(code), std::vector<std::string>());
        break;
      }
      const model::CTCellFormulaResult& stored_result = cell.GetFormula().formula_result();
      std::vector<std::string> args;
      for (const auto& arg : stored_result.error_message_args()) args.push_back(arg.value());
      // Arguments saved as text take precedence. The ids are a fallback, resolved through the
      // workbook's string store, and the two lists are never mixed.
      if (args.empty()) {
        for (const auto& id : stored_result.error_message_arg_ids()) {
          args.push_back(workbook_->value_store().GetString(id.value()));
        }
      }
      result = std::make_shared<ErrorResult>(
          ConvertToFormulaError(FormulaErrorOption{.error_code = code,
                                                   .message_id = stored_result.error_message_id()}),
          std::move(args));
      break;
    }
    default:
      // Returns instead of breaking because the line after the switch dereferences result. This is
      // reached, for instance, by a cell type that GetCellValueType maps to 0, if no case carries
      // that value.
      return nullptr;
  }
  // Reached just for results built here. A cached result was returned earlier, with whatever
  // format it already carries.
  result->format = {.type = format.type, .format_code = format.pattern};
  return result;
}

int32_t WorkbookData::GetCellType(int32_t row, int32_t col, const std::string& sheet_id) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  if (worksheet == nullptr) return 0;
  const int32_t stored = TransformViewRowToDataRow(*worksheet, row, col);
  if (const CellResultPtr cached = calc_value_cache_->GetResult(stored, col, sheet_id)) {
    // Only removal matters from the cache. A formula cell with a freshly calculated result still
    // reports its stored type, formula, not the type of the value.
    if (cached->content_removed) return 0;
  }
  const CellData* cell = worksheet->GetCellDataPtrOrNull(stored, col);
  return cell == nullptr ? 0 : cell->type;
}

bool WorkbookData::IsCellEmpty(int32_t row, int32_t col, const std::string& sheet_id) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  if (worksheet == nullptr) return true;
  const int32_t stored = TransformViewRowToDataRow(*worksheet, row, col);
  if (const CellResultPtr cached = calc_value_cache_->GetResult(stored, col, sheet_id)) {
    if (cached->content_removed) return true;
  }
  const CellData* cell = worksheet->GetCellDataPtrOrNull(stored, col);
  // A string cell with value id 0 counts as empty although it is stored. A formula cell does not,
  // whatever its result is.
  return cell == nullptr || (cell->type == model::STCellType_string && cell->value_id == 0);
}

bool WorkbookData::IsCellHasFormulaResult(int32_t row, int32_t col, const std::string& sheet_id,
                                          CustomNodeType type) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  if (worksheet == nullptr) return false;
  // The row is looked up as given, without the view-row translation that the other cell readers
  // apply.
  const CellData* cell = worksheet->GetCellDataPtrOrNull(row, col);
  if (cell == nullptr) return false;
  switch (type) {
    case CustomNodeType::kConditionalFormat: {
      const auto result = worksheet->GetCfResult(row, col);
      // A conditional format result counts when it carries something to show, a data bar or a
      // style id; an object with neither is treated as no result.
      return result != nullptr && (result->has_data_bar_format() || result->has_xf_id());
    }
    case CustomNodeType::kFormula:
      return cell->type == model::STCellType_formula &&
             workbook_->value_store().formulas.Get(cell->value_id).has_formula_result();
    default:
      return false;
  }
}

CellNumberFormat WorkbookData::GetCellNumberFormat(int32_t row, int32_t col,
                                                   const std::string& sheet_id) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  if (worksheet == nullptr) return {};
  const int32_t stored = TransformViewRowToDataRow(*worksheet, row, col);
  if (const auto value = calc_value_cache_->GetCalculateResult(stored, col, sheet_id)) {
    // A cached general format with no code says nothing, so the cell's own format is used: with
    // "0.00" in the style, the answer is "0.00". Any other cached format wins over the style.
    if (value->format.type != FormulaNumberFormatType::kFormatGeneral ||
        !value->format.format_code.empty()) {
      return {.type = value->format.type, .pattern = value->format.format_code};
    }
  }
  return StoredNumberFormat(worksheet->GetCellView(stored, col));
}

CellStyle WorkbookData::GetCellStyle(int32_t row, int32_t col, const std::string& sheet_id) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  if (worksheet == nullptr) return {};
  const int32_t stored = TransformViewRowToDataRow(*worksheet, row, col);
  // The width belongs to the column, yet it is reported just for places where a cell is stored;
  // elsewhere the default style comes back.
  if (worksheet->GetCellDataPtrOrNull(stored, col) == nullptr) return {};
  const std::shared_ptr<model::CTCol> column = worksheet->dimension().GetColProperty(col);
  if (column == nullptr || !column->has_width()) return {};
  return {.width = column->width().value()};
}

std::vector<std::string> WorkbookData::GetCellHyperlinks(int32_t row, int32_t col,
                                                         const std::string& sheet_id) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  if (worksheet == nullptr) return {};
  const int32_t stored = TransformViewRowToDataRow(*worksheet, row, col);
  // A link on the cell itself is returned alone. The links inside rich text are gathered when
  // there is none.
  if (const std::optional<model::CTHyperlinkSml> link = worksheet->GetHyperlink(stored, col)) {
    return {link->url().value()};
  }
  std::vector<std::string> links;
  for (const model::CTHyperlinkSml& link :
       worksheet->GetCellView(stored, col).GetRichStringHyperlinks()) {
    links.push_back(link.url().value());
  }
  return links;
}

bool WorkbookData::IsCellHidden(int32_t row, int32_t col, const std::string& sheet_id) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  if (worksheet == nullptr) return false;
  // Covers rows hidden by the user and hidden columns. Rows hidden by a filter are left to
  // IsCellFiltered, so a caller that wants both must ask both.
  return worksheet->IsRowHiddenByUser(TransformViewRowToDataRow(*worksheet, row, col)) ||
         worksheet->IsColHidden(col);
}

bool WorkbookData::IsCellFiltered(int32_t row, int32_t col, const std::string& sheet_id) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  if (worksheet == nullptr) return false;
  const int32_t stored = TransformViewRowToDataRow(*worksheet, row, col);
  // On its own sheet the override replaces the worksheet's filter state instead of adding to it: a
  // row absent from hidden_rows is not filtered, even if the worksheet hides it. Other sheets keep
  // their own state. The set holds data rows, hence the lookup by stored.
  if (filter_override_ != nullptr && filter_override_->range != nullptr &&
      filter_override_->range->range().sheet_id == sheet_id) {
    return filter_override_->hidden_rows.contains(stored);
  }
  return worksheet->IsRowHiddenByFilter(stored);
}

const model::CTDataValidation* WorkbookData::GetDataValidation(int32_t row, int32_t col,
                                                               const std::string& sheet_id) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  if (worksheet == nullptr) return nullptr;
  const std::shared_ptr<const DataValidation> validation = worksheet->GetDataValidation(row, col);
  // A negative id marks a validation without a record in the store and must not reach the lookup
  // below.
  if (validation == nullptr || validation->data_validation_id < 0) return nullptr;
  // Points into the workbook's value store, so the caller does not own it and must not keep it
  // beyond that store.
  return &workbook_->value_store().data_validations.Get(validation->data_validation_id);
}

std::optional<GridRange> WorkbookData::GetActiveFilterViewRange(const std::string& sheet_id) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  if (worksheet == nullptr) return std::nullopt;
  const std::shared_ptr<const WorkbookRange> range = SortRange(*worksheet);
  if (range == nullptr) return std::nullopt;
  return range->range();
}

int32_t WorkbookData::ConvertViewRowToDataRow(const std::string& sheet_id, int32_t row,
                                              int32_t col) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  // With no readable sheet the row comes back unchanged, the same as for a cell outside a sorted
  // range.
  return worksheet == nullptr ? row : TransformViewRowToDataRow(*worksheet, row, col);
}

int32_t WorkbookData::ConvertDataRowToViewRow(const std::string& sheet_id, int32_t row,
                                              int32_t col) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  return worksheet == nullptr ? row : TransformDataRowToViewRow(*worksheet, row, col);
}

// ---- Rows of a sorted filter view ----

bool IsRangeIntersectWithSortRange(const Worksheet& worksheet, int32_t row, int32_t col) {
  const std::shared_ptr<const WorkbookRange> range = SortRange(worksheet);
  if (range == nullptr) return false;
  const Rect& rect = range->range().rect;
  // The first row of the filter range does not move with the sort, so it is left out. For rows 0
  // to 3 and columns 0 to 1, cell (1, 0) is inside while (0, 0) and (1, 2) are not.
  return rect.start.row + 1 <= row && row <= rect.end.row && rect.start.col <= col &&
         col <= rect.end.col;
}

int32_t TransformViewRowToDataRow(const Worksheet& worksheet, int32_t row, int32_t col) {
  // The column matters as well as the row: in one view row, cells within the range's columns are
  // translated and those beside them stay put.
  if (!IsRangeIntersectWithSortRange(worksheet, row, col)) return row;
  return worksheet.custom_sheet_view_manager().GetDataRowByViewRow(row);
}

int32_t TransformDataRowToViewRow(const Worksheet& worksheet, int32_t row, int32_t col) {
  // The same bounds apply in this direction, tested here against the data row.
  if (!IsRangeIntersectWithSortRange(worksheet, row, col)) return row;
  return worksheet.custom_sheet_view_manager().GetViewRowByDataRow(row);
}

int32_t GetCellValueType(const CellView& cell) {
  // A missing cell is typed as a string, so it reads like blank text and not as an unknown type.
  if (!cell.has_value()) return model::STCellValueType_string;
  switch (cell.type()) {
    case model::STCellType_bool:
      return model::STCellValueType_bool;
    case model::STCellType_number:
      return model::STCellValueType_number;
    case model::STCellType_error:
      return model::STCellValueType_error;
    case model::STCellType_string:
    case model::STCellType_richString:
      return model::STCellValueType_string;
    case model::STCellType_formula:
      // Gives the type of the saved result, so callers can switch on the value without treating
      // formulas apart.
      return cell.GetFormula().formula_result().type();
    default:
      return 0;
  }
}

}  // namespace brevane::docs::core::sheet::formula
