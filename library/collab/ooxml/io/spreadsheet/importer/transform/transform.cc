#include "collab/ooxml/io/spreadsheet/importer/transform/transform.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/object/workbook_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/comments.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/conditional_formats.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/custom_views.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/dimension.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/drawings.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/filters.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/hyperlinks.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/set_range.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/sheet_builders.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/tables.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

namespace pb = core::sheet::mutation::pb;
using core::sheet::SheetImportCommand;

constexpr Logger kSliceLog{"SpreadsheetSlice"};

// What the builders of one worksheet read.
struct SheetInputs {
  const PartContext& part;
  model::CTWorksheet& worksheet;
  WorkbookCache& workbook;
  WorksheetCache& sheet;
  WorksheetSliceContext* slice = nullptr;
  // The used range that the cells of a whole worksheet are read in, once the filters have seen
  // them.
  std::optional<core::sheet::Rect> cells_used;
  // For a part read without a package, which draws ids of its own.
  GlobalIDResolver own_ids;

  // The import's ids.
  GlobalIDResolver& Ids() {
    const std::shared_ptr<PackageContext>& package = part.GetPackageContext();
    return package ? package->global_id_resolver() : own_ids;
  }
};

using Builder = ErrorOr<core::MutationList> (*)(SheetInputs& in);

// A builder and where its mutations go in the command. The builders run in the order of their
// table: some record what later ones read, and the worksheet range may still grow.
struct Step {
  int position;
  Builder build;
};

ErrorOr<core::MutationList> DimensionCount(SheetInputs& in) {
  return BuildSetSheetDimensionCountMutation(in.sheet);
}
ErrorOr<core::MutationList> WorkbookProperties(SheetInputs& in) {
  return BuildWorkbookPropertiesMutation(in.workbook);
}
ErrorOr<core::MutationList> Metadata(SheetInputs& in) {
  return BuildSheetMetadataMutation(in.worksheet, in.sheet);
}
ErrorOr<core::MutationList> Hyperlinks(SheetInputs& in) {
  return BuildHyperlinkMutation(in.part, in.worksheet, in.workbook, in.sheet);
}
ErrorOr<core::MutationList> IgnoredErrors(SheetInputs& in) {
  return BuildIgnoreErrorsMutation(in.worksheet, in.sheet);
}
ErrorOr<core::MutationList> Comments(SheetInputs& in) {
  return BuildAddCommentMutation(in.part, in.workbook, in.sheet);
}
ErrorOr<core::MutationList> CustomViews(SheetInputs& in) {
  return BuildAddCustomViewMutation(in.part, in.workbook, in.sheet);
}
// The cells' mutations are made after all others, batch by batch, over the used range of now:
// their deltas whole would take many times the room of the cells. The filters see them now, as
// what follows them reads what the filters learn.
ErrorOr<core::MutationList> Cells(SheetInputs& in) {
  in.cells_used = in.sheet.worksheet_range.rect;
  OfferCellsToFilters(in.worksheet, in.sheet, *in.cells_used);
  return core::MutationList();
}
ErrorOr<core::MutationList> Validations(SheetInputs& in) { return BuildSetCellsMutation(in.sheet); }
ErrorOr<core::MutationList> Merges(SheetInputs& in) {
  return BuildMergeCellsMutation(in.worksheet, in.sheet);
}
ErrorOr<core::MutationList> Dimensions(SheetInputs& in) {
  return BuildDimensionPropertiesMutation(in.worksheet, in.workbook, in.sheet);
}
ErrorOr<core::MutationList> Filter(SheetInputs& in) {
  return BuildAddFilterMutation(in.worksheet, in.workbook, in.sheet, in.Ids());
}
ErrorOr<core::MutationList> Tables(SheetInputs& in) {
  return BuildAddTableMutation(in.workbook, in.sheet, in.Ids());
}
ErrorOr<core::MutationList> ConditionalFormats(SheetInputs& in) {
  return BuildConditionalFormattingMutation(in.worksheet, in.workbook, in.sheet, in.Ids());
}
ErrorOr<core::MutationList> Drawings(SheetInputs& in) {
  return BuildAddDrawingMutation(in.worksheet, in.sheet);
}
ErrorOr<core::MutationList> Columns(SheetInputs& in) {
  return BuildColDimensionPropertiesMutation(in.worksheet, in.workbook, in.sheet, *in.slice);
}

// Where the cells of a whole worksheet go: the mutations before them and those after them are
// committed apart.
constexpr int kCellsPosition = 9;
// The last position of the first command of a worksheet in row slices: the mutations after it go
// into the worksheet's last command, after all its cells.
constexpr int kFirstSliceEnd = 11;

// The whole worksheet, in the order the builders run.
constexpr Step kWholeSheet[] = {
    {2, WorkbookProperties}, {3, Metadata},     {4, Hyperlinks},     {5, IgnoredErrors},
    {6, Comments},           {9, Cells},        {10, Filter},        {11, Tables},
    {12, CustomViews},       {13, Validations}, {14, Merges},        {15, ConditionalFormats},
    {7, Dimensions},         {8, Drawings},     {1, DimensionCount},
};
// A worksheet in row slices: the builders of a whole one in its order, so that the objects that
// they number get the same ids on both roads, but for the rows' properties, which go with each
// slice. The first command holds its settings, hyperlinks, comments, merges, formats,
// validations, columns and drawings; the last its filters, tables and custom views.
constexpr Step kSlicedSheet[] = {
    {2, WorkbookProperties}, {3, Metadata},    {4, Hyperlinks},     {5, IgnoredErrors},
    {6, Comments},           {0, Cells},       {12, Filter},        {13, Tables},
    {14, CustomViews},       {9, Validations}, {7, Merges},         {8, ConditionalFormats},
    {10, Columns},           {11, Drawings},   {1, DimensionCount},
};

// Runs `steps` and appends their mutations to `command` in the order of their positions, those
// after `last_before` to `after`. Fails with 14025 at the first builder that fails.
ErrorRef RunSteps(std::span<const Step> steps, SheetInputs& in, SheetImportCommand& command,
                  SheetImportCommand& after, int last_before) {
  std::vector<std::pair<int, core::MutationList>> results;
  results.reserve(steps.size());
  for (const Step& step : steps) {
    ErrorOr<core::MutationList> mutations = step.build(in);
    if (!mutations.ok()) return MakeError(kLostWorkbookError.code);
    results.emplace_back(step.position, std::move(*mutations));
  }
  std::ranges::stable_sort(results, {}, &std::pair<int, core::MutationList>::first);
  for (auto& [position, mutations] : results) {
    (position > last_before ? after : command).AppendMutations(mutations);
  }
  return {};
}

ErrorOr<std::shared_ptr<WorkbookExtra>> ExtraOf(const PartContext& context) {
  std::shared_ptr<WorkbookExtra> extra = FindWorkbookExtra(context);
  if (!extra || extra->empty()) return kLostWorkbookError();
  return extra;
}

// The range that a defined name stands for: its rectangle when its text is one area of a known
// sheet; otherwise no rectangle (Rect::Empty()), on the sheet of its scope or else the first, so
// that the name keeps its text alone.
core::sheet::GridRange NamedRangeOf(const WorkbookCache& workbook,
                                    const model::CTDefinedName& name) {
  const SheetReference reference(name.character_data().value());
  if (!reference.IsInvalid()) {
    if (const std::optional<std::string> sheet_id = workbook.FindSheetIdByName(reference.name())) {
      return reference.MakeGridRange(*sheet_id);
    }
  }
  const int64_t scope = name.has_local_sheet_id() ? name.local_sheet_id().value() : -1;
  const auto& listed = workbook.sheet_ids_by_position;
  const std::string& owner = scope >= 0 && scope < static_cast<int64_t>(listed.size()) &&
                                     !listed[static_cast<size_t>(scope)].empty()
                                 ? listed[static_cast<size_t>(scope)]
                                 : workbook.sheets.front().id;
  return core::sheet::GridRange(owner, core::sheet::Rect::Empty());
}

// A named range for each defined name, in file order.
core::MutationList NamedRanges(const PartContext& context, const WorkbookCache& workbook) {
  core::MutationList mutations;
  if (workbook.sheets.empty()) return mutations;
  const std::shared_ptr<PackageContext>& package = context.GetPackageContext();
  const auto& listed = workbook.sheet_ids_by_position;
  for (const model::CTDefinedName& name : workbook.defined_names) {
    // A name's scope is a position in the workbook's list of sheets, which the sheets left out
    // (chart sheets, sheets whose part is gone) no longer hold: it moves to the position of its
    // sheet among those kept, and a name of a sheet left out goes with it.
    std::optional<int64_t> kept_scope;
    if (name.has_local_sheet_id()) {
      const int64_t scope = name.local_sheet_id().value();
      if (scope >= 0 && scope < static_cast<int64_t>(listed.size())) {
        if (listed[static_cast<size_t>(scope)].empty()) {
          kSliceLog.W("the defined name \"{}\" of sheet {} is left out with its sheet",
                      name.name().value(), scope + 1);
          continue;
        }
        kept_scope = std::ranges::count_if(listed.begin(), listed.begin() + scope,
                                           [](const std::string& id) { return !id.empty(); });
      }
    }
    pb::AddWorkbookRangeMutationData data;
    data.set_type(pb::Type_add_workbook_range);
    data.mutable_id()->set_value(package ? package->global_id_resolver().GenerateIoUniqueId()
                                         : name.name().value());
    data.set_range_type(model::STWorkbookRangeType_named);
    *data.mutable_property()->mutable_named_property() = name;
    if (kept_scope) {
      data.mutable_property()->mutable_named_property()->mutable_local_sheet_id()->set_value(
          static_cast<uint32_t>(*kept_scope));
    }
    *data.mutable_grid_range_data() = core::sheet::ToGridRangeData(NamedRangeOf(workbook, name));
    mutations.push_back(std::make_shared<core::sheet::AddWorkbookRangeMutation>(
        std::make_unique<pb::AddWorkbookRangeMutationData>(std::move(data))));
  }
  return mutations;
}

bool Cancelled(const PartContext& context) {
  const CancelFlag flag = context.cancel_flag();
  return flag && *flag;
}

}  // namespace

ErrorOr<SheetImportCommand> ToCmd(const PartContextPtr& context,
                                  const model::CTOfficeStyleSheet& theme) {
  auto command = std::make_shared<SheetImportCommand>();
  pb::SetThemeMetadataMutationData data;
  data.set_type(pb::Type_set_theme_metadata);
  *data.mutable_style() = theme;
  command->AppendMutation<core::sheet::SetThemeMetadataMutation>(std::move(data));
  return MakeOKWithShared(std::move(command));
}

ErrorOr<SheetImportCommand> ToCmd(const PartContextPtr& context, const model::CTWorkbook&) {
  ASSIGN_OR_RETURN(const std::shared_ptr<WorkbookExtra> extra, ExtraOf(*context));
  auto command = std::make_shared<SheetImportCommand>();
  ASSIGN_OR_RETURN(const core::MutationList sheets,
                   BuildInsertTemporarySheetMutation(*extra->workbook_cache));
  command->AppendMutations(sheets);
  command->AppendMutations(NamedRanges(*context, *extra->workbook_cache));
  return MakeOKWithShared(std::move(command));
}

ErrorRef ToCmds(const PartContextPtr& context, model::CTWorksheet& worksheet,
                SliceCommitter& committer) {
  ASSIGN_OR_RETURN(const std::shared_ptr<WorkbookExtra> extra, ExtraOf(*context));
  SheetInputs in{*context, worksheet, *extra->workbook_cache, *extra->worksheet_cache};
  auto before = std::make_shared<SheetImportCommand>();
  auto after = std::make_shared<SheetImportCommand>();
  RETURN_IF_ERROR(RunSteps(kWholeSheet, in, *before, *after, kCellsPosition));
  committer.Commit(std::move(before));
  CellBatchListener* const direct = committer.cell_batches();
  core::sheet::PlainCells plain;
  CellBatch batch{.used = in.cells_used.value_or(in.sheet.worksheet_range.rect),
                  .plain = direct != nullptr ? &plain : nullptr};
  while (batch.next_row < worksheet.sheet_data().row_size()) {
    ASSIGN_OR_RETURN(const core::MutationList cells,
                     BuildSetRangeMutation(worksheet, in.workbook, in.sheet, batch));
    plain.graphs_follow = !cells.empty();
    if (!plain.cells.empty() && direct->WriteCells(plain)) continue;
    if (cells.empty()) continue;
    auto command = std::make_shared<SheetImportCommand>();
    command->AppendMutations(cells);
    committer.Commit(std::move(command));
  }
  committer.Commit(std::move(after));
  return {};
}

ErrorRef ToCmdWithSlice(const PartContextPtr& context, model::CTWorksheet& worksheet,
                        const SliceOption& option, SliceCommitter& committer) {
  ASSIGN_OR_RETURN(const std::shared_ptr<WorkbookExtra> extra, ExtraOf(*context));
  WorksheetCache& sheet = *extra->worksheet_cache;
  const core::sheet::Rect& used = sheet.worksheet_range.rect;
  WorksheetSliceContext slice{.start_row = used.start.row,
                              .start_col = used.start.col,
                              .end_row = option.size,
                              .end_col = used.end.col,
                              .slice_mode = option.mode,
                              .slice_rows = std::max<int64_t>(option.size, 1)};
  SheetInputs in{*context, worksheet, *extra->workbook_cache, sheet, &slice};
  const std::string& sheet_id = sheet.sheet_info.id;
  auto NewCommand = [&] {
    auto command = std::make_shared<SheetImportCommand>();
    command->sheet_id = sheet_id;
    return command;
  };

  std::shared_ptr<SheetImportCommand> first = NewCommand();
  std::shared_ptr<SheetImportCommand> last = NewCommand();
  // The filters see every cell before the first slice, as they do before a whole worksheet's
  // cells: the rows of each slice read what they learn.
  RETURN_IF_ERROR(RunSteps(kSlicedSheet, in, *first, *last, kFirstSliceEnd));
  committer.Commit(std::move(first));

  // The rows of the last slice kept, which the sheet's last command names; those of the first
  // slice where none is kept.
  int64_t last_start = 0;
  int64_t last_end = 0;
  bool kept_any = false;
  while (slice.start_row <= used.end.row) {
    std::shared_ptr<SheetImportCommand> command = NewCommand();
    ASSIGN_OR_RETURN(const core::MutationList cells,
                     BuildSetRangeMutation(worksheet, *extra->workbook_cache, sheet, slice));
    command->start_row = slice.start_row;
    command->end_row = slice.end_row;
    ASSIGN_OR_RETURN(
        const core::MutationList rows,
        BuildDimensionPropertiesMutation(worksheet, *extra->workbook_cache, sheet, slice));
    // A slice of empty rows is passed over, the rows after it still count; one whose rows hold
    // properties but no cell keeps their properties.
    const bool kept = !cells.empty() || !rows.empty();
    if (kept || !kept_any) {
      last_start = slice.start_row;
      last_end = slice.end_row;
    }
    if (kept) {
      // A slice is flushed once another follows it, so the last one goes out with the sheet's
      // last command: the used range may reach past the last row that holds anything.
      if (kept_any) committer.Flush();
      kept_any = true;
      command->AppendMutations(cells);
      command->AppendMutations(rows);
      committer.Commit(std::move(command));
    }
    // A slice ends before a row of the used range or at the end of the sheet's rows.
    if (Cancelled(*context) || slice.row_cursor == worksheet.sheet_data().row_size()) break;
    slice.start_row = slice.end_row + 1;
  }

  last->start_row = last_start;
  last->end_row = last_end;
  committer.Commit(std::move(last));
  kSliceLog.D("last slice piece Row Range [{}, {}]", last_start, last_end);
  if (Cancelled(*context)) return kImportCancelError();
  return {};
}

}  // namespace brevane::docs::ooxml::importer::sheet
