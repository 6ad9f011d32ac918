#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/strings/split.h"
#include "collab/core/sheet/workbook/sheet_name.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/part_handlers.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/cell_style.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/transform.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kWorkbookLog{"Importer CTWorkbook "};

// The name of a sheet that the file leaves without one.
std::string RecoveredSheetName(std::string_view sheet_id) { return Format("已恢复_{}", sheet_id); }

// The names that the model takes: within its length, without the characters it refuses, and unlike
// each other.
// Why a sheet of the workbook's list is not read.
std::string_view WhyNotRead(const PartPtr& part) {
  if (!part) return "the package has no part for it";
  if (part->type == reltype::kChartsheet) return "chart sheets are not read";
  if (part->type == reltype::kDialogsheet) return "dialog sheets are not read";
  return "only worksheets are read";
}

void GiveModelNames(std::vector<SheetInfo>& sheets) {
  std::vector<std::u16string> names;
  names.reserve(sheets.size());
  for (const SheetInfo& sheet : sheets) names.push_back(lexconv::ToU16String(sheet.name));
  const core::sheet::RepairedSheetNames repaired = core::sheet::RepairSheetNames(names);
  for (size_t index = 0; index < sheets.size(); ++index) {
    sheets[index].model_name = lexconv::ToU8String(repaired.names[index]);
  }
}

// A workbook shows at least one sheet: where the file hides them all, the active one is shown, or
// the first where the active one is not read, and the others stay as they were.
void ShowOneSheet(WorkbookCache& cache) {
  if (cache.sheets.empty() || std::ranges::any_of(cache.sheets, [](const SheetInfo& sheet) {
        return sheet.state != model::STSheetState_hidden &&
               sheet.state != model::STSheetState_veryHidden;
      })) {
    return;
  }
  const auto active =
      std::ranges::find(cache.sheets, cache.view_manager.active_sheet_id, &SheetInfo::id);
  SheetInfo& shown = active != cache.sheets.end() ? *active : cache.sheets.front();
  kWorkbookLog.W("every sheet is hidden; showing {}", shown.name);
  shown.state = model::STSheetState_visible;
}

void CollectSheets(const PartContext& context, const model::CTWorkbook& workbook,
                   WorkbookCache& cache) {
  const auto& views = workbook.book_views().workbook_view();
  const int64_t active_tab =
      !views.empty() && views[0].has_active_tab() ? views[0].active_tab().value() : 0;
  const auto& sheets = workbook.sheets().sheet();
  for (int index = 0; index < sheets.size(); ++index) {
    const model::CTSheet& sheet = sheets[index];
    // Producers that pad the relationship id with blanks still name the part.
    const std::string_view reference = TrimAsciiWhitespace(sheet.id().value());
    const PartPtr part = context.FindReferencePart(reference);
    // Chart sheets, dialog sheets and macro sheets are not read.
    if (!part || part->type != reltype::kWorksheet) {
      kWorkbookLog.W("sheet \"{}\" is left out: {}", sheet.name().value(), WhyNotRead(part));
      cache.sheet_ids_by_position.emplace_back();
      continue;
    }
    std::string id = context.PartReferenceGlobalID(reference);
    cache.sheet_ids_by_position.push_back(id);
    std::string name = sheet.name().value().empty() ? RecoveredSheetName(id) : sheet.name().value();
    cache.view_manager.CollectSheetId(sheet.sheet_id().value(), id);
    if (index == active_tab) cache.view_manager.active_sheet_id = id;
    cache.sheets.push_back({.id = std::move(id), .name = std::move(name), .state = sheet.state()});
  }
  ShowOneSheet(cache);
  GiveModelNames(cache.sheets);
}

// Records each reference of each defined name that lies on a known sheet.
void CollectDefinedNames(const model::CTWorkbook& workbook, WorkbookCache& cache) {
  for (const model::CTDefinedName& defined_name : workbook.defined_names().defined_name()) {
    // Nothing can refer to a name without one, and it may not be written.
    if (defined_name.name().value().empty()) {
      kWorkbookLog.W("defined name without a name: {}", defined_name.character_data().value());
      continue;
    }
    cache.defined_names.push_back(defined_name);
    for (const std::string_view piece : BasicStrSplit(defined_name.character_data().value(), ",")) {
      const SheetReference reference{std::string(piece)};
      // Constants, formulas and names without a sheet have no rectangle of their own.
      if (reference.IsInvalid()) continue;
      const std::optional<std::string> sheet_id = cache.FindSheetIdByName(reference.name());
      if (!sheet_id) {
        kWorkbookLog.W("invalid sheet_name:{}", reference.name());
        continue;
      }
      cache.defined_names_by_sheet[*sheet_id].push_back(defined_name);
      cache.AddDefinedNameRange(defined_name.name().value(), reference.MakeGridRange(*sheet_id));
    }
  }
}

// Maps each sheet of the list on its own: some producers write a sheet's relationship id as a plain
// `id`, which the mapping of the part does not know, and it is taken where `r:id` is absent.
bool TakeSheet(const TreeNodePtr& element, const std::shared_ptr<ImportContext>& import_context,
               model::CTWorkbook& taken) {
  const TreeNodePtr parent = element->parent.lock();
  if (parent == nullptr || parent->local_name() != "sheets" || element->local_name() != "sheet") {
    return false;
  }
  model::CTSheet& sheet = *taken.mutable_sheets()->add_sheet();
  (void)rio::Import(element, sheet, import_context);
  if (sheet.id().value().empty()) {
    if (const std::optional<std::string_view> id = element->attributes.Find("id")) {
      sheet.mutable_id()->set_value(std::string(*id));
    }
  }
  return true;
}

// The sheets taken come before those left to the mapping of the part, as in the file.
void JoinSheets(model::CTWorkbook& taken, model::CTWorkbook& workbook) {
  if (!taken.has_sheets()) return;
  google::protobuf::RepeatedPtrField<model::CTSheet>& sheets =
      *taken.mutable_sheets()->mutable_sheet();
  google::protobuf::RepeatedPtrField<model::CTSheet>& left =
      *workbook.mutable_sheets()->mutable_sheet();
  for (model::CTSheet& sheet : left) *sheets.Add() = std::move(sheet);
  left.Swap(&sheets);
}

}  // namespace

ErrorRef CommitCommand(SpreadsheetCommitter& committer,
                       ErrorOr<core::sheet::SheetImportCommand> command) {
  RETURN_IF_ERROR(command);
  if (command.val) committer.Commit(std::move(command.val));
  return {};
}

ErrorRef EndWorkbookPart(const PartContextPtr& context, CTWorkbookHandler& handler) {
  const std::shared_ptr<WorkbookExtra> extra = GetOrCreateWorkbookExtra(*context);
  WorkbookCache& cache = *extra->workbook_cache;
  const model::CTWorkbook& workbook = *handler.message();
  if (workbook.has_workbook_pr()) {
    cache.workbook_pr = std::make_shared<model::CTWorkbookPr>(workbook.workbook_pr());
  }
  if (workbook.has_calc_pr()) cache.calc_pr = std::make_shared<model::CTCalcPr>(workbook.calc_pr());
  for (const auto& view : workbook.custom_workbook_views().custom_workbook_view()) {
    cache.view_manager.AddCustomWorkbookView(view);
  }
  CollectSheets(*context, workbook, cache);
  if (cache.sheets.empty()) return kNoWorksheetError();
  CollectDefinedNames(workbook, cache);

  return CommitCommand(handler.committer(), ToCmd(context, workbook));
}

const CTWorkbookHandler::Actions kWorkbookPartActions{
    .end = EndWorkbookPart, .take = TakeSheet, .join = JoinSheets};

ErrorRef EndStylesPart(const PartContextPtr& context, CTStyleSheetHandler& handler) {
  WorkbookCache& cache = *GetOrCreateWorkbookExtra(*context)->workbook_cache;
  cache.style_manager.SetStyle(handler.message());
  cache.implied_cell_xf = ImpliedCellXf(cache.style_manager);
  return {};
}

ErrorRef EndCommentsPart(const PartContextPtr& context, CTCommentsSmlHandler& handler) {
  GetOrCreateWorkbookExtra(*context)->workbook_cache->comment_manager.GetBuilder()->SetComments(
      handler.message());
  return {};
}

ErrorRef EndThreadedCommentsPart(const PartContextPtr& context,
                                 CTThreadedCommentsHandler& handler) {
  GetOrCreateWorkbookExtra(*context)
      ->workbook_cache->comment_manager.GetBuilder()
      ->SetThreadComments(handler.message());
  return {};
}

ErrorRef EndPersonListPart(const PartContextPtr& context, CTPersonListHandler& handler) {
  GetOrCreateWorkbookExtra(*context)->workbook_cache->comment_manager.SetPersons(
      *handler.message());
  return {};
}

ErrorRef EndThemePart(const PartContextPtr& context, CTOfficeStyleSheetHandler& handler) {
  const model::CTOfficeStyleSheet& theme = *handler.message();
  if (theme.theme_elements().has_clr_scheme()) {
    GetOrCreateWorkbookExtra(*context)->workbook_cache->color_scheme =
        core::sheet::ColorUtil::ParseColorScheme(theme.theme_elements().clr_scheme());
  }
  return CommitCommand(handler.committer(), ToCmd(context, *handler.message()));
}

}  // namespace brevane::docs::ooxml::importer::sheet
