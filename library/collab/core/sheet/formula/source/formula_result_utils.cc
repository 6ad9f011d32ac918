/*
 * Turns the cache of a finished calculation into mutations, in an order that does not depend on
 * how the cache's outer maps iterate. For results, each sheet gets a pair of stores that all its
 * cell builders fill, and the sheet's value and style deltas are generated from those stores once
 * the last cell is in. For external data, each source is paired with its sorted ranges and passed
 * to the single-source overload.
 */
#include "collab/core/sheet/formula/source/formula_result_utils.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "collab/core/sheet/formula/error_code.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/object/external_data_mutations.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// The extended data type of an image result.
constexpr int32_t kExtDataImage = 1;
// What every result is built with; a pattern beside it is not the result's own.
constexpr FormulaNumberFormatType kDefaultFormatType = FormulaNumberFormatType::kFormatGeneral;

// Writes the link and the number format first, since they go beside the value, and then exactly
// one formula result.
void SetResult(const CalculateResultBase& result, CellDeltaBuilder& builder) {
  if (result.ext_opt_text) {
    model::CTHyperlinkSml link;
    link.mutable_url()->set_value(*result.ext_opt_text);
    builder.SetHyperlink(link);
  }
  if (result.format.type != kDefaultFormatType && !result.format.format_code.empty()) {
    builder.SetFormulaResultNumFmtPattern(result.format.format_code);
  }
  // A nonzero ext_int takes precedence over the typed value: a StringResult "ignored" with ext_int
  // 1 and ext_text "picture" is written as "picture" with the image type.
  if (result.ext_int != 0) {
    builder.SetFormulaResultExtType(GetCellExtType(result.ext_int));
    builder.SetFormulaResult(result.ext_text);
    return;
  }
  // The casts are unchecked, so type() has to agree with the object's real class.
  switch (result.type()) {
    case CalculateResultType::kResultString:
      builder.SetFormulaResult(static_cast<const StringResult&>(result).value);
      return;
    case CalculateResultType::kResultNumber:
      builder.SetFormulaResult(static_cast<const NumberResult&>(result).value);
      return;
    case CalculateResultType::kResultBoolean:
      builder.SetFormulaResult(static_cast<const BooleanResult&>(result).value);
      return;
    case CalculateResultType::kResultError: {
      const auto& error = static_cast<const ErrorResult&>(result);
      builder.SetFormulaResult(GetSTErrorCode(error.error), GetSTErrorHelperMessageId(error.error),
                               error.args);
      return;
    }
  }
  // Reached by a result type without a case above, so that the cell still gets a formula result.
  builder.SetFormulaResult(STErrorCode{1});
}

// Carries the type over by its number when that lies in 1 to 10; 0 or 42, for example, becomes the
// range type.
mutation::pb::DynamicDependencyType DependencyType(FormulaDependencyType type) {
  const auto value = static_cast<int32_t>(type);
  return value >= 1 && value <= 10 ? static_cast<mutation::pb::DynamicDependencyType>(value)
                                   : mutation::pb::DynamicDependencyType_range;
}

}  // namespace

model::STCellExtType GetCellExtType(int32_t ext_data_type) {
  return ext_data_type == kExtDataImage ? model::STCellExtType_image
                                        : model::STCellExtType_PBDEFAULT;
}

std::vector<GridRange> SortedRanges(std::vector<GridRange> ranges) {
  // The tuple holds references into the range, so the parameter has to stay a reference; taken by
  // value, it would be gone before the comparison.
  const auto key = [](const GridRange& range) {
    return std::tie(range.sheet_id, range.rect.start.row, range.rect.start.col, range.rect.end.row,
                    range.rect.end.col);
  };
  std::sort(ranges.begin(), ranges.end(),
            [&key](const GridRange& a, const GridRange& b) { return key(a) < key(b); });
  return ranges;
}

std::vector<MutationPtr> GenerateSetRangeMutation(const CalcValueCache::Results& results) {
  // Sheets in id order, so that one cache always gives the same mutations.
  std::vector<const CalcValueCache::Results::value_type*> sheets;
  sheets.reserve(results.size());
  for (const auto& sheet : results) sheets.push_back(&sheet);
  std::sort(sheets.begin(), sheets.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  std::vector<MutationPtr> mutations;
  mutations.reserve(results.size());
  for (const auto* sheet : sheets) {
    const auto& [sheet_id, rows] = *sheet;
    // Shared by every builder of this sheet and fresh for the next one, so a sheet's deltas carry
    // nothing of another sheet.
    auto values = std::make_shared<ValueStore>();
    auto styles = std::make_shared<XfStore>();
    auto positions = std::make_unique<SetRangeMutation::Positions>();
    Rect box = Rect::Empty();
    // Positions are added as these maps iterate, so the promised row and then column order rests
    // on the maps being sorted.
    for (const auto& [row, cells] : rows) {
      for (const auto& [col, entry] : cells) {
        CellDeltaAtPosition& position = *positions->Add();
        position.set_row_index(row);
        position.set_col_index(col);
        CellDeltaBuilder builder(values, styles);
        // Removal wins over a result that is also present. An entry with neither still gets a
        // position, which carries its dependencies.
        if (entry->content_removed) {
          builder.ClearValue();
        } else if (entry->result != nullptr) {
          SetResult(*entry->result, builder);
        }
        // The protobuf setter takes ownership of the raw pointer, hence the release.
        position.set_allocated_cell_delta(builder.GenerateCellDelta().release());
        for (const FormulaDynamicDependency& dependency : entry->dependencies) {
          mutation::pb::DynamicDependency& out = *position.add_dynamic_dependencies();
          out.set_is_set(dependency.is_set);
          out.set_type(DependencyType(dependency.type));
          ToGridRangeData(dependency.range, out.mutable_range());
        }
        // Cells (2, 3), (4, 0), (4, 2) and (5, 1) grow the box to start (2, 0) and end (5, 3). The
        // casts give std::min and std::max two arguments of one type.
        box = {{std::min(box.start.row, int64_t{row}), std::min(box.start.col, int64_t{col})},
               {std::max(box.end.row, int64_t{row}), std::max(box.end.col, int64_t{col})}};
      }
    }
    // A sheet entry without cells has no bounding box to send.
    if (positions->empty()) continue;
    // Made only to read the stores back, so it has to come after the loop that fills them.
    const CellDeltaBuilder stores(values, styles);
    mutations.push_back(
        std::make_shared<SetRangeMutation>(GridRange(sheet_id, box), std::move(positions),
                                           stores.GenerateXfDelta(), stores.GenerateValueDelta()));
  }
  return mutations;
}

MutationPtr GenerateAddExternalDataForCellMutation(
    const std::shared_ptr<FormulaExternalDataSource>& source,
    const std::vector<GridRange>& ranges) {
  // The source is dereferenced at once and must not be null. A new source type needs a case here,
  // or it runs into the check below.
  switch (source->type) {
    case ExternalDependencyType::kImportRange:
    case ExternalDependencyType::kStock:
    case ExternalDependencyType::kBirthPlace:
    case ExternalDependencyType::kQRCode:
    case ExternalDependencyType::kTranslation:
      return std::make_shared<AddExternalDataSourceForCellMutation>(ToExternalDataSource(*source),
                                                                    ranges);
  }
  CHECK_NOT_HERE("Unknown Data Type");
}

std::vector<MutationPtr> GenerateAddExternalDataForCellMutation(
    const CalcValueCache::ExternalSources& sources) {
  // Sources by their identifying text and ranges in order, so that one cache always gives the
  // same mutations.
  std::vector<std::pair<std::string, const CalcValueCache::ExternalSources::value_type*>> ordered;
  ordered.reserve(sources.size());
  // The text is computed once per source and kept beside a pointer to the entry, so sorting
  // neither rebuilds texts nor copies range sets.
  for (const auto& entry : sources) ordered.emplace_back(entry.first->IdentifyingText(), &entry);
  std::sort(ordered.begin(), ordered.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<MutationPtr> mutations;
  mutations.reserve(sources.size());
  for (const auto& [text, entry] : ordered) {
    const auto& [source, ranges] = *entry;
    mutations.push_back(GenerateAddExternalDataForCellMutation(
        source, SortedRanges(std::vector<GridRange>(ranges.begin(), ranges.end()))));
  }
  return mutations;
}

}  // namespace brevane::docs::core::sheet::formula
