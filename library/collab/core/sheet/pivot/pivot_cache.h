// The pivot cache as a file writes it: the fields and shared items of a cache definition rebuilt
// from the current cells of its source range. Nothing here calculates a pivot table; a file written
// with a rebuilt cache asks to be refreshed when it is opened.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "collab/core/sheet/formula/ast_node.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/pivot/pivot_values.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

class Workbook;
class WorkbookRange;

// One cell of a pivot source as its value and, when asked for, its number format. It is held by
// value, not as the formula engine's calculated result: a walk reads every cell it visits, so
// there is always a value, and a cell without content is the empty text.
struct SourceData {
  enum class Kind : uint8_t { kText, kNumber, kBoolean, kError };

  Kind kind = Kind::kText;
  std::string text;  // The text, or the error's display text (#N/A).
  double number = 0;
  bool boolean = false;
  // The format code, and its type as the formula engine classes it (date 32, time 64, date and
  // time 96); empty and general for a cell without a format code or when not asked.
  std::string format_code;
  formula::FormulaNumberFormatType format_type = formula::FormulaNumberFormatType::kFormatGeneral;

  // A number shown as a date, a time or both.
  bool IsDate() const;

  // An empty text: a cell without content, or one that holds the empty text.
  bool IsEmpty() const { return kind == Kind::kText && text.empty(); }
};

// The pivot engine's value of a source cell: a text, a number, a boolean, or an error by the code
// of its display text. Never null, as a source cell always has a value; the format is not used.
EffectiveValuePtr ConvertSourceDataToEffectiveCellValue(const SourceData& data);

// The identity key of the pivot item that `data` is: the key of its value above, made without the
// value, an error by its code.
std::string ItemKey(const SourceData& data);

// The walk takes the document's workbook, not the formula engine's view of it, and reads through
// a view of its own whose value cache stays empty: it calculates nothing, and its callers hold the
// workbook rather than a view.
struct WalkSourceRangeOptions {
  // Of the source range; its first row is the header row.
  GridRange range;
  // The columns whose data rows are walked, as offsets from the first column of the range.
  std::set<int32_t> column_indexes;
  bool with_format = false;
  bool with_header = false;
};

// Visits the header row (row offset 0) when asked, then the data rows of each column of
// `column_indexes` in ascending order, top to bottom, each cell once. The range is clipped to the
// worksheet's counts; a sheet that is not a worksheet, or a range outside it, visits nothing.
void WalkSourceRangeCell(
    const Workbook& workbook, const WalkSourceRangeOptions& options,
    const std::function<void(int32_t row, int32_t col, const SourceData& data)>& visit);

// One cell of a worksheet (row and column absolute); an empty text for a sheet that is not a
// worksheet or a cell outside it.
SourceData GetSingleSourceData(const Workbook& workbook, int32_t row, int32_t col,
                               const std::string& sheet_id, bool with_format);

// The walked cells by row offset (0 the header), then column offset.
std::map<int32_t, std::map<int32_t, SourceData>> GetSourceDatas(
    const Workbook& workbook, const WalkSourceRangeOptions& options);

// The shared item of a source cell: m for the empty text, d for a number under a date or time
// format ("yyyy-mm-ddThh:mm:ss", a time alone on 1899-12-30, in the workbook's date system), n for
// other numbers, b, e and s.
model::EGSharedItems ConvertSourceDataToEgSharedItems(const SourceData& data, bool date1904);

// The A1 block of a range without sheet or dollars, both corners always (B2:B2).
std::string GridRangeToRelativeHex(const GridRange& range);

// The fields of the table's row, column, page and data areas that are cache fields (0 or more).
std::set<int32_t> GetTableUsedFieldIndexes(const model::CTPivotTableDefinition& table);

struct GeneratePivotCacheDefinitionParams {
  const Workbook* workbook = nullptr;
  // The source range; never null.
  std::shared_ptr<const WorkbookRange> workbook_range;
  std::set<int32_t> used_field_indexes;
  model::STSourceTypeSml source_type = model::STSourceTypeSml_worksheet;
};

// The cache source and one cache field per column of the source range (as clipped to its sheet),
// named by its header cell, with the distinct values of the used columns as shared items in the
// order they first appear, and their type flags. Nothing for a source type other than worksheet or
// a source sheet that is not a worksheet.
std::optional<model::CTPivotCacheDefinition> GeneratePivotCacheDefinition(
    const GeneratePivotCacheDefinitionParams& params);

// `stored` with what `generated` computes put in: the worksheet source's block and sheet (a source
// given by a table or defined name keeps its name), and the name and shared items of each source
// field. Every other field and attribute of `stored` stays,
// in its order: the calculated fields (those with a formula) and the grouping fields come after
// the source fields, with their groups, formulas and number formats.
model::CTPivotCacheDefinition MergeGeneratedCacheDefinition(
    const model::CTPivotCacheDefinition& stored, model::CTPivotCacheDefinition generated);

}  // namespace brevane::docs::core::sheet
