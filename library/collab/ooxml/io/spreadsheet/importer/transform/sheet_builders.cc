/*
 * Turns parsed worksheet elements and the import caches into mutations for sheet and workbook
 * settings, sizes, merges, validations and ignored errors. Most builders fill one protobuf message
 * per mutation and pass it through Made; validations and ignored errors instead fill a new cell
 * delta builder that MakeSetCell turns into a mutation. Ranges read from the file first go through
 * ClipToWorksheet, so the cache's worksheet range must be settled before those builders run. The
 * builders only read the caches and pass no state to each other.
 */
#include "collab/ooxml/io/spreadsheet/importer/transform/sheet_builders.h"

#include <memory>
#include <utility>

#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_mutations.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/default_formats.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/cell_style.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/set_cell.h"
#include "collab/ooxml/package/spreadsheet_names.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

namespace pb = core::sheet::mutation::pb;
using core::sheet::GridRange;

constexpr Logger kDimensionLog{"SheetDimension"};
constexpr Logger kPastEndLog{"RebuildWorkSheetGridRange"};

// The longest code name: of one that begins with a letter or a character outside ASCII, and of
// any other.
constexpr size_t kMaxLetterCodeNameUnits = 31;
constexpr size_t kMaxOtherCodeNameUnits = 22;

// Moves a filled message to the heap and gives it to a new mutation of type M, returned as its
// base. Callers name only M, as Data follows from the argument, and must not use the message after
// moving it in.
template <typename M, typename Data>
std::shared_ptr<core::Mutation> Made(Data data) {
  return std::make_shared<M>(std::make_unique<Data>(std::move(data)));
}

void CutCodeName(model::CTSheetPr& properties) {
  // An absent code name reads as empty, so returning here leaves the field unset instead of
  // creating it.
  if (properties.code_name().value().empty()) return;
  const std::u16string name = lexconv::ToU16String(properties.code_name().value());
  // Text that does not convert gives an empty string, on which front() must not be called; its
  // length of 0 then passes either limit and the name stays as it was. The first unit alone picks
  // the limit: a name of 31 units is kept whole under the first and loses its last 9 under the
  // second.
  const size_t limit = !name.empty() && IsValidUnicodeChar(name.front()) ? kMaxLetterCodeNameUnits
                                                                         : kMaxOtherCodeNameUnits;
  if (name.size() > limit) {
    properties.mutable_code_name()->set_value(
        CutToUtf16Units(properties.code_name().value(), limit));
  }
}

}  // namespace

// Each call makes its own value and format stores, so a mutation built from the result carries no
// entries of another one.
core::sheet::CellDeltaBuilder NewCellDeltaBuilder() {
  return core::sheet::CellDeltaBuilder(std::make_shared<core::sheet::ValueStore>(),
                                       std::make_shared<core::sheet::XfStore>());
}

// The cell delta refers to entries of the format and value deltas, so all three must come from the
// same builder.
std::shared_ptr<core::Mutation> MakeSetCell(const GridRange& range,
                                            const core::sheet::CellDeltaBuilder& builder) {
  auto data = std::make_unique<pb::SetCellMutationData>();
  data->set_type(pb::Type_set_cell);
  *data->mutable_grid_range_data() = core::sheet::ToGridRangeData(range);
  // The message takes ownership of the raw pointer, so the unique pointer has to release it;
  // otherwise both would free it.
  data->set_allocated_cell_delta(builder.GenerateCellDelta().release());
  data->set_allocated_xf_delta(builder.GenerateXfDelta().release());
  data->set_allocated_value_delta(builder.GenerateValueDelta().release());
  return std::make_shared<core::sheet::SetCellMutation>(std::move(data));
}

// The part of a range inside the worksheet, under the same sheet id, or nothing when they do not
// meet. On a sheet that ends at D10, C8:F12 becomes C8:D10.
std::optional<GridRange> ClipToWorksheet(const WorksheetCache& sheet, const GridRange& range) {
  const core::sheet::Rect overlap = core::sheet::Intersect(range.rect, sheet.worksheet_range.rect);
  if (overlap.IsInvalid()) return std::nullopt;
  return GridRange(range.sheet_id, overlap);
}

// Logs one line for all the items left out, with their count and the first of them, so a file with
// many does not flood the log. With nothing left out it logs nothing.
void LeftOutPastEnd::Warn() const {
  if (left_out_.count() == 0) return;
  if (reason_ == LeftOutReason::kNamingNoCells) {
    kPastEndLog.W(
        "worksheet({}) {} blocks of {} are left out as they name no cells, the first \"{}\"; "
        "the rest of their ranges stays",
        sheet_.sheet_info.name, left_out_.count(), kind_, left_out_.first());
    return;
  }
  kPastEndLog.W("worksheet({}) {} {} past the sheet's end are left out, the first at {}",
                sheet_.sheet_info.name, left_out_.count(), kind_, left_out_.first());
}

std::string CutToUtf16Units(std::string_view name, size_t units) {
  std::u16string text = lexconv::ToU16String(name);
  // A short name goes through the conversion as well, so malformed text gives the same result at
  // any length.
  if (text.size() <= units) return lexconv::ToU8String(text);
  // A surrogate pair stays whole or goes whole.
  size_t end = units;
  // The text is longer than the limit here, so this index exists. A low surrogate there means that
  // the cut would split a pair: "ab" and an emoji are 4 units, and a limit of 3 finds the low half
  // at index 3, steps back to 2 and leaves "ab".
  if (lexconv::IsLowSurrogate(text[end])) --end;
  text.resize(end);
  return lexconv::ToU8String(text);
}

ErrorOr<core::MutationList> BuildSheetMetadataMutation(const model::CTWorksheet& worksheet,
                                                       const WorksheetCache& sheet) {
  pb::SetSheetMetadataMutationData data;
  data.set_type(pb::Type_set_sheet_metadata);
  data.mutable_id()->set_value(sheet.sheet_info.id);
  data.mutable_name()->set_value(sheet.sheet_info.model_name);
  model::CTSheetPr& properties = *data.mutable_sheet_properties();
  // The copy replaces the whole message, so the code name is cut and the state set only after it.
  // The worksheet's own properties stay as they were read.
  properties = worksheet.sheet_pr();
  CutCodeName(properties);
  // A very hidden sheet stays so: only a program may show it again.
  properties.set_state(sheet.sheet_info.state);
  if (worksheet.has_sheet_format_pr()) {
    model::CTSheetFormatPr& format = *data.mutable_sheet_format_pr();
    format = worksheet.sheet_format_pr();
    // The width of 8 characters fills in only when the file gives neither width; a default width
    // alone is left to stand by itself.
    if (!format.has_base_col_width() && !format.has_default_col_width()) {
      format.mutable_base_col_width()->set_value(8);
    }
  }
  // The view is written even for a worksheet that has none, so the grid lines are always stated:
  // shown, unless the first view says otherwise.
  model::CTSheetView& view = *data.mutable_sheet_view();
  if (worksheet.sheet_views().sheet_view_size() > 0) {
    view = worksheet.sheet_views().sheet_view(0);
    view.clear_selection();
  }
  if (!view.has_show_grid_lines()) view.mutable_show_grid_lines()->set_value(true);
  return core::MutationList{Made<core::sheet::SetSheetMetadataMutation>(std::move(data))};
}

// Copies the workbook's properties where present, then builds the list of default formats from the
// cell style formats.
ErrorOr<core::MutationList> BuildWorkbookPropertiesMutation(const WorkbookCache& workbook) {
  pb::SetWorkbookPropertiesMutationData data;
  data.set_type(pb::Type_set_workbook_properties);
  if (workbook.workbook_pr) *data.mutable_workbook_pr() = *workbook.workbook_pr;
  if (workbook.calc_pr) *data.mutable_calc_pr() = *workbook.calc_pr;
  const XfManager& styles = workbook.style_manager;
  for (const model::CTXf& xf : styles.style_sheet()->cell_style_xfs().xf()) {
    // A style format that converts to nothing is skipped, so positions in the resulting list can
    // differ from those in the style sheet.
    if (std::optional<model::CTDxf> dxf = Xf2Dxf(styles, xf)) {
      *data.add_default_xfs() = std::move(*dxf);
    }
  }
  if (data.default_xfs().empty()) {
    // Without a normal style, unformatted cells show the first cell format, where it sets anything.
    std::optional<model::CTDxf> dxf = Xf2Dxf(styles, styles.GetXf(0));
    // The last resort is the first of the built-in default formats. If that converts to nothing as
    // well, the list stays empty.
    if (!dxf) dxf = Xf2Dxf(styles, CreateDefaultXfs().front());
    if (dxf) *data.add_default_xfs() = std::move(*dxf);
  } else if (workbook.implied_cell_xf) {
    // Changes the first entry in place, which exists because this branch runs only when the list
    // is not empty.
    ShowImpliedCellXf(styles, styles.GetXf(*workbook.implied_cell_xf),
                      *data.mutable_default_xfs(0));
  }
  return core::MutationList{Made<core::sheet::SetWorkbookPropertiesMutation>(std::move(data))};
}

ErrorOr<core::MutationList> BuildInsertTemporarySheetMutation(const WorkbookCache& workbook) {
  core::MutationList mutations;
  // The index sent is the sheet's position in the workbook cache, so the sheets keep that order.
  for (size_t index = 0; index < workbook.sheets.size(); ++index) {
    const SheetInfo& info = workbook.sheets[index];
    pb::InsertSheetMutationData data;
    data.set_type(pb::Type_insert_sheet);
    data.mutable_id()->set_value(info.id);
    data.mutable_index()->set_value(static_cast<int32_t>(index));
    data.mutable_name()->set_value(info.model_name);
    // This mutation knows only hidden or not, so both hidden states become true. The exact state
    // travels with BuildSheetMetadataMutation.
    data.mutable_hidden()->set_value(info.state == model::STSheetState_hidden ||
                                     info.state == model::STSheetState_veryHidden);
    // A size of one cell is enough for a placeholder; BuildSetSheetDimensionCountMutation carries
    // the real counts.
    data.mutable_row_count()->set_value(1);
    data.mutable_col_count()->set_value(1);
    data.set_sheet_type(model::STSheetType_grid);
    mutations.push_back(Made<core::sheet::InsertSheetMutation>(std::move(data)));
  }
  return mutations;
}

ErrorOr<core::MutationList> BuildSetSheetDimensionCountMutation(const WorksheetCache& sheet) {
  // The end of the range is zero-based and inclusive, so one is added: an end at row 9, column 3
  // gives 10 rows and 4 columns.
  const int32_t columns = static_cast<int32_t>(sheet.worksheet_range.rect.end.col + 1);
  const int32_t rows = static_cast<int32_t>(sheet.worksheet_range.rect.end.row + 1);
  kDimensionLog.I("sheet_id:{}, col:{}, row:{}", sheet.sheet_info.id, columns, rows);
  pb::SetSheetDimensionCountMutationData data;
  data.set_type(pb::Type_set_sheet_dimension_count);
  data.mutable_sheet_id()->set_value(sheet.sheet_info.id);
  data.set_row_count(rows);
  data.set_col_count(columns);
  return core::MutationList{Made<core::sheet::SetSheetDimensionCountMutation>(std::move(data))};
}

ErrorOr<core::MutationList> BuildMergeCellsMutation(const model::CTWorksheet& worksheet,
                                                    const WorksheetCache& sheet) {
  core::MutationList mutations;
  LeftOutPastEnd left_out(sheet, "merges");
  for (const model::CTMergeCell& merge : worksheet.merge_cells().merge_cell()) {
    const ErrorOr<GridRange> block = RefToBlock(sheet.sheet_info.id, merge.ref().value());
    // A reference that cannot be read is skipped without being counted, as the warning is only
    // about the sheet's end.
    if (!block.ok() || block->rect.IsInvalid()) continue;
    const std::optional<GridRange> clipped = ClipToWorksheet(sheet, *block);
    // On a sheet that ends at D10, a merge of D10:E11 is cut to D10 alone and counted as left out,
    // while one written as C3 is dropped without a word. F1:G2 has no cell inside and is counted
    // too.
    if (!clipped || clipped->IsUnit()) {
      // A merge of one cell merges nothing; one that the sheet's end cuts to a cell is lost.
      if (!clipped || !block->rect.IsUnit()) left_out.Add(merge.ref().value());
      continue;
    }
    pb::MergeCellsMutationData data;
    data.set_type(pb::Type_merge_cells);
    *data.mutable_grid_range_data() = core::sheet::ToGridRangeData(*clipped);
    mutations.push_back(Made<core::sheet::MergeCellsMutation>(std::move(data)));
  }
  left_out.Warn();
  return mutations;
}

ErrorOr<core::MutationList> BuildSetCellsMutation(const WorksheetCache& sheet) {
  // In the order of their ranges, so that one file always gives the same commands.
  std::vector<const std::pair<const GridRange, model::CTDataValidation>*> entries;
  // Pointers are sorted instead of copies of the rules; they stay valid because the cache is not
  // changed here.
  entries.reserve(sheet.data_validations.size());
  for (const auto& entry : sheet.data_validations) entries.push_back(&entry);
  // Compares the start first and then the end, rows before columns: A1:B2 comes before A1:B5, and
  // both before A2.
  std::ranges::sort(entries, [](const auto* a, const auto* b) {
    const core::sheet::Rect& x = a->first.rect;
    const core::sheet::Rect& y = b->first.rect;
    return std::tie(x.start.row, x.start.col, x.end.row, x.end.col) <
           std::tie(y.start.row, y.start.col, y.end.row, y.end.col);
  });
  core::MutationList mutations;
  LeftOutPastEnd left_out(sheet, "data validations");
  for (const auto* entry : entries) {
    const std::optional<GridRange> clipped = ClipToWorksheet(sheet, entry->first);
    if (!clipped) {
      // Names the validation's whole reference list as the file wrote it, not just the range that
      // fell outside.
      left_out.Add(entry->second.sqref().value());
      continue;
    }
    // A new builder for each range keeps one rule from reaching the next mutation.
    core::sheet::CellDeltaBuilder builder = NewCellDeltaBuilder();
    builder.SetDvRule(entry->second);
    // The result that the model gives a cell under a rule until its value is checked, which the
    // cells of an imported workbook's model carry, as the streamed chunks carry this mutation.
    builder.SetDvResult(true);
    mutations.push_back(MakeSetCell(*clipped, builder));
  }
  left_out.Warn();
  return mutations;
}

ErrorOr<core::MutationList> BuildIgnoreErrorsMutation(const model::CTWorksheet& worksheet,
                                                      const WorksheetCache& sheet) {
  core::MutationList mutations;
  for (const model::CTIgnoredError& error : worksheet.ignored_errors().ignored_error()) {
    // Worked out once per element, as all its ranges share the kinds. An element with no true
    // attribute gives an empty list and so no mutations.
    const std::vector<model::STIgnoredErrorType> kinds = ConvertCTIgnoreErrorToZuDocType(error);
    for (const GridRange& range : SqrefToGridRanges(sheet.sheet_info.id, error.sqref().value())) {
      const std::optional<GridRange> clipped = ClipToWorksheet(sheet, range);
      // Unlike merges and validations, ranges outside the sheet are passed over here without a
      // warning.
      if (!clipped) continue;
      for (const model::STIgnoredErrorType kind : kinds) {
        // Each mutation sets a single kind, so two kinds over two ranges make four mutations.
        core::sheet::CellDeltaBuilder builder = NewCellDeltaBuilder();
        builder.SetIgnoredErrorType(kind);
        mutations.push_back(MakeSetCell(*clipped, builder));
      }
    }
  }
  return mutations;
}

std::vector<model::STIgnoredErrorType> ConvertCTIgnoreErrorToZuDocType(
    const model::CTIgnoredError& error) {
  using Flag = const google::protobuf::BoolValue& (model::CTIgnoredError::*)() const;
  // Pairs an attribute's getter with its kind, so that one loop can test them all. A new kind
  // needs only a row in the table.
  struct Kind {
    Flag flag;
    model::STIgnoredErrorType kind;
  };
  // The order of the rows is the order of the result, whatever order the attributes were set in.
  static constexpr Kind kKinds[] = {
      {&model::CTIgnoredError::eval_error, model::STIgnoredErrorType_evalError},
      {&model::CTIgnoredError::two_digit_text_year, model::STIgnoredErrorType_twoDigitTextYear},
      {&model::CTIgnoredError::number_stored_as_text, model::STIgnoredErrorType_numberStoredAsText},
      {&model::CTIgnoredError::formula, model::STIgnoredErrorType_formula},
      {&model::CTIgnoredError::formula_range, model::STIgnoredErrorType_formulaRange},
      {&model::CTIgnoredError::unlocked_formula, model::STIgnoredErrorType_unlockedFormula},
      {&model::CTIgnoredError::empty_cell_reference, model::STIgnoredErrorType_emptyCellReference},
      {&model::CTIgnoredError::list_data_validation, model::STIgnoredErrorType_listDataValidation},
      {&model::CTIgnoredError::calculated_column, model::STIgnoredErrorType_calculatedColumn},
  };
  // An attribute written false ("0") leaves its error shown, as it is where the file is opened:
  // only a true one ignores it.
  std::vector<model::STIgnoredErrorType> kinds;
  for (const Kind& kind : kKinds) {
    // An absent attribute reads as a default message whose value is false, so it counts the same
    // as one written false.
    if ((error.*kind.flag)().value()) kinds.push_back(kind.kind);
  }
  return kinds;
}

}  // namespace brevane::docs::ooxml::importer::sheet
