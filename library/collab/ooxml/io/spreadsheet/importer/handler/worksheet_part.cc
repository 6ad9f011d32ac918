#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/strings/split.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/custom_view_manager.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/filter_manager.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/formula_parse_data_source.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/part_handlers.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/plain_row.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/worksheet_range_detect.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/set_cell.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/transform.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// Passes the commands of a worksheet on to the part's committer, and remembers the rows of the
// last one, which a sliced worksheet's last command names.
class ElementSliceCommitter final : public SliceCommitter {
 public:
  explicit ElementSliceCommitter(SpreadsheetCommitter& committer) : committer_(committer) {}

  void Commit(std::shared_ptr<core::sheet::SheetImportCommand> command) override {
    start_row_ = command->start_row;
    end_row_ = command->end_row;
    committer_.Commit(std::move(command));
  }
  void Flush() override { committer_.Commit(core::ImportEvent{core::ImportEventType::kSlice}); }
  CellBatchListener* cell_batches() override {
    auto* cells = dynamic_cast<CellBatchListener*>(committer_.listener().get());
    return cells != nullptr && cells->TakesCellBatches() ? cells : nullptr;
  }

  int64_t start_row() const { return start_row_; }
  int64_t end_row() const { return end_row_; }

 private:
  SpreadsheetCommitter& committer_;
  int64_t start_row_ = 0;
  int64_t end_row_ = 0;
};

// The validations of the 2009 worksheet extension (lists on other sheets, mostly) in the form of
// the worksheet's own.
google::protobuf::RepeatedPtrField<model::CTDataValidation> ExtensionDataValidations(
    const model::CTExtensionListSml& extensions) {
  google::protobuf::RepeatedPtrField<model::CTDataValidation> validations;
  for (const model::CTExtensionSml& extension : extensions.eg_extension_list_sml().ext()) {
    for (const model::CTDataValidationMsSml09& rule :
         extension.data_validations().data_validation()) {
      model::CTDataValidation& validation = *validations.Add();
      // The attributes share their names; the formulas and the reference are elements there.
      (void)core::protoutil::Copy(&validation, rule);
      if (rule.has_formula1()) *validation.mutable_formula1() = rule.formula1().f();
      if (rule.has_formula2()) *validation.mutable_formula2() = rule.formula2().f();
      *validation.mutable_sqref() = rule.sqref().character_data();
    }
  }
  return validations;
}

// Each validation over each range of its `sqref`; the first validation of a range wins. One rule
// keeps all its ranges, with its formulas written for the first cell of the first, so that the
// ranges share one stored rule. A list whose source is a defined name keeps the name, which the
// workbook keeps as a named range. The blocks that name no cells are counted in `unread`.
void CollectDataValidations(
    WorksheetCache& sheet,
    const google::protobuf::RepeatedPtrField<model::CTDataValidation>& validations,
    LeftOutPastEnd& unread) {
  FormulaParseDataSource source(*sheet.workbook_cache);
  for (const model::CTDataValidation& validation : validations) {
    RefBlocks blocks = RefToBlocks(sheet.sheet_info.id, validation.sqref().value());
    for (const std::string_view piece : blocks.unread) unread.Add(piece);
    if (blocks.blocks.empty()) continue;
    std::vector<core::sheet::GridRange> ranges = std::move(blocks.blocks);
    std::string sqref = BasicStrJoin(blocks.read.begin(), blocks.read.end(), {.separator = " "});
    model::CTDataValidation rule = validation;
    // A rule without a type checks nothing and may still show its input message.
    if (rule.type() == model::STDataValidationTypeExt_PBDEFAULT) {
      rule.set_type(model::STDataValidationTypeExt_none);
    }
    rule.mutable_sqref()->set_value(std::move(sqref));
    const core::sheet::Location& first = ranges.front().rect.start;
    *rule.mutable_formula_model1() = String2FormulaModelForImporter(
        rule.formula1().value(), static_cast<int32_t>(first.row), static_cast<int32_t>(first.col),
        sheet.sheet_info.id, source, core::sheet::formula::ParseType::kOther);
    for (core::sheet::GridRange& range : ranges) {
      if (sheet.data_validations.contains(range)) continue;
      sheet.data_validations.emplace(std::move(range), rule);
    }
  }
}

bool IsSliced(const SliceOption& option) { return option.mode == core::ImportMode::kSliced; }

// Whether the preprocessing of `element` would leave it and `context` as they are: no element of it
// has a prefix, so that none is alternate content or of an unknown namespace, and all read in the
// namespaces that the context has in place. The rows of most sheets are such.
bool NeedsNoPreprocessing(const TreeNode& element, const ImportContext& context) {
  if (element.namespaces != context.namespace_map() ||
      element.name.find(':') != std::string::npos) {
    return false;
  }
  return std::ranges::all_of(element.children, [&](const TreeNodePtr& child) {
    return NeedsNoPreprocessing(*child, context);
  });
}

// A row of the plain form is read on its own path, with the general mapping's result. With `kept`,
// the row's cells become its next row there, whatever the form.
void ReadRow(const TreeNodePtr& element, const std::shared_ptr<ImportContext>& import_context,
             model::CTRowSml& row, CellRows* kept) {
  if (element->namespaces != nullptr && !element->namespaces->empty()) {
    // What the mapping would do first; done again, it changes nothing.
    const TreeNodePtr prepared = NeedsNoPreprocessing(*element, *import_context)
                                     ? element
                                     : import_context->Preprocess(element);
    if (prepared == nullptr) {
      if (kept) kept->Add(row);
      return;
    }
    if (prepared == element && ReadPlainRow(*element, row, import_context, kept)) {
      if (kept) kept->EndRow();
      return;
    }
    row.Clear();
  }
  if (kept) kept->Prepare(row);
  (void)rio::Import(element, row, import_context);
  if (kept) kept->Add(row);
}

// Where the cells of the rows wait as bytes for the end of the part; without a workbook, the part
// commits nothing and the rows keep their cells.
CellRows* KeptCells(const ImportContext& import_context) {
  const std::shared_ptr<WorkbookExtra> extra =
      import_context.part_context ? FindWorkbookExtra(*import_context.part_context) : nullptr;
  return extra ? &extra->worksheet_cache->cell_rows : nullptr;
}

// A row of the sheet data is mapped as soon as it is read, and its elements are dropped.
bool TakeRow(const TreeNodePtr& element, const std::shared_ptr<ImportContext>& import_context,
             model::CTWorksheet& taken) {
  const TreeNodePtr parent = element->parent.lock();
  if (parent == nullptr || parent->local_name() != "sheetData" || element->local_name() != "row") {
    return false;
  }
  model::CTRowSml& row = *taken.mutable_sheet_data()->add_row();
  ReadRow(element, import_context, row, KeptCells(*import_context));
  return true;
}

// A row of the plain form is read straight from its events, without a tree; any other is left to
// TakeRow.
bool TakeRowEvents(const TreeNode& parent, EventStream& stream,
                   const std::shared_ptr<ImportContext>& import_context,
                   model::CTWorksheet& taken) {
  if (parent.local_name() != "sheetData") return false;
  google::protobuf::RepeatedPtrField<model::CTRowSml>& rows =
      *taken.mutable_sheet_data()->mutable_row();
  if (ReadPlainRow(stream, import_context->namespace_map(), *rows.Add(),
                   KeptCells(*import_context))) {
    return true;
  }
  rows.RemoveLast();
  return false;
}

// The rows taken come before those left to the mapping of the part, as in the file.
void JoinRows(model::CTWorksheet& taken, model::CTWorksheet& worksheet) {
  if (!taken.has_sheet_data()) return;
  google::protobuf::RepeatedPtrField<model::CTRowSml>& rows =
      *taken.mutable_sheet_data()->mutable_row();
  google::protobuf::RepeatedPtrField<model::CTRowSml>& left =
      *worksheet.mutable_sheet_data()->mutable_row();
  for (model::CTRowSml& row : left) *rows.Add() = std::move(row);
  left.Swap(&rows);
}

}  // namespace

ErrorRef EndWorksheetPart(const PartContextPtr& context, CTWorksheetHandler& handler) {
  const std::shared_ptr<WorkbookExtra> extra = FindWorkbookExtra(*context);
  if (!extra) return kLostWorkbookError();
  const WorkbookCache& workbook = *extra->workbook_cache;
  const auto [position, info] = workbook.GetSheetInfoCache(context->PartGlobalID());
  // What was read ahead for this worksheet (comments, drawings, tables, pivots) goes with it,
  // whatever becomes of it, also when no sheet lists the part or its range cannot be read.
  struct DropSheetCaches {
    WorkbookExtra& extra;
    ~DropSheetCaches() {
      extra.workbook_cache->comment_manager.Reset();
      extra.RenewWorksheetCache();
    }
  } drop_sheet_caches{*extra};
  if (position < 0) return {};

  WorksheetCache& sheet = *extra->worksheet_cache;
  sheet.sheet_info = info;
  sheet.part_context = context;
  model::CTWorksheet& worksheet = *handler.message();
  RETURN_IF_ERROR(RebuildWorkSheetGridRange(workbook, sheet, worksheet));
  SetUpFilters(worksheet, sheet);
  sheet.data_validations.clear();
  LeftOutPastEnd unread(sheet, "data validations", LeftOutReason::kNamingNoCells);
  CollectDataValidations(sheet, worksheet.data_validations().data_validation(), unread);
  CollectDataValidations(sheet, ExtensionDataValidations(worksheet.ext_lst()), unread);
  unread.Warn();
  sheet.ProcessExtLst(worksheet.ext_lst());
  if (worksheet.custom_sheet_views().custom_sheet_view_size() > 0) {
    sheet.custom_view_manager = std::make_shared<CustomSheetViewManager>();
    sheet.custom_view_manager->InitCustomViews(worksheet.custom_sheet_views(),
                                               sheet.workbook_cache);
    sheet.filters.push_back(sheet.custom_view_manager);
  }

  // The pivot tables are made after the cells; where one is made, its cells are its own.
  const auto pivots = std::make_shared<core::sheet::SheetImportCommand>();
  pivots->sheet_id = info.id;
  // Pivot sources may name the tables of this sheet and of those before it.
  for (const SheetTable& table : sheet.table_manager.tables()) {
    const core::sheet::GridRange range(info.id, table.range);
    extra->workbook_cache->AddTableRange(table.table->display_name().value(), range);
    extra->workbook_cache->AddTableRange(table.table->name().value(), range);
  }
  if (!sheet.pivot_tables.Empty()) {
    GlobalIDResolver own_ids;
    const auto& package = context->GetPackageContext();
    GlobalIDResolver& ids = package ? package->global_id_resolver() : own_ids;
    std::vector<core::sheet::GridRange> locations;
    pivots->set_mutations(sheet.pivot_tables.CacheToCommand(
        info.id, sheet.worksheet_range.rect, *extra->workbook_cache, ids, locations));
    if (package && package->meta && package->meta->HasMeta(kSheetPivotCellDataClearKey)) {
      for (const core::sheet::GridRange& location : locations) {
        sheet.AddCellIgnoreGridRanges(location);
      }
    }
  }

  SpreadsheetCommitter& committer = handler.committer();
  ErrorRef result;
  if (IsSliced(committer.slice_option())) {
    ElementSliceCommitter slices(committer);
    result = ToCmdWithSlice(context, worksheet, committer.slice_option(), slices);
    if (result.ok() && !pivots->mutations().empty()) committer.Commit(pivots);
    auto last = std::make_shared<core::sheet::SheetImportCommand>();
    last->sheet_id = info.id;
    last->start_row = slices.start_row();
    last->end_row = slices.end_row();
    last->is_last_chunk = true;
    committer.Commit(std::move(last));
    committer.Commit(core::ImportEvent{core::ImportEventType::kSlice});
  } else {
    ElementSliceCommitter commands(committer);
    result = ToCmds(context, worksheet, commands);
    worksheet.clear_sheet_data();
    if (result.ok() && !pivots->mutations().empty()) committer.Commit(pivots);
  }
  return result;
}

const CTWorksheetHandler::Actions kWorksheetPartActions{
    .end = EndWorksheetPart, .take = TakeRow, .take_events = TakeRowEvents, .join = JoinRows};

}  // namespace brevane::docs::ooxml::importer::sheet
