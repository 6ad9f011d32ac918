/*
 * Builds a workbook's formula graphs when they are first asked for and carries structural changes
 * into them. GetFormulaSupport hands the tab order to the grid sheets, loads formulas, validation
 * rules and conditional formats into the managers of each loaded worksheet, then adds formulas
 * over runs of sheets and pivot-table sources, and leaves the result on the workbook. The commit
 * functions fetch that support, then pass one change record to the cross-sheet manager and to the
 * managers of each loaded worksheet. Inserting or moving a sheet refreshes the tab order before
 * the record goes out, because the managers' sources answer sheet lookups from it.
 */
#include "collab/core/sheet/formula/manager/formula_support.h"

#include <algorithm>
#include <vector>

#include "collab/core/sheet/formula/change/model_rewrite.h"

namespace brevane::docs::core::sheet {
namespace {

// A pointer that shares no ownership: the sheet manager lives as long as its workbook, which owns
// the support.
std::shared_ptr<const SheetManager> Unowned(const SheetManager* sheets) {
  // The aliasing constructor joins an empty owner to the raw pointer. The result is not null but
  // counts no references, so dropping the last copy frees nothing.
  return std::shared_ptr<const SheetManager>(std::shared_ptr<const SheetManager>(), sheets);
}

// The loaded worksheets, in tab order.
std::vector<std::shared_ptr<Worksheet>> LoadedWorksheets(const SheetManager& sheets) {
  std::vector<std::shared_ptr<Worksheet>> worksheets;
  worksheets.reserve(sheets.size());
  for (size_t i = 0; i < sheets.size(); ++i) {
    // Tabs that give no worksheet are left out, so a position in the result is not a tab index.
    if (std::shared_ptr<Worksheet> worksheet = sheets.GetWorksheetByIndex(i)) {
      worksheets.push_back(std::move(worksheet));
    }
  }
  return worksheets;
}

// Calls visit(row, col) for every stored cell of the worksheet's value grid inside its counts.
template <typename Visit>
void ForEachStoredCell(const Worksheet& worksheet, Visit&& visit) {
  // With no rows or no columns the last index below would be -1, which is no rectangle.
  if (worksheet.row_count() <= 0 || worksheet.col_count() <= 0) return;
  // Both corners belong to the rectangle: 10 rows and 5 columns give (0, 0) to (9, 4).
  const Rect counts{{0, 0}, {worksheet.row_count() - 1, worksheet.col_count() - 1}};
  const GridView<int32_t> view =
      worksheet.cell_data_grid().NewCellDataGridView(DimensionFirst::kRow, counts);
  for (const CellIterator<int32_t>& cell : view) {
    visit(static_cast<int32_t>(cell.row()), static_cast<int32_t>(cell.col()));
  }
}

// Validation lives in a grid of its own, so this walk finds a rule whether or not the value grid
// holds its cell.
template <typename Visit>
void ForEachValidatedCell(const Worksheet& worksheet, Visit&& visit) {
  if (worksheet.row_count() <= 0 || worksheet.col_count() <= 0) return;
  const Rect counts{{0, 0}, {worksheet.row_count() - 1, worksheet.col_count() - 1}};
  const GridView<int32_t> view =
      worksheet.data_validation_grid().NewGridView(DimensionFirst::kRow, counts);
  for (const CellIterator<int32_t>& cell : view) {
    visit(static_cast<int32_t>(cell.row()), static_cast<int32_t>(cell.col()));
  }
}

// Tells the cross-sheet manager, then each loaded worksheet's managers, of one change.
ErrorRef CommitToAll(Workbook& workbook, FormulaSupport& support,
                     const formula::FormulaMutation& mutation) {
  RETURN_IF_ERROR(support.three_dimension().CommitMutation(mutation));
  for (const std::shared_ptr<Worksheet>& worksheet : LoadedWorksheets(workbook.sheet_manager())) {
    // ForSheet also creates managers for a worksheet that has none yet, so the change reaches each
    // worksheet loaded at this moment.
    WorksheetFormulaManagers* managers = support.ForSheet(worksheet->id());
    const std::array<DimensionAwareManager*, 5> all = managers->dimension_aware();
    RETURN_IF_ERROR(CommitMutationToManagers(all, mutation));
  }
  return {};
}

// Loads the formulas over runs of sheets of every loaded worksheet into the cross-sheet manager.
ErrorRef ReloadThreeDimension(Workbook& workbook, FormulaSupport& support) {
  ThreeDimensionFormulaModelManager& manager = support.three_dimension();
  // Update only adds, so links of formulas that have since gone would stay if the graph were not
  // emptied first.
  manager.graph().ClearAll();
  for (const std::shared_ptr<Worksheet>& worksheet : LoadedWorksheets(workbook.sheet_manager())) {
    ErrorRef failed;
    ForEachStoredCell(*worksheet, [&](int32_t row, int32_t col) {
      // The walk has no way to stop early. After the first failure the remaining cells are passed
      // over, and the failure is returned once the walk ends.
      if (failed) return;
      const model::CTFormulaModel* model = GetFormulaModel(*worksheet, row, col);
      if (model == nullptr || !IsThreeDimensionFormulaModel(*model)) return;
      failed = manager.Update(row, col, *model, worksheet->id());
    });
    RETURN_IF_ERROR(std::move(failed));
  }
  return manager.Flush();
}

}  // namespace

const DependencyData& SheetDependencySource::data() const {
  // Allocated once and never freed, so the reference stays valid even while other static objects
  // are destroyed at exit.
  static const DependencyData* const kNone = new DependencyData();
  const std::shared_ptr<Sheet> sheet = sheets_->GetSheetById(sheet_id_);
  // This check guards the static casts below, which verify nothing themselves: a grid sheet is a
  // Worksheet once loaded and a TemporaryWorksheet before that.
  if (sheet == nullptr || sheet->type() != model::STSheetType_grid) return *kNone;
  // The sheet manager keeps the sheet alive past this call.
  if (sheet->HasLoaded()) return static_cast<const Worksheet&>(*sheet).dependency_data();
  return static_cast<const TemporaryWorksheet&>(*sheet).dependency_data();
}

std::optional<std::string> SheetDependencySource::GetSheetIdBySheetIndex(int32_t index) const {
  std::string id = data().GetSheetIdByIndex(index);
  // An empty id means that the order has no sheet at this index.
  if (id.empty()) return std::nullopt;
  return id;
}

FormulaSupport::FormulaSupport(const SheetManager* sheets)
    : sheet_manager_(sheets), three_dimension_(Unowned(sheets)) {}

// Looks the sheet up without creating an entry, so asking about an unknown sheet does not grow the
// table. The reference points into the table and may end with the next change to it.
const SheetTreeHolders::Holders& SheetTreeHolders::Of(const std::string& sheet_id) const {
  static const Holders kNone;
  const auto found = holders_.find(sheet_id);
  return found == holders_.end() ? kNone : found->second;
}

void SheetTreeHolders::Add(const std::string& sheet_id, const std::string& holder) {
  // Missing entries start at zero, so the first call for a pair makes the count 1.
  ++holders_[sheet_id][holder];
}

void SheetTreeHolders::Remove(const std::string& sheet_id, const std::string& holder) {
  const auto found = holders_.find(sheet_id);
  if (found == holders_.end()) return;
  const auto count = found->second.find(holder);
  if (count == found->second.end()) return;
  // Several graphs of one holder can each have a tree on the same sheet. After two Add calls, the
  // first Remove leaves the count at 1 and the holder listed; the second takes it out.
  if (--count->second > 0) return;
  found->second.erase(count);
  // Sheets without holders are not kept, so the table holds no empty entries.
  if (found->second.empty()) holders_.erase(found);
}

// Forgets the holder on all sheets at once, whatever its counts are.
void SheetTreeHolders::DropHolder(const std::string& holder) {
  for (auto it = holders_.begin(); it != holders_.end();) {
    it->second.erase(holder);
    if (it->second.empty()) {
      // The iterator steps on before the erase, since erasing ends the iterator that is passed in.
      holders_.erase(it++);
    } else {
      ++it;
    }
  }
}

// The id is copied into sheet_id and then moved into the source. Members are initialised in the
// order of their declaration, so sheet_id must be declared before source or it would copy a string
// already moved from.
WorksheetFormulaManagers::WorksheetFormulaManagers(const SheetManager* sheets, std::string id,
                                                   SheetTreeHolders* holders)
    : sheet_id(id), source(sheets, std::move(id)) {
  if (holders == nullptr) return;
  // The report is given the address of sheet_id, and the graphs below the address of the report,
  // so this object must not change its place in memory. ForSheet keeps it behind a unique_ptr for
  // that reason to hold when the map grows.
  report_.emplace(holders, &sheet_id);
  const std::array<formula::GraphStore*, 4> graphs = {&cell.graph(), &data_validation.graph(),
                                                      &dynamic.graph(), &full_table.graph()};
  for (formula::GraphStore* graph : graphs) {
    graph->set_trees_listener(&*report_);
  }
}

// Answers null only for a sheet that has neither managers nor a worksheet. New managers start with
// empty graphs; ReloadFormulaModelManagerBySheet fills them.
WorksheetFormulaManagers* FormulaSupport::ForSheet(const std::string& sheet_id) {
  const auto found = sheets_.find(sheet_id);
  if (found != sheets_.end()) return found->second.get();
  if (sheet_manager_->GetWorksheetById(sheet_id) == nullptr) return nullptr;
  auto [it, added] = sheets_.emplace(sheet_id, std::make_unique<WorksheetFormulaManagers>(
                                                   sheet_manager_, sheet_id, &tree_holders_));
  return it->second.get();
}

bool FormulaSupport::MetUnparsedFormulas() const {
  if (three_dimension_.met_unparsed_formulas()) return true;
  return std::any_of(sheets_.begin(), sheets_.end(),
                     [](const auto& sheet) { return sheet.second->cell.met_unparsed_formulas(); });
}

// Clears the mark on the same managers that MetUnparsedFormulas asks. The two must cover the same
// set, or a mark could stay set.
void FormulaSupport::ForgetUnparsedFormulas() {
  three_dimension_.ForgetUnparsedFormulas();
  for (auto& [id, managers] : sheets_) managers->cell.ForgetUnparsedFormulas();
}

ErrorOr<FormulaSupport*> GetFormulaSupport(Workbook& workbook) {
  // The support is built once; later calls answer the one the workbook holds.
  if (auto* support = static_cast<FormulaSupport*>(workbook.formula_support())) return support;
  auto built = std::make_unique<FormulaSupport>(&workbook.sheet_manager());
  // This has to come before the loading: ShouldApplyInSupported asks the order which sheets lie
  // within a run.
  SetSheetOrders(workbook);
  for (const std::shared_ptr<Worksheet>& worksheet : LoadedWorksheets(workbook.sheet_manager())) {
    // On a failure the half-built support is dropped and the workbook gets none, so the next call
    // starts from the beginning.
    RETURN_IF_ERROR(ReloadFormulaModelManagerBySheet(workbook, *built, worksheet->id()));
  }
  RETURN_IF_ERROR(ReloadThreeDimension(workbook, *built));
  for (const auto& [id, table] : workbook.pivot_table_manager().tables()) {
    RecordPivotTableSources(workbook, built->pivot_table(), *table);
  }
  // The bare pointer is taken before the move, which leaves `built` null. The workbook owns the
  // object from then on.
  FormulaSupport* support = built.get();
  workbook.set_formula_support(std::move(built));
  return support;
}

// Follows the cell's value id to its formula, and the formula's calculation data id to the model,
// answering null as soon as a step is missing. The pointer leads into the worksheet's value store
// and is not a copy.
const model::CTFormulaModel* GetFormulaModel(const Worksheet& worksheet, int32_t row, int32_t col) {
  const CellData* cell = worksheet.GetCellDataPtrOrNull(row, col);
  if (cell == nullptr || cell->type != model::STCellType_formula) return nullptr;
  const ValueStore& values = worksheet.value_store();
  if (!values.formulas.Exists(cell->value_id)) return nullptr;
  const model::CTCellFormulaZuds& formula = values.formulas.Get(cell->value_id);
  if (!formula.has_formula_calc_data_id()) return nullptr;
  const int32_t data = formula.formula_calc_data_id().value();
  if (!values.formula_calc_datas.Exists(data)) return nullptr;
  return &values.formula_calc_datas.Get(data).formula_model();
}

// ---- Reloading ----

bool ShouldApplyInSupported(const model::CTFormulaModel* model, const std::string& sheet_id,
                            const Worksheet& target) {
  if (model == nullptr) return false;
  // A sheet's own formulas belong to its managers whatever they read; a formula from another sheet
  // belongs only if it refers to the target.
  if (sheet_id == target.id()) return true;
  const DependencyData& order = target.dependency_data();
  // The order lets a run be unfolded: with the tabs Sheet1, Sheet2, Sheet3, a formula over
  // Sheet1:Sheet3 also concerns Sheet2, which it does not name.
  return IsFormulaModelAffectSheet(*model, target.id(),
                                   [&order](const std::string& first, const std::string& last) {
                                     return order.GetSheetIdsAmongTwoSheets(first, last);
                                   });
}

ErrorRef ReloadFormulaModelManagerBySheet(Workbook& workbook, FormulaSupport& support,
                                          const std::string& sheet_id) {
  const std::shared_ptr<Worksheet> target = workbook.sheet_manager().GetWorksheetById(sheet_id);
  // A sheet that is not loaded counts as success, with nothing done.
  if (target == nullptr) return {};
  // The lookup above found the worksheet, so ForSheet has managers to give and the pointer can be
  // followed.
  WorksheetFormulaManagers& managers = *support.ForSheet(sheet_id);
  RETURN_IF_ERROR(ReloadFormulaSupported(workbook, *target, managers));
  RETURN_IF_ERROR(ReloadDvSupported(workbook, *target, managers));
  ReloadCfSupported(workbook, *target, managers);
  return {};
}

ErrorRef ReloadFormulaSupported(Workbook& workbook, const Worksheet& target,
                                WorksheetFormulaManagers& managers) {
  managers.cell.graph().ClearAll();
  // Each target walks all loaded worksheets, since formulas elsewhere may read it. With 3 loaded
  // worksheets, building the support walks 9 value grids here.
  for (const std::shared_ptr<Worksheet>& sheet : LoadedWorksheets(workbook.sheet_manager())) {
    ErrorRef failed;
    ForEachStoredCell(*sheet, [&](int32_t row, int32_t col) {
      if (failed) return;
      const model::CTFormulaModel* model = GetFormulaModel(*sheet, row, col);
      if (!ShouldApplyInSupported(model, sheet->id(), target)) return;
      // The formula goes in under the id of the sheet it stands on, not the target's, so these
      // managers also hold nodes of other sheets.
      failed = managers.cell.Update(row, col, *model, sheet->id());
    });
    RETURN_IF_ERROR(std::move(failed));
  }
  // Update gathers changes and Flush writes them, so the graph is not complete before this call.
  return managers.cell.Flush();
}

ErrorRef ReloadDvSupported(Workbook& workbook, const Worksheet& target,
                           WorksheetFormulaManagers& managers) {
  managers.data_validation.graph().ClearAll();
  for (const std::shared_ptr<Worksheet>& sheet : LoadedWorksheets(workbook.sheet_manager())) {
    const ValueStore& values = sheet->value_store();
    ErrorRef failed;
    ForEachValidatedCell(*sheet, [&](int32_t row, int32_t col) {
      if (failed) return;
      const std::shared_ptr<const DataValidation> cell = sheet->GetDataValidation(row, col);
      // The grid holds only the id of a rule. The rule itself is in the value store and is checked
      // for before it is fetched.
      if (cell == nullptr || !values.data_validations.Exists(cell->data_validation_id)) return;
      const model::CTDataValidation& rule = values.data_validations.Get(cell->data_validation_id);
      if (!rule.has_formula_model1() ||
          !ShouldApplyInSupported(&rule.formula_model1(), sheet->id(), target)) {
        return;
      }
      failed = managers.data_validation.Update(sheet->id(), row, col, rule);
    });
    RETURN_IF_ERROR(std::move(failed));
  }
  return managers.data_validation.Flush();
}

void ReloadCfSupported(Workbook& workbook, const Worksheet& target,
                       WorksheetFormulaManagers& managers) {
  managers.conditional_formatting.graph().ClearAll();
  for (const std::shared_ptr<Worksheet>& sheet : LoadedWorksheets(workbook.sheet_manager())) {
    for (const auto& formatting : sheet->conditional_formatting_manager().formattings()) {
      // The next check reads the first formula model, so a rule without one has to be passed over
      // here.
      if (formatting->rule == nullptr || formatting->rule->formula_model_size() == 0) continue;
      if (!ShouldApplyInSupported(&formatting->rule->formula_model(0), sheet->id(), target)) {
        continue;
      }
      // This manager writes to its graph at once, so no Flush follows and there is no error to
      // hand back.
      managers.conditional_formatting.Update(formatting->id, formatting->rule, formatting->ranges);
    }
  }
}

// ---- Pivot tables ----

void RecordPivotTableSources(const Workbook& workbook, PivotTableFormulaModelManager& manager,
                             const PivotTable& table) {
  // The way leads from the table to its cache, from there to the id of a workbook range, and on to
  // the range. If a step is missing, nothing is recorded for the table.
  const std::shared_ptr<const PivotCache> cache =
      workbook.pivot_table_manager().GetCache(table.cache_id);
  if (cache == nullptr || cache->definition == nullptr) return;
  const std::string& range_id =
      cache->definition->cache_source().worksheet_source().workbook_range_id().value();
  if (range_id.empty()) return;
  const std::shared_ptr<const WorkbookRange> source =
      workbook.workbook_range_manager().Get(range_id);
  if (source == nullptr) return;
  const GridRange& area = table.display_range;
  manager.Update(table.id, area, source->range());
  // The area is linked to its own first cell as well as to the source. A table shown in A3:D10
  // thus also depends on A3.
  manager.Update(table.id, area, GridRange(area.sheet_id, area.rect.start, area.rect.start));
}

// ---- Structural changes ----

void SetSheetOrders(Workbook& workbook) {
  SheetManager& sheets = workbook.mutable_sheet_manager();
  // One copy of the order is taken up front, so all sheets receive the same one.
  const std::vector<std::string> order = sheets.sheet_ids();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::shared_ptr<Sheet> sheet = sheets.GetSheetByIndex(i);
    // Only grid sheets hold an order, and the casts below rely on that. Sheets not loaded yet
    // receive it too, because SheetDependencySource reads it from them.
    if (sheet->type() != model::STSheetType_grid) continue;
    if (sheet->HasLoaded()) {
      static_cast<Worksheet&>(*sheet).mutable_dependency_data() = DependencyData(order);
    } else {
      static_cast<TemporaryWorksheet&>(*sheet).set_dependency_data(DependencyData(order));
    }
  }
}

ErrorRef CommitSheetInserted(Workbook& workbook, const std::string& sheet_id, int32_t index) {
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
  // The order is set before the commit so that a lookup by index during the update sees the new
  // tabs.
  SetSheetOrders(workbook);
  return CommitToAll(workbook, *support,
                     formula::InsertSheetMutationData{.sheet_id = sheet_id, .index = index});
}

// The position the sheet came from is not used; the record carries only the new one.
ErrorRef CommitSheetMoved(Workbook& workbook, int32_t, int32_t to) {
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
  SetSheetOrders(workbook);
  return CommitToAll(workbook, *support, formula::MoveSheetMutationData{.index = to});
}

ErrorRef CommitSheetDeleted(Workbook& workbook, const std::string& sheet_id) {
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
  RETURN_IF_ERROR(
      CommitToAll(workbook, *support, formula::DeleteSheetMutationData{.sheet_id = sheet_id}));
  // The sheet's managers are dropped only after the commit has succeeded; on a failure they stay.
  support->DropSheet(sheet_id);
  return {};
}

ErrorRef CommitDimensionChanged(Workbook& workbook, model::STDimensionType type,
                                const std::string& sheet_id, int32_t index, int32_t count,
                                bool insert) {
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
  // Insert and delete share these fields, and the record type wrapped around them below tells the
  // two apart. The tab order is left alone, since rows and columns do not affect it.
  const formula::DimensionMutationData record{.index = index,
                                              .count = count,
                                              .sheet_id = sheet_id,
                                              .dimension = type == model::STDimensionType_row
                                                               ? formula::DimensionKind::kRows
                                                               : formula::DimensionKind::kCols};
  if (insert) {
    return CommitToAll(workbook, *support, formula::InsertDimensionMutationData{record});
  }
  return CommitToAll(workbook, *support, formula::DeleteDimensionMutationData{record});
}

}  // namespace brevane::docs::core::sheet
