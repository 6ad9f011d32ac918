#include "collab/ooxml/io/spreadsheet/exporter/worksheet/worksheet_properties.h"

#include <google/protobuf/wrappers.pb.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/package/spreadsheet_names.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr size_t kLetterCodeNameLength = 31;
constexpr size_t kOtherCodeNameLength = 22;
constexpr double kDefaultRowHeight = 16.0;

// A frozen pane's split counts the whole columns or rows kept in view, so it lies within the sheet:
// a model file's split may be any double, and one past the last line, negative or NaN would make a
// reference outside every sheet. Holds it to the last line, or to none, and returns it.
double HoldSplit(google::protobuf::DoubleValue& split, int32_t lines) {
  const double held = split.value() > 0 ? std::min(split.value(), lines - 1.0) : 0;
  if (held != split.value()) split.set_value(held);
  return held;
}

void CheckFrozenPane(model::CTSheetView& view) {
  if (!view.has_pane() || view.pane().state() != model::STPaneState_frozen) return;
  model::CTPane& pane = *view.mutable_pane();
  const bool has_split = pane.has_x_split() || pane.has_y_split();
  const auto column = static_cast<int64_t>(
      pane.has_x_split() ? HoldSplit(*pane.mutable_x_split(), kMaxColumns) : 0);
  const auto row =
      static_cast<int64_t>(pane.has_y_split() ? HoldSplit(*pane.mutable_y_split(), kMaxRows) : 0);
  const std::string computed = CellToRef(row, column);
  if (!view.has_top_left_cell()) {
    const std::string& origin = pane.top_left_cell().value();
    if (computed == origin) return;
    LogPrint(LogLevel::kError, "Froze SheetView",
             "Invalid SheetView Computed:{} Origin:{} xSplit:{} ySplit:{}", computed, origin,
             column, row);
    pane.mutable_top_left_cell()->set_value(computed);
    return;
  }
  if (pane.has_top_left_cell()) return;
  if (has_split) {
    pane.mutable_top_left_cell()->set_value(computed);
    return;
  }
  view.clear_pane();
  LogPrint(LogLevel::kWarning, "exporter", "invalid sheet frozen property");
}

bool IsEmptyColumn(const model::CTCol* column) {
  if (column == nullptr) return true;
  return !column->has_data_validation_config() && !column->has_form_data() && !column->has_min() &&
         !column->has_max() && !column->has_width() && !column->has_style() &&
         !column->has_hidden_by_user() && !column->has_hidden() && !column->has_best_fit() &&
         !column->has_custom_width() && !column->has_phonetic() && !column->has_collapsed() &&
         !column->has_origin_width() && !column->has_default_style();
}

}  // namespace

model::CTSheetPr ExportSheetPr(const model::CTSheetPr& properties) {
  model::CTSheetPr copy = properties;
  if (!copy.has_code_name() || copy.code_name().value().empty()) return copy;
  std::optional<std::u16string> name = lexconv::UtfConv<char16_t>(copy.code_name().value());
  if (!name) return copy;
  const size_t limit =
      IsValidUnicodeChar((*name)[0]) ? kLetterCodeNameLength : kOtherCodeNameLength;
  if (name->size() <= limit) return copy;
  size_t cut = limit;
  // A name is cut at a whole character: half a surrogate pair would make it ill-formed.
  if (lexconv::IsHighSurrogate((*name)[cut - 1])) --cut;
  name->resize(cut);
  copy.mutable_code_name()->set_value(lexconv::ToU8String(*name));
  return copy;
}

model::CTSheetFormatPr ExportSheetFormatPr(const model::CTSheetFormatPr& properties) {
  model::CTSheetFormatPr copy = properties;
  if (!copy.has_default_row_height())
    copy.mutable_default_row_height()->set_value(kDefaultRowHeight);
  return copy;
}

model::CTSheetView ExportSheetView(const model::CTSheetView& view) {
  model::CTSheetView copy = view;
  if (!copy.has_workbook_view_id()) copy.mutable_workbook_view_id()->set_value(0);
  copy.clear_selection();
  // A pivot selection names its pivot table by a relationship id, which no exported part has.
  copy.clear_pivot_selection();
  CheckFrozenPane(copy);
  return copy;
}

std::string DimensionRef(const UsedRange& used, int64_t largest_column_max) {
  const int64_t first_row = std::max<int64_t>(used.first_row, 0);
  const int64_t first_column = std::max<int64_t>(used.first_column, 0);
  const int64_t last_row = std::max(used.last_row, first_row);
  // `max` counts columns from 1, as the file does.
  const int64_t last_column = std::max({used.last_column, largest_column_max - 1, first_column});
  if (first_row == last_row && first_column == last_column) {
    return CellToRef(first_row, first_column);
  }
  return RectToRef(first_row, first_column, last_row, last_column);
}

double ColumnWidthFromPixels(double pixels) {
  constexpr double kDigitWidth = 7;
  constexpr double kPadding = 5;
  // The widest column that the format allows, in characters. A model file may hold any double: a
  // width past it, or none at all, would not fit the count of whole characters below.
  constexpr double kWidestColumn = 255;
  double characters = (pixels - kPadding) / kDigitWidth;
  if (!(characters >= 0)) characters = 0;
  characters = std::min(characters, kWidestColumn);
  const double rounded = std::floor(characters * 100 + 0.5) / 100;
  const auto whole = static_cast<int32_t>(rounded);
  // In single precision, as the width is stored in 1/256 of a character.
  float width = static_cast<float>(whole * 7 + 5) / 7.0f * 256.0f;
  width = std::floor(width) * (1.0f / 256.0f);
  return std::min<double>(width, kWidestColumn);
}

ColumnRuns ExportColumns(const ColumnSource& source, model::CTWorksheet& worksheet) {
  ColumnRuns runs;
  model::CTCol* current = nullptr;
  std::shared_ptr<const model::CTCol> previous;
  std::string previous_bytes;
  for (int64_t i = 0; i < source.column_count; ++i) {
    const std::shared_ptr<const model::CTCol> property = source.property(i);
    if (IsEmptyColumn(property.get())) {
      current = nullptr;
      continue;
    }
    const std::string bytes = property->SerializeAsString();
    if (current != nullptr && previous != nullptr && bytes == previous_bytes) {
      current->mutable_max()->set_value(static_cast<int32_t>(i + 1));
      continue;
    }
    const bool hidden = property->hidden_by_user().value();
    if (property->data_validation_config().has_data_validation() && source.validation) {
      if (std::optional<model::CTDataValidation> rule =
              source.validation(property->data_validation_config().data_validation(), i)) {
        runs.validations.try_emplace(i, std::move(*rule));
      }
    }
    previous = property;
    previous_bytes = bytes;
    // A column is written for its width, its hiding or its style; one with a style alone keeps the
    // sheet's default width.
    const bool sized = property->has_width() || property->has_origin_width();
    if (!sized && !hidden && !property->has_default_style()) {
      current = nullptr;
      continue;
    }
    // The dimension names no column past the sheet's last.
    runs.largest_max = std::max<int64_t>(
        runs.largest_max, std::min<int64_t>(property->max().value(), source.column_count));
    if (worksheet.cols_size() == 0) worksheet.add_cols();
    current = worksheet.mutable_cols(0)->add_col();
    *current = *property;
    current->clear_hidden();
    if (current->has_default_style() && source.style_index) {
      current->mutable_style()->set_value(source.style_index(current->default_style()));
    }
    if (current->has_width()) {
      current->mutable_width()->set_value(ColumnWidthFromPixels(current->width().value()));
    }
    if (current->has_origin_width()) {
      current->mutable_width()->set_value(current->origin_width().value());
    }
    current->mutable_min()->set_value(static_cast<int32_t>(i + 1));
    current->mutable_max()->set_value(static_cast<int32_t>(i + 1));
    if (sized || hidden) runs.widths.emplace_back(i, ColWidthToPx(current->width().value()));
    if (hidden) current->mutable_hidden()->set_value(true);
  }
  // The sheet may end before the columns of the file did: a run that reaches its last column ends
  // where its stored `max` says they did, so that a style over the columns to the end of the sheet
  // still covers them all.
  if (current != nullptr && previous != nullptr &&
      previous->max().value() > current->max().value()) {
    current->mutable_max()->set_value(std::min(previous->max().value(), kMaxColumns));
  }
  return runs;
}

}  // namespace brevane::docs::ooxml::exporter::sheet
