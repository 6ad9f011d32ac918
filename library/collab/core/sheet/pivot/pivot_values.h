// The values of pivot items as the pivot engine's host compares, sorts, names and writes them:
// effective values with their identity keys, the captions of data fields, the order of a field's
// items and the display table of a calculated pivot table.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "bedrock/error/error.h"
#include "collab/core/sheet/store/value_store.h"
#include "collab/core/sheet/worksheet/cell_view.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

class XfStore;
namespace mutation::pb {
class CellDelta;
}  // namespace mutation::pb

enum EffectiveValueType : int32_t {
  kEmptyValue = 0,
  kBooleanValue = 1,
  kNumberValue = 2,
  kErrorValue = 3,
  kStringValue = 4,
};

// The identity keys of pivot items, the one way that the cache's shared items and the pivot
// engine's values are told apart: two values are one item exactly when their keys are equal.
// "BOL-0"/"BOL-1", "NUM-" and the shortest exact text of the number (-0 is 0), "ERR-" and the error
// code, "STR-" and the text as it is (the empty text, of an empty cell too, is "STR-"), "EMP-"
// for no value. A number keeps every digit rather than six decimals: 2 and 2.0000001, or 0 and
// 1e-7, are two items to spreadsheet programs, and one key would give the second value's records
// the first one's item, changing the source data that the cache holds.
inline constexpr std::string_view kEmptyItemKey = "EMP-";
std::string BooleanItemKey(bool value);
std::string NumberItemKey(double value);
std::string ErrorItemKey(STErrorCode code);
std::string TextItemKey(std::string_view text);

// A cell's value, immutable once made, with its key as above.
struct EffectiveCellValue {
  explicit EffectiveCellValue(std::string text);
  explicit EffectiveCellValue(const char* text) : EffectiveCellValue(std::string(text)) {}
  explicit EffectiveCellValue(bool value);
  explicit EffectiveCellValue(double value);
  explicit EffectiveCellValue(STErrorCode code);

  std::string GenerateKey() const;

  EffectiveValueType type = kEmptyValue;
  // Set only for a value read back from a date item: how it is shown.
  std::optional<model::CTNumFmtSml> num_fmt;
  std::optional<std::string> formatted_text;
  std::optional<std::string> string_value;
  std::optional<double> number_value;
  std::optional<bool> bool_value;
  std::optional<STErrorCode> error_value;
  std::string key;
};

using EffectiveValuePtr = std::shared_ptr<const EffectiveCellValue>;

// Of a document cell; null for a cell without a value, a string cell of string 0, a date cell or a
// formula without a result.
EffectiveValuePtr GetEffectiveCellValue(const CellView& view);

// Of a shared item: m and s as texts, n, b and e, and d as its serial number shown by "yyyy/m/d"
// at midnight, "hh:mm:ss;@" for a time alone (on 1899-12-30) and "yyyy/m/d hh:mm:ss" otherwise.
// Never null; an item without a member is the empty text.
EffectiveValuePtr ConvertEgSharedItemsToCellValue(const model::EGSharedItems& items);

// 1 when `a` is less, 2 equal, 3 greater, 4 not comparable (NaN), as the formula engine's lookups
// compare: blanks (null) come first, then numbers (errors and empty values count as 0, and nearly
// equal ones are equal), texts without regard to case ("É" is "é"), booleans.
int32_t CompareEffectiveValue(const EffectiveValuePtr& a, const EffectiveValuePtr& b);

// A time budget: fails once `limit` has passed since it was made. The periodic check reads the
// clock only every `period` calls.
class ThrottleTimeWatcher {
 public:
  ThrottleTimeWatcher(std::chrono::milliseconds limit, int64_t period)
      : start_(std::chrono::steady_clock::now()), limit_(limit), period_(period < 1 ? 1 : period) {}

  bool Check() {
    ++counter_;
    return Elapsed() < limit_;
  }
  bool CheckPeriodically() {
    if (++counter_ % period_ != 0) return true;
    counter_ = 0;
    return Elapsed() < limit_;
  }
  std::chrono::milliseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_);
  }
  std::chrono::milliseconds limit() const { return limit_; }

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::milliseconds limit_;
  int64_t period_;
  int64_t counter_ = 0;
};

// Orders the data items of a field by the values of their shared items, ascending or descending,
// in the order of CompareEffectiveValue; values that it finds equal or cannot compare go by a
// finer order of their own, so that any values sort. Fails with 4 when an item names no shared item
// or one that another item names, leaving the list as it is, and with 60 when the budget runs out.
ErrorRef DoPivotFieldItemsSort(
    google::protobuf::RepeatedPtrField<model::CTItem>* items, model::STFieldSortType sort_type,
    const google::protobuf::RepeatedPtrField<model::EGSharedItems>& shared,
    const std::shared_ptr<ThrottleTimeWatcher>& budget);

// ---- Data field captions ----

// The caption of each summary function, which a data field's generated name begins with.
const std::unordered_map<model::STDataConsolidateFunction, std::string>&
GetConsolidateFunctionNameMap();

// Renames the data fields whose names were made from a caption and a column's letters ("求和项：C
// 列") after the name of their cache field, numbering names that another data field has. Names
// that users gave stay.
void AmendTableDataFieldName(model::CTPivotTableDefinition& table,
                             const model::CTPivotCacheDefinition& cache);

// The display name (the pivot field's name, else the cache field's) and the cache field's name of
// a row, column or page field; two empty texts for the values field (-2) or an index that either
// definition does not hold.
std::pair<std::string, std::string> GetRowColPageFieldName(
    const model::CTPivotTableDefinition* table, const model::CTPivotCacheDefinition* cache,
    int32_t index);

// ---- The display table of a calculated pivot table ----

struct PivotCellDisplay {
  std::string text;
  int32_t kind = 0;
};

struct PivotCellResult {
  std::shared_ptr<const PivotCellDisplay> display;  // Never null.
  EffectiveValuePtr value;                          // Null for a cell without a value.
};

using PivotDisplayTable = std::map<int32_t, std::map<int32_t, std::shared_ptr<PivotCellResult>>>;

// Null for a row without cells.
const std::map<int32_t, std::shared_ptr<PivotCellResult>>* GetDisplayTableRowData(
    const PivotDisplayTable& table, int32_t row);
std::shared_ptr<PivotCellResult> GetDisplayTableItem(const PivotDisplayTable& table, int32_t row,
                                                     int32_t col);
// The last row plus 1; the most cells that one row holds.
int32_t GetTableRows(const PivotDisplayTable& table);
int32_t GetTableCols(const PivotDisplayTable& table);
std::pair<int32_t, int32_t> GetTableSize(const PivotDisplayTable& table);

// Same display text and kind, and the same value key or both without a value.
bool IsPivotCellResultEqual(const std::shared_ptr<const PivotCellResult>& a,
                            const std::shared_ptr<const PivotCellResult>& b);

// The value as a cell's calculated result; a delta without a result for null or no value.
std::shared_ptr<mutation::pb::CellDelta> ConvertEffectiveValueToCellDelta(
    std::shared_ptr<ValueStore> values, std::shared_ptr<XfStore> styles,
    const EffectiveValuePtr& value);

}  // namespace brevane::docs::core::sheet
