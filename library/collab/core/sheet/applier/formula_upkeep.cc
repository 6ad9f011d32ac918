#include "collab/core/sheet/applier/formula_upkeep.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <string>
#include <unordered_set>

#include "collab/core/sheet/applier/cell_entries.h"
#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/rule/cell_formula_rewrite.h"
#include "collab/core/sheet/formula/rule/rule_formula_rewrite.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

using formula::BaseFormulaNodeInfoPtr;
using formula::DegreeType;
using formula::SegmentNodePtr;
using mutation::pb::DynamicDependency;

bool SetsOrClearsValue(const CellDelta& delta) {
  return delta.has_value_id() || delta.value_id_i();
}

template <typename Manager>
bool Touches(const Manager& manager, const std::string& sheet_id) {
  return manager.IsReferredBy(sheet_id) || manager.IsReferringTo(sheet_id);
}

bool AnyInDegreeNode(const formula::GraphStore& graph, const GridRange& range) {
  std::vector<SegmentNodePtr> hits;
  graph.SearchInTree(hits, range, DegreeType::kInDegree);
  return !hits.empty();
}

SheetIdsAmongTwoSheets SheetsAmong(WorksheetFormulaManagers& worksheet) {
  return [&worksheet](const std::string& first, const std::string& last) {
    return worksheet.source.GetSheetIdsAmongTwoSheets(first, last);
  };
}

// The validation at the delta's position, or null when it names none.
const model::CTDataValidation* ValidationOfDelta(const CellDelta& delta, const ValueDelta& values) {
  if (!delta.has_data_validation_id()) return nullptr;
  const int32_t position = delta.data_validation_id().value();
  if (position < 0 || position >= values.data_validations_size()) return nullptr;
  return &values.data_validations(position);
}

// The calculation-data position of a formula delta, or -1.
int32_t CalcDataPositionOfDelta(const CellDelta& delta, const ValueDelta& values) {
  if (delta.type() != model::STCellType_formula) return -1;
  const int32_t position = delta.has_value_id() ? delta.value_id().value() : 0;
  if (position < 0 || position >= values.formulas_size()) return -1;
  const model::CTCellFormulaZuds& formula = values.formulas(position);
  if (!formula.has_formula_calc_data_id()) return -1;
  const int32_t data = formula.formula_calc_data_id().value();
  return data >= 0 && data < values.formula_calc_datas_size() ? data : -1;
}

// The formula models that the cells of one change name by position: the calculation data of a
// mutation's value delta, or the formulas of a plain batch. A change written into its sheet may
// have moved them into that sheet's value store, where they are read by the ids it recorded.
class FormulaModels {
 public:
  explicit FormulaModels(const ValueDelta& values) : values_(&values) {}
  // `written` wrote the cells of `values` on `own`; null for none.
  FormulaModels(const ValueDelta& values, const CellDeltaIdMapper* written, const Worksheet& own)
      : values_(&values),
        written_(written != nullptr && written->Movable(values) != nullptr ? written : nullptr),
        stored_(&own.value_store().formula_calc_datas),
        sources_(written_ != nullptr ? written_->ModelSources(values) : nullptr) {}
  explicit FormulaModels(const PlainCells& cells)
      : cells_(&cells), sources_(&cells.model_sources) {}
  // `own` is the worksheet of the batch's cells.
  FormulaModels(const PlainCells& cells, const Worksheet& own)
      : cells_(&cells),
        stored_(cells.stored_calc_datas.empty() ? nullptr : &own.value_store().formula_calc_datas),
        sources_(&cells.model_sources) {}

  // The position of the calculation data of a cell's formula, -1 for a cell without one.
  int32_t PositionOf(const mutation::pb::CellDeltaAtPosition& entry) const {
    return CalcDataPositionOfDelta(DeltaOf(entry), *values_);
  }
  int32_t PositionOf(const PlainCell& cell) const {
    return cell.type == model::STCellType_formula
               ? cells_->formulas[static_cast<size_t>(cell.value)].calc_data
               : -1;
  }

  size_t size() const {
    return values_ != nullptr ? static_cast<size_t>(values_->formula_calc_datas_size())
                              : cells_->calc_datas.size();
  }
  // The position of a formula model known to be equal to the one at `position`, which may be
  // `position` itself: what is worked out of a model holds for every position of its source.
  int32_t SourceOf(int32_t position) const {
    if (sources_ == nullptr || static_cast<size_t>(position) >= sources_->size()) return position;
    return (*sources_)[static_cast<size_t>(position)];
  }
  const model::CTFormulaModel& operator[](int32_t position) const {
    if (written_ != nullptr) {
      const int32_t id = written_->Find(CellDeltaIdMapper::kFormulaCalcDatas, position);
      if (id >= 0) return stored_->Get(id).formula_model();
    }
    if (values_ != nullptr) return values_->formula_calc_datas(position).formula_model();
    // Only the source of a batch's model holds it.
    const auto index = static_cast<size_t>(SourceOf(position));
    if (stored_ != nullptr && cells_->stored_calc_datas[index] >= 0) {
      return stored_->Get(cells_->stored_calc_datas[index]).formula_model();
    }
    return cells_->calc_datas[index].formula_model();
  }

 private:
  const ValueDelta* values_ = nullptr;
  const PlainCells* cells_ = nullptr;
  const CellDeltaIdMapper* written_ = nullptr;
  const FormulaCalcDataStore* stored_ = nullptr;
  // For each position, that of the first model known to be equal; null for none known.
  const std::vector<int32_t>* sources_ = nullptr;
};

// One node record per calculation data or validation of a mutation, shared by the cells that use
// it, so that the graph can merge them; and what each formula asks of the worksheet the cache
// serves, worked out once per formula rather than once per cell. Positions index the mutation's
// own lists, or the batch's formulas, which bound them.
class NodeInfoCache {
 public:
  struct Facts {
    bool three_dimension = false;
    bool reads_worksheet = false;
  };

  explicit NodeInfoCache(const ValueDelta& values) : NodeInfoCache(values, FormulaModels(values)) {}
  NodeInfoCache(const ValueDelta& values, FormulaModels models)
      : values_(values),
        models_(models),
        formulas_(models.size()),
        validations_(static_cast<size_t>(values.data_validations_size())) {}

  // Calculation data of equal models (a formula filled down or across, one per cell) share one
  // record: the graph would keep one of them per block anyway, and a copy of the model each costs
  // the import more than the key that finds the shared one.
  BaseFormulaNodeInfoPtr Formula(int32_t position) {
    position = models_.SourceOf(position);
    BaseFormulaNodeInfoPtr& info = formulas_[position].info;
    if (info == nullptr) {
      const model::CTFormulaModel& model = models_[position];
      BaseFormulaNodeInfoPtr& shared = by_key_[formula_model::SerializeFormulaModel(&model)];
      if (shared == nullptr) shared = formula::MakeFormulaNodeInfo(model);
      info = shared;
    }
    return info;
  }
  // `worksheet` null: the three-dimension question alone.
  const Facts& FactsOf(int32_t position, const std::string& sheet_id,
                       WorksheetFormulaManagers* worksheet) {
    position = models_.SourceOf(position);
    Entry& entry = formulas_[position];
    if (!entry.judged) {
      const model::CTFormulaModel& model = models_[position];
      entry.facts.three_dimension = IsThreeDimensionFormulaModel(model);
      entry.facts.reads_worksheet =
          worksheet != nullptr && !entry.facts.three_dimension &&
          (sheet_id == worksheet->sheet_id ||
           IsFormulaModelAffectSheet(model, worksheet->sheet_id, SheetsAmong(*worksheet)));
      entry.judged = true;
    }
    return entry.facts;
  }
  BaseFormulaNodeInfoPtr Validation(int32_t position) {
    BaseFormulaNodeInfoPtr& info = validations_[position];
    if (info == nullptr) {
      info = formula::MakeDataValidationNodeInfo(values_.data_validations(position));
    }
    return info;
  }
  // Whether `manager` refers to the sheet or is referred by it, asked of the manager once: a
  // mutation's cells all lie on one sheet, and the answer is the graph's, which the cells' records
  // leave as it is until the flush after them.
  template <typename Manager>
  bool TouchesSheet(const Manager& manager, const std::string& sheet_id) {
    if (touch_manager_ != &manager) {
      touches_ = Touches(manager, sheet_id);
      touch_manager_ = &manager;
    }
    return touches_;
  }

 private:
  struct Entry {
    BaseFormulaNodeInfoPtr info;
    Facts facts;
    bool judged = false;
  };

  const ValueDelta& values_;
  FormulaModels models_;
  std::vector<Entry> formulas_;
  absl::flat_hash_map<std::string, BaseFormulaNodeInfoPtr> by_key_;
  std::vector<BaseFormulaNodeInfoPtr> validations_;
  const void* touch_manager_ = nullptr;
  bool touches_ = false;
};

template <typename Ranges>
bool AnyAffected(const Ranges& ranges, const CellFormulaModelManager& manager) {
  if constexpr (std::is_same_v<Ranges, GridRange>) {
    return IsAffectSheet(ranges, manager);
  } else {
    return std::any_of(ranges.begin(), ranges.end(), [&manager](const GridRange& range) {
      return IsAffectSheet(range, manager);
    });
  }
}

template <typename Ranges>
bool InnerShouldApplyInFormulaSupported(const std::string& sheet_id, const CellDelta& delta,
                                        const ValueDelta& values,
                                        WorksheetFormulaManagers& worksheet, const Ranges& ranges) {
  if (delta.type() != model::STCellType_formula) {
    return SetsOrClearsValue(delta) && Touches(worksheet.cell, sheet_id);
  }
  const model::CTFormulaModel* model = FormulaModelOfDelta(delta, values);
  if (model == nullptr) return false;
  // A formula over a run of sheets belongs to the cross-sheet manager; one that replaces a formula
  // this manager holds must still take that one out.
  if (IsThreeDimensionFormulaModel(*model)) return AnyAffected(ranges, worksheet.cell);
  if (sheet_id == worksheet.sheet_id) return true;
  if (IsFormulaModelAffectSheet(*model, worksheet.sheet_id, SheetsAmong(worksheet))) return true;
  return AnyAffected(ranges, worksheet.cell);
}

// Registers one cell, or the block of a set-cell, with the cell formula manager: the decision of
// ShouldApplyInFormulaSupported, with what each formula asks of the worksheet worked out once.
// `position` is that of the formula's calculation data, -1 for none.
ErrorRef UpdateCellFormula(const std::string& sheet_id, const CellDelta& delta, int32_t position,
                           WorksheetFormulaManagers& worksheet, const GridRange& cells,
                           NodeInfoCache& cache) {
  CellFormulaModelManager& manager = worksheet.cell;
  if (delta.type() != model::STCellType_formula) {
    // A formula that the same batch put on the cell before is not in the graph yet.
    if (!SetsOrClearsValue(delta) || (!cache.TouchesSheet(manager, sheet_id) &&
                                      !manager.HasPendingChange(sheet_id, cells.rect))) {
      return {};
    }
    return manager.Remove(cells.rect, sheet_id);
  }
  if (position < 0) return {};
  const NodeInfoCache::Facts& facts = cache.FactsOf(position, sheet_id, &worksheet);
  if (!facts.reads_worksheet && !IsAffectSheet(cells, manager)) return {};
  // A formula over a run of sheets belongs to the cross-sheet manager.
  if (facts.three_dimension) return manager.Remove(cells.rect, sheet_id);
  const BaseFormulaNodeInfoPtr info = cache.Formula(position);
  if (!facts.reads_worksheet && IsRemoveReferRelation(worksheet, cells, info->formula_model)) {
    return manager.Remove(cells.rect, sheet_id);
  }
  for (int64_t row = cells.rect.start.row; row <= cells.rect.end.row; ++row) {
    for (int64_t col = cells.rect.start.col; col <= cells.rect.end.col; ++col) {
      RETURN_IF_ERROR(
          manager.Update(static_cast<int32_t>(row), static_cast<int32_t>(col), info, sheet_id));
    }
  }
  return {};
}

ErrorRef UpdateValidation(const std::string& sheet_id, const CellDelta& delta,
                          const ValueDelta& values, WorksheetFormulaManagers& worksheet,
                          const GridRange& cells, NodeInfoCache& cache) {
  // Most cells bring no validation, which concerns no manager: asked before the manager is.
  if (!delta.has_data_validation_id() && !delta.data_validation_id_i()) return {};
  if (!ShouldApplyInDvSupported(sheet_id, delta, values, worksheet)) return {};
  DataValidationFormulaModelManager& manager = worksheet.data_validation;
  const model::CTDataValidation* rule = ValidationOfDelta(delta, values);
  if (rule == nullptr || !rule->has_formula_model1()) return manager.Remove(sheet_id, cells);
  const BaseFormulaNodeInfoPtr info = cache.Validation(delta.data_validation_id().value());
  for (int64_t row = cells.rect.start.row; row <= cells.rect.end.row; ++row) {
    for (int64_t col = cells.rect.start.col; col <= cells.rect.end.col; ++col) {
      RETURN_IF_ERROR(
          manager.Update(sheet_id, static_cast<int32_t>(row), static_cast<int32_t>(col), info));
    }
  }
  return {};
}

// One dynamic dependency of a cell. Removals of the first four kinds answer their failure; the
// others' are dropped.
ErrorRef ApplyDynamicDependency(const GridRange& cell, const DynamicDependency& dependency,
                                WorksheetFormulaManagers& worksheet) {
  if (!ShouldApplyInDynamicSupported(cell, dependency, worksheet)) return {};
  const GridRange target = ToGridRange(dependency.range());
  DynamicDependencyManager& dynamic = worksheet.dynamic;
  FullTableDependencyManager& full_table = worksheet.full_table;
  const bool add = dependency.is_set();
  switch (dependency.type()) {
    case mutation::pb::DynamicDependencyType_range:
      if (!add) return dynamic.RemoveDependency(cell);
      dynamic.AddDynamicDependency(cell, target);
      return {};
    case mutation::pb::DynamicDependencyType_grid_structure:
      if (!add) return full_table.RemoveDependency(cell);
      full_table.AddFullTableDependency(cell, target.sheet_id);
      return {};
    case mutation::pb::DynamicDependencyType_array_root:
      if (add) {
        // Both ends must be valid ranges for the array links.
        if (!cell.IsInvalid() && !target.IsInvalid()) dynamic.AddArrayRootDependency(cell, target);
        return {};
      }
      return dynamic.RemoveDependency(target);
    case mutation::pb::DynamicDependencyType_array_bounds:
      if (add) {
        if (!cell.IsInvalid() && !target.IsInvalid()) {
          dynamic.AddArrayBoundsDependency(cell, target);
        }
        return {};
      }
      return dynamic.RemoveBoundsDependency(cell, target);
    case mutation::pb::DynamicDependencyType_cf_to_range:
    case mutation::pb::DynamicDependencyType_dv_to_range:
      if (add) {
        dynamic.AddDynamicDependency(cell, target);
      } else {
        (void)dynamic.RemoveDependency(target);
      }
      return {};
    case mutation::pb::DynamicDependencyType_cf_to_grid_structure:
    case mutation::pb::DynamicDependencyType_dv_to_grid_structure:
      if (add) {
        full_table.AddFullTableDependency(cell, target.sheet_id);
      } else {
        (void)full_table.RemoveDependency(target);
      }
      return {};
    default:
      return {};
  }
}

ErrorRef FlushCellAndValidation(WorksheetFormulaManagers& worksheet) {
  RETURN_IF_ERROR(worksheet.cell.Flush());
  return worksheet.data_validation.Flush();
}

// The three-dimension registration of one cell or block: the decision of
// ShouldApplyInThreeDimensionSupported, with each formula classified once.
ErrorRef UpdateThreeDimension(const std::string& sheet_id, const CellDelta& delta, int32_t position,
                              const Rect& cells, FormulaSupport& support, NodeInfoCache& cache) {
  ThreeDimensionFormulaModelManager& manager = support.three_dimension();
  if (delta.type() != model::STCellType_formula) {
    if (!SetsOrClearsValue(delta) || !cache.TouchesSheet(manager, sheet_id)) return {};
    return manager.Remove(cells, sheet_id);
  }
  if (position < 0) return {};
  if (!cache.FactsOf(position, sheet_id, nullptr).three_dimension) {
    if (!AnyInDegreeNode(manager.graph(), GridRange(sheet_id, cells))) return {};
    return manager.Remove(cells, sheet_id);
  }
  const BaseFormulaNodeInfoPtr info = cache.Formula(position);
  for (int64_t row = cells.start.row; row <= cells.end.row; ++row) {
    for (int64_t col = cells.start.col; col <= cells.end.col; ++col) {
      RETURN_IF_ERROR(
          manager.Update(static_cast<int32_t>(row), static_cast<int32_t>(col), info, sheet_id));
    }
  }
  return {};
}

// The block of a set-cell inside its sheet's counts.
Rect ClippedRect(const Workbook& workbook, const GridRange& range) {
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(range.sheet_id);
  if (sheet == nullptr) return Rect::Empty();
  return {{range.rect.start.row, range.rect.start.col},
          {std::min<int64_t>(range.rect.end.row, sheet->row_count() - 1),
           std::min<int64_t>(range.rect.end.col, sheet->col_count() - 1)}};
}

// Whether the delta brings a formula or a validation formula that may read worksheets other than
// those whose managers already hold trees for the edited sheet. A formula over a run of sheets
// belongs to the cross-sheet manager and concerns a worksheet only where it holds the cells.
bool MayReadOtherWorksheets(const CellDelta& delta, const ValueDelta& values, int32_t position,
                            const FormulaModels& models) {
  if (position >= 0 && !IsThreeDimensionFormulaModel(models[position])) return true;
  const model::CTDataValidation* rule = ValidationOfDelta(delta, values);
  return rule != nullptr && rule->has_formula_model1();
}

// The formula support, with managers for every loaded worksheet as the sheet step would make them
// on each; null when the workbook has one sheet or no support.
FormulaSupport* SupportOfEveryWorksheet(const Workbook& workbook) {
  auto* support = static_cast<FormulaSupport*>(workbook.formula_support());
  const SheetManager& sheets = workbook.sheet_manager();
  if (support == nullptr || sheets.size() <= 1) return nullptr;
  if (support->sheets().size() != sheets.size()) {
    for (size_t index = 0; index < sheets.size(); ++index) {
      if (const std::shared_ptr<Worksheet> worksheet = sheets.GetWorksheetByIndex(index)) {
        (void)support->ForSheet(worksheet->id());
      }
    }
  }
  return support;
}

// The grid sheets among the edited sheet, the holders of its trees and `named`, each once, in
// workbook order.
std::vector<std::string> StepSheets(const Workbook& workbook, const FormulaSupport& support,
                                    const std::string& sheet_id,
                                    std::span<const std::string* const> named) {
  const SheetManager& sheets = workbook.sheet_manager();
  std::vector<std::pair<size_t, const std::string*>> found;
  const auto offer = [&](const std::string& id) {
    const std::optional<size_t> index = sheets.GetIndexBySheetId(id);
    if (!index || sheets.GetSheetByIndex(*index)->type() != model::STSheetType_grid) return;
    found.emplace_back(*index, &id);
  };
  offer(sheet_id);
  for (const auto& [holder, trees] : support.tree_holders().Of(sheet_id)) offer(holder);
  for (const std::string* id : named) offer(*id);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              found.end());
  std::vector<std::string> ids;
  ids.reserve(found.size());
  for (const auto& [index, id] : found) ids.push_back(*id);
  return ids;
}

// The step sheets of the cells of one sheet, each read through RowOf, DeltaOf and DependenciesOf.
template <typename Cells>
std::optional<std::vector<std::string>> CellsStepSheets(const Workbook& workbook,
                                                        const std::string& sheet_id,
                                                        const ValueDelta& values,
                                                        const FormulaModels& models,
                                                        const Cells& cells) {
  std::vector<const std::string*> named;
  for (const auto& entry : cells) {
    if (MayReadOtherWorksheets(DeltaOf(entry), values, models.PositionOf(entry), models)) {
      return std::nullopt;
    }
    for (const DynamicDependency& dependency : DependenciesOf(entry)) {
      if (dependency.is_set()) named.push_back(&dependency.range().sheet_id());
    }
  }
  const FormulaSupport* support = SupportOfEveryWorksheet(workbook);
  if (support == nullptr) return std::nullopt;
  return StepSheets(workbook, *support, sheet_id, named);
}

// The three-dimension step of the cells of one sheet.
template <typename Cells>
ErrorRef CellsInThreeDimension(Workbook& workbook, const std::string& sheet_id,
                               const ValueDelta& values, FormulaModels models, const Cells& cells,
                               bool flush = true) {
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
  NodeInfoCache cache(values, models);
  for (const auto& entry : cells) {
    const Rect cell{{RowOf(entry), ColOf(entry)}, {RowOf(entry), ColOf(entry)}};
    RETURN_IF_ERROR(UpdateThreeDimension(sheet_id, DeltaOf(entry), models.PositionOf(entry), cell,
                                         *support, cache));
  }
  return flush ? support->three_dimension().Flush() : ErrorRef();
}

// The sheet step of the cells of one sheet, on `worksheet`.
template <typename Cells>
ErrorRef CellsInSupported(Workbook& workbook, const std::string& sheet_id, const ValueDelta& values,
                          FormulaModels models, const Cells& cells, const Worksheet& worksheet,
                          bool flush = true) {
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
  WorksheetFormulaManagers* managers = support->ForSheet(worksheet.id());
  if (managers == nullptr) return {};
  NodeInfoCache cache(values, models);
  // One range moved from cell to cell, rather than the sheet id copied for each.
  GridRange cell(sheet_id, Rect());
  for (const auto& entry : cells) {
    cell.rect = {{RowOf(entry), ColOf(entry)}, {RowOf(entry), ColOf(entry)}};
    const CellDelta& delta = DeltaOf(entry);
    RETURN_IF_ERROR(
        UpdateCellFormula(sheet_id, delta, models.PositionOf(entry), *managers, cell, cache));
    RETURN_IF_ERROR(UpdateValidation(sheet_id, delta, values, *managers, cell, cache));
    for (const DynamicDependency& dependency : DependenciesOf(entry)) {
      RETURN_IF_ERROR(ApplyDynamicDependency(cell, dependency, *managers));
    }
  }
  return flush ? FlushCellAndValidation(*managers) : ErrorRef();
}

}  // namespace

std::optional<std::vector<std::string>> SetCellStepSheets(const Workbook& workbook,
                                                          const SetCellMutation& mutation) {
  const CellDelta* delta = mutation.cell_delta();
  const ValueDelta& values = mutation.value_delta();
  if (delta != nullptr &&
      MayReadOtherWorksheets(*delta, values, CalcDataPositionOfDelta(*delta, values),
                             FormulaModels(values))) {
    return std::nullopt;
  }
  const FormulaSupport* support = SupportOfEveryWorksheet(workbook);
  if (support == nullptr) return std::nullopt;
  return StepSheets(workbook, *support, mutation.sheet_id(), {});
}

std::optional<std::vector<std::string>> SetRangeStepSheets(const Workbook& workbook,
                                                           const SetRangeMutation& mutation) {
  return CellsStepSheets(workbook, mutation.sheet_id(), mutation.value_delta(),
                         FormulaModels(mutation.value_delta()), mutation.positions());
}

std::optional<std::vector<std::string>> PlainCellsStepSheets(const Workbook& workbook,
                                                             const PlainCells& cells) {
  return CellsStepSheets(workbook, cells.sheet_id, ValueDelta::default_instance(),
                         FormulaModels(cells), cells.cells);
}

const model::CTFormulaModel* FormulaModelOfDelta(const CellDelta& delta, const ValueDelta& values) {
  const int32_t position = CalcDataPositionOfDelta(delta, values);
  return position < 0 ? nullptr : &values.formula_calc_datas(position).formula_model();
}

bool IsAffectSheet(const GridRange& range, const CellFormulaModelManager& manager) {
  return AnyInDegreeNode(manager.graph(), range);
}

bool IsAffectSheetDynamicManager(const GridRange& range, const DynamicDependencyManager& manager) {
  return AnyInDegreeNode(manager.graph(), range);
}

bool IsAffectSheetFulltableManager(const GridRange& range,
                                   const FullTableDependencyManager& manager) {
  return AnyInDegreeNode(manager.graph(), range);
}

bool ShouldApplyInFormulaSupported(const std::string& sheet_id, const CellDelta& delta,
                                   const ValueDelta& values, WorksheetFormulaManagers& worksheet,
                                   const GridRange& range) {
  return InnerShouldApplyInFormulaSupported(sheet_id, delta, values, worksheet, range);
}

bool ShouldApplyInFormulaSupported(const std::string& sheet_id, const CellDelta& delta,
                                   const ValueDelta& values, WorksheetFormulaManagers& worksheet,
                                   const std::vector<GridRange>& ranges) {
  return InnerShouldApplyInFormulaSupported(sheet_id, delta, values, worksheet, ranges);
}

bool ShouldApplyInDvSupported(const std::string& sheet_id, const CellDelta& delta,
                              const ValueDelta& values, WorksheetFormulaManagers& worksheet) {
  const DataValidationFormulaModelManager& manager = worksheet.data_validation;
  if ((delta.has_data_validation_id() || delta.data_validation_id_i()) &&
      Touches(manager, sheet_id)) {
    return true;
  }
  const model::CTDataValidation* rule = ValidationOfDelta(delta, values);
  if (!delta.has_data_validation_id()) return false;
  if (rule != nullptr && rule->has_formula_model1()) {
    if (sheet_id == worksheet.sheet_id) return true;
    return IsFormulaModelAffectSheet(rule->formula_model1(), worksheet.sheet_id,
                                     SheetsAmong(worksheet));
  }
  return Touches(manager, sheet_id);
}

bool ShouldApplyInDynamicSupported(const GridRange& cell_range, const DynamicDependency& dependency,
                                   WorksheetFormulaManagers& worksheet) {
  if (cell_range.sheet_id == worksheet.sheet_id) return true;
  if (!dependency.is_set()) {
    return IsAffectSheetDynamicManager(cell_range, worksheet.dynamic) ||
           IsAffectSheetFulltableManager(cell_range, worksheet.full_table);
  }
  return dependency.range().sheet_id() == worksheet.sheet_id;
}

bool ShouldApplyInThreeDimensionSupported(const std::string& sheet_id, const CellDelta& delta,
                                          const ValueDelta& values, FormulaSupport& support,
                                          const GridRange& cells) {
  if (delta.type() == model::STCellType_formula) {
    const model::CTFormulaModel* model = FormulaModelOfDelta(delta, values);
    if (model == nullptr) return false;
    return IsThreeDimensionFormulaModel(*model) ||
           AnyInDegreeNode(support.three_dimension().graph(), cells);
  }
  return SetsOrClearsValue(delta) && Touches(support.three_dimension(), sheet_id);
}

bool IsRemoveReferRelation(WorksheetFormulaManagers& worksheet, const GridRange& cell_range,
                           const model::CTFormulaModel& model) {
  std::unordered_set<std::string> read;
  for (const model::CTFormulaItem& part : model.formula_part_list()) {
    if (!part.has_range_info()) continue;
    const std::string& first = part.range_info().start_sheet_id().value();
    const std::string& last = part.range_info().end_sheet_id().value();
    if (first.empty() && last.empty()) {
      read.insert(cell_range.sheet_id);
    } else if (formula_model::IsThreeDimensionReference(first, last)) {
      for (std::string& id : worksheet.source.GetSheetIdsAmongTwoSheets(first, last)) {
        read.insert(std::move(id));
      }
    } else {
      read.insert(first);
    }
  }
  if (read.contains(worksheet.sheet_id)) return false;
  std::vector<SegmentNodePtr> hits;
  worksheet.cell.graph().SearchInTree(hits, cell_range, DegreeType::kInDegree);
  for (const SegmentNodePtr& hit : hits) {
    for (const auto& segment : hit->relationship_segments()) {
      const SegmentNodePtr related = segment.related_node.lock();
      if (related != nullptr && related->grid_range().sheet_id == worksheet.sheet_id) return true;
    }
  }
  return false;
}

ErrorOr<FormulaSupport*> GetFullFormulaSupport(Workbook& workbook) {
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
  if (!support->MetUnparsedFormulas()) return support;
  support->ForgetUnparsedFormulas();
  const SheetManager& sheets = workbook.sheet_manager();
  std::vector<std::shared_ptr<Worksheet>> loaded;
  for (size_t index = 0; index < sheets.size(); ++index) {
    if (std::shared_ptr<Worksheet> worksheet = sheets.GetWorksheetByIndex(index)) {
      loaded.push_back(std::move(worksheet));
    }
  }
  std::vector<std::vector<Location>> parsed;
  parsed.reserve(loaded.size());
  {
    const formula::WorkbookRuleFormulaNames names(workbook);
    for (const std::shared_ptr<Worksheet>& worksheet : loaded) {
      parsed.push_back(formula::ParseTextCellFormulas(*worksheet, *names.names().parse));
    }
  }
  // As the cell edits register formulas: one over a run of sheets with the cross-sheet manager,
  // any other with the managers of its own sheet and of the sheets it reads.
  for (size_t at = 0; at < loaded.size(); ++at) {
    const Worksheet& worksheet = *loaded[at];
    const std::string& sheet_id = worksheet.id();
    for (const Location& cell : parsed[at]) {
      const auto row = static_cast<int32_t>(cell.row);
      const auto col = static_cast<int32_t>(cell.col);
      const model::CTFormulaModel* model = GetFormulaModel(worksheet, row, col);
      if (model == nullptr) continue;
      if (IsThreeDimensionFormulaModel(*model)) {
        RETURN_IF_ERROR(support->three_dimension().Update(row, col, *model, sheet_id));
        continue;
      }
      const BaseFormulaNodeInfoPtr info = formula::MakeFormulaNodeInfo(*model);
      for (const std::shared_ptr<Worksheet>& target : loaded) {
        if (!ShouldApplyInSupported(model, sheet_id, *target)) continue;
        RETURN_IF_ERROR(support->ForSheet(target->id())->cell.Update(row, col, info, sheet_id));
      }
    }
  }
  RETURN_IF_ERROR(support->three_dimension().Flush());
  for (const std::shared_ptr<Worksheet>& target : loaded) {
    RETURN_IF_ERROR(support->ForSheet(target->id())->cell.Flush());
  }
  return support;
}

// ---- Steps ----

ErrorRef ApplySetCellInThreeDimension(Workbook& workbook, const SetCellMutation& mutation) {
  if (mutation.cell_delta() == nullptr) return {};
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
  const GridRange range = mutation.range();
  const Rect cells = ClippedRect(workbook, range);
  if (cells.IsInvalid()) return {};
  NodeInfoCache cache(mutation.value_delta());
  RETURN_IF_ERROR(
      UpdateThreeDimension(range.sheet_id, *mutation.cell_delta(),
                           CalcDataPositionOfDelta(*mutation.cell_delta(), mutation.value_delta()),
                           cells, *support, cache));
  return support->three_dimension().Flush();
}

ErrorRef ApplySetRangeInThreeDimension(Workbook& workbook, const SetRangeMutation& mutation) {
  return CellsInThreeDimension(workbook, mutation.sheet_id(), mutation.value_delta(),
                               FormulaModels(mutation.value_delta()), mutation.positions());
}

ErrorRef ApplyPlainCellsInThreeDimension(Workbook& workbook, const PlainCells& cells) {
  return CellsInThreeDimension(workbook, cells.sheet_id, ValueDelta::default_instance(),
                               FormulaModels(cells), cells.cells, !cells.graphs_follow);
}

ErrorRef ApplySetCellInSupported(Workbook& workbook, const SetCellMutation& mutation,
                                 const Worksheet& worksheet) {
  if (mutation.cell_delta() == nullptr) return {};
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
  WorksheetFormulaManagers* managers = support->ForSheet(worksheet.id());
  if (managers == nullptr) return {};
  const GridRange range = mutation.range();
  const GridRange cells(range.sheet_id, ClippedRect(workbook, range));
  if (!cells.IsInvalid()) {
    const CellDelta& delta = *mutation.cell_delta();
    NodeInfoCache cache(mutation.value_delta());
    RETURN_IF_ERROR(UpdateCellFormula(range.sheet_id, delta,
                                      CalcDataPositionOfDelta(delta, mutation.value_delta()),
                                      *managers, cells, cache));
    RETURN_IF_ERROR(
        UpdateValidation(range.sheet_id, delta, mutation.value_delta(), *managers, cells, cache));
  }
  return FlushCellAndValidation(*managers);
}

ErrorRef ApplySetRangeInSupported(Workbook& workbook, const SetRangeMutation& mutation,
                                  const Worksheet& worksheet, const CellDeltaIdMapper* written) {
  const Worksheet* own = &worksheet;
  if (written != nullptr && worksheet.id() != mutation.sheet_id()) {
    own = workbook.sheet_manager().GetWorksheetById(mutation.sheet_id()).get();
    // A mutation of no worksheet writes no cell, so nothing of it moved.
    if (own == nullptr) {
      own = &worksheet;
      written = nullptr;
    }
  }
  return CellsInSupported(workbook, mutation.sheet_id(), mutation.value_delta(),
                          FormulaModels(mutation.value_delta(), written, *own),
                          mutation.positions(), worksheet);
}

ErrorRef ApplyPlainCellsInSupported(Workbook& workbook, const PlainCells& cells,
                                    const Worksheet& worksheet) {
  const Worksheet* own = &worksheet;
  if (worksheet.id() != cells.sheet_id && !cells.stored_calc_datas.empty()) {
    own =
        static_cast<const Worksheet*>(workbook.sheet_manager().GetSheetById(cells.sheet_id).get());
  }
  return CellsInSupported(workbook, cells.sheet_id, ValueDelta::default_instance(),
                          FormulaModels(cells, *own), cells.cells, worksheet, !cells.graphs_follow);
}

ErrorRef FlushFormulaGraphs(Workbook& workbook) {
  auto* support = static_cast<FormulaSupport*>(workbook.formula_support());
  if (support == nullptr) return {};
  for (const auto& [sheet_id, managers] : support->sheets()) {
    RETURN_IF_ERROR(FlushCellAndValidation(*managers));
  }
  return support->three_dimension().Flush();
}

ErrorRef RefreshFormulaModel(Workbook& workbook, const Worksheet& worksheet,
                             std::span<const Rect> written) {
  if (written.empty()) return nullptr;
  ErrorOr<FormulaSupport*> support = GetFormulaSupport(workbook);
  if (!support.ok()) return std::move(support.error);
  WorksheetFormulaManagers* managers = (*support)->ForSheet(worksheet.id());
  if (managers == nullptr) return nullptr;
  const std::string& sheet_id = worksheet.id();
  for (const Rect& rect : written) {
    RETURN_IF_ERROR(managers->cell.Remove(rect, sheet_id));
    RETURN_IF_ERROR(managers->data_validation.Remove(sheet_id, GridRange(sheet_id, rect)));
  }
  RETURN_IF_ERROR(managers->cell.Flush());
  RETURN_IF_ERROR(managers->data_validation.Flush());

  const ValueStore& values = worksheet.value_store();
  bool read_elsewhere = false;
  absl::flat_hash_map<int32_t, BaseFormulaNodeInfoPtr> formulas;
  absl::flat_hash_map<int32_t, BaseFormulaNodeInfoPtr> rules;
  for (const Rect& rect : written) {
    const auto cells = worksheet.cell_data_grid().NewCellDataGridView(DimensionFirst::kRow, rect);
    for (auto cell = cells.begin(); !cell.at_end(); ++cell) {
      const auto row = static_cast<int32_t>(cell.row());
      const auto col = static_cast<int32_t>(cell.col());
      const model::CTFormulaModel* model = GetFormulaModel(worksheet, row, col);
      if (model == nullptr) continue;
      const CellData& data = *worksheet.cell_data_grid().store().Get(cell.id());
      const int32_t calc = values.formulas.Get(data.value_id).formula_calc_data_id().value();
      BaseFormulaNodeInfoPtr& info = formulas[calc];
      if (info == nullptr) {
        info = formula::MakeFormulaNodeInfo(*model);
        read_elsewhere |= IsThreeDimensionFormulaModel(*model);
        for (const auto& [id, other] : (*support)->sheets()) {
          if (id != sheet_id && IsFormulaModelAffectSheet(*model, id, SheetsAmong(*other))) {
            read_elsewhere = true;
          }
        }
      }
      // A formula over a run of sheets belongs to the cross-sheet manager.
      if (IsThreeDimensionFormulaModel(*model)) continue;
      RETURN_IF_ERROR(managers->cell.Update(row, col, info, sheet_id));
    }
    const auto validations =
        worksheet.data_validation_grid().NewGridView(DimensionFirst::kRow, rect);
    for (auto cell = validations.begin(); !cell.at_end(); ++cell) {
      const int32_t id = worksheet.data_validation_grid().Get(cell.id())->data_validation_id;
      if (id < 0 || static_cast<size_t>(id) >= values.data_validations.size()) continue;
      const model::CTDataValidation& rule = values.data_validations.Get(id);
      if (!rule.has_formula_model1() || IsStaticFormulaModel(rule.formula_model1())) continue;
      BaseFormulaNodeInfoPtr& info = rules[id];
      if (info == nullptr) info = formula::MakeDataValidationNodeInfo(rule);
      RETURN_IF_ERROR(managers->data_validation.Update(sheet_id, static_cast<int32_t>(cell.row()),
                                                       static_cast<int32_t>(cell.col()), info));
    }
  }
  RETURN_IF_ERROR(managers->cell.Flush());
  RETURN_IF_ERROR(managers->data_validation.Flush());
  if (read_elsewhere) workbook.set_formula_support(nullptr);
  return nullptr;
}

}  // namespace brevane::docs::core::sheet
