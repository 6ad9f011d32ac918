// The value and colour conditions of an auto filter, column by column, while a worksheet is read:
// a file keeps only the rows that a filter hid, so its conditions are tried on the cells instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/pb/sml.pb.h"

namespace brevane::docs::core::sheet {

enum class FilterType : int32_t {
  kText = 1,
  kColor = 2,
};

// Columns are absolute sheet column indexes that the caller chooses.
class BaseFilter {
 public:
  virtual ~BaseFilter() = default;
  virtual FilterType Type() const = 0;
  // Whether the filter lets blank cells pass.
  virtual bool HasBlankProperty() const { return true; }
  // Whether `text`, a cell's stored text, passes in `column`.
  virtual bool Check(int64_t column, const std::string& text) const = 0;
};

// The colour that one column wants, compared as 8 lower-case hexadecimal digits aarrggbb.
struct ColorFilterInfo {
  enum Target : int32_t { kFill = 0, kFont = 1 };

  int32_t type = kFill;
  // Empty when the condition names no colour.
  std::string color;
};

class ColorFilter final : public BaseFilter {
 public:
  FilterType Type() const override { return FilterType::kColor; }
  // A colour condition is judged on the cell's style, not its text: every text passes.
  bool Check(int64_t, const std::string&) const override { return true; }

  // Replaces what the column held.
  void AppendCondition(int64_t column, const ColorFilterInfo& info) { conditions[column] = info; }
  std::optional<ColorFilterInfo> GetColorFilterInfo(int64_t column) const;

  std::unordered_map<int64_t, ColorFilterInfo> conditions;
};

class TextFilter final : public BaseFilter {
 public:
  FilterType Type() const override { return FilterType::kText; }
  // Whether one of the column's values is `text`, byte for byte; false for a column without
  // values.
  bool Check(int64_t column, const std::string& text) const override;
  bool HasBlankProperty() const override { return has_blank_property; }

  // Adds the values of `filters` to the column's (a missing value is the empty text) and its
  // blank flag to the filter's. Date groups are not read.
  void AppendCondition(int column, const model::CTFilters& filters);

  std::unordered_map<int64_t, StringSet> conditions;
  // For the whole filter: set once any column lets blanks pass.
  bool has_blank_property = false;
};

}  // namespace brevane::docs::core::sheet
