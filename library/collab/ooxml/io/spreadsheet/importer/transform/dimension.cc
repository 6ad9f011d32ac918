#include "collab/ooxml/io/spreadsheet/importer/transform/dimension.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/cell_style.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

namespace pb = core::sheet::mutation::pb;

constexpr Logger kSliceLog{"SpreadsheetSlice"};

// The range ends at `max_limit` (1-based), the sheet's last column. A span that the sheet cuts
// keeps its own `max`, at most the format's last column: the export gives the span back to it when
// the span still reaches the sheet's end, so that a style over the columns to the end of the sheet
// keeps covering them in the file.
pb::DimensionInfo ColumnInfo(const WorkbookCache& workbook, const model::CTCol& source,
                             int64_t max_limit) {
  pb::DimensionInfo info;
  info.set_type(model::STDimensionType_col);
  model::CTCol& col = *info.mutable_col();
  col = source;
  if (col.max().value() > core::sheet::kSheetCols) {
    col.mutable_max()->set_value(static_cast<int32_t>(core::sheet::kSheetCols));
  }
  if (source.has_style()) {
    *col.mutable_default_style() = CreateDxfByStyleIndex(workbook, source.style().value());
  }
  col.clear_style();
  if (col.has_width()) {
    col.mutable_origin_width()->set_value(col.width().value());
    col.mutable_width()->set_value(ColWidthToPx(col.width().value()));
  }
  if (source.has_hidden()) col.mutable_hidden_by_user()->set_value(source.hidden().value());
  col.clear_hidden();
  info.mutable_range()->set_start_index(col.min().value() - 1);
  info.mutable_range()->set_end_index(std::min<int64_t>(col.max().value(), max_limit) - 1);
  return info;
}

// Numbers below 1, or a span that ends before it starts, name no column.
bool IsBadColumn(const model::CTCol& col) {
  return col.min().value() < 1 || col.max().value() < col.min().value();
}

bool IsHiddenByFilter(const WorksheetCache& sheet, const model::CTRowSml& row) {
  return std::ranges::any_of(sheet.filters, [&](const std::shared_ptr<SheetFilter>& filter) {
    return filter->HidesRow(row.r().value() - 1);
  });
}

// `source` is left as it was.
pb::DimensionInfo RowInfo(const WorkbookCache& workbook, const WorksheetCache& sheet,
                          model::CTRowSml& source) {
  pb::DimensionInfo info;
  info.set_type(model::STDimensionType_row);
  model::CTRowSml& row = *info.mutable_row();
  // Copied without its cells, which are set aside meanwhile.
  google::protobuf::RepeatedPtrField<model::CTCell> cells;
  cells.Swap(source.mutable_c());
  row = source;
  cells.Swap(source.mutable_c());
  row.clear_s();
  if (source.has_s())
    *row.mutable_default_style() = CreateDxfByStyleIndex(workbook, source.s().value());
  if (row.hidden().value()) {
    row.mutable_hidden_by_user()->set_value(!IsHiddenByFilter(sheet, source));
  }
  row.clear_hidden();
  info.mutable_range()->set_start_index(source.r().value() - 1);
  info.mutable_range()->set_end_index(source.r().value() - 1);
  return info;
}

std::shared_ptr<core::Mutation> Mutation(const WorksheetCache& sheet,
                                         std::vector<pb::DimensionInfo> infos) {
  pb::SetDimensionPropertiesMutationData data;
  data.set_type(pb::Type_set_dimension_properties);
  data.mutable_sheet_id()->set_value(sheet.sheet_info.id);
  for (pb::DimensionInfo& info : infos) *data.add_dimensions() = std::move(info);
  return std::make_shared<core::sheet::SetDimensionPropertiesMutation>(
      std::make_unique<pb::SetDimensionPropertiesMutationData>(std::move(data)));
}

}  // namespace

model::CTDxf CreateDxfByStyleIndex(const WorkbookCache& workbook, int32_t style) {
  const XfManager& styles = workbook.style_manager;
  const model::CTXf& xf = styles.GetXf(style);
  model::CTDxf dxf;
  if (xf.has_font_id()) *dxf.mutable_font() = styles.GetFont(xf.font_id().value());
  if (xf.has_fill_id()) *dxf.mutable_fill() = styles.GetFill(xf.fill_id().value());
  if (xf.has_border_id()) *dxf.mutable_border() = styles.GetBorder(xf.border_id().value());
  if (xf.has_num_fmt_id()) {
    *dxf.mutable_num_fmt() = ModelNumberFormat(styles, xf.num_fmt_id().value());
  }
  if (xf.has_alignment()) *dxf.mutable_alignment() = xf.alignment();
  if (xf.has_ext_lst()) *dxf.mutable_ext_lst() = xf.ext_lst();
  if (xf.has_protection()) *dxf.mutable_protection() = xf.protection();
  return dxf;
}

ErrorOr<core::MutationList> BuildDimensionPropertiesMutation(model::CTWorksheet& worksheet,
                                                             const WorkbookCache& workbook,
                                                             WorksheetCache& sheet) {
  const core::sheet::Location& last = sheet.worksheet_range.rect.end;
  std::vector<pb::DimensionInfo> infos;
  for (const model::CTCols& cols : worksheet.cols()) {
    for (const model::CTCol& col : cols.col()) {
      // In 64 bits: a file's minimum may be the least 32-bit number.
      if (int64_t{col.min().value()} - 1 > last.col) break;
      if (IsBadColumn(col)) continue;
      infos.push_back(ColumnInfo(workbook, col, last.col + 1));
    }
  }
  // A row past the used range, wherever the file lists it, has no properties in the sheet.
  for (model::CTRowSml& row : *worksheet.mutable_sheet_data()->mutable_row()) {
    if (row.r().value() < 1 || int64_t{row.r().value()} - 1 > last.row) continue;
    infos.push_back(RowInfo(workbook, sheet, row));
  }
  // The model takes no mutation without runs.
  if (infos.empty()) return core::MutationList();
  return core::MutationList{Mutation(sheet, std::move(infos))};
}

ErrorOr<core::MutationList> BuildColDimensionPropertiesMutation(
    model::CTWorksheet& worksheet, const WorkbookCache& workbook, WorksheetCache& sheet,
    const WorksheetSliceContext& slice) {
  std::vector<pb::DimensionInfo> infos;
  for (const model::CTCols& cols : worksheet.cols()) {
    for (const model::CTCol& col : cols.col()) {
      const int64_t first = int64_t{col.min().value()} - 1;
      if (first < slice.start_col || first > slice.end_col || IsBadColumn(col)) continue;
      infos.push_back(ColumnInfo(workbook, col, slice.end_col + 1));
    }
  }
  if (infos.empty()) {
    kSliceLog.D("Empty Col Dimensions");
    return core::MutationList();
  }
  kSliceLog.D("Col Dimension Range ({}, {})", infos.front().range().start_index(),
              infos.back().range().end_index());
  return core::MutationList{Mutation(sheet, std::move(infos))};
}

ErrorOr<core::MutationList> BuildDimensionPropertiesMutation(model::CTWorksheet& worksheet,
                                                             const WorkbookCache& workbook,
                                                             WorksheetCache& sheet,
                                                             const WorksheetSliceContext& slice) {
  auto& rows = *worksheet.mutable_sheet_data()->mutable_row();
  std::vector<pb::DimensionInfo> infos;
  // The rows that the slice read inside the used range, in the order read, which keeps the file's
  // order of a row listed twice.
  const int64_t last_row = sheet.worksheet_range.rect.end.row;
  const int64_t end = std::min<int64_t>(slice.row_cursor, rows.size());
  for (int64_t index = slice.slice_cursor; index < end; ++index) {
    model::CTRowSml& row = rows[slice.RowAt(index)];
    if (row.r().value() < 1 || int64_t{row.r().value()} - 1 > last_row) continue;
    infos.push_back(RowInfo(workbook, sheet, row));
  }
  // A slice that read no row has no row properties.
  if (infos.empty()) return core::MutationList();
  kSliceLog.D("Row Dimension Range [{}, {}]", infos.front().range().start_index(),
              infos.back().range().start_index());
  return core::MutationList{Mutation(sheet, std::move(infos))};
}

}  // namespace brevane::docs::ooxml::importer::sheet
