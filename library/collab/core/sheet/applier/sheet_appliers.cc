// The appliers that change the list of sheets, a sheet's metadata and a worksheet's counts.
#include <absl/container/flat_hash_set.h>

#include <string>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "bedrock/limits/limits.h"
#include "bedrock/text/case_fold.h"
#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/applier/formula_upkeep.h"
#include "collab/core/sheet/applier/rule_formula_upkeep.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/formula/rule/cell_formula_rewrite.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// Two sheet names that a package cannot hold together: spreadsheets take names that differ only in
// letter case for one name, and refuse a package that holds both.
bool SameSheetName(std::u16string_view a, std::u16string_view b) { return EqualsFoldingCase(a, b); }

using mutation::pb::SheetError;

bool Hides(model::STSheetState state) {
  return state == model::STSheetState_hidden || state == model::STSheetState_veryHidden;
}

// ---- Insert sheet ----

using CountCheck = ErrorRef (*)(int64_t row_count, int64_t col_count);

// What the check asks, rights aside, with `counts` testing the sheet's size. The workbook step of
// a mutation that fails it changes nothing, as the replay runs without checks; there the size is
// held only to the format's edge, so that a sheet stored under larger sizes still loads.
ErrorRef CheckInsertSheetContent(const Workbook& workbook, const InsertSheetMutation& change,
                                 CountCheck counts) {
  if (change.IsInvalid()) return MutInvalidArgumentError();
  const SheetManager& sheets = workbook.sheet_manager();
  if (static_cast<uint64_t>(change.index()) > sheets.size()) return MutInvalidSheetIndexError();
  if (sheets.size() >= limits::kMaxWorksheets) return MutSheetLimitedError();
  RETURN_IF_ERROR(counts(change.row_count(), change.col_count()));
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& sheet = *sheets.GetSheetByIndex(i);
    if (sheet.id() == change.id()) return MutRepeatSheetIdError();
    if (SameSheetName(sheet.name(), change.name())) return MutRepeatSheetNameError();
  }
  return nullptr;
}

ErrorRef CheckInsertSheet(const Workbook& workbook, const Mutation& mutation,
                          const SheetPermission* permission) {
  RETURN_IF_ERROR(CheckInsertSheetContent(workbook, AsSheetMutation<InsertSheetMutation>(mutation),
                                          CheckDimensionCount));
  return permission == nullptr ? nullptr : CheckWorkbookEditPermission(*permission);
}

}  // namespace

ErrorRef CheckInsertSheetHoldable(const Workbook& workbook, const Mutation& mutation) {
  return CheckInsertSheetContent(workbook, AsSheetMutation<InsertSheetMutation>(mutation),
                                 CheckDimensionCountInSheetEdge);
}

namespace {

void InsertSheet(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<InsertSheetMutation>(mutation);
  if (CheckInsertSheetHoldable(workbook, mutation)) return;
  SheetManager& sheets = workbook.mutable_sheet_manager();
  const size_t index = static_cast<size_t>(change.index());
  switch (change.sheet_type()) {
    case model::STSheetType_grid:
      sheets.InsertWorksheet(index, change.id(), change.name(), change.row_count(),
                             change.col_count());
      break;
    case model::STSheetType_gridmere:
      sheets.InsertGridmere(index, change.id(), change.name());
      break;
    case model::STSheetType_pavinet:
      sheets.InsertPavinet(index, change.id(), change.name());
      break;
    default:
      return;
  }
  Sheet& sheet = *sheets.GetSheetById(change.id());
  sheet.set_state(change.hidden() ? model::STSheetState_hidden : model::STSheetState_visible);
  if (change.tab_color()) sheet.set_tab_color(*change.tab_color());
  // The formula graphs are derived from the content: one that cannot follow is built again.
  workbook.mutable_workbook_range_manager().InsertSheet(change.index());
  if (CommitSheetInserted(workbook, change.id(), static_cast<int32_t>(index))) {
    workbook.set_formula_support(nullptr);
  }
}

std::string InsertedSheetOf(const Mutation& mutation) {
  return AsSheetMutation<InsertSheetMutation>(mutation).id();
}

// ---- Move sheet ----

ErrorRef CheckMoveSheetContent(const Workbook& workbook, const MoveSheetMutation& change) {
  if (change.IsInvalid()) return MutInvalidArgumentError();
  const uint64_t count = workbook.sheet_manager().size();
  if (static_cast<uint64_t>(change.src_index()) >= count ||
      static_cast<uint64_t>(change.des_index()) >= count) {
    return MutInvalidSheetIndexError();
  }
  return nullptr;
}

ErrorRef CheckMoveSheet(const Workbook& workbook, const Mutation& mutation,
                        const SheetPermission* permission) {
  RETURN_IF_ERROR(CheckMoveSheetContent(workbook, AsSheetMutation<MoveSheetMutation>(mutation)));
  return permission == nullptr ? nullptr : CheckWorkbookEditPermission(*permission);
}

void MoveSheet(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<MoveSheetMutation>(mutation);
  if (CheckMoveSheetContent(workbook, change)) return;
  const std::shared_ptr<Sheet> moved =
      workbook.sheet_manager().GetSheetByIndex(static_cast<size_t>(change.src_index()));
  const bool marks = moved->type() == model::STSheetType_grid && moved->HasLoaded();
  // The formulas over runs of sheets that held the sheet before the move, and those after; the
  // formulas kept as text are among them.
  if (marks && GetFullFormulaSupport(workbook).ok()) {
    (void)MarkFormulaDirtyRangeAfterMoveDeleteSheet(workbook, moved->id());
  }
  workbook.mutable_sheet_manager().Move(static_cast<size_t>(change.src_index()),
                                        static_cast<size_t>(change.des_index()));
  workbook.mutable_workbook_range_manager().MoveSheet(change.src_index(), change.des_index());
  if (CommitSheetMoved(workbook, change.src_index(), change.des_index())) {
    workbook.set_formula_support(nullptr);
  }
  if (marks) (void)MarkFormulaDirtyRangeAfterMoveDeleteSheet(workbook, moved->id());
}

// ---- Deleting a sheet ----

ErrorRef CheckDeleteSheetContent(const Workbook& workbook, const DeleteSheetMutation& change) {
  const SheetManager& sheets = workbook.sheet_manager();
  const std::shared_ptr<Sheet> at = sheets.GetSheetByIndex(static_cast<size_t>(change.index()));
  if (at == nullptr || at->id() != change.id()) return MutInvalidSheetIndexError();
  if (sheets.size() == 1) return MutSheetLeastedError();
  // A workbook keeps a visible sheet: spreadsheet applications repair one whose sheets are all
  // hidden.
  if (!at->hidden()) {
    bool other_visible = false;
    for (size_t i = 0; i < sheets.size() && !other_visible; ++i) {
      const std::shared_ptr<Sheet> other = sheets.GetSheetByIndex(i);
      other_visible = other != at && !other->hidden();
    }
    if (!other_visible) return MutSheetLeastedError();
  }
  return nullptr;
}

ErrorRef CheckDeleteSheet(const Workbook& workbook, const Mutation& mutation,
                          const SheetPermission* permission) {
  const auto& change = AsSheetMutation<DeleteSheetMutation>(mutation);
  RETURN_IF_ERROR(CheckDeleteSheetContent(workbook, change));
  return permission == nullptr ? nullptr : CheckSheetEditPermission(change.id(), *permission);
}

void EraseRange(Workbook& workbook, const std::string& range_id) {
  workbook.mutable_workbook_range_manager().Remove(range_id);
}

// Whether the stored workbook range `range_id` lies on the sheet.
bool RangeLiesOn(const Workbook& workbook, const std::string& range_id,
                 const std::string& sheet_id) {
  const std::shared_ptr<const WorkbookRange> range =
      workbook.workbook_range_manager().Get(range_id);
  return range != nullptr && range->range().sheet_id == sheet_id;
}

// Drawings of the sheet go with their charts and add-ons, and the ranges their charts read; a
// chart of another sheet keeps its list of ranges but loses the stored ranges on the sheet.
void DeleteDrawing(const DeleteSheetMutation& change, Workbook& workbook) {
  DrawingManager& drawings = workbook.mutable_drawing_manager();
  const std::vector<std::string> ids = drawings.drawing_ids();
  for (const std::string& id : ids) {
    const std::shared_ptr<const Drawing> drawing = drawings.GetDrawing(id);
    if (drawing == nullptr) continue;
    const std::shared_ptr<const model::CTChartDataZu> chart =
        drawing->IsChart() ? drawings.GetChart(id) : nullptr;
    if (drawing->sheet_id() != change.id()) {
      if (chart == nullptr) continue;
      for (const google::protobuf::StringValue& range : chart->range()) {
        if (RangeLiesOn(workbook, range.value(), change.id())) EraseRange(workbook, range.value());
      }
      continue;
    }
    if (chart != nullptr) {
      for (const google::protobuf::StringValue& range : chart->range()) {
        EraseRange(workbook, range.value());
      }
      drawings.RemoveChart(id);
    }
    if (drawing->IsAddon()) drawings.RemoveAddon(id);
    drawings.RemoveDrawing(id);
  }
}

const std::string& SourceRangeOf(const PivotCache& cache) {
  static const std::string kNone;
  if (cache.definition == nullptr) return kNone;
  return cache.definition->cache_source().worksheet_source().workbook_range_id().value();
}

// Pivot tables of the sheet go; a cache goes with the last table that names it, and with it its
// source range. A table of another sheet whose source range lies on the sheet keeps its cache,
// without the source.
void DeletePivotTables(const DeleteSheetMutation& change, Workbook& workbook) {
  PivotTableManager& pivots = workbook.mutable_pivot_table_manager();
  ErrorOr<FormulaSupport*> support = GetFormulaSupport(workbook);
  absl::flat_hash_set<std::string> caches;
  const PivotTableManager::Map<PivotTable> tables = pivots.tables();
  for (const auto& [id, table] : tables) {
    if (table->location.sheet_id != change.id()) continue;
    if (support.ok()) (*support)->pivot_table().Remove(id, table->display_range.sheet_id);
    pivots.RemoveTable(id);
    caches.insert(table->cache_id);
  }
  for (const std::string& cache_id : caches) {
    if (pivots.IsCacheUsed(cache_id)) continue;
    if (const std::shared_ptr<const PivotCache> cache = pivots.GetCache(cache_id)) {
      if (const std::string& source = SourceRangeOf(*cache); !source.empty()) {
        EraseRange(workbook, source);
      }
    }
    pivots.RemoveCache(cache_id);
  }
  const PivotTableManager::Map<PivotCache> kept = pivots.caches();
  for (const auto& [id, cache] : kept) {
    const std::string source = SourceRangeOf(*cache);
    if (source.empty() || !RangeLiesOn(workbook, source, change.id())) continue;
    EraseRange(workbook, source);
    auto definition = std::make_shared<model::CTPivotCacheDefinition>(*cache->definition);
    definition->mutable_cache_source()->mutable_worksheet_source()->clear_workbook_range_id();
    pivots.SetCache(std::make_shared<const PivotCache>(PivotCache{id, std::move(definition)}));
  }
}

// Tables of the sheet go, and the styles that no table of another sheet uses.
void DeleteTables(const DeleteSheetMutation& change, Workbook& workbook) {
  TableManager& tables = workbook.mutable_table_manager();
  absl::flat_hash_set<std::string> kept;
  std::vector<std::string> candidates;
  std::vector<std::string> removed;
  for (const auto& [id, table] : tables.tables()) {
    const std::string style =
        table->table == nullptr ? std::string() : table->table->table_style_info().name().value();
    if (table->range.sheet_id == change.id()) {
      candidates.push_back(style);
      removed.push_back(id);
    } else {
      kept.insert(style);
    }
  }
  for (const std::string& id : removed) tables.Remove(id);
  for (const std::string& style : candidates) {
    if (!kept.contains(style)) workbook.mutable_table_style_manager().Remove(style);
  }
}

void DeleteSheet(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<DeleteSheetMutation>(mutation);
  if (change.IsInvalid() || CheckDeleteSheetContent(workbook, change)) return;
  const std::string& id = change.id();
  SheetManager& sheets = workbook.mutable_sheet_manager();
  const std::shared_ptr<Sheet> sheet = sheets.GetSheetById(id);
  // The formula upkeep runs while the sheet order still holds the sheet. A graph that fails it is
  // dropped, to be built again from the cells on next use.
  ErrorRef failed = GetFullFormulaSupport(workbook).error;
  if (!failed && sheet->type() == model::STSheetType_grid && sheet->HasLoaded()) {
    failed = MarkFormulaDirtyRangeAfterMoveDeleteSheet(workbook, id);
  }
  if (!failed) failed = ModifyThreeDimensionFormulaModel(change, workbook);
  if (!failed) {
    ErrorOr<FormulaSupport*> support = GetFormulaSupport(workbook);
    if (support.ok()) {
      failed = (*support)->three_dimension().DeleteSheet(id);
      (*support)->DropSheet(id);
    } else {
      failed = std::move(support.error);
    }
  }
  if (failed) workbook.set_formula_support(nullptr);
  // Formula texts that name the sheet find it by its name until each worksheet's step has
  // rewritten them.
  workbook.AddFormerSheetName(lexconv::ToU8String(sheet->name()), id);
  sheets.EraseById(id);
  // Loaded worksheets leave the sheet order in their own step, after their formulas were
  // rewritten by it.
  const std::vector<std::string> order = sheets.sheet_ids();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::shared_ptr<Sheet> other = sheets.GetSheetByIndex(i);
    if (other->type() == model::STSheetType_grid && !other->HasLoaded()) {
      static_cast<TemporaryWorksheet&>(*other).set_dependency_data(DependencyData(order));
    }
  }
  DeleteDrawing(change, workbook);
  DeletePivotTables(change, workbook);
  workbook.mutable_workbook_range_manager().RemoveSheet(id, change.index());
  workbook.mutable_comment_manager().RemoveSheet(id);
  DeleteTables(change, workbook);
}

ErrorRef DeleteSheetInWorksheet(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<DeleteSheetMutation>(mutation);
  const SheetManager& sheets = workbook.sheet_manager();
  // The workbook step refused what a check would have refused.
  if (sheets.GetSheetById(change.id()) != nullptr) return MutInvalidArgumentError();
  auto& worksheet = static_cast<Worksheet&>(sheet);
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFullFormulaSupport(workbook));
  WorksheetFormulaManagers* managers = support->ForSheet(worksheet.id());
  if (managers == nullptr) return MutInvalidArgumentError();
  {
    // Also the formulas that the managers do not hold, such as those kept as the text of a file,
    // whose texts find the deleted sheet by its former name. The sheet order still holds it.
    const std::vector<std::string> order = worksheet.dependency_data().sheet_ids();
    const formula::WorkbookRuleFormulaNames names(workbook);
    formula::SheetDeletionParseSource source(*names.names().parse, change.id(), order);
    formula::RewriteCellFormulas(worksheet, source,
                                 formula::CellFormulaAfterSheetDeletion(change.id(), order));
  }
  RETURN_IF_ERROR(ModifyCellFormulaModels(change, worksheet, *managers));
  worksheet.mutable_dependency_data() = DependencyData(sheets.sheet_ids());
  RETURN_IF_ERROR(CommitMutationToManagers(
      managers->dimension_aware(), formula::DeleteSheetMutationData{.sheet_id = change.id()}));
  RETURN_IF_ERROR(
      FollowSheetDeletionInCfFormulas(workbook, worksheet, change.id(), change.index()));
  return FollowSheetDeletionInDvRules(workbook, worksheet, change.id(), change.index());
}

// ---- Sheet metadata ----

// Whether a sheet other than `sheet_id` already has the name, in any letter case.
bool IsNameRepeated(const Workbook& workbook, const std::u16string& name,
                    const std::string& sheet_id) {
  const SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& sheet = *sheets.GetSheetByIndex(i);
    if (sheet.id() != sheet_id && SameSheetName(sheet.name(), name)) return true;
  }
  return false;
}

// The sheets other than `sheet_id` that are visible: neither hidden nor very hidden.
size_t GetOtherVisibleSheetCount(const Workbook& workbook, const std::string& sheet_id) {
  size_t count = 0;
  const SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& sheet = *sheets.GetSheetByIndex(i);
    if (sheet.id() != sheet_id && !Hides(sheet.state())) ++count;
  }
  return count;
}

bool IsSplitInvalid(const model::CTSheetView& view) {
  if (!view.has_pane()) return false;
  const model::CTPane& pane = view.pane();
  return (pane.has_x_split() && pane.x_split().value() <= 0) ||
         (pane.has_y_split() && pane.y_split().value() <= 0);
}

ErrorRef CheckSetSheetMetadata(const Workbook& workbook, const Mutation& mutation,
                               const SheetPermission* permission) {
  const auto& change = AsSheetMutation<SetSheetMetadataMutation>(mutation);
  const std::string id = change.sheet_id();
  if (!change.name().empty() && IsNameRepeated(workbook, change.name(), id)) {
    return MutRepeatSheetNameError();
  }
  // Hiding the last visible sheet leaves a workbook that no application can show.
  if (change.sheet_properties() && Hides(change.sheet_properties()->state()) &&
      GetOtherVisibleSheetCount(workbook, id) == 0) {
    return MutAllSheetHiddenError();
  }
  if (change.sheet_view() && IsSplitInvalid(*change.sheet_view())) return MutInvalidArgumentError();
  return permission == nullptr ? nullptr : CheckSheetEditPermission(id, *permission);
}

void SetSheetMetadata(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetSheetMetadataMutation>(mutation);
  const std::shared_ptr<Sheet> sheet =
      workbook.mutable_sheet_manager().GetSheetById(change.sheet_id());
  if (sheet == nullptr) return;
  if (!change.name().empty() && change.name() != sheet->name()) {
    // Rule texts name sheets by name; those written before the rename find the sheet by its
    // former one until each worksheet's step has written the new one.
    workbook.AddFormerSheetName(lexconv::ToU8String(sheet->name()), sheet->id());
    sheet->set_name(change.name());
  }
  if (const model::CTSheetPr* properties = change.sheet_properties()) {
    if (properties->state() != model::STSheetState_PBDEFAULT) sheet->set_state(properties->state());
    if (properties->has_tab_color()) sheet->set_tab_color(properties->tab_color());
  }
}

// Every worksheet's step: the rules that name a renamed sheet write its new name; the sheet's own
// step sets its properties.
ErrorRef SetWorksheetMetadata(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetSheetMetadataMutation>(mutation);
  auto& worksheet = static_cast<Worksheet&>(sheet);
  // A name that the sheet had already, as every import sets it, renames nothing: the cells and
  // the rules keep the file's texts of their formulas, which may quote the name where it need not
  // be. A rename has recorded the former name by now.
  if (!change.name().empty() && workbook.HasFormerSheetName(change.id())) {
    const formula::WorkbookRuleFormulaNames names(workbook);
    formula::RewriteCellFormulas(worksheet, *names.names().parse,
                                 formula::CellFormulaAfterSheetRename(change.id()));
    RETURN_IF_ERROR(FollowSheetRenameInCfFormulas(workbook, worksheet, change.id()));
    RETURN_IF_ERROR(FollowSheetRenameInDvRules(workbook, worksheet, change.id()));
  }
  if (sheet.id() != change.id()) return nullptr;
  if (const model::CTSheetPr* properties = change.sheet_properties()) {
    worksheet.mutable_sheet_pr() = *properties;
    if (properties->state() != model::STSheetState_PBDEFAULT) {
      worksheet.set_state(properties->state());
    }
    if (properties->has_tab_color()) worksheet.set_tab_color(properties->tab_color());
  }
  if (const model::CTSheetView* view = change.sheet_view()) worksheet.mutable_sheet_view() = *view;
  if (const model::CTSheetFormatPr* format = change.sheet_format_pr()) {
    worksheet.mutable_sheet_format_pr() = *format;
  }
  return nullptr;
}

// ---- Dimension count ----

// Counts of -1 leave the sheet as it is.
bool KeepsCounts(const SetSheetDimensionCountMutation& change) {
  return change.row_count() == -1 || change.col_count() == -1;
}

// Unlike a new sheet's, the counts are held only to the format's edge: they come from imports and
// stored models that kept to the sizes of their own time.
ErrorRef CheckSetSheetDimensionCount(const Workbook&, const Mutation& mutation,
                                     const SheetPermission*) {
  const auto& change = AsSheetMutation<SetSheetDimensionCountMutation>(mutation);
  if (KeepsCounts(change)) return nullptr;
  return CheckDimensionCountInSheetEdge(change.row_count(), change.col_count());
}

ErrorRef SetSheetDimensionCount(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetSheetDimensionCountMutation>(mutation);
  if (KeepsCounts(change)) return nullptr;
  if (CheckDimensionCountInSheetEdge(change.row_count(), change.col_count())) {
    return MutInvalidArgumentError();
  }
  static_cast<Worksheet&>(sheet).SetCounts(change.row_count(), change.col_count());
  return nullptr;
}

}  // namespace

const MutationApplier kInsertSheetApplier{
    .name = "InsertSheetApplier",
    .kind = mutation::pb::Type_insert_sheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = InsertedSheetOf,
    .check = CheckInsertSheet,
    .apply_in_workbook = InsertSheet,
};

const MutationApplier kMoveSheetApplier{
    .name = "MoveSheetApplier",
    .kind = mutation::pb::Type_move_sheet,
    .check = CheckMoveSheet,
    .apply_in_workbook = MoveSheet,
};

const MutationApplier kDeleteSheetApplier{
    .name = "DeleteSheetApplier",
    .kind = mutation::pb::Type_delete_sheet,
    .check_template = CheckTemplate::kSheet,
    .affected = AffectedSheets::kAllWorksheets,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<DeleteSheetMutation>,
    .check = CheckDeleteSheet,
    .apply_in_workbook = DeleteSheet,
    .apply_in_sheet = DeleteSheetInWorksheet,
};

const MutationApplier kSetSheetMetadataApplier{
    .name = "SetSheetMetadataApplier",
    .kind = mutation::pb::Type_set_sheet_metadata,
    .check_template = CheckTemplate::kSheet,
    // A rename reaches the rules of every worksheet.
    .affected = AffectedSheets::kAllWorksheets,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<SetSheetMetadataMutation>,
    .check = CheckSetSheetMetadata,
    .apply_in_workbook = SetSheetMetadata,
    .apply_in_sheet = SetWorksheetMetadata,
};

const MutationApplier kSetSheetDimensionCountApplier{
    .name = "SetSheetDimensionCountApplier",
    .kind = mutation::pb::Type_set_sheet_dimension_count,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .sheet_of = SheetIdOf<SetSheetDimensionCountMutation>,
    .check = CheckSetSheetDimensionCount,
    .apply_in_sheet = SetSheetDimensionCount,
};

}  // namespace brevane::docs::core::sheet
