// The texts of SpreadsheetML as the sheet model's types: references, cell values, sizes, formula
// texts, and the limits of a sheet's extent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/error/error_or.h"
#include "collab/core/sheet/formula/formula_text_shift.h"
#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet::formula {
class SupportedParseDataSource;
}  // namespace brevane::docs::core::sheet::formula

namespace brevane::docs::ooxml::importer::sheet {

// ---- References ----

// An A1 cell, area, whole rows (3:5) or whole columns (B:C), without a sheet name, on `sheet_id`.
// Open ends hold 2147483647; a reversed area stays reversed. Fails with code 22, "Parse ref: {}
// error", and logs it.
ErrorOr<core::sheet::GridRange> RefToGridRange(std::string_view sheet_id, std::string_view ref);
// The blocks of a space-separated list of references as RefToGridRange reads them, in order, each
// reversed one turned round, with the references that name them and those that name no block, in
// order, each a view into the list. Logs nothing.
struct RefBlocks {
  std::vector<core::sheet::GridRange> blocks;
  std::vector<std::string_view> read;
  std::vector<std::string_view> unread;
};
RefBlocks RefToBlocks(std::string_view sheet_id, std::string_view refs);
// The block of a merge's or a filter's ref as RefToGridRange reads it, a reversed one turned round
// (C3:B2 is B2:C3).
ErrorOr<core::sheet::GridRange> RefToBlock(std::string_view sheet_id, std::string_view ref);
// The blocks of a space-separated list as RefToBlocks reads them, with a debug line for each
// reference that names no block: the callers that leave something out warn of it.
std::vector<core::sheet::GridRange> SqrefToGridRanges(std::string_view sheet_id,
                                                      std::string_view sqref);

// Splits 'My Sheet'!A1:B2 into the sheet name without its outer apostrophes, its doubled ones
// read as one, and the reference.
// A reference that holds "#REF!" is "#REF!". Fails with code 22.
ErrorOr<std::tuple<std::string, std::string>> ConvertToNameAndRef(std::string_view text);
// The range of a sheet-qualified reference, with the sheet's name in place of its id.
ErrorOr<core::sheet::GridRange> ConvertSheetRef(std::string_view text);

// The text before the first ":" (after the last), or the whole text.
std::string SplitRefFirstCell(std::string_view ref);
std::string SplitRefLastCell(std::string_view ref);
// The two-cell areas of a text, as A1:B2 where a word begins, in order: upper-case letters and
// digits only, so neither "$", a single cell nor whole rows or columns count.
std::vector<std::string> SplitSqref(std::string_view text);

// The larger row and the larger column of the two.
core::sheet::Location ExpandLocation(const core::sheet::Location& a,
                                     const core::sheet::Location& b);
// The bounding range of two ranges of one sheet; A1 on no sheet for two sheets.
core::sheet::GridRange GridRangeUnion(const core::sheet::GridRange& a,
                                      const core::sheet::GridRange& b);

// The A1 name of a 1-based column and a row number, as AB5; no letters for a column below 1.
std::string TansformCellName(int64_t column, int64_t row);
// A braced GUID without its braces and with "_" for "-", as custom-view names hold it; any other
// text as it is.
std::string GenerateGuid2UnderlineFmt(std::string_view guid);

// ---- Cell values and sizes ----

// "true", "false" in any case, else a decimal number that is not 0.
bool ConvertBoolByCellValue(std::string_view text);
// The error value of a cell's error text, "#ERROR!" (1) for a text that files do not spell
// (formula::GetSTErrorCodeOfFileText).
core::sheet::STErrorCode ConvertErrorByCellValue(std::string_view text);

// The serial number of an ISO 8601 date or date and time, as a date cell writes it (2024-03-01,
// 2024-03-01T13:30:00.5, with or without "Z"), in the 1900 date system or, with `date1904`, the
// 1904 one; nothing for any other text or a date before the system's first day. `has_time` tells
// whether the text held a time.
std::optional<double> IsoDateToSerial(std::string_view text, bool date1904, bool& has_time);
// The fraction of a day of an ISO 8601 time of day alone, as a date cell may write one (12:30:00,
// T12:30:00.25, with or without "Z"); nothing for any other text.
std::optional<double> IsoTimeToFraction(std::string_view text);

// Pixels of a column width in characters, for a maximum digit width of 7 pixels.
double ColWidthToPx(double width);
// Pixels of a row height in points, to the nearest pixel.
double RowHeightToPx(double height);

// Whether two rows agree in what they say of the row itself: spans, style, height, hiding,
// outline and borders. An absent attribute equals its default; the row number, the cells and
// the extensions do not count.
bool CompareSheetRowAttr(const model::CTRowSml& a, const model::CTRowSml& b);

// ---- Formulas ----

// Parses the formula text of a cell or rule into its model, relative to (row, column) of the sheet
// `sheet_id`, once the prefixes of functions of later versions ("_xlfn." and the like) are gone
// from before function names; `source` resolves the sheets it names. A text that does not parse
// gives a model of the text alone, "=" in front.
model::CTFormulaModel String2FormulaModelForImporter(
    std::string_view text, int32_t row, int32_t column, const std::string& sheet_id,
    core::sheet::formula::SupportedParseDataSource& source,
    core::sheet::formula::ParseType parse_type);
using core::sheet::formula::ShiftFormulaText;

// The parsed model of a cell's formula at `location`; nothing for an invalid location. Array and
// data-table formulas are parsed as formulas of no single cell.
std::optional<model::CTFormulaModel> ConventFormula(
    const model::CTCellFormula& formula, const core::sheet::Location& location,
    const std::string& sheet_id, core::sheet::formula::SupportedParseDataSource& source);

// A list validation's formula as one that is true where the value of `cell` (a reference text) is
// one of the list's items: a quoted list "a,b" becomes the array {"a","b"}, a range or a name
// stands as it is. A formula shorter than two characters comes back unchanged.
std::string ConvertDvFormula(std::string_view formula, std::string_view cell);

}  // namespace brevane::docs::ooxml::importer::sheet
