/*
 * Turns a block of worksheet cells into a pivot cache definition: a field per column, named from
 * the block's first row, with the distinct values of the columns in use as its shared items.
 * WalkSourceRangeCell reads the cells as SourceData through the formula engine's data source, and
 * GeneratePivotCacheDefinition groups them by column, drops repeats by ItemKey, writes the rest as
 * shared items and then settles the flags. MergeGeneratedCacheDefinition lays that result over a
 * stored definition. Rows and columns passed between these steps are 0-based offsets in the block,
 * with row 0 as the header.
 */
#include "collab/core/sheet/pivot/pivot_cache.h"

#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "bedrock/text/format.h"
#include "collab/core/base/calendar/excel_date.h"
#include "collab/core/sheet/formula/error_code.h"
#include "collab/core/sheet/formula/source/workbook_data.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"
#include "collab/core/sheet/numberformat/number_formatter.h"
#include "collab/core/sheet/numberformat/number_text.h"
#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/pivot/pivot_values.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// Serial 0 of the 1904 system is serial 1462 of the 1900 one.
constexpr double k1904Offset = 1462;
// The date part of a time-only value, in place of the day that its serial converts to.
constexpr char kEndOf1899[] = "1899-12-30";
// After the column letters of a field whose header is empty.
constexpr char kColumnSuffix[] = " 列";

// The date of a serial in the 1900 system; nothing when it is outside the calendar.
std::optional<calendar::ExcelDate> DateOf(double serial, bool date1904) {
  const double in1900 = date1904 ? serial + k1904Offset : serial;
  ErrorOr<calendar::ExcelDate> date =
      calendar::DoubleToExcelDate(in1900, calendar::ExcelDateSystem::k1900);
  if (!date.ok()) return std::nullopt;
  return *date;
}

// An ISO-style text with the time down to the second; a serial outside the calendar gives an empty
// text. Serial 43831.5 in the 1900 system gives "2020-01-01T12:00:00" as a date and
// "1899-12-30T12:00:00" as a time.
std::string DateTimeText(double serial, formula::FormulaNumberFormatType type, bool date1904) {
  const std::optional<calendar::ExcelDate> date = DateOf(serial, date1904);
  if (!date) return std::string();
  const std::string time = Format("{:02}:{:02}:{:02}", date->hour, date->minute, date->second);
  if (type == formula::FormulaNumberFormatType::kFormatTime)
    return Format("{}T{}", kEndOf1899, time);
  return Format("{:04}-{:02}-{:02}T{}", date->year, date->month, date->day, time);
}

std::string GeneralText(double x) {
  const std::string magnitude = numberformat::DoubleToGeneralDafaultFormat(x);
  return x < 0 ? "-" + magnitude : magnitude;
}

// The display of a number header under its format; the General form without one.
std::string NumberHeaderText(const SourceData& data, bool date1904) {
  if (data.format_code.empty()) return GeneralText(data.number);
  // The formatter counts days in the 1900 system.
  const double value = data.IsDate() && date1904 ? data.number + k1904Offset : data.number;
  return numberformat::NumberFormatter(data.format_code).Format(value).text;
}

// `column` is the sheet's column, not the offset in the block, so that an unnamed field shows the
// letters of the column it came from.
std::string FieldName(const SourceData* header, int64_t column, bool date1904) {
  if (header == nullptr || header->IsEmpty()) {
    return formula::IntColToStrCol(column) + kColumnSuffix;
  }
  switch (header->kind) {
    case SourceData::Kind::kText:
      return header->text;
    case SourceData::Kind::kNumber:
      return NumberHeaderText(*header, date1904);
    case SourceData::Kind::kBoolean:
      return header->boolean ? "TRUE" : "FALSE";
    case SourceData::Kind::kError:
      // An error in the header leaves the field with an empty name, not with its column letters.
      return std::string();
  }
  return std::string();
}

// A cell as the formula engine reads it: its value, or its formula's cached result, in the format
// that it shows.
SourceData ReadCell(const formula::WorkbookData& source, const Worksheet& worksheet, int32_t row,
                    int32_t col, bool with_format) {
  // The text case below sets no kind, so a new SourceData must start as text; a cell with no value
  // is returned in that state.
  SourceData data;
  const formula::ResultPtr value = source.GetCellValue(row, col, worksheet);
  if (value == nullptr) return data;
  switch (value->type()) {
    case formula::CalculateResultType::kResultString:
      data.text = static_cast<const formula::StringResult&>(*value).value;
      break;
    case formula::CalculateResultType::kResultNumber:
      data.kind = SourceData::Kind::kNumber;
      data.number = static_cast<const formula::NumberResult&>(*value).value;
      break;
    case formula::CalculateResultType::kResultBoolean:
      data.kind = SourceData::Kind::kBoolean;
      data.boolean = static_cast<const formula::BooleanResult&>(*value).value;
      break;
    case formula::CalculateResultType::kResultError:
      // The error is kept as its written text, which ItemKey and the effective value conversion
      // turn back into a code.
      data.kind = SourceData::Kind::kError;
      data.text =
          formula::GetWrittenErrorStr(static_cast<const formula::ErrorResult&>(*value).error);
      break;
  }
  // The format as the formula engine classes the cell's code; none for the general type without
  // a code.
  if (with_format && (value->format.type != formula::FormulaNumberFormatType::kFormatGeneral ||
                      !value->format.format_code.empty())) {
    // IsDate reads this type, so a walk without formats cannot tell a date from a plain number.
    data.format_code = value->format.format_code;
    data.format_type = value->format.type;
  }
  return data;
}

// The data source of a walk: nothing is calculated, so its value cache stays empty.
struct SourceReader {
  // The shared pointer has no owner and only points at the workbook, which must outlive the
  // reader.
  explicit SourceReader(const Workbook& workbook)
      : source(std::shared_ptr<const Workbook>(std::shared_ptr<const Workbook>(), &workbook),
               &cache) {}

  // Declared before `source`, which is given its address: members are built in this order and
  // destroyed in reverse.
  formula::CalcValueCache cache;
  formula::WorkbookData source;
};

// The eight flags of a field's shared items, from its items.
void SettleFlags(model::CTSharedItems& items) {
  bool mixed_kinds[3] = {false, false, false};  // Date, string, number.
  bool date = false, string = false, blank = false, number = false, integer = false;
  for (const model::EGSharedItems& item : items.eg_shared_items()) {
    if (item.has_d()) {
      date = mixed_kinds[0] = true;
    } else if (item.has_s()) {
      string = mixed_kinds[1] = true;
    } else if (item.has_n()) {
      number = mixed_kinds[2] = true;
      const double v = item.n().v().value();
      if (v == std::floor(v)) integer = true;
    } else if (item.has_m()) {
      blank = true;
    }
  }
  // Blanks do not count as a kind: 3 with a blank gives one kind, so mixed is false while
  // semi-mixed is true; 3 with "a" gives two, and both are true.
  const int kinds = mixed_kinds[0] + mixed_kinds[1] + mixed_kinds[2];
  items.mutable_contains_mixed_types()->set_value(kinds > 1);
  items.mutable_contains_non_date()->set_value(!date);
  items.mutable_contains_date()->set_value(date);
  items.mutable_contains_string()->set_value(string);
  items.mutable_contains_blank()->set_value(blank);
  items.mutable_contains_semi_mixed_types()->set_value(string || blank);
  items.mutable_contains_number()->set_value(number);
  items.mutable_contains_integer()->set_value(integer);
}

// A field that no source column gives: a calculated field, or a grouping field.
bool IsDerivedField(const model::CTCacheField& field) {
  // An absent database flag counts as a source column; only an explicit false marks a grouping
  // field.
  return field.has_formula() || (field.has_database_field() && !field.database_field().value());
}

}  // namespace

bool SourceData::IsDate() const {
  using Type = formula::FormulaNumberFormatType;
  return kind == Kind::kNumber &&
         (format_type == Type::kFormatDate || format_type == Type::kFormatTime ||
          format_type == Type::kFormatDateTime);
}

EffectiveValuePtr ConvertSourceDataToEffectiveCellValue(const SourceData& data) {
  switch (data.kind) {
    case SourceData::Kind::kText:
      break;
    case SourceData::Kind::kNumber:
      return std::make_shared<const EffectiveCellValue>(data.number);
    case SourceData::Kind::kBoolean:
      return std::make_shared<const EffectiveCellValue>(data.boolean);
    case SourceData::Kind::kError:
      return std::make_shared<const EffectiveCellValue>(formula::GetSTErrorCode(data.text));
  }
  return std::make_shared<const EffectiveCellValue>(data.text);
}

// Keys a cell through the function for its kind, so that equal cells collapse to one shared item.
// The format takes no part: a date is keyed by its serial.
std::string ItemKey(const SourceData& data) {
  switch (data.kind) {
    case SourceData::Kind::kText:
      return TextItemKey(data.text);
    case SourceData::Kind::kNumber:
      return NumberItemKey(data.number);
    case SourceData::Kind::kBoolean:
      return BooleanItemKey(data.boolean);
    case SourceData::Kind::kError:
      return ErrorItemKey(formula::GetSTErrorCode(data.text));
  }
  return std::string(kEmptyItemKey);
}

void WalkSourceRangeCell(
    const Workbook& workbook, const WalkSourceRangeOptions& options,
    const std::function<void(int32_t row, int32_t col, const SourceData& data)>& visit) {
  const std::shared_ptr<Worksheet> worksheet =
      workbook.sheet_manager().GetWorksheetById(options.range.sheet_id);
  if (worksheet == nullptr || options.range.rect.IsInvalid()) return;
  // A sheet without rows or columns gives an end of -1 and thus an invalid rectangle.
  const Rect sheet({0, 0}, {worksheet->row_count() - 1, worksheet->col_count() - 1});
  if (sheet.IsInvalid() || !sheet.Intersects(options.range.rect)) return;
  // Rows past the sheet's end are cut off: a block ending at row 999 on a sheet of 200 rows is
  // read to row 199.
  const Rect clipped = Intersect(sheet, options.range.rect);
  const SourceReader reader(workbook);
  const auto r0 = static_cast<int32_t>(clipped.start.row);
  const auto r1 = static_cast<int32_t>(clipped.end.row);
  const auto c0 = static_cast<int32_t>(clipped.start.col);
  const auto c1 = static_cast<int32_t>(clipped.end.col);
  if (options.with_header) {
    // The header covers the whole clipped width, not just `column_indexes`, so that the caller can
    // make a field for unused columns too.
    for (int32_t c = c0; c <= c1; ++c) {
      visit(0, c - c0, ReadCell(reader.source, *worksheet, r0, c, options.with_format));
    }
  }
  // Goes column by column and down the rows, an order that GeneratePivotCacheDefinition needs to
  // append cells. Offsets are checked against the clipped width, so a field index beyond the sheet
  // is skipped.
  for (const int32_t offset : options.column_indexes) {
    if (offset < 0 || offset > c1 - c0) continue;
    // The first row is passed over even without `with_header`, as it holds the headers. In a block
    // starting at row 4, sheet row 6 is visited as row 2.
    for (int32_t r = r0 + 1; r <= r1; ++r) {
      visit(r - r0, offset,
            ReadCell(reader.source, *worksheet, r, c0 + offset, options.with_format));
    }
  }
}

SourceData GetSingleSourceData(const Workbook& workbook, int32_t row, int32_t col,
                               const std::string& sheet_id, bool with_format) {
  const std::shared_ptr<Worksheet> worksheet = workbook.sheet_manager().GetWorksheetById(sheet_id);
  if (worksheet == nullptr || row < 0 || col < 0 || row >= worksheet->row_count() ||
      col >= worksheet->col_count()) {
    return {};
  }
  const SourceReader reader(workbook);
  return ReadCell(reader.source, *worksheet, row, col, with_format);
}

std::map<int32_t, std::map<int32_t, SourceData>> GetSourceDatas(
    const Workbook& workbook, const WalkSourceRangeOptions& options) {
  std::map<int32_t, std::map<int32_t, SourceData>> cells;
  WalkSourceRangeCell(
      workbook, options,
      [&cells](int32_t row, int32_t col, const SourceData& data) { cells[row][col] = data; });
  return cells;
}

model::EGSharedItems ConvertSourceDataToEgSharedItems(const SourceData& data, bool date1904) {
  model::EGSharedItems item;
  switch (data.kind) {
    case SourceData::Kind::kText:
      // An empty text, whether from a cell without a value or a formula that gives "", is written
      // as a missing item.
      if (data.text.empty()) {
        item.mutable_m();
      } else {
        item.mutable_s()->mutable_v()->set_value(data.text);
      }
      break;
    case SourceData::Kind::kNumber:
      if (data.IsDate()) {
        item.mutable_d()->mutable_v()->set_value(
            DateTimeText(data.number, data.format_type, date1904));
      } else {
        item.mutable_n()->mutable_v()->set_value(data.number);
      }
      break;
    case SourceData::Kind::kBoolean:
      item.mutable_b()->mutable_v()->set_value(data.boolean);
      break;
    case SourceData::Kind::kError:
      item.mutable_e()->mutable_v()->set_value(data.text);
      break;
  }
  return item;
}

std::string GridRangeToRelativeHex(const GridRange& range) {
  // Rows are 0-based in the range and 1-based in the name, hence the + 1: rows 0 to 9 are written
  // as 1 to 10.
  return formula::GetCellName(range.rect.start.row + 1, range.rect.start.col) + ":" +
         formula::GetCellName(range.rect.end.row + 1, range.rect.end.col);
}

std::set<int32_t> GetTableUsedFieldIndexes(const model::CTPivotTableDefinition& table) {
  std::set<int32_t> used;
  // A negative index stands for no cache field; SpreadsheetML puts -2 on an axis for the place of
  // the data fields.
  const auto add = [&used](int32_t index) {
    if (index >= 0) used.insert(index);
  };
  for (const model::CTField& field : table.row_fields().field()) add(field.x().value());
  for (const model::CTField& field : table.col_fields().field()) add(field.x().value());
  for (const model::CTPageField& field : table.page_fields().page_field()) add(field.fld().value());
  for (const model::CTDataField& field : table.data_fields().data_field()) add(field.fld().value());
  return used;
}

std::optional<model::CTPivotCacheDefinition> GeneratePivotCacheDefinition(
    const GeneratePivotCacheDefinitionParams& params) {
  // Only a worksheet source with a workbook at hand can be rebuilt. `workbook_range` must be set
  // as well, since it is read next.
  if (params.source_type != model::STSourceTypeSml_worksheet || params.workbook == nullptr) {
    return std::nullopt;
  }
  const Workbook& workbook = *params.workbook;
  const GridRange& range = params.workbook_range->range();
  const std::shared_ptr<Worksheet> worksheet =
      workbook.sheet_manager().GetWorksheetById(range.sheet_id);
  if (worksheet == nullptr) return std::nullopt;
  const bool date1904 = workbook.workbook_pr().date1904().value();

  // By column offset, the header and the cells of the data rows in order.
  std::map<int32_t, SourceData> headers;
  std::map<int32_t, std::vector<SourceData>> columns;
  WalkSourceRangeCell(workbook,
                      {.range = range,
                       .column_indexes = params.used_field_indexes,
                       .with_format = true,
                       .with_header = true},
                      [&](int32_t row, int32_t col, const SourceData& data) {
                        if (row == 0) {
                          headers.emplace(col, data);
                        } else {
                          columns[col].push_back(data);
                        }
                      });

  model::CTPivotCacheDefinition definition;
  model::CTCacheSource& source = *definition.mutable_cache_source();
  source.set_type(params.source_type);
  model::CTWorksheetSource& sheet = *source.mutable_worksheet_source();
  sheet.mutable_ref()->set_value(GridRangeToRelativeHex(range));
  sheet.mutable_sheet()->set_value(lexconv::UtfConv<char>(worksheet->name()).value_or(""));
  sheet.mutable_workbook_range_id()->set_value(params.workbook_range->id());

  model::CTCacheFields& fields = *definition.mutable_cache_fields();
  // With a block wholly off the sheet no header is visited, so `last` is -1 and the definition has
  // no fields.
  const int32_t last = headers.empty() ? -1 : headers.rbegin()->first;
  for (int32_t i = 0; i <= last; ++i) {
    const auto header = headers.find(i);
    // Field i must stand for column i, because pivot tables refer to fields by index; unused
    // columns thus get a field too, with empty shared items.
    model::CTCacheField& field = *fields.add_cache_field();
    field.mutable_name()->set_value(FieldName(header == headers.end() ? nullptr : &header->second,
                                              range.rect.start.col + i, date1904));
    model::CTSharedItems& items = *field.mutable_shared_items();
    const auto column = columns.find(i);
    if (column == columns.end()) continue;
    absl::flat_hash_set<std::string> seen;
    for (const SourceData& cell : column->second) {
      // The first occurrence sets the place: cells b, a, b give the items b, a.
      if (!seen.insert(ItemKey(cell)).second) continue;
      *items.add_eg_shared_items() = ConvertSourceDataToEgSharedItems(cell, date1904);
    }
    // The flags are derived from the finished list, and stay unset for a used column without data
    // rows.
    if (items.eg_shared_items_size() > 0) SettleFlags(items);
  }
  return definition;
}

model::CTPivotCacheDefinition MergeGeneratedCacheDefinition(
    const model::CTPivotCacheDefinition& stored, model::CTPivotCacheDefinition generated) {
  // Starts from the stored definition so that its other settings survive; only the source and the
  // fields are rebuilt.
  model::CTPivotCacheDefinition merged = stored;
  merged.clear_cache_fields();
  model::CTWorksheetSource& source = *merged.mutable_cache_source()->mutable_worksheet_source();
  const model::CTWorksheetSource& rebuilt = generated.cache_source().worksheet_source();
  merged.mutable_cache_source()->set_type(generated.cache_source().type());
  // A source named by a table or a defined name keeps its name, which follows the range.
  if (!source.has_name() || source.name().value().empty()) {
    *source.mutable_ref() = rebuilt.ref();
    *source.mutable_sheet() = rebuilt.sheet();
    source.clear_name();
  }
  *source.mutable_workbook_range_id() = rebuilt.workbook_range_id();

  // The pointers go into `stored`, not `merged`, whose fields were just cleared.
  std::vector<const model::CTCacheField*> sources;
  std::vector<const model::CTCacheField*> derived;
  for (const model::CTCacheField& field : stored.cache_fields().cache_field()) {
    (IsDerivedField(field) ? derived : sources).push_back(&field);
  }
  model::CTCacheFields& fields = *merged.mutable_cache_fields();
  auto& regenerated = *generated.mutable_cache_fields()->mutable_cache_field();
  // Columns are matched by position, not by name. With stored columns A and B and derived field D,
  // three regenerated columns give A, B, a new field, D; one gives A, D and drops B.
  for (int i = 0; i < regenerated.size(); ++i) {
    model::CTCacheField& field = *fields.add_cache_field();
    if (static_cast<size_t>(i) < sources.size()) {
      // The stored field keeps its other properties; the name and the shared items come from the
      // newly generated definition.
      field = *sources[i];
      *field.mutable_name() = regenerated[i].name();
      *field.mutable_shared_items() = std::move(*regenerated[i].mutable_shared_items());
    } else {
      field = std::move(regenerated[i]);
    }
  }
  for (const model::CTCacheField* field : derived) *fields.add_cache_field() = *field;
  // A definition without a count gets one once it has fields; one without either stays without a
  // count.
  if (stored.cache_fields().has_count() || fields.cache_field_size() > 0) {
    fields.mutable_count()->set_value(fields.cache_field_size());
  }
  return merged;
}

}  // namespace brevane::docs::core::sheet
