// The formula and graph services of the workbook's data source.
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/formula/source/workbook_data.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// The error result of a source that the workbook cannot hold.
constexpr FormulaError kUnheldSourceError{10};

// Null when the workbook has no formula support or one of another class. The callers here test for
// it and answer with nothing found.
FormulaSupport* SupportOf(const Workbook& workbook) {
  return dynamic_cast<FormulaSupport*>(workbook.formula_support());
}

// The loaded grid sheets in sheet order, with their managers when the support has them.
template <typename Visit>
void ForEachLoadedWorksheet(const Workbook& workbook, FormulaSupport& support, Visit&& visit) {
  const SheetManager& sheets = workbook.sheet_manager();
  for (size_t index = 0; index < sheets.size(); ++index) {
    const std::shared_ptr<Sheet> sheet = sheets.GetSheetByIndex(index);
    // The kind and load state are tested before the managers are looked up; a sheet that fails
    // either test is not visited and so contributes nothing to a caller's result.
    if (sheet->type() != model::STSheetType_grid || !sheet->HasLoaded()) continue;
    if (WorksheetFormulaManagers* managers = support.ForSheet(sheet->id())) visit(*managers);
  }
}

}  // namespace

// Searches the workbook-wide pivot graph with a range of just this cell.
SegmentNodePtr CheckAndGetPivotTableAnchorNodeInfo(const std::shared_ptr<const Workbook>& workbook,
                                                   int32_t row, int32_t col,
                                                   const std::string& sheet_id) {
  FormulaSupport* support = SupportOf(*workbook);
  if (support == nullptr) return nullptr;
  std::vector<SegmentNodePtr> found;
  support->pivot_table().graph().SearchInTree(found, GridRange(sheet_id, {row, col}, {row, col}),
                                              DegreeType::kInDegree);
  if (found.empty()) return nullptr;
  // The search can also meet a node that merely covers the cell. For a node over rows 3 to 9 and
  // columns 1 to 4, cell (3, 1) returns it and cell (5, 2) returns null.
  const Location& start = found.front()->grid_range().rect.start;
  return start.row == row && start.col == col ? found.front() : nullptr;
}

// The sources of a model are tried in a fixed order: pivot anchor, calculator for the option's
// kind, the cell's own formula. The first that applies decides, even when its answer is null. The
// row is used as given, so callers holding a displayed row must convert it first, as
// GetFormulaData does.
ConstFormulaModelPtr WorkbookData::GetCellFormulaModel(
    int32_t row, int32_t col, const std::string& sheet_id,
    const std::optional<CustomNodeOption>& option) const {
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(sheet_id);
  if (worksheet == nullptr) return nullptr;
  if (const SegmentNodePtr anchor =
          CheckAndGetPivotTableAnchorNodeInfo(workbook_, row, col, sheet_id)) {
    // The pivot table's own calculator is expected whenever its graph has nodes.
    const auto* observers = collaborators_.observer_calculators;
    const auto calculator = observers == nullptr
                                ? nullptr
                                : observers->GetResultCalculator(ObserverNodeType::kPivotTable);
    // An anchor without calculator or node info ends in null; it does not fall through to a
    // formula stored in the same cell.
    if (calculator == nullptr || anchor->node_info() == nullptr) return nullptr;
    return calculator->GetNodeFormulaModel(*anchor->node_info());
  }
  if (option.has_value() && collaborators_.custom_node_calculators != nullptr) {
    // Only a missing calculator leads on to the cell's own formula. A registered one that answers
    // null makes the result null.
    if (const auto calculator =
            collaborators_.custom_node_calculators->GetResultCalculator(option->type)) {
      return calculator->GetNodeFormulaModel(row, col, sheet_id, option);
    }
  }
  // The pointer returned below shares ownership of the whole workbook while pointing at the model.
  // It keeps the workbook alive, never deletes the model by itself, and lets the overload below
  // recognise models of the workbook by their owner.
  const model::CTFormulaModel* model = GetFormulaModel(*worksheet, row, col);
  // The model lives in the workbook's value store.
  return model == nullptr ? nullptr : ConstFormulaModelPtr(workbook_, model);
}

// Hands out a bare pointer, so something else must keep the model alive after the local shared
// pointer is gone: the workbook for its own models, `held_models_` for the rest.
const model::CTFormulaModel* WorkbookData::GetCellFormulaModel(int64_t row, int64_t col,
                                                               const std::string& sheet_id,
                                                               const CustomNodeOption& option) {
  constexpr int64_t kLastIndex = std::numeric_limits<int32_t>::max();
  // Tested before the casts below, which would otherwise turn 2147483648 into a negative index.
  if (row < 0 || col < 0 || row > kLastIndex || col > kLastIndex) return nullptr;
  // Wrapping the option in std::optional selects the other overload, as this one does not accept
  // an optional.
  ConstFormulaModelPtr model = GetCellFormulaModel(
      static_cast<int32_t>(row), static_cast<int32_t>(col), sheet_id, std::optional(option));
  if (model == nullptr) return nullptr;
  const model::CTFormulaModel* held = model.get();
  // Neither pointer ordering before the other means that both share one owner. This compares
  // owners, not addresses, so it is true for a model that was returned as part of `workbook_`.
  const bool in_workbook = !model.owner_before(workbook_) && !workbook_.owner_before(model);
  if (!in_workbook) {
    const std::lock_guard<std::mutex> lock(held_models_mutex_);
    // A model already held under this address leaves the map unchanged. Since the entry keeps its
    // model alive, the address cannot be reused for another one. A calculator that builds a new
    // model on every call adds an entry each time.
    held_models_.try_emplace(held, std::move(model));
  }
  return held;
}

std::shared_ptr<FormulaData> WorkbookData::GetFormulaData(const GridRange& range,
                                                          CustomNodeType type,
                                                          const std::optional<std::string>& id,
                                                          bool is_view_row) const {
  std::optional<CustomNodeOption> option;
  // Without an id no calculator is asked, and `type` then affects only how the text is anchored.
  if (id.has_value()) option = CustomNodeOption{.id = *id, .type = type};
  const std::shared_ptr<Worksheet> worksheet = GetWorksheetById(range.sheet_id);
  if (worksheet == nullptr) return nullptr;
  const auto start_row = static_cast<int32_t>(range.rect.start.row);
  const auto start_col = static_cast<int32_t>(range.rect.start.col);
  // Both forms of the row are needed: the stored one finds the model, the displayed one anchors
  // the text. If displayed row 5 shows stored row 8, a start of 5 with `is_view_row` and a start
  // of 8 without it both give view row 5 and stored row 8. The range's first column decides
  // whether the sort applies.
  const int32_t view_row =
      is_view_row ? start_row : TransformDataRowToViewRow(*worksheet, start_row, start_col);
  const int32_t stored_row =
      is_view_row ? TransformViewRowToDataRow(*worksheet, start_row, start_col) : start_row;
  ConstFormulaModelPtr model = GetCellFormulaModel(stored_row, start_col, range.sheet_id, option);
  if (model == nullptr) return nullptr;

  const formula_model::SheetNameOf sheet_name_of = [this](const std::string& sheet_id) {
    return GridSheetName(sheet_id);
  };
  // A formula model names its defined names by id.
  const formula_model::DefinedNameOf defined_name_of = [this](const std::string& name_id) {
    return workbook_->defined_name_manager().GetById(name_id);
  };
  // A conditional format uses the range exactly as passed in, without row conversion. The text
  // must be made before the model is moved into the result below.
  std::string text =
      type == CustomNodeType::kConditionalFormat
          ? formula_model::FormulaModel2String(*model, range.rect, sheet_name_of, defined_name_of,
                                               formula_model::FormulaSerializeType::kModel)
          : formula_model::FormulaModel2String(*model, view_row, start_col, sheet_name_of,
                                               defined_name_of,
                                               formula_model::FormulaSerializeType::kModel);
  // The address carries the stored row even when the caller passed a displayed one.
  return std::make_shared<FormulaData>(FormulaData{
      .formula_model = std::move(model),
      .formula = std::move(text),
      .address = {.row = stored_row, .col = start_col, .sheet_id = range.sheet_id},
  });
}

// The address becomes a range of one cell, so a conditional format's text is anchored at that cell
// alone.
std::shared_ptr<FormulaData> WorkbookData::GetFormulaData(const CellAddress& address,
                                                          CustomNodeType type,
                                                          const std::optional<std::string>& id,
                                                          bool is_view_row) const {
  return GetFormulaData(
      GridRange(address.sheet_id, {address.row, address.col}, {address.row, address.col}), type, id,
      is_view_row);
}

// The entries hold plain pointers into the formula support's managers and are valid only while
// those exist. The pivot table and three-dimension graphs belong to the whole workbook and are the
// same in every entry; the other two are the sheet's own.
absl::flat_hash_map<std::string, GraphStoreData> WorkbookData::GetGraphStoreDataMap(
    CustomNodeType type) const {
  absl::flat_hash_map<std::string, GraphStoreData> graphs;
  FormulaSupport* support = SupportOf(*workbook_);
  if (support == nullptr) return graphs;
  ForEachLoadedWorksheet(*workbook_, *support, [&](const WorksheetFormulaManagers& managers) {
    const GraphStore* graph = nullptr;
    // Runs once per visited sheet, so the type is not examined when there is no support or no
    // loaded grid sheet with managers.
    switch (type) {
      case CustomNodeType::kFormula:
        graph = &managers.cell.graph();
        break;
      case CustomNodeType::kDataValidation:
        graph = &managers.data_validation.graph();
        break;
      case CustomNodeType::kConditionalFormat:
        graph = &managers.conditional_formatting.graph();
        break;
      default:
        CHECK_NOT_HERE("error graph custom type!");
    }
    graphs.try_emplace(managers.sheet_id,
                       GraphStoreData{
                           .graph_store = graph,
                           .dynamic_graph_store = &managers.dynamic.graph(),
                           .pivot_table_graph_store = &support->pivot_table().graph(),
                           .three_dimension_graph_store = &support->three_dimension().graph(),
                       });
  });
  return graphs;
}

// Picks the tracker for the type, then looks up each structural change in the full-table graph of
// each loaded sheet and gathers the ranges that depend on it.
GridRangeSet WorkbookData::GetStructureChangeDirtyRanges(CustomNodeType type) const {
  const DirtyRangeTrackers& trackers = GetDirtyRangeTrackers();
  const DirtyRangeTracker* tracker = nullptr;
  switch (type) {
    case CustomNodeType::kFormula:
      tracker = &trackers.formula_tracker;
      break;
    case CustomNodeType::kDataValidation:
      tracker = &trackers.data_validation_tracker;
      break;
    case CustomNodeType::kConditionalFormat:
      tracker = &trackers.conditional_format_tracker;
      break;
    default:
      // An unsupported type is an ordinary empty answer here, whereas GetGraphStoreDataMap treats
      // it as a programming error.
      return {};
  }
  GridRangeSet dirty;
  FormulaSupport* support = SupportOf(*workbook_);
  if (support == nullptr) return dirty;
  const GridRangeSet changes = tracker->GetAllStructuralChanges();
  // A graph keys what its formulas read by the sheet read, so every sheet's graph is asked.
  ForEachLoadedWorksheet(*workbook_, *support, [&](const WorksheetFormulaManagers& managers) {
    for (const GridRange& change : changes) {
      // A formula that reads two changed ranges is reported twice; inserting into a set keeps it
      // once.
      managers.full_table.graph().GetRefRangeByDepRange(
          change, [&dirty](GridRange& range, const SegmentNodePtr&,
                           const model::CTFormulaRangeInfo*) { dirty.insert(range); });
    }
  });
  return dirty;
}

bool WorkbookData::IsNodeNeedCalculateHook(const SegmentNodePtr& node) const {
  const auto* skipped = collaborators_.no_calculate_ranges;
  // The node's range must equal a listed range. One that only overlaps it or lies inside it is
  // still calculated.
  return skipped == nullptr || !skipped->contains(node->grid_range());
}

bool WorkbookData::ShouldBatchCalculateSortedRange(CustomNodeType type, const GridRange& range,
                                                   const NodeOptionInfo& info) {
  // A rule is looked up by its id on the range's sheet; nothing else of the range matters to the
  // answer.
  if (type != CustomNodeType::kConditionalFormat || !info.rule_id.has_value()) return false;
  const std::shared_ptr<const ConditionalFormatting> formatting =
      GetConditionalFormatting(range.sheet_id, *info.rule_id);
  return formatting != nullptr && formatting->rule != nullptr &&
         formatting->rule->type() != model::STCfType_expression;
}

std::optional<FormulaExternalDataResult> WorkbookData::GetExternalData(
    const std::shared_ptr<FormulaExternalDataSource>& source, const GridRange& range) {
  const std::shared_ptr<const ExternalDataSource> held = ToExternalDataSource(*source);
  // Returns before anything is recorded, so such a source leaves no trace in the cache.
  if (held == nullptr) return GenerateFormulaExternalDataResult(kUnheldSourceError);
  {
    // The lock covers the two cache updates, which belong together; the lookup and the conversion
    // run outside it. Recording comes before the lookup, so the range is registered as a reader
    // even when no result is stored yet.
    const std::lock_guard<std::mutex> lock(external_data_mutex_);
    calc_value_cache_->external_data_ranges_.insert(range);
    calc_value_cache_->AddExternalDataSource(source, range);
  }
  const std::optional<ExternalDataResult> stored =
      workbook_->external_data_manager().GetExternalDataResult(held->GenerateId());
  // A result with no rows or no columns counts as not stored. A failed conversion below gives the
  // same nullopt, so callers cannot tell these cases apart.
  if (!stored.has_value() || stored->row_count == 0 || stored->col_count == 0) return std::nullopt;
  ErrorOr<FormulaExternalDataResult> converted = ToFormulaExternalDataResult(*stored);
  if (!converted.ok()) return std::nullopt;
  return std::move(*converted);
}

}  // namespace brevane::docs::core::sheet::formula
