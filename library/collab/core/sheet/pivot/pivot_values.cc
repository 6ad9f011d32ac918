/*
 * Turns cells and the shared items of a pivot cache into typed values, and compares, sorts and
 * writes back such values. Cells and shared items come in by separate functions, but both end in
 * an EffectiveCellValue, whose constructor also makes the text key that stands for the value in
 * equality checks. Ordering does not use the key: values become comparable items of the formula
 * engine, wrapped in a SortKey for sorting. The rest names data fields from the table and its
 * cache and looks up cells in a display table. A null budget means no time limit.
 */
#include "collab/core/sheet/pivot/pivot_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/calendar/excel_date.h"
#include "collab/core/sheet/formula/calculate/query.h"
#include "collab/core/sheet/formula/error_code.h"
#include "collab/core/sheet/formula/wildcard.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/numberformat/number_formatter.h"
#include "collab/core/sheet/numberformat/number_text.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr std::string_view kEndOf1899 = "1899-12-30";
constexpr char kEndOf1899FormatCode[] = "hh:mm:ss;@";
constexpr char kStartOfDayFormatCode[] = "yyyy/m/d";
constexpr char kDefaultFormatCode[] = "yyyy/m/d hh:mm:ss";
constexpr std::string_view kMidnight = "00:00:00";
// A double, so that whole seconds divided by it give a fraction of a day and not 0.
constexpr double kSecondsPerDay = 86400;
// After the caption and the column letters of a generated data field name.
constexpr std::string_view kColumnSuffix = " 列";

// The digits of `text` from `at`, `count` of them; nothing when one is missing.
std::optional<int32_t> Digits(std::string_view text, size_t at, size_t count) {
  // Also makes a text that is too short fail like one with a wrong character, so callers need no
  // length check of their own.
  if (at + count > text.size()) return std::nullopt;
  int32_t value = 0;
  for (size_t i = at; i < at + count; ++i) {
    // The cast matters because isdigit is undefined for negative values, which bytes of non-ASCII
    // text can have as plain char.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// "yyyy-mm-ddThh:mm:ss" (the time optional) as a serial of the 1900 system; a time alone on
// 1899-12-30 is its fraction of a day. 0 for a text of another form.
double DateItemSerial(std::string_view text) {
  const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  // Once the day was found the text has at least 10 bytes, so positions 4 and 7 exist; the checks
  // on the digits have to come first.
  if (!year || !month || !day || text[4] != '-' || text[7] != '-') return 0;
  double time = 0;
  // For example 12:30:00 is 45000 seconds, about 0.5208 of a day. A shorter text keeps the time at
  // 0 and counts as the start of its day.
  if (text.size() >= 19) {
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2),
               second = Digits(text, 17, 2);
    if (hour && minute && second) time = (*hour * 3600 + *minute * 60 + *second) / kSecondsPerDay;
  }
  // Returns before the calendar conversion, so the result is the time alone: 06:00:00 on this day
  // is 0.25.
  if (text.starts_with(kEndOf1899)) return time;
  const double date = calendar::ExcelDateToDouble({.year = *year, .month = *month, .day = *day},
                                                  calendar::ExcelDateSystem::k1900);
  // A date that converts to a negative serial gives 0, and its time is dropped with it.
  return date < 0 ? 0 : date + time;
}

// As the formula engine's lookups see the value: a null value is blank, and errors and empty
// values are the number 0.
formula::ExcelComparableItem ConvertEffectiveValueToComparableItem(const EffectiveValuePtr& value) {
  if (value == nullptr) return {};
  formula::QueryItem query;
  switch (value->type) {
    case kBooleanValue:
      query.SetQueryBool(*value->bool_value);
      break;
    case kNumberValue:
      query.SetQueryDouble(*value->number_value);
      break;
    case kStringValue:
      query.SetQueryString(*value->string_value);
      break;
    default:
      break;
  }
  return query.ToComparable();
}

// A total order that refines CompareEffectiveValue, which is none: nearly equal numbers are equal
// there though a third number may lie between them, and NaN compares with nothing. Here numbers
// go by exact value, NaN after them, and texts that fold to one go by their bytes.
struct SortKey {
  // Members are initialised in the order of their declaration, so item has to stay declared before
  // weight and nan, which read it. The text is folded once here, because a sort compares each key
  // many times.
  explicit SortKey(const EffectiveValuePtr& value)
      : item(ConvertEffectiveValueToComparableItem(value)),
        weight(formula::ComparableItemWeight(item.type)),
        nan(std::isnan(item.value)) {
    for (const char32_t c : formula::Decode(item.text)) folded.push_back(formula::Fold(c, false));
  }

  // Has to stay a strict order, since std::sort depends on it. The kind of value decides first,
  // then the number, then the text.
  bool operator<(const SortKey& other) const {
    if (weight != other.weight) return weight < other.weight;
    // Reached when exactly one side is NaN: a number is less than NaN, and NaN is not less than a
    // number. Two NaNs go on to the texts below.
    if (nan != other.nan) return other.nan;
    if (!nan && item.value != other.item.value) return item.value < other.item.value;
    if (folded != other.folded) return folded < other.folded;
    return item.text < other.item.text;
  }

  formula::ExcelComparableItem item;
  int weight;
  bool nan;
  std::u32string folded;
};

}  // namespace

// In every constructor GenerateKey() reads the type and the value while the object is still being
// initialised, so the class must declare key after them.
EffectiveCellValue::EffectiveCellValue(std::string text)
    : type(kStringValue), string_value(std::move(text)), key(GenerateKey()) {}
EffectiveCellValue::EffectiveCellValue(bool value)
    : type(kBooleanValue), bool_value(value), key(GenerateKey()) {}
EffectiveCellValue::EffectiveCellValue(double value)
    : type(kNumberValue), number_value(value), key(GenerateKey()) {}
EffectiveCellValue::EffectiveCellValue(STErrorCode code)
    : type(kErrorValue), error_value(code), key(GenerateKey()) {}

std::string BooleanItemKey(bool value) { return value ? "BOL-1" : "BOL-0"; }

std::string NumberItemKey(double value) {
  // Minus zero equals 0 and is replaced by plain 0, so both get one key. A number for which no
  // text is returned gets "NUM-NaN".
  return "NUM-" + numberformat::ShortestNumberText(value == 0 ? 0.0 : value).value_or("NaN");
}

std::string ErrorItemKey(STErrorCode code) { return Format("ERR-{}", static_cast<int32_t>(code)); }

// The prefix keeps kinds apart that look alike: the text "1" is "STR-1" and the number 1 is
// "NUM-1".
std::string TextItemKey(std::string_view text) { return "STR-" + std::string(text); }

// Relies on the constructors, which set the one optional that belongs to the type; another pairing
// would read an empty optional.
std::string EffectiveCellValue::GenerateKey() const {
  switch (type) {
    case kBooleanValue:
      return BooleanItemKey(*bool_value);
    case kNumberValue:
      return NumberItemKey(*number_value);
    case kErrorValue:
      return ErrorItemKey(*error_value);
    case kStringValue:
      return TextItemKey(*string_value);
    default:
      return std::string(kEmptyItemKey);
  }
}

// Null stands for a cell without a value. What value_id means depends on the type: for booleans
// and errors it is the value itself, while numbers and texts are fetched through the view.
EffectiveValuePtr GetEffectiveCellValue(const CellView& view) {
  if (!view.has_value()) return nullptr;
  const CellData& cell = *view.cell_data();
  switch (cell.type) {
    case model::STCellType_bool:
      return std::make_shared<EffectiveCellValue>(cell.value_id == 1);
    case model::STCellType_number:
      return std::make_shared<EffectiveCellValue>(view.GetNumberValue());
    case model::STCellType_error:
      return std::make_shared<EffectiveCellValue>(static_cast<STErrorCode>(cell.value_id));
    case model::STCellType_string:
      // Id 0 on a plain string cell counts as no value, so the result is null and not an empty
      // text.
      if (cell.value_id == 0) return nullptr;
      return std::make_shared<EffectiveCellValue>(view.GetStringValue());
    case model::STCellType_richString:
      return std::make_shared<EffectiveCellValue>(view.GetStringValue());
    case model::STCellType_formula: {
      // A formula cell is judged by the type of its stored result, not by the cell's own type.
      // Nothing is calculated here, and a result of no listed type gives null like a blank cell.
      const model::CTCellFormulaResult& result = view.GetFormula().formula_result();
      switch (result.type()) {
        case model::STCellValueType_string:
          return std::make_shared<EffectiveCellValue>(view.GetStringValue());
        case model::STCellValueType_number:
          return std::make_shared<EffectiveCellValue>(view.GetNumberValue());
        case model::STCellValueType_bool:
          return std::make_shared<EffectiveCellValue>(result.value_id().value() == 1);
        case model::STCellValueType_error:
          return std::make_shared<EffectiveCellValue>(
              static_cast<STErrorCode>(result.value_id().value()));
        default:
          return nullptr;
      }
    }
    default:
      return nullptr;
  }
}

EffectiveValuePtr ConvertEgSharedItemsToCellValue(const model::EGSharedItems& items) {
  if (items.has_m()) return std::make_shared<EffectiveCellValue>("");
  if (items.has_n()) return std::make_shared<EffectiveCellValue>(items.n().v().value());
  if (items.has_b()) return std::make_shared<EffectiveCellValue>(items.b().v().value());
  if (items.has_e()) {
    // The cache holds an error as text, whereas cells hold its code; the text is mapped to the
    // code so that both give the same key.
    return std::make_shared<EffectiveCellValue>(formula::GetSTErrorCode(items.e().v().value()));
  }
  if (items.has_s()) return std::make_shared<EffectiveCellValue>(items.s().v().value());
  if (!items.has_d()) return std::make_shared<EffectiveCellValue>("");
  const std::string& stored = items.d().v().value();
  // A date becomes a number, so it sorts among numbers and has a "NUM-" key. The key is made here,
  // before the format is set, so the format has no part in equality.
  auto value = std::make_shared<EffectiveCellValue>(DateItemSerial(stored));
  const char* code = kDefaultFormatCode;
  // Picks the format from the form of the stored text. "1899-12-30T06:00:00" shows a time only,
  // "2024-03-05T00:00:00" a date only, and "2024-03-05T12:30:00" both. The first test goes before
  // the second, so midnight on 1899-12-30 still shows as a time.
  if (stored.size() >= 10 && stored.starts_with(kEndOf1899)) {
    code = kEndOf1899FormatCode;
  } else if (stored.size() >= 8 && stored.ends_with(kMidnight)) {
    code = kStartOfDayFormatCode;
  }
  model::CTNumFmtSml format;
  format.mutable_format_code()->set_value(code);
  value->num_fmt = std::move(format);
  value->formatted_text = numberformat::NumberFormatter(code).Format(*value->number_value).text;
  return value;
}

// Good for comparing two values, but not as the order of a sort; DoPivotFieldItemsSort uses
// SortKey for that.
int32_t CompareEffectiveValue(const EffectiveValuePtr& a, const EffectiveValuePtr& b) {
  return formula::ExcelItemCompare(ConvertEffectiveValueToComparableItem(a),
                                   ConvertEffectiveValueToComparableItem(b), false);
}

// Sorts in place by the values the items refer to. Each item must have its own valid index into
// the shared items, and subtotal items must be taken out first: without an x they read as index 0.
// Shared items North, South, East and items 0, 1, 2 become 2, 0, 1 in ascending order. Failures
// found before the sort leave the items as they were.
ErrorRef DoPivotFieldItemsSort(
    google::protobuf::RepeatedPtrField<model::CTItem>* items, model::STFieldSortType sort_type,
    const google::protobuf::RepeatedPtrField<model::EGSharedItems>& shared,
    const std::shared_ptr<ThrottleTimeWatcher>& budget) {
  // Reads the budget without a null check, so it may be called only behind a test of budget.
  const auto timeout = [&budget] {
    return TimedOutError("DoPivotFieldItemsSort timeout, timeout={}ms, duration={}ms",
                         budget->limit().count(), budget->Elapsed().count());
  };
  if (budget && !budget->Check()) return timeout();
  // Converting and folding a value is costly next to a comparison, so each key is made once per
  // index and not inside the comparison.
  std::unordered_map<int32_t, SortKey> keys;
  keys.reserve(items->size());
  for (const model::CTItem& item : *items) {
    if (budget && !budget->CheckPeriodically()) return timeout();
    const int32_t x = item.x().value();
    // An index out of range or seen before adds no key, which the size check after the loop turns
    // into a failure.
    if (x >= 0 && x < shared.size() && !keys.contains(x)) {
      keys.emplace(x, SortKey(ConvertEgSharedItemsToCellValue(shared[x])));
    }
  }
  // Equal sizes prove that every item added a key of its own, so keys.at() below cannot throw.
  // Items 0, 1, 1 give two keys for three items and fail.
  if (keys.size() < static_cast<size_t>(items->size())) {
    return MakeError(4,
                     "DoPivotFieldItemsSort failed, items_without_subtotal.size() != "
                     "comparable_value_map.size()");
  }
  // Every sort type other than ascending sorts in descending order.
  const bool ascending = sort_type == model::STFieldSortType_ascending;
  std::sort(items->begin(), items->end(), [&](const model::CTItem& a, const model::CTItem& b) {
    const SortKey& left = keys.at(a.x().value());
    const SortKey& right = keys.at(b.x().value());
    // Descending swaps the operands. Negating the ascending result would call equal keys less than
    // each other and break the strict order. The order among equal keys is not defined.
    return ascending ? left < right : right < left;
  });
  // The sort itself cannot be interrupted, so an overrun shows only now. The items are already in
  // their new order when this fails.
  if (budget && !budget->Check()) return timeout();
  return nullptr;
}

const std::unordered_map<model::STDataConsolidateFunction, std::string>&
GetConsolidateFunctionNameMap() {
  // Created on the first call and never freed, so references to it stay valid until the process
  // ends.
  static const auto* const consolidate_function_name_map =
      new std::unordered_map<model::STDataConsolidateFunction, std::string>{
          {model::STDataConsolidateFunction_PBDEFAULT, "求和项："},
          {model::STDataConsolidateFunction_average, "平均值项："},
          {model::STDataConsolidateFunction_count, "计数项："},
          {model::STDataConsolidateFunction_countNums, "计数项："},
          {model::STDataConsolidateFunction_max, "最大值项："},
          {model::STDataConsolidateFunction_min, "最小值项："},
          {model::STDataConsolidateFunction_product, "乘积项："},
          {model::STDataConsolidateFunction_stdDev, "标准偏差项："},
          {model::STDataConsolidateFunction_stdDevp, "总体标准偏差项："},
          {model::STDataConsolidateFunction_sum, "求和项："},
          {model::STDataConsolidateFunction_var, "方差项："},
          {model::STDataConsolidateFunction_varp, "总体方差项："},
      };
  return *consolidate_function_name_map;
}

namespace {

// Whether the name begins with a caption, one or more ASCII letters and " 列".
bool IsGeneratedDataFieldName(std::string_view name) {
  // Some functions share a caption, and the map has no fixed order; neither matters, because one
  // match is enough.
  for (const auto& [function, caption] : GetConsolidateFunctionNameMap()) {
    if (!name.starts_with(caption)) continue;
    const std::string_view rest = name.substr(caption.size());
    size_t letters = 0;
    while (letters < rest.size() && std::isalpha(static_cast<unsigned char>(rest[letters]))) {
      ++letters;
    }
    // Only the beginning has to match, so "求和项：C 列" and "求和项：C 列 2" both count. "求和项：Date" does
    // not, as nothing follows its letters; a name that was already amended to it is therefore left
    // alone.
    if (letters > 0 && rest.substr(letters).starts_with(kColumnSuffix)) return true;
  }
  return false;
}

}  // namespace

// Replaces generated names by the caption of the function and the field's name in the cache, and
// keeps all other names as they are.
void AmendTableDataFieldName(model::CTPivotTableDefinition& table,
                             const model::CTPivotCacheDefinition& cache) {
  // Leaves before mutable_data_fields() is called, which would create an empty message in a table
  // that has none.
  if (table.data_fields().data_field_size() == 0) return;
  auto& fields = *table.mutable_data_fields()->mutable_data_field();
  // Holds the names of all data fields, later ones included, so a new name also avoids names that
  // come further down.
  std::vector<std::string> names;
  names.reserve(fields.size());
  for (const model::CTDataField& field : fields) names.push_back(field.name().value());
  const auto& captions = GetConsolidateFunctionNameMap();
  for (int i = 0; i < fields.size(); ++i) {
    if (!IsGeneratedDataFieldName(names[i])) continue;
    model::CTDataField& field = fields[i];
    const auto caption = captions.find(field.subtotal());
    const int32_t fld = field.fld().value();
    // A field index outside the cache leaves the caption alone as the name.
    const bool known = fld >= 0 && fld < cache.cache_fields().cache_field_size();
    const std::string base = (caption == captions.end() ? std::string() : caption->second) +
                             (known ? cache.cache_fields().cache_field(fld).name().value() : "");
    std::string candidate = base;
    // Tries the plain name, then " 1", " 2" and so on. Two sums of Date become "求和项：Date" and
    // "求和项：Date 1". A match at the field's own position is no clash. The loop ends because the
    // list of names is finite.
    for (int n = 1;; ++n) {
      const auto taken = std::ranges::find(names, candidate);
      if (taken == names.end() || taken - names.begin() == i) break;
      candidate = Format("{} {}", base, n);
    }
    field.mutable_name()->set_value(candidate);
    // Records the new name, so that the fields after this one see it as taken.
    names[i] = std::move(candidate);
  }
}

// Gives the name to show and the name in the cache, in this order. Both are empty for a null
// argument or an index that either list lacks, which includes the -2 of the values field.
std::pair<std::string, std::string> GetRowColPageFieldName(
    const model::CTPivotTableDefinition* table, const model::CTPivotCacheDefinition* cache,
    int32_t index) {
  if (index < 0 || table == nullptr || cache == nullptr) return {};
  const auto& pivot_fields = table->pivot_fields().pivot_field();
  const auto& cache_fields = cache->cache_fields().cache_field();
  if (index >= pivot_fields.size() || index >= cache_fields.size()) return {};
  const std::string& cache_name = cache_fields[index].name().value();
  const model::CTPivotField& pivot = pivot_fields[index];
  // A name that is present wins even when it is empty; only an absent one falls back to the cache.
  return {pivot.has_name() ? pivot.name().value() : cache_name, cache_name};
}

// The result points into the table, so it must not outlive the table or that row. Null means that
// the row has no entry.
const std::map<int32_t, std::shared_ptr<PivotCellResult>>* GetDisplayTableRowData(
    const PivotDisplayTable& table, int32_t row) {
  const auto found = table.find(row);
  return found == table.end() ? nullptr : &found->second;
}

std::shared_ptr<PivotCellResult> GetDisplayTableItem(const PivotDisplayTable& table, int32_t row,
                                                     int32_t col) {
  const auto* cells = GetDisplayTableRowData(table, row);
  if (cells == nullptr) return nullptr;
  const auto found = cells->find(col);
  return found == cells->end() ? nullptr : found->second;
}

int32_t GetTableRows(const PivotDisplayTable& table) {
  // Uses the highest row index, so gaps count: rows 0 and 4 alone make 5. This needs the rows in
  // ascending order of their keys.
  return table.empty() ? 0 : table.rbegin()->first + 1;
}

int32_t GetTableCols(const PivotDisplayTable& table) {
  size_t cols = 0;
  for (const auto& [row, cells] : table) cols = std::max(cols, cells.size());
  return static_cast<int32_t>(cols);
}

std::pair<int32_t, int32_t> GetTableSize(const PivotDisplayTable& table) {
  return {GetTableRows(table), GetTableCols(table)};
}

// Two results are equal when text and kind of the display and the key of the value agree; two
// nulls are equal too. The display of a result that is not null must be set, as it is read
// unchecked.
bool IsPivotCellResultEqual(const std::shared_ptr<const PivotCellResult>& a,
                            const std::shared_ptr<const PivotCellResult>& b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->display->text != b->display->text || a->display->kind != b->display->kind) return false;
  if (a->value == nullptr || b->value == nullptr) return a->value == b->value;
  return a->value->key == b->value->key;
}

// Writes the bare value as a formula result; its number format and formatted text are not passed
// on. A null value, or one of a type not listed, sets no result, but a delta is still built.
std::shared_ptr<mutation::pb::CellDelta> ConvertEffectiveValueToCellDelta(
    std::shared_ptr<ValueStore> values, std::shared_ptr<XfStore> styles,
    const EffectiveValuePtr& value) {
  CellDeltaBuilder builder(std::move(values), std::move(styles));
  if (value != nullptr) {
    switch (value->type) {
      case kBooleanValue:
        builder.SetFormulaResult(*value->bool_value);
        break;
      case kNumberValue:
        builder.SetFormulaResult(*value->number_value);
        break;
      case kErrorValue:
        builder.SetFormulaResult(*value->error_value);
        break;
      case kStringValue:
        builder.SetFormulaResult(*value->string_value);
        break;
      default:
        break;
    }
  }
  return builder.GenerateCellDelta();
}

}  // namespace brevane::docs::core::sheet
