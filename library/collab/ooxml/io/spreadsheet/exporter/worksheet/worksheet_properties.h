// The properties of a worksheet part that come from the worksheet's own records: sheet
// properties, view, format properties, column runs and the used-range dimension. Plain functions of
// the records, which the worksheet visitor reads from the model.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/ooxml/io/spreadsheet/exporter/cells/sheet_data.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// A copy whose code name fits the format: 31 UTF-16 units when it begins with a letter or any
// character outside ASCII, 22 otherwise. A cut that would split a surrogate pair leaves the whole
// character out.
model::CTSheetPr ExportSheetPr(const model::CTSheetPr& properties);

// A copy with a default row height of 16 points where it has none.
model::CTSheetFormatPr ExportSheetFormatPr(const model::CTSheetFormatPr& properties);

// A copy without selections or pivot selections, with workbook view 0 where it names none, and
// whose frozen pane's splits lie within the sheet (at most its last column and row, 0 when negative
// or NaN) and agree with its top-left cell, which names the cell after the whole splits.
model::CTSheetView ExportSheetView(const model::CTSheetView& view);

// The used range: the rows and cells written, widened to the right up to the column that the
// largest `max` of the column runs names (from 1, as in the file); a single cell's reference when
// that is all, A1 for an empty sheet.
std::string DimensionRef(const UsedRange& used, int64_t largest_column_max);

// The file width of a column `pixels` wide, for a maximum digit width of 7 pixels: at most 255
// characters, and that of no pixels for a negative width or NaN.
double ColumnWidthFromPixels(double pixels);

// What the column runs need of the model, each by zero-based column.
struct ColumnSource {
  int64_t column_count = 0;
  // The column's stored properties, or null.
  std::function<std::shared_ptr<const model::CTCol>(int64_t column)> property;
  // The index in the styles part of the cell format equal to `style`.
  std::function<int32_t(const model::CTDxf& style)> style_index;
  // The sheet-level form of a column's validation rule; nothing when it has none.
  std::function<std::optional<model::CTDataValidation>(const model::CTDataValidation& rule,
                                                       int64_t column)>
      validation;
};

struct ColumnRuns {
  // The largest stored `max` of the runs written (from 1), at most the number of columns walked.
  int64_t largest_max = 0;
  // The pixel width of the first column of each run written, by column.
  std::vector<std::pair<int64_t, double>> widths;
  // The validation rules of whole columns, by column; the first of a run.
  std::map<int64_t, model::CTDataValidation> validations;
};

// Appends the runs of equal column properties to `worksheet`'s first cols element. A column with
// no properties ends a run; one with neither width, user hiding nor style starts none. The run that
// reaches the last column walked ends at its stored `max` where that lies farther, at most the
// format's last column.
ColumnRuns ExportColumns(const ColumnSource& source, model::CTWorksheet& worksheet);

}  // namespace brevane::docs::ooxml::exporter::sheet
