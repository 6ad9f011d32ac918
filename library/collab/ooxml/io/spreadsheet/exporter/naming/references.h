// The texts that the parts of an exported workbook use to name cells, ranges, sheets and parts.
// Formulas, chart series, defined names and relationship sources rely on them exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "collab/core/sheet/store/value_store.h"
#include "collab/ooxml/pb/sheet.pb.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::exporter::sheet {

// The SpreadsheetML main namespace, the default one of every part root.
inline constexpr std::string_view kDefaultSheetNs =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The tags that make one model object the source of several parts.
inline constexpr std::string_view kDrawingChartTag = ":_drawing_chart_tag";
inline constexpr std::string_view kDrawingTag = ":_drawing_tag";
inline constexpr std::string_view kLegacyDrawingsTag = ":_legacy_drawings_tag";

// A row or column of this value lies at the end of the sheet in its direction.
inline constexpr int64_t kSheetEnd = 2147483647;
inline constexpr int32_t kMaxColumns = 16384;
inline constexpr int32_t kMaxRows = 1048576;

// The letters of the one-based column `column` (1 A, 27 AA, 16384 XFD); empty below 1.
std::string GenerateColName(int column);

// The A1 reference of the zero-based cell, with kSheetEnd at the last row or column: "AB10", or
// "$AB$10" when `absolute`.
std::string CellToRef(int64_t row, int64_t column, bool absolute = false);
// The two halves of CellToRef(row, column), written at `out`, each returning the end of what it
// wrote: the letters of the column, of kMaxColumnRefSize bytes at most, and the number of the row,
// of kMaxRowRefSize at most (twenty digits and sign).
inline constexpr size_t kMaxColumnRefSize = 7;
inline constexpr size_t kMaxRowRefSize = 20;
char* WriteColumnRef(int64_t column, char* out);
char* WriteRowRef(int64_t row, char* out);
// Of a rectangle with both corners inclusive: the first corner alone when they are equal, else
// "A1:C5".
std::string RectToRef(int64_t first_row, int64_t first_column, int64_t last_row,
                      int64_t last_column, bool absolute = false);

// The sheet name as written before "!": always quoted, with its trailing apostrophes removed and
// the inner ones doubled, as the formula grammar writes them ('It''s'). A UTF-16 name that does
// not convert counts as empty.
std::string FormatWorksheetNameRef(std::string_view name);
std::string FormatWorksheetNameRef(std::u16string_view name);
// FormatWorksheetNameRef(name), "!", then `ref` unchanged.
std::string CombineNameAndRef(std::string_view name, std::string_view ref);
std::string CombineNameAndRef(std::u16string_view name, std::string_view ref);

// An empty element whose namespaces are the known ones, the SpreadsheetML main namespace as the
// default one. The caller names and fills it.
TreeNodePtr CreateTreeNodeWithDefaultNsMap();

// `id` followed by `tag`, and back: SplitSrcId removes the first occurrence of `tag`.
std::string CombineSrcId(std::string_view id, std::string_view tag);
std::string SplitSrcId(std::string_view src_id, std::string_view tag);

// The text of a cell error value ("#DIV/0!"); "#VALUE!" for a code that files do not spell
// (formula::GetFileErrorText).
std::string ZuDocsSheetErrorToString(int32_t error_code);
// The same text, which holds no byte that markup escapes.
std::string_view SheetErrorText(int32_t error_code);

using core::sheet::ConvertToSTCellType;

// A column width in characters to whole pixels for a maximum digit width of 7 pixels.
double ColWidthToPx(double width);

}  // namespace brevane::docs::ooxml::exporter::sheet
