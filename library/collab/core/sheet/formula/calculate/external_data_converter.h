// Data that formulas fetch from outside the workbook, in the calculation's own terms, and its
// conversion to and from the model's sources and results. A formula error travels through the
// model as its model code and message id, so that every error comes back as itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/sheet/formula/calculate/calculate_result.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/object/external_data.h"

namespace brevane::docs::core::sheet::formula {

// The model's source kinds number the first two the other way round.
enum class ExternalDependencyType : int32_t {
  kImportRange = 1,
  kStock = 2,
  kBirthPlace = 3,
  kQRCode = 4,
  kTranslation = 5,
};

// One source; the fields that its kind does not use stay empty.
struct FormulaExternalDataSource {
  ExternalDependencyType type = ExternalDependencyType::kImportRange;
  // kImportRange
  std::string sheet_url;
  std::string sheet_name;
  Rect range;
  // kStock
  std::string stock_code;
  model::STStockDataType stock_data_type = model::STStockDataType_PBDEFAULT;
  // kBirthPlace: the code; kQRCode and kTranslation: the content.
  std::string text;
  // kTranslation
  std::string origin_lang;
  std::string target_lang;

  bool operator==(const FormulaExternalDataSource&) const = default;
  // Equal sources give equal texts.
  std::string IdentifyingText() const;
};

// Keys hash maps by the source's value rather than by pointer.
struct FormulaExternalDataSourcePtr {
  struct Hash {
    size_t operator()(const std::shared_ptr<FormulaExternalDataSource>& source) const;
  };
  struct Compare {
    bool operator()(const std::shared_ptr<FormulaExternalDataSource>& a,
                    const std::shared_ptr<FormulaExternalDataSource>& b) const {
      return *a == *b;
    }
  };
};

struct FormulaExternalAtomicValue {
  int32_t row_index = 0;
  int32_t col_index = 0;
  std::shared_ptr<CalculateResultBase> result;  // never null
  std::string number_format_code;
};

struct FormulaExternalRangeData {
  int32_t row_count = 0;
  int32_t col_count = 0;
  std::vector<FormulaExternalAtomicValue> values;
};

enum class FormulaExternalResultType : int32_t { kRangeData = 0 };

struct FormulaExternalDataResult {
  FormulaExternalResultType type = FormulaExternalResultType::kRangeData;
  FormulaExternalRangeData range_data;
};

// The model's source; null for a stock source without a data type, which the model cannot hold.
std::shared_ptr<const ExternalDataSource> ToExternalDataSource(
    const FormulaExternalDataSource& source);

// Values of the model: one of an unknown type, or a result that is no block of values, fails with
// InvalidArgumentError ("Unknown AtomicValueType", "Unknown ExternalResultType").
ErrorOr<std::shared_ptr<CalculateResultBase>> ToCalculateResult(const ExternalAtomicValue& value);
ErrorOr<FormulaExternalAtomicValue> ToFormulaExternalAtomicValue(const ExternalAtomicValue& value);
ErrorOr<FormulaExternalRangeData> ToFormulaExternalRangeData(const ExternalDataResult& data);
ErrorOr<FormulaExternalDataResult> ToFormulaExternalDataResult(const ExternalDataResult& result);

// To the model. The number format code does not travel back.
ExternalAtomicValue ToExternalAtomicValue(const FormulaExternalAtomicValue& value);
// A block of values with an empty uid and time 0.
ExternalDataResult ToExternalDataResult(const FormulaExternalDataResult& result);

// One cell holding the error.
FormulaExternalRangeData GetFormulaRangeData(FormulaError error);
FormulaExternalDataResult GenerateFormulaExternalDataResult(FormulaError error);

}  // namespace brevane::docs::core::sheet::formula
