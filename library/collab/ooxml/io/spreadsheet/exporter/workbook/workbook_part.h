// The lists of the workbook part: sheets, pivot caches, custom workbook views and defined names,
// from plain descriptions that the workbook visitor takes from the model.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/text/string_map.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// A block of cells, zero-based and inclusive; kSheetEnd reaches the end of the sheet.
struct CellRect {
  int64_t first_row = 0;
  int64_t first_column = 0;
  int64_t last_row = 0;
  int64_t last_column = 0;
};

// "$A$1:$C$5", or "$B$3" for one cell.
std::string AbsoluteRef(const CellRect& rect);

// A sheet of the workbook, in workbook order.
struct ListedSheet {
  std::string id;
  std::u16string name;
  int32_t kind = 0;  // 1 grid; only grid sheets are listed.
  bool hidden = false;
  bool selected = false;     // Its view is the selected tab.
  bool very_hidden = false;  // Hidden so that only a program shows it again; hidden is set too.
};

// A workbook without a sheet cannot be written.
inline constexpr ErrorConst kSheetsInvalid{15014, "sheets invalid."};

// The relationship id of a listed worksheet and its reference number, by its sheet id.
struct SheetRelation {
  std::string relationship_id;
  std::optional<int32_t> sheet_id;
};

// Lists the grid sheets with their relationships and makes the first visible selected one the
// active tab, else the first visible one: a tab that is selected but not active would open the
// workbook with its sheets grouped.
// `listed` is told each listed sheet with its sheet id (0 when it has none). Fails with 15014
// "sheets invalid." for no sheets and 15025 "all worksheets are hidden" when no listed sheet is
// visible.
ErrorRef ExportWorkSheetInfo(std::span<const ListedSheet> sheets,
                             const std::function<SheetRelation(const std::string& id)>& relate,
                             const std::function<void(const ListedSheet&, int32_t)>& listed,
                             model::CTWorkbook& workbook);

// A pivot cache and the definitions of its tables.
struct PivotCacheSource {
  std::string id;
  std::vector<model::CTPivotTableDefinition*> tables;
};

// One entry per cache, numbered from 1 in the given order; every table of a cache gets its
// number. `relate` gives the relationship id of a cache's definition part.
void ExportPivotCaches(std::span<const PivotCacheSource> caches,
                       const std::function<std::string(const std::string& id)>& relate,
                       model::CTWorkbook& workbook);

// What a custom sheet view writes of itself.
struct CustomViewSource {
  const model::CTCustomSheetView* record = nullptr;
  // Whether its record names a range that the workbook does not hold: the view then gets none of
  // its names.
  bool names_missing_range = false;
  // The block of the filter range that its record names, whose filter its sheet writes; none for a
  // range of another kind.
  std::optional<CellRect> filter;
  // The runs of columns and of rows that the view hides by the user, in order.
  std::vector<std::pair<int64_t, int64_t>> hidden_columns;
  std::vector<std::pair<int64_t, int64_t>> hidden_rows;
};

// Hands out the names of custom views: the second view of a name gets "_1", the third "_2".
class CustomViewNames {
 public:
  std::string Next(const std::string& name);

 private:
  StringMap<uint32_t> counts_;
};

// The custom workbook views of one listed sheet, and the hidden names that carry their filter
// range and their hidden columns and rows. A view whose GUID was written for an earlier sheet is
// left out; `written_guids` notes them.
void ExportCustomWorkbookViews(std::span<const CustomViewSource> views,
                               std::u16string_view sheet_name, int32_t sheet_id,
                               StringSet& written_guids, CustomViewNames& names,
                               model::CTWorkbook& workbook);

// Whether `name` is one of the hidden names, Z_KEY_.wvu.*, that ExportCustomWorkbookViews writes
// for a view of `written_guids`, in any letter case: a named range of that name would repeat it.
bool IsWrittenCustomViewName(std::string_view name, const StringSet& written_guids);

// A named range of the workbook.
struct NamedRangeSource {
  std::string id;
  const model::CTDefinedName* record = nullptr;
  // The sheet that the range lies on and its block; nothing for a range without a single block,
  // which keeps its stored text.
  std::string sheet_id;
  std::optional<CellRect> rect;
};

// Each name once, sorted by scope (workbook first) and name, with the sheet-qualified absolute
// reference of its block, whole rows and columns in their short form ('Data'!$1:$2). A name whose
// sheet `sheet_name` does not know is left out with an error log.
void ExportDefineNames(
    std::span<const NamedRangeSource> names,
    const std::function<std::optional<std::u16string>(const std::string& sheet_id)>& sheet_name,
    model::CTWorkbook& workbook);

}  // namespace brevane::docs::ooxml::exporter::sheet
