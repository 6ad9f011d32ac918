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
  own.start.row = std::min(own.start.row, other.start.row);
  own.start.col = std::min(own.start.col, other.start.col);
  own.end.row = std::max(own.end.row, other.end.row);
  own.end.col = std::max(own.end.col, other.end.col);
}

std::optional<core::sheet::GridRange> WorksheetCache::IntersectAndUpdateWorksheetRange(
    const core::sheet::GridRange& range) {
  if (range.rect.end.row == kOpenBound || range.rect.end.col == kOpenBound) return range;
  const int64_t row = std::max(worksheet_range.rect.end.row, range.rect.end.row);
  const int64_t column = std::max(worksheet_range.rect.end.col, range.rect.end.col);
  core::sheet::Rect counted = range.rect;
  if (TestRangeLimit(row, column)) {
    counted = core::sheet::Intersect(worksheet_range.rect, range.rect);
    if (counted.IsInvalid()) return std::nullopt;
  }
  core::sheet::GridRange result(range.sheet_id, counted);
  UpdateWorksheetRange(result);
  return result;
}

bool WorksheetCache::IsCellShouldBeIgnore(const core::sheet::Location& location) const {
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
  if (shared == shared_formulas_.end() || !shared->second.range.rect.ContainsLocation(location)) {
    return std::nullopt;
  }
  const SharedFormulaDescriptor& descriptor = shared->second;
  const int64_t rows = location.row - descriptor.anchor.row;
  const int64_t cols = location.col - descriptor.anchor.col;
  SharedFormulaCell cell{descriptor.formula_model, ShiftFormulaText(descriptor.text, rows, cols)};
  if (core::sheet::formula_model::IsTextFormulaModel(cell.formula_model)) {
    auto& part = *cell.formula_model.mutable_formula_part_list(0)->mutable_part_str();
    part.set_value(ShiftFormulaText(part.value(), rows, cols));
  }
  return cell;
}

DrawMutationCreater& WorksheetCache::GetOrCreateDrawMutationCreater(const PartContext* context) {
  if (draw_mutation_creater_ == nullptr) {
    const std::shared_ptr<PackageContext> package =
        context ? context->GetPackageContext() : nullptr;
    draw_mutation_creater_ = std::make_unique<DrawMutationCreater>(
        workbook_cache, package ? &package->global_id_resolver() : nullptr);
  }
  return *draw_mutation_creater_;
}

}  // namespace brevane::docs::ooxml::importer::sheet
