#include <google/protobuf/arena.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/base/protoutil/take_message.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/rule/rule_formula_rewrite.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/exporter/cells/cell_values.h"
#include "collab/ooxml/io/spreadsheet/exporter/cells/row_markup.h"
#include "collab/ooxml/io/spreadsheet/exporter/cells/sheet_data.h"
#include "collab/ooxml/io/spreadsheet/exporter/comments/comments.h"
#include "collab/ooxml/io/spreadsheet/exporter/drawing/drawings.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/io/spreadsheet/exporter/visitor/drawing_visitors.h"
#include "collab/ooxml/io/spreadsheet/exporter/visitor/visitors.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/default_formats.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/sheet_part.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/auto_filter.h"
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/conditional_formats.h"
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/hyperlinks.h"
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/validations.h"
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/worksheet_properties.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr ErrorConst kNoWorksheet{15015, "can not find worksheet by sheet id"};
constexpr ErrorConst kInvalidCache{15021, "invalid shared_string cache"};
constexpr ErrorConst kInvalidCellData{15014, "invalid cell data"};
constexpr Logger kLog{"SheetVisitor"};

// The settings of the map service, under which a map location becomes a link.
constexpr std::string_view kMapServiceHost = "mapServiceHost";
constexpr std::string_view kMapServiceKey = "mapServiceKey";

LinkTargets TargetsOf(const core::sheet::Workbook& workbook, PartContext& part,
                      RelationshipSet& relationships) {
  const core::sheet::SheetManager& sheets = workbook.sheet_manager();
  LinkTargets targets;
  targets.sheet = [&sheets](const std::string& id) -> std::optional<std::u16string> {
    const std::shared_ptr<core::sheet::Sheet> sheet = sheets.GetSheetById(id);
    if (sheet == nullptr) return std::nullopt;
    return sheet->name();
  };
  targets.range = [&workbook, &sheets](
                      const std::string& id) -> std::optional<std::pair<std::u16string, CellRect>> {
    const auto range = workbook.workbook_range_manager().Get(id);
    if (range == nullptr) return std::nullopt;
    const std::shared_ptr<core::sheet::Sheet> sheet = sheets.GetSheetById(range->range().sheet_id);
    if (sheet == nullptr) return std::nullopt;
    const core::sheet::Rect& rect = range->range().rect;
    return std::pair(sheet->name(),
                     CellRect{rect.start.row, rect.start.col, rect.end.row, rect.end.col});
  };
  targets.relate = [&part, &relationships](const std::string& target) {
    return part.Relate(relationships, reltype::kHyperlink, target, true);
  };
  if (const std::shared_ptr<Meta>& meta = part.package_context()->meta) {
    targets.map_host = std::string(meta->GetMeta(kMapServiceHost).Get());
    targets.map_key = std::string(meta->GetMeta(kMapServiceKey).Get());
  }
  return targets;
}

// The links of a cell whose value record is `data`, null for none.
CellLinks LinksOf(const core::sheet::ValueStore& values, const core::sheet::CellData* data,
                  const core::sheet::SupportData* support, const core::sheet::TxData* tx) {
  CellLinks links;
  if (support != nullptr && support->hyperlink) links.own = &*support->hyperlink;
  if (data != nullptr && data->type == model::STCellType_richString && data->value_id >= 0 &&
      static_cast<size_t>(data->value_id) < values.rich_strings.size()) {
    links.rich = &values.rich_strings[data->value_id];
  }
  if (tx != nullptr) {
    links.ext_type = tx->ext_type;
    links.ext_value = tx->ext_value;
  }
  return links;
}

// What the cell writer needs of a cell's view, whose value record is `data` and whose text data is
// `tx`, null for none. Positions that the stores do not hold read as no value rather than past
// their ends.
CellSource SourceOf(const core::sheet::ValueStore& values, const core::sheet::CellData* data,
                    const core::sheet::TxData* tx) {
  CellSource source;
  if (data == nullptr) return source;
  source.has_value = true;
  source.type = data->type;
  source.value_id = data->value_id;
  source.xf_id = data->xf_id;
  const auto number = [&](int32_t id) {
    const bool stored =
        id >= core::sheet::NumberStore::kFirstStoredId &&
        static_cast<size_t>(id - core::sheet::NumberStore::kFirstStoredId) < values.numbers.size();
    return id >= 0 && (id < core::sheet::NumberStore::kFirstStoredId || stored)
               ? values.numbers.Get(id)
               : 0.0;
  };
  if (data->type == model::STCellType_number || data->type == model::STCellType_PBDEFAULT) {
    source.number = number(data->value_id);
  }
  source.picture = tx != nullptr && tx->ext_type == model::STCellExtType_image;
  if (data->type == model::STCellType_string && data->value_id >= 0 &&
      static_cast<size_t>(data->value_id) < values.strings.size()) {
    source.text = values.strings[data->value_id];
  }
  if (data->type == model::STCellType_formula) {
    if (!values.formulas.Exists(data->value_id)) {
      source.type = model::STCellType_PBDEFAULT;
      source.has_value = false;
      return source;
    }
    const model::CTCellFormulaZuds& formula = values.formulas.Get(data->value_id);
    source.result_type = formula.formula_result().type();
    source.result_value_id = formula.formula_result().value_id().value();
    if (source.result_type == model::STCellValueType_number) {
      source.number = number(source.result_value_id);
    } else if (source.result_type == model::STCellValueType_string && source.result_value_id >= 0 &&
               static_cast<size_t>(source.result_value_id) < values.strings.size()) {
      source.text = values.strings[source.result_value_id];
    }
    if (formula.has_formula_calc_data_id() &&
        values.formula_calc_datas.Exists(formula.formula_calc_data_id().value())) {
      source.calc_data = values.formula_calc_datas.Get(formula.formula_calc_data_id().value());
      const model::CTCellFormula& stored = source.calc_data->formula_pr();
      if (stored.t() == model::STCellFormulaType_array) source.array_ref = stored.ref().value();
    }
  }
  return source;
}

// The cell as the validations that it shows itself read it.
InCellValue InCellValueOf(const core::sheet::Worksheet& worksheet, int32_t row, int32_t column,
                          const CellSource& source) {
  InCellValue value;
  if (!source.has_value) return value;
  const auto validation = worksheet.GetDataValidation(row, column);
  const core::sheet::ValueStore& values = worksheet.value_store();
  if (validation == nullptr || !source.has_value ||
      !values.data_validations.Exists(validation->data_validation_id)) {
    return value;
  }
  value.kind = values.data_validations.Get(validation->data_validation_id).type();
  value.type = source.type;
  value.value_id = source.value_id;
  value.number = source.number;
  return value;
}

// The formula text that the model keeps with the cell's formula, as a file gave it; else, as for
// a formula that an edit wrote or rewrote, the text printed from its model for the cell.
FormulaTextOf FormulaTexts(const core::sheet::formula::RuleFormulaNames& names) {
  return [&names](const core::sheet::FormulaCalcDataRef& data, int64_t row, int64_t column,
                  std::string& text) {
    if (data.formula_pr().has_character_data()) {
      text.assign(data.formula_pr().character_data().value());
    } else if (data.formula_model().formula_part_list_size() == 0) {
      text.assign("=");
    } else {
      text = core::sheet::formula_model::FormulaModel2String(
          data.formula_model(), row, column, names.sheet_name_of, names.defined_name_of,
          core::sheet::formula_model::FormulaSerializeType::kXlsx);
    }
  };
}

// The rules of the cells that carry a validation, column by column.
std::vector<CellValidation> CellValidations(const core::sheet::Worksheet& worksheet) {
  std::vector<CellValidation> cells;
  const core::sheet::ValueStore& values = worksheet.value_store();
  const auto view = worksheet.data_validation_grid().NewGridView(core::sheet::DimensionFirst::kCol);
  for (auto cell = view.begin(); !cell.at_end(); ++cell) {
    const auto validation = worksheet.GetDataValidation(static_cast<int32_t>(cell.row()),
                                                        static_cast<int32_t>(cell.col()));
    if (validation == nullptr || !values.data_validations.Exists(validation->data_validation_id)) {
      continue;
    }
    cells.push_back(
        {cell.row(), cell.col(), &values.data_validations.Get(validation->data_validation_id)});
  }
  return cells;
}

// The rows whose runs hold properties, below `row_count`, each with its run's properties.
std::vector<std::pair<int64_t, const model::CTRowSml*>> PropertyRows(
    const core::sheet::Dimension& dimension, int64_t row_count) {
  std::vector<std::pair<int64_t, const model::CTRowSml*>> rows;
  int64_t first = 0;
  for (auto run = dimension.rows().begin(); run && first < row_count; ++run) {
    const int64_t position = run.position();
    const int64_t last = std::min(position, row_count - 1);
    const model::CTRowSml& property = run.value();
    if (!core::sheet::DimensionProperty<model::CTRowSml>::IsEmpty(property)) {
      for (int64_t row = first; row <= last; ++row) rows.emplace_back(row, &property);
    }
    first = position + 1;
  }
  return rows;
}

// Whether any cell holds a record of the side grid `grid`: most sheets hold none of a kind, and
// their cells need not look there.
template <typename Grid>
bool HoldsAnyRecord(const Grid& grid) {
  const auto view = grid.NewGridView(core::sheet::DimensionFirst::kRow);
  return !view.begin().at_end();
}

// The cells that the sheet data writes, rows first: those with data, each with the id of its value
// record, and those that hold a link, an ignored error or an extended kind alone, whose records
// are written with their cell.
std::vector<RowCells> StoredCells(const core::sheet::Worksheet& worksheet) {
  constexpr auto kRows = core::sheet::DimensionFirst::kRow;
  using Position = std::pair<int64_t, int64_t>;
  std::vector<Position> side;
  const auto collect = [&side](const auto& view) {
    for (auto cell = view.begin(); !cell.at_end(); ++cell)
      side.emplace_back(cell.row(), cell.col());
  };
  collect(worksheet.support_data_grid().NewGridView(kRows));
  collect(worksheet.tx_data_grid().NewGridView(kRows));
  std::ranges::sort(side);
  side.erase(std::unique(side.begin(), side.end()), side.end());

  std::vector<RowCells> rows;
  const auto add = [&rows](const Position& cell, int32_t record) {
    if (rows.empty() || rows.back().row != cell.first) {
      // Rows mostly hold as many cells as the row before.
      const size_t expected = rows.empty() ? 0 : rows.back().cells.size();
      rows.push_back({cell.first, {}});
      rows.back().cells.reserve(expected);
    }
    rows.back().cells.push_back({static_cast<int32_t>(cell.second), record});
  };
  auto next = side.begin();
  const auto view = worksheet.cell_data_grid().NewCellDataGridView(kRows);
  for (auto cell = view.begin(); !cell.at_end(); ++cell) {
    const Position position{cell.row(), cell.col()};
    for (; next != side.end() && *next <= position; ++next) {
      if (*next != position) add(*next, -1);
    }
    add(position, cell.id());
  }
  for (; next != side.end(); ++next) add(*next, -1);
  return rows;
}

// The parts of the sheet's comment threads, when it has any: its notes, their threads and the
// legacy drawing of their boxes, which the worksheet names.
void RelateComments(const WorkbookExtra* extra, const std::string& sheet_id, PartContext& part,
                    RelationshipSet& relationships, model::CTWorksheet& message) {
  if (extra == nullptr || extra->comment_manager == nullptr ||
      extra->comment_manager->GetCommentsById(sheet_id).empty()) {
    return;
  }
  const std::string source = CombineSrcId(sheet_id, kLegacyDrawingsTag);
  message.mutable_legacy_drawing()->mutable_id()->set_value(
      part.Relate(relationships, reltype::kVmlDrawing, source));
  part.Relate(relationships, reltype::kComments, source);
  part.Relate(relationships, reltype::kThreadedComment, source);
}

template <typename T>
bool HoldsAnyLine(const core::sheet::DimensionProperty<T>& runs) {
  for (auto run = runs.begin(); run; ++run) {
    if (!core::sheet::DimensionProperty<T>::IsEmpty(run.value())) return true;
  }
  return false;
}

// The sheet's custom views, each with its filter from the workbook range that it names and the
// flags of the lines that it hides or sizes.
void ExportCustomSheetViews(const core::sheet::Workbook& workbook,
                            const core::sheet::Worksheet& worksheet, const WorkbookExtra* extra,
                            model::CTWorksheet& message) {
  for (const auto& view : worksheet.custom_sheet_view_manager().views()) {
    if (view == nullptr) continue;
    model::CTCustomSheetView& written =
        *message.mutable_custom_sheet_views()->add_custom_sheet_view();
    written = view->view_data;
    if (written.has_filter_id() && extra != nullptr) {
      if (std::optional<model::CTAutoFilter> filter = ExportAutoFilter(
              workbook.workbook_range_manager(), written.filter_id().value(), *extra)) {
        core::protoutil::MoveInto(*filter, *written.mutable_auto_filter());
        written.mutable_show_auto_filter()->set_value(true);
        written.mutable_filter()->set_value(written.auto_filter().filter_column_size() > 0);
      }
    }
    written.clear_hidden_rows();
    written.clear_hidden_columns();
    if (HoldsAnyLine(view->dimension.rows())) written.mutable_hidden_rows()->set_value(true);
    if (HoldsAnyLine(view->dimension.cols())) written.mutable_hidden_columns()->set_value(true);
  }
}

}  // namespace

ErrorOr<TreeNodePtr> SheetVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const auto workbook = std::dynamic_pointer_cast<core::sheet::Workbook>(docs());
  const std::shared_ptr<core::sheet::Worksheet> worksheet =
      workbook == nullptr ? nullptr : workbook->sheet_manager().GetWorksheetById(src_id());
  if (worksheet == nullptr) return kNoWorksheet();

  std::vector<std::string> pivot_tables;
  for (const auto& [id, table] : workbook->pivot_table_manager().tables()) {
    if (table->location.sheet_id == src_id()) pivot_tables.push_back(id);
  }
  std::ranges::sort(pivot_tables);
  for (const std::string& id : pivot_tables) {
    part_context->Relate(*relationships, reltype::kPivotTable, id);
  }

  // The sheet's drawing part is written after this part, from what this part reports.
  const auto extra =
      part_context->package_context()->GetExtra<WorkbookExtra>(ExtraType::kExportWorkbook);
  std::shared_ptr<DrawingManager> drawings;
  if (extra != nullptr) {
    drawings = std::make_shared<DrawingManager>(workbook);
    extra->drawing_manager = drawings;
  }
  const core::sheet::XfStore& xfs = workbook->xf_store();

  // A worksheet is millions of small messages, allocated and freed at once on an arena.
  google::protobuf::Arena arena;
  model::CTWorksheet& message = *google::protobuf::Arena::CreateMessage<model::CTWorksheet>(&arena);
  // The parts made on the heap are copied into the message of the arena, as a move would copy
  // them too, but where memory that runs out for the copy can be unwound.
  message.mutable_sheet_pr()->CopyFrom(ExportSheetPr(worksheet->sheet_pr()));
  if (worksheet->sheet_format_pr()) {
    message.mutable_sheet_format_pr()->CopyFrom(ExportSheetFormatPr(*worksheet->sheet_format_pr()));
  }
  message.mutable_sheet_views()->add_sheet_view()->CopyFrom(
      ExportSheetView(worksheet->sheet_view()));
  const auto style_index = [&](const model::CTDxf& style) {
    return workbook->mutable_xf_store().DxfToXf(style) + kDefaultXfCount;
  };
  const core::sheet::Dimension& dimension = worksheet->dimension();
  // A run of column properties may reach past the columns in use, and keeps its own end.
  int64_t column_count = worksheet->col_count();
  if (const auto last = dimension.cols().last()) {
    column_count = std::max(column_count, std::min<int64_t>(last.position() + 1, kMaxColumns));
  }
  const ColumnRuns columns =
      ExportColumns({.column_count = column_count,
                     .property = [&](int64_t i) -> std::shared_ptr<const model::CTCol> {
                       return dimension.GetColProperty(i);
                     },
                     .style_index = style_index,
                     .validation = [](const model::CTDataValidation& rule,
                                      int64_t) { return ConvertZuDocDvToOOXmlDv(rule); }},
                    message);
  const core::sheet::formula::WorkbookRuleFormulaNames rule_names(*workbook);
  ExportDataValidations(
      columns.validations, CellValidations(*worksheet),
      [&](const model::CTDataValidation& rule, int64_t row, int64_t column) {
        return core::sheet::formula::DvRuleAt(rule, worksheet->id(), {row, column},
                                              rule_names.names());
      },
      {worksheet->row_count() - 1, worksheet->col_count() - 1}, message);
  if (drawings != nullptr) {
    for (const auto& [column, pixels] : columns.widths) drawings->CollectColWidth(column, pixels);
  }

  ExportCustomSheetViews(*workbook, *worksheet, extra.get(), message);

  const auto shared_strings =
      part_context->package_context()->GetExtra<SharedStringsCache>(ExtraType::kSharedStrings);
  if (shared_strings == nullptr) return kInvalidCache();
  // The sheet's filter, whose hidden rows the rows then show as hidden.
  std::unordered_set<int> hidden_rows;
  if (extra != nullptr) {
    ExportConditionFormatting(worksheet->conditional_formatting_manager().formattings(), *extra,
                              {worksheet->row_count() - 1, worksheet->col_count() - 1}, message);
  }
  if (extra != nullptr) {
    ExportWorksheetAutoFilter(workbook->workbook_range_manager(), worksheet->filter_id(), *extra,
                              message, hidden_rows);
  }
  ExportWorksheetTables(*workbook, *worksheet, *part_context, *relationships, message, hidden_rows);
  const LinkTargets targets = TargetsOf(*workbook, *part_context, *relationships);
  SheetLinks links_of_cells;
  const core::sheet::formula::WorkbookRuleFormulaNames names(*workbook);
  const FormulaTextOf formula_texts = FormulaTexts(names.names());
  // The rows become markup batch by batch, so that the sheet is never held both as messages and
  // as markup; they join the part's tree at its end. A cell is written from the stores, or, where
  // a validation shows it or it marks a map location, through its message.
  std::vector<TreeNodePtr> rows;
  // Written empty, the element that the rows join.
  message.mutable_sheet_data();
  const GeneralMarkup general_markup = MappedMarkup(export_context());
  CellElement element;
  model::CTCell cell_message;
  const bool any_tx = HoldsAnyRecord(worksheet->tx_data_grid());
  const bool any_support = HoldsAnyRecord(worksheet->support_data_grid());
  const bool any_validation = HoldsAnyRecord(worksheet->data_validation_grid());
  const core::sheet::CellDataValueStore& cell_records = worksheet->cell_data_grid().store();
  const core::sheet::ValueStore& values = worksheet->value_store();
  ErrorOr<UsedRange> used = ExportSheetData(
      {.row_count = worksheet->row_count(),
       .column_count = worksheet->col_count(),
       .rows = StoredCells(*worksheet),
       .property = [&](int64_t row) { return dimension.GetUnsafeRowPropertyPtr(row); },
       .property_rows = PropertyRows(dimension, worksheet->row_count()),
       .hidden_rows = &hidden_rows,
       .style_index = style_index,
       .write_cell = [&](int64_t row, int64_t column, int32_t record,
                         std::string& markup) -> ErrorRef {
         const auto r = static_cast<int32_t>(row);
         const auto c = static_cast<int32_t>(column);
         const auto tx = any_tx ? worksheet->GetTxDataOrNull(r, c) : nullptr;
         const core::sheet::CellData* data = record < 0 ? nullptr : cell_records.Get(record);
         const CellSource source = SourceOf(values, data, tx.get());
         const InCellValue in_cell =
             any_validation ? InCellValueOf(*worksheet, r, c, source) : InCellValue();
         const auto support = any_support ? worksheet->GetSupportDataOrNull(r, c) : nullptr;
         const CellLinks links = LinksOf(values, data, support.get(), tx.get());
         const std::string* ref = nullptr;
         bool described = false;
         if (in_cell.type == model::STCellType_PBDEFAULT &&
             links.ext_type != model::STCellExtType_mapLocation) {
           RETURN_IF_ERROR(
               DescribeCell(source, row, column, *shared_strings, formula_texts, element));
           described = HasCellTypeName(element.type);
         }
         if (described) {
           // Without a map location, only a link of the cell or of its text can be written.
           if (links.own != nullptr || links.rich != nullptr) {
             links_of_cells.Add(links, row, column, targets, message, cell_message);
           }
           AppendCellMarkup(element, markup);
         } else {
           cell_message.Clear();
           if (!ConvertZuDocDvToCTCell(in_cell, row, column, cell_message, message)) {
             RETURN_IF_ERROR(ConvertCellToCTCell(source, row, column, *shared_strings,
                                                 formula_texts, cell_message));
           }
           links_of_cells.Add(links, row, column, targets, message, cell_message);
           AppendCellMarkup(cell_message, general_markup, markup);
           ref = &cell_message.r().value();
         }
         if (support != nullptr) {
           ExportCellIgnoreError(support->ignored_errors,
                                 ref != nullptr ? *ref : CellToRef(row, column), message);
         }
         if (drawings != nullptr && tx != nullptr && tx->ext_type == model::STCellExtType_image) {
           const model::CTCellAlignment& alignment =
               data != nullptr && data->xf_id >= 0 && xfs.XfExist(data->xf_id)
                   ? xfs.GetXf(data->xf_id).alignment()
                   : model::CTCellAlignment::default_instance();
           drawings->CollectCellImg(tx->ext_value, column, row, alignment);
         }
         return {};
       },
       .row_height =
           [&](int64_t row, double pixels) {
             if (drawings != nullptr) drawings->CollectRowHeight(row, pixels);
           },
       .general = general_markup,
       // Each batch of rows is kept as its markup, at its own size: a tree of its elements
       // would take many times the room.
       .take_rows = [&](std::string& batch) -> ErrorRef {
         auto markup = std::make_shared<TreeNode>();
         markup->text.assign(batch);
         rows.push_back(std::move(markup));
         return {};
       }});
  // The part answers for its cells as one; what failed inside goes to the log.
  if (!used.ok()) {
    kLog.E("cell data: {}", used.ToString());
    return kInvalidCellData();
  }
  message.mutable_dimension()->mutable_ref()->set_value(DimensionRef(*used, columns.largest_max));
  links_of_cells.Write(targets, {worksheet->row_count() - 1, worksheet->col_count() - 1}, message);
  for (const core::sheet::GridRange& range : worksheet->merge_manager().merged_grids()) {
    if (range.sheet_id != worksheet->id()) continue;
    message.mutable_merge_cells()->add_merge_cell()->mutable_ref()->set_value(RectToRef(
        range.rect.start.row, range.rect.start.col, range.rect.end.row, range.rect.end.col));
  }
  if (message.has_merge_cells()) {
    message.mutable_merge_cells()->mutable_count()->set_value(
        message.merge_cells().merge_cell_size());
  }
  RelateComments(extra.get(), worksheet->id(), *part_context, *relationships, message);
  if (drawings != nullptr && drawings->IsDrawExist(worksheet->id())) {
    const std::string id = part_context->Relate(*relationships, reltype::kDrawing,
                                                CombineSrcId(worksheet->id(), kDrawingTag));
    if (!id.empty()) message.mutable_drawing()->mutable_id()->set_value(id);
  }
  ASSIGN_OR_RETURN(TreeNodePtr root,
                   ExportSheetPart(message, "worksheet", export_context(), "WorkSheet"));
  const auto sheet_data = std::ranges::find_if(
      root->children, [](const TreeNodePtr& child) { return child->name == "sheetData"; });
  if (sheet_data == root->children.end()) {
    if (!rows.empty()) return kExportPartError("Export PB to TreeNode Error! {}", "WorkSheet");
    return root;
  }
  for (const TreeNodePtr& row : rows) row->parent = *sheet_data;
  (*sheet_data)->children = std::move(rows);
  return root;
}

}  // namespace brevane::docs::ooxml::exporter::sheet
