/*
 * Tracks the state of one worksheet while its parts and cells are read. Ranges go through the
 * limit checks before they widen the used rectangle, and ignored ranges are collected for a test
 * per cell. Extension rules and shared formulas are stored under their ids first and looked up
 * later, so the storing call has to come before the query. A query that finds nothing returns null
 * or nothing and leaves the cache as it was.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"

#include <algorithm>

#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kLog{"WorksheetCache"};

// The extension of the 2009 file format that holds conditional formats.
constexpr std::string_view kConditionalFormatsUri = "{78C0D931-6437-407d-A8EE-F0AAD7539E65}";
using core::sheet::kOpenBound;

}  // namespace

void WorksheetCache::UpdateWorksheetRange(const core::sheet::GridRange& range) {
  core::sheet::Rect& own = worksheet_range.rect;
  const core::sheet::Rect& other = range.rect;
  // The sheet id of `range` is not looked at. The rectangle only ever grows here, the starts by
  // the smaller value and the ends by the larger.
  own.start.row = std::min(own.start.row, other.start.row);
  own.start.col = std::min(own.start.col, other.start.col);
  own.end.row = std::max(own.end.row, other.end.row);
  own.end.col = std::max(own.end.col, other.end.col);
}

std::optional<core::sheet::GridRange> WorksheetCache::IntersectAndUpdateWorksheetRange(
    const core::sheet::GridRange& range) {
  const core::sheet::Rect& used = worksheet_range.rect;
  // An open end row means that the range runs down without end, so it covers whole columns; an
  // open end column likewise means whole rows.
  const bool whole_columns = range.rect.end.row == kOpenBound;
  const bool whole_rows = range.rect.end.col == kOpenBound;
  if (whole_rows || whole_columns) {
    // Whole rows below the used ones, or whole columns beside them, widen it as far as they
    // reach in their other direction, where the limits allow.
    core::sheet::Location end = used.end;
    // The open direction must not enter the maximum, or the used range would become endless. With
    // A1:C3 used, whole rows 9 to 10 give an end row of 9 (0-based) and keep the column, so
    // A1:C10. A range open both ways changes nothing.
    if (!whole_columns) end.row = std::max(end.row, range.rect.end.row);
    if (!whole_rows) end.col = std::max(end.col, range.rect.end.col);
    if (!TestRangeLimit(end.row, end.col)) {
      UpdateWorksheetRange(
          core::sheet::GridRange(range.sheet_id, core::sheet::Rect(used.start, end)));
    }
    // Returned uncut even when the limits kept it from widening the worksheet range.
    return range;
  }
  core::sheet::Rect counted = range.rect;
  // Past the limits in one direction alone, as a range over whole rows or whole columns is, the
  // range is cut to the worksheet range in that direction and widens it in the other: a rule
  // over the rows below the data is kept.
  if (TestRangeLimit(counted.end.row, 0)) {
    // With A1:C10 used, a range over columns E to F that runs past the row limit is cut to E1:F10,
    // and the worksheet range then becomes A1:F10.
    counted.start.row = std::max(counted.start.row, used.start.row);
    counted.end.row = std::min(counted.end.row, used.end.row);
  }
  if (TestRangeLimit(0, counted.end.col)) {
    counted.start.col = std::max(counted.start.col, used.start.col);
    counted.end.col = std::min(counted.end.col, used.end.col);
  }
  // A cut range that began beyond the used rows or columns now ends before it starts, and does not
  // count.
  if (counted.IsInvalid()) return std::nullopt;
  // Tests the far corner of both rectangles joined, as the checks above took each direction by
  // itself.
  if (TestRangeLimit(std::max(used.end.row, counted.end.row),
                     std::max(used.end.col, counted.end.col))) {
    counted = core::sheet::Intersect(used, counted);
    if (counted.IsInvalid()) return std::nullopt;
  }
  core::sheet::GridRange result(range.sheet_id, counted);
  // After an intersection the result lies inside the used range, and this changes nothing.
  UpdateWorksheetRange(result);
  return result;
}

bool WorksheetCache::IsCellShouldBeIgnore(const core::sheet::Location& location) const {
  // Scans the ranges one by one, so the cost of each call grows with their number; the set drops
  // equal ranges but keeps overlapping ones.
  return std::ranges::any_of(ignored_ranges_, [&](const core::sheet::GridRange& range) {
    return range.rect.ContainsLocation(location);
  });
}

void WorksheetCache::AddCellIgnoreGridRanges(const core::sheet::GridRange& range) {
  ignored_ranges_.insert(range);
}

void WorksheetCache::ProcessExtLst(const model::CTExtensionListSml& ext_lst) {
  for (const model::CTExtensionSml& ext : ext_lst.eg_extension_list_sml().ext()) {
    if (!ext.has_uri() || !EqualsIgnoreCase(ext.uri().value(), kConditionalFormatsUri)) continue;
    if (!ext.has_conditional_formattings()) {
      kLog.W("without cf in ext cf extention!");
      continue;
    }
    for (const auto& formatting : ext.conditional_formattings().conditional_formatting()) {
      for (const model::CTCfRuleMsSml09& rule : formatting.cf_rule()) {
        if (rule.id().value().empty()) {
          kLog.W("without cf_rule id in CT_CfRuleMsSml09!");
          continue;
        }
        // Copies the rule, so it does not depend on the life of `ext_lst`. A later rule of the
        // same id replaces the pointer, while a pointer already handed out keeps the earlier rule.
        ext_cf_rules_[rule.id().value()] = std::make_shared<model::CTCfRuleMsSml09>(rule);
      }
    }
  }
}

std::shared_ptr<const model::CTCfRuleMsSml09> WorksheetCache::QueryExtCfRule(
    const std::string& id) const {
  const auto rule = ext_cf_rules_.find(id);
  return rule == ext_cf_rules_.end() ? nullptr : rule->second;
}

void WorksheetCache::AddSharedFormulaStr(int32_t si, const model::CTFormulaModel& model,
                                         std::string_view text, const core::sheet::GridRange& range,
                                         const core::sheet::Location& anchor) {
  shared_formulas_.try_emplace(si,
                               SharedFormulaDescriptor{model, std::string(text), range, anchor});
}

std::optional<WorksheetCache::SharedFormulaCell> WorksheetCache::GetSharedFormulaStr(
    int32_t si, const core::sheet::Location& location) const {
  const auto shared = shared_formulas_.find(si);
  // A cell outside the range gets nothing even when the index is known. Sheet ids are not
  // compared.
  if (shared == shared_formulas_.end() || !shared->second.range.rect.ContainsLocation(location)) {
    return std::nullopt;
  }
  const SharedFormulaDescriptor& descriptor = shared->second;
  // Negative when the cell lies above or left of the anchor. With the anchor at B2, the cell B5
  // gives 3 rows and 0 columns, and the text "A2*2" reads as "A5*2".
  const int64_t rows = location.row - descriptor.anchor.row;
  const int64_t cols = location.col - descriptor.anchor.col;
  SharedFormulaCell cell{descriptor.formula_model, ShiftFormulaText(descriptor.text, rows, cols)};
  if (core::sheet::formula_model::IsTextFormulaModel(cell.formula_model)) {
    // Changes the copy in `cell`; the stored descriptor must stay unshifted, since each cell's
    // distance is counted from the anchor.
    auto& part = *cell.formula_model.mutable_formula_part_list(0)->mutable_part_str();
    part.set_value(ShiftFormulaText(part.value(), rows, cols));
  }
  return cell;
}

DrawMutationCreater& WorksheetCache::GetOrCreateDrawMutationCreater(const PartContext* context) {
  // Only the first call's `context` counts; later calls get the same object whatever they pass.
  if (draw_mutation_creater_ == nullptr) {
    const std::shared_ptr<PackageContext> package =
        context ? context->GetPackageContext() : nullptr;
    draw_mutation_creater_ = std::make_unique<DrawMutationCreater>(
        workbook_cache, package ? &package->global_id_resolver() : nullptr);
  }
  return *draw_mutation_creater_;
}

}  // namespace brevane::docs::ooxml::importer::sheet
