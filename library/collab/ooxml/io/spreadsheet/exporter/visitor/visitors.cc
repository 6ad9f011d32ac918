/*
 * Gathers, from the workbook model, what the package root and the theme, styles and workbook parts
 * are made of, and hands it to the builders. WorkbookVisitor has to run before StylesVisitor: it
 * puts the WorkbookExtra into the package context and fills in its named number formats and
 * comment manager, and StylesVisitor fails without that object and adds the differential formats
 * to it. Parts refer to one another through Relate, which takes a relationship type and the id of
 * the source. Hash maps whose order would show in ids or lists are sorted by key first.
 */
#include "collab/ooxml/io/spreadsheet/exporter/visitor/visitors.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/lexconv/number.h"
#include "bedrock/logging/log.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/exporter/visitor/part_export.h"
#include "collab/ooxml/io/spreadsheet/exporter/comments/comments.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/sheet_part.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/styles_part.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_part.h"
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/auto_filter.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// StylesVisitor also returns this when the WorkbookExtra is missing, so the error does not by
// itself mean that the document is no workbook.
constexpr ErrorConst kInvalidWorkbook{15014, "invalid workbook"};

// Gives null for a null pointer as well as for a document of another kind, so each visitor tests
// the result before it uses it.
std::shared_ptr<core::sheet::Workbook> WorkbookOf(const std::shared_ptr<core::Docs>& docs) {
  return std::dynamic_pointer_cast<core::sheet::Workbook>(docs);
}

// The values of a hash map of the model in the order of their keys, which a file may show.
template <typename Map>
auto SortedValues(const Map& map) {
  // The entries are copied into pairs because the key of a map entry is const and cannot be moved
  // by a sort. Keys compare as text, so the id "10" comes before "2".
  std::vector<std::pair<std::string, typename Map::mapped_type>> entries(map.begin(), map.end());
  std::ranges::sort(entries, {}, &decltype(entries)::value_type::first);
  return entries;
}

// The values go by position: first row, first column, last row, last column.
CellRect RectOf(const core::sheet::Rect& rect) {
  return {rect.start.row, rect.start.col, rect.end.row, rect.end.col};
}

// The runs of `runs` whose records the user hid, each as its first and last line.
template <typename Runs>
std::vector<std::pair<int64_t, int64_t>> HiddenRuns(const Runs& runs) {
  std::vector<std::pair<int64_t, int64_t>> hidden;
  // A run holds only its last line, so its first is one past the end of the run before. With runs
  // that end at 2, 5 and 9, of which the second is hidden, the result is the single pair 3 to 5.
  // Hidden runs that touch are not joined.
  int64_t first = 0;
  for (auto run = runs.begin(); run; ++run) {
    if (run.value().hidden_by_user().value()) hidden.emplace_back(first, run.position());
    first = run.position() + 1;
  }
  return hidden;
}

// Returns one source for each view that is not null, in the order of the manager. The sources
// point into the views of the worksheet and must not outlive them.
std::vector<CustomViewSource> CustomViews(const core::sheet::Workbook& workbook,
                                          const core::sheet::Worksheet& worksheet) {
  std::vector<CustomViewSource> views;
  for (const auto& view : worksheet.custom_sheet_view_manager().views()) {
    if (view == nullptr) continue;
    CustomViewSource& source = views.emplace_back();
    source.record = &view->view_data;
    // The filter that the sheet's part writes for the view, so a name is given only to that; a
    // range of another kind keeps the view's other names.
    if (view->view_data.has_filter_id()) {
      const core::sheet::WorkbookRangeManager& ranges = workbook.workbook_range_manager();
      const std::string& id = view->view_data.filter_id().value();
      // Three cases: an id that the workbook does not know sets `names_missing_range`, a filter
      // range gives its rectangle, and a range of another kind leaves both fields as they were.
      if (ranges.Get(id) == nullptr) {
        source.names_missing_range = true;
      } else if (const core::sheet::FilterRange* filter = FindFilterRange(ranges, id)) {
        source.filter = RectOf(filter->range().rect);
      }
    }
    source.hidden_columns = HiddenRuns(view->dimension.cols());
    source.hidden_rows = HiddenRuns(view->dimension.rows());
  }
  return views;
}

// The differential formats of a filter range of the workbook, by its id.
void RegisterFilterDxfs(const core::sheet::Workbook& workbook, const std::string& filter_id,
                        model::CTStylesheet& stylesheet, WorkbookExtra& extra) {
  // An empty id names no filter. An id for which no filter range is found registers nothing
  // either.
  if (filter_id.empty()) return;
  if (const core::sheet::FilterRange* filter =
          FindFilterRange(workbook.workbook_range_manager(), filter_id)) {
    RegisterAutoFilterDxfs(*filter->auto_filter(), stylesheet, extra);
  }
}

// Item i of the result is what `get` returns for i, so the list keeps the indices of the store.
// `T` cannot be deduced and has to be given by the caller.
template <typename T, typename Get>
std::vector<T> Collect(size_t count, Get get) {
  std::vector<T> items;
  items.reserve(count);
  for (size_t i = 0; i < count; ++i) items.push_back(get(static_cast<int32_t>(i)));
  return items;
}

// The store's custom formats, in the order of their ids.
std::vector<model::CTNumFmtSml> StoreNumberFormats(const core::sheet::XfStore& xfs) {
  // Ids are counted up from kFirstCustomId without gaps, so the list position gives the id: item 0
  // is format 300, item 1 is 301. NamedNumberFormats derives the ids from the positions in the
  // same way.
  return Collect<model::CTNumFmtSml>(xfs.number_format_count(), [&](int32_t i) {
    return xfs.GetNumberFormat(core::sheet::NumberFormatStore::kFirstCustomId + i);
  });
}

// The number formats that the fields of the pivot tables and of their caches name.
NamedNumberFormats PivotNumberFormats(const core::sheet::Workbook& workbook) {
  // It starts from the store's formats, so that a field whose code the store already lists can
  // share that id. Codes new to it get ids in the order they are added, which is why the caches
  // and tables are walked sorted: hash order could change the ids between exports.
  NamedNumberFormats formats(StoreNumberFormats(workbook.xf_store()));
  // Generic, because cache fields, pivot fields and data fields are messages of different types
  // that all have `num_fmt_id` and `num_fmt`.
  const auto add = [&formats](const auto& fields) {
    for (const auto& field : fields) formats.AddField(field.num_fmt_id().value(), field.num_fmt());
  };
  const core::sheet::PivotTableManager& pivots = workbook.pivot_table_manager();
  for (const auto& [id, cache] : SortedValues(pivots.caches())) {
    if (cache->definition != nullptr) add(cache->definition->cache_fields().cache_field());
  }
  for (const auto& [id, table] : SortedValues(pivots.tables())) {
    if (table->definition == nullptr) continue;
    add(table->definition->pivot_fields().pivot_field());
    add(table->definition->data_fields().data_field());
  }
  return formats;
}

}  // namespace

ErrorOr<TreeNodePtr> RootVisitor::OnProcess(const std::shared_ptr<PartContext>& part_context,
                                            const std::shared_ptr<RelationshipSet>& relationships) {
  for (std::string_view type :
       {reltype::kOfficeDocument, reltype::kCoreProperties, reltype::kExtendedProperties}) {
    part_context->Relate(*relationships, type, "");
  }
  // A null node returned as success: the root has relationships but no content of its own.
  return TreeNodePtr();
}

ErrorOr<TreeNodePtr> ThemeVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::sheet::Workbook> workbook = WorkbookOf(docs());
  if (workbook == nullptr) return kExportPartError("Export PB to TreeNode Error! {}", "theme");
  // A copy, so that nothing done to the message during the export reaches the theme of the
  // workbook.
  model::CTOfficeStyleSheet theme = workbook->theme().style_sheet;
  return ExportPart(theme, "theme", "a", export_context());
}

ErrorOr<TreeNodePtr> StylesVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::sheet::Workbook> workbook = WorkbookOf(docs());
  const auto extra =
      part_context->package_context()->GetExtra<WorkbookExtra>(ExtraType::kExportWorkbook);
  // The extra is there only once WorkbookVisitor has put it into the package context.
  if (workbook == nullptr || extra == nullptr) return kInvalidWorkbook();
  const core::sheet::XfStore& xfs = workbook->xf_store();
  const std::vector<model::CTNumFmtSml> num_fmts = StoreNumberFormats(xfs);
  // The lists must keep the store's order, as other parts write a store index plus the number of
  // built-in entries before it: store font 4 is font 7 of the part, store fill 4 is fill 6 and
  // store border 4 is border 5.
  const auto fonts =
      Collect<model::CTFontSml>(xfs.font_count(), [&](int32_t i) { return xfs.GetFont(i); });
  const auto fills =
      Collect<model::CTFillSml>(xfs.fill_count(), [&](int32_t i) { return xfs.GetFill(i); });
  const auto borders =
      Collect<model::CTBorderSml>(xfs.border_count(), [&](int32_t i) { return xfs.GetBorder(i); });
  const auto cell_xfs =
      Collect<model::CTXf>(xfs.xf_count(), [&](int32_t i) { return xfs.GetXf(i); });
  model::CTStylesheet stylesheet;
  // `named_formats` already holds the codes of the pivot fields, which WorkbookVisitor collected.
  // It is passed by address, so the ids given there and the formats listed here come from one
  // object.
  ExportStoreFormats({.num_fmts = num_fmts,
                      .fonts = fonts,
                      .fills = fills,
                      .borders = borders,
                      .xfs = cell_xfs,
                      .default_formats = workbook->default_xfs(),
                      .named_formats = &extra->named_formats},
                     stylesheet);
  const core::sheet::SheetManager& sheets = workbook->sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::shared_ptr<core::sheet::Worksheet> worksheet = sheets.GetWorksheetByIndex(i);
    if (worksheet == nullptr) continue;
    for (const auto& formatting : worksheet->conditional_formatting_manager().formattings()) {
      // A rule that applies to no range, or that has no differential format, adds nothing to the
      // part. The null test has to stand before `has_dxf`.
      if (formatting->ranges.empty() || formatting->rule == nullptr ||
          !formatting->rule->has_dxf()) {
        continue;
      }
      RegisterDxf(&formatting->rule->dxf(), stylesheet, *extra);
    }
    RegisterFilterDxfs(*workbook, worksheet->filter_id(), stylesheet, *extra);
  }
  // Sorted, so that the order in which the tables register their formats does not depend on the
  // hash map.
  for (const auto& [id, table] : SortedValues(workbook->table_manager().tables())) {
    if (table == nullptr || table->table == nullptr) continue;
    RegisterTableDxfs(*table->table, stylesheet, *extra);
    // The filter of a table is a range of the workbook, like that of a sheet, and is found by the
    // range id that the table holds.
    RegisterFilterDxfs(*workbook, table->table->workbook_range_id().value(), stylesheet, *extra);
  }
  // Kept in a local because `style_list` holds bare pointers taken from its entries, which must
  // stay valid until ExportTableStyles returns.
  const auto styles = SortedValues(workbook->table_style_manager().styles());
  std::vector<const model::CTTableStyleSml*> style_list;
  for (const auto& [id, style] : styles) style_list.push_back(style.get());
  ExportTableStyles(style_list, !style_list.empty(), stylesheet, *extra);
  // Comes after the last registration: the rules, filters, tables and table styles above all add
  // to the same list of differential formats.
  FinishDxfs(stylesheet);
  return ExportSheetPart(stylesheet, "styleSheet", export_context(), "styleSheet");
}

ErrorOr<TreeNodePtr> WorkbookVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::sheet::Workbook> workbook = WorkbookOf(docs());
  if (workbook == nullptr) return kInvalidWorkbook();
  PackageContext& package = *part_context->package_context();
  package.PutExtra(ExtraType::kExportWorkbook, std::make_shared<WorkbookExtra>());
  // Plain and rich strings are two lists, each with its own count and its own indices from 0. The
  // lookups return references into the value store, so they copy no string.
  const core::sheet::ValueStore& values = workbook->value_store();
  package.PutExtra(
      ExtraType::kSharedStrings,
      std::make_shared<SharedStringsCache>(
          values.strings.size(), [&](size_t i) -> const std::string& { return values.strings[i]; },
          values.rich_strings.size(),
          [&](size_t i) -> const model::CTRst& { return values.rich_strings[i]; }));
  const auto extra = package.GetExtra<WorkbookExtra>(ExtraType::kExportWorkbook);
  // Has to be done before the styles part is exported, since that part lists these formats.
  extra->named_formats = PivotNumberFormats(*workbook);
  if (const auto collector = FindCollector<ooxml::sheet::SheetCommentCollector>(
          package.collectors, CollectorType::kSheetComment)) {
    // Set only when the package has a comment collector; otherwise `comment_manager` stays as
    // WorkbookExtra creates it.
    extra->comment_manager =
        std::make_shared<CommentManager>(*collector, workbook->comment_manager().comment_groups());
    // No person part is referred to when the comments name nobody.
    if (!extra->comment_manager->GetPersons().empty()) {
      part_context->Relate(*relationships, reltype::kPerson, "");
    }
  }
  part_context->Relate(*relationships, reltype::kSharedStrings, "");
  part_context->Relate(*relationships, reltype::kTheme, "1");
  part_context->Relate(*relationships, reltype::kStyles, "");

  model::CTWorkbook message;
  *message.mutable_workbook_pr() = workbook->workbook_pr();

  // Pivot tables point at their cache by the number it is given here.
  std::map<std::string, PivotCacheSource> caches;
  // The ordered map puts the caches in the order of their ids. Each cache gets an entry, even one
  // that no table names, whose table list then stays empty.
  for (const auto& [id, cache] : workbook->pivot_table_manager().caches()) {
    caches[id].id = id;
  }
  std::vector<std::shared_ptr<core::sheet::PivotTable>> tables;
  for (const auto& [id, table] : SortedValues(workbook->pivot_table_manager().tables())) {
    const auto cache = caches.find(table->cache_id);
    // A table whose cache is not stored, or that has no definition, is passed over and stays in
    // the workbook unchanged.
    if (cache == caches.end() || table->definition == nullptr) continue;
    // Both the table and its definition are copied, since the stored ones are shared pointers that
    // others may hold. The cache source keeps only a bare pointer to the new definition; `tables`
    // owns it until the copies are stored below.
    auto changed = std::make_shared<core::sheet::PivotTable>(*table);
    auto definition = std::make_shared<model::CTPivotTableDefinition>(*table->definition);
    cache->second.tables.push_back(definition.get());
    changed->definition = definition;
    tables.push_back(std::move(changed));
  }
  std::vector<PivotCacheSource> cache_list;
  // Moves the sources out in id order, which is the order ExportPivotCaches gets them in. The
  // entries left in `caches` must not be used after this.
  for (auto& [id, cache] : caches) cache_list.push_back(std::move(cache));
  ExportPivotCaches(
      cache_list,
      [&](const std::string& id) {
        return part_context->Relate(*relationships, reltype::kPivotCacheDefinition, id);
      },
      message);
  // The copies replace the stored tables only after ExportPivotCaches has worked on their
  // definitions, so a visitor that reads the tables later finds the cache numbers in them. This
  // changes the workbook that is being exported.
  for (std::shared_ptr<core::sheet::PivotTable>& table : tables) {
    workbook->mutable_pivot_table_manager().SetTable(std::move(table));
  }

  const core::sheet::SheetManager& sheets = workbook->sheet_manager();
  std::vector<ListedSheet> listed;
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::shared_ptr<core::sheet::Sheet> sheet = sheets.GetSheetByIndex(i);
    if (sheet == nullptr) continue;
    const std::shared_ptr<core::sheet::Worksheet> worksheet = sheets.GetWorksheetByIndex(i);
    // A sheet for which there is no worksheet is still listed, as not selected. The very hidden
    // state is passed apart from `hidden`, which cannot tell the two kinds of hiding from each
    // other.
    listed.push_back({sheet->id(), sheet->name(), static_cast<int32_t>(sheet->type()),
                      sheet->hidden(),
                      worksheet != nullptr && worksheet->sheet_view().tab_selected().value(),
                      sheet->state() == model::STSheetState_veryHidden});
  }
  // These two gather over all sheets, so they stand outside the callbacks. `written_guids` is read
  // again below, which is why the named ranges can be collected only after the sheets are listed.
  CustomViewNames view_names;
  StringSet written_guids;
  ErrorRef sheets_listed = ExportWorkSheetInfo(
      listed,
      [&](const std::string& id) {
        SheetRelation relation;
        relation.relationship_id = part_context->Relate(*relationships, reltype::kWorksheet, id);
        // The sheet id is the reference number generated for the same worksheet, parsed from its
        // text. Text that is no int32 leaves `sheet_id` at its default.
        ErrorOr<int32_t> number = lexconv::FromBasicString<int32_t>(
            part_context->GenerateReferenceID(reltype::kWorksheet, "", id));
        if (number.ok()) relation.sheet_id = *number;
        return relation;
      },
      [&](const ListedSheet& sheet, int32_t sheet_id) {
        const std::shared_ptr<core::sheet::Worksheet> worksheet = sheets.GetWorksheetById(sheet.id);
        // Only a worksheet has custom views, so any other sheet adds none.
        if (worksheet == nullptr) return;
        const std::vector<CustomViewSource> views = CustomViews(*workbook, *worksheet);
        ExportCustomWorkbookViews(views, sheet.name, sheet_id, written_guids, view_names, message);
      },
      message);
  RETURN_IF_ERROR(sheets_listed);

  // The named ranges; one without a rectangle keeps the text it was read with.
  std::vector<NamedRangeSource> names;
  for (const auto& [id, range] : workbook->workbook_range_manager().ranges()) {
    if (range == nullptr || range->type() != model::STWorkbookRangeType_named) continue;
    // The cast is unchecked and holds only because the test above lets through nothing but ranges
    // of the named type.
    const auto& named = static_cast<const core::sheet::NamedRange&>(*range);
    // The custom views wrote their own, from what they hide now.
    if (IsWrittenCustomViewName(named.record().name().value(), written_guids)) continue;
    NamedRangeSource& source = names.emplace_back();
    source.id = id;
    source.record = &named.record();
    source.sheet_id = range->range().sheet_id;
    // An invalid range leaves `rect` unset, which is how the builder can tell the two kinds of
    // names apart.
    if (!range->range().IsInvalid()) source.rect = RectOf(range->range().rect);
  }
  ExportDefineNames(
      names,
      [&](const std::string& id) -> std::optional<std::u16string> {
        const std::shared_ptr<core::sheet::Sheet> sheet = sheets.GetSheetById(id);
        // A range can hold the id of a sheet that the workbook does not have; the empty result
        // tells the builder so.
        if (sheet == nullptr) return std::nullopt;
        return sheet->name();
      },
      message);
  *message.mutable_calc_pr() = workbook->calc_pr();
  return ExportSheetPart(message, "workbook", export_context(), "Workbook");
}

}  // namespace brevane::docs::ooxml::exporter::sheet
