/*
 * Translates external sources and fetched data between the calculation's types and the model's. A
 * source goes one way, to the model, and its identifying text feeds the hash of maps keyed by
 * source. Fetched data goes both ways through three layers, the whole result, its block and the
 * single value, each layer calling the one below. Reading can fail, and the first failure ends the
 * whole conversion; writing cannot report one. Errors cross as a model code with a message id.
 */
#include "collab/core/sheet/formula/calculate/external_data_converter.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>

namespace brevane::docs::core::sheet::formula {

// The kind's number leads, so sources of different kinds differ from the first field on, and after
// it come just the fields that the kind uses: a stock "X" of data type 1 gives "2:X:1". The text
// serves the hash; whether two keys are equal is decided by operator==, which compares every
// field.
std::string FormulaExternalDataSource::IdentifyingText() const {
  switch (type) {
    case ExternalDependencyType::kImportRange:
      return fmt::format("{}:{}:{}:{},{}:{},{}", static_cast<int32_t>(type), sheet_url, sheet_name,
                         range.start.row, range.start.col, range.end.row, range.end.col);
    case ExternalDependencyType::kStock:
      return fmt::format("{}:{}:{}", static_cast<int32_t>(type), stock_code,
                         static_cast<int32_t>(stock_data_type));
    case ExternalDependencyType::kTranslation:
      return fmt::format("{}:{}:{}:{}", static_cast<int32_t>(type), text, origin_lang, target_lang);
    default:
      // Birth place and QR code sources land here, since their one field is the text.
      return fmt::format("{}:{}", static_cast<int32_t>(type), text);
  }
}

size_t FormulaExternalDataSourcePtr::Hash::operator()(
    const std::shared_ptr<FormulaExternalDataSource>& source) const {
  // Dereferences the key, as Compare does, so a null pointer must not be used as a key.
  return std::hash<std::string>()(source->IdentifyingText());
}

std::shared_ptr<const ExternalDataSource> ToExternalDataSource(
    const FormulaExternalDataSource& source) {
  switch (source.type) {
    case ExternalDependencyType::kImportRange:
      return std::make_shared<ImportRangeSource>(source.sheet_url, source.sheet_name, source.range);
    case ExternalDependencyType::kStock:
      // Callers must check for null before they use the source.
      if (source.stock_data_type == model::STStockDataType_PBDEFAULT) return nullptr;
      return std::make_shared<StockSource>(source.stock_code, source.stock_data_type);
    case ExternalDependencyType::kBirthPlace:
      return MakeBirthPlaceSource(source.text);
    case ExternalDependencyType::kQRCode:
      return MakeQRCodeSource(source.text);
    case ExternalDependencyType::kTranslation:
      return std::make_shared<TranslationSource>(source.text, source.origin_lang,
                                                 source.target_lang);
  }
  // Reached by a number outside the enum; the switch has no default case.
  return nullptr;
}

ErrorOr<std::shared_ptr<CalculateResultBase>> ToCalculateResult(const ExternalAtomicValue& value) {
  switch (value.type) {
    case model::STExternalAtomicValueType_number:
      return std::shared_ptr<CalculateResultBase>(std::make_shared<NumberResult>(value.number));
    case model::STExternalAtomicValueType_bool:
      // A NaN is not 0, so it is true.
      return std::shared_ptr<CalculateResultBase>(
          std::make_shared<BooleanResult>(!(value.number == 0)));
    case model::STExternalAtomicValueType_string:
      return std::shared_ptr<CalculateResultBase>(std::make_shared<StringResult>(value.text));
    case model::STExternalAtomicValueType_error: {
      // The model holds the code as a double. A NaN, an infinity or a number outside 32 bits gives
      // no integer, and code 1 stands in for it.
      const std::optional<int32_t> code = ConvertDoubleToInt(value.number);
      const FormulaErrorOption option{.error_code = static_cast<STErrorCode>(code.value_or(1)),
                                      .message_id = value.error_message_id};
      // Code and message id together choose the error. The texts that fill its message are not in
      // the model, so args comes back empty.
      return std::shared_ptr<CalculateResultBase>(
          std::make_shared<ErrorResult>(ConvertToFormulaError(option), std::vector<std::string>()));
    }
    default:
      return InvalidArgumentError("Unknown AtomicValueType");
  }
}

ErrorOr<FormulaExternalAtomicValue> ToFormulaExternalAtomicValue(const ExternalAtomicValue& value) {
  // An unknown value type leaves here with the error of ToCalculateResult.
  ASSIGN_OR_RETURN(std::shared_ptr<CalculateResultBase> result, ToCalculateResult(value));
  return FormulaExternalAtomicValue{.row_index = value.row_index,
                                    .col_index = value.col_index,
                                    .result = std::move(result),
                                    .number_format_code = value.number_format_code};
}

// The row and column counts are copied as they are and not compared with the number of values;
// each value carries its own position.
ErrorOr<FormulaExternalRangeData> ToFormulaExternalRangeData(const ExternalDataResult& data) {
  FormulaExternalRangeData range{.row_count = data.row_count, .col_count = data.col_count};
  range.values.reserve(data.values.size());
  for (const ExternalAtomicValue& value : data.values) {
    // One value that cannot be read fails the whole block, so a caller never gets part of one.
    ASSIGN_OR_RETURN(FormulaExternalAtomicValue converted, ToFormulaExternalAtomicValue(value));
    range.values.push_back(std::move(converted));
  }
  return range;
}

ErrorOr<FormulaExternalDataResult> ToFormulaExternalDataResult(const ExternalDataResult& result) {
  // 0 is the number of kRangeData, the one result type there is. The test comes before the values
  // are touched, so another type is refused even when its block is empty.
  if (result.result_type != 0) return InvalidArgumentError("Unknown ExternalResultType");
  ASSIGN_OR_RETURN(FormulaExternalRangeData range, ToFormulaExternalRangeData(result));
  return FormulaExternalDataResult{.range_data = std::move(range)};
}

ExternalAtomicValue ToExternalAtomicValue(const FormulaExternalAtomicValue& value) {
  // Text is the starting type, so the string case below sets just the text.
  ExternalAtomicValue atomic{.row_index = value.row_index,
                             .col_index = value.col_index,
                             .type = model::STExternalAtomicValueType_string};
  // The result must not be null.
  const CalculateResultBase& result = *value.result;
  switch (result.type()) {
    case CalculateResultType::kResultString:
      atomic.text = static_cast<const StringResult&>(result).value;
      break;
    case CalculateResultType::kResultNumber:
      atomic.type = model::STExternalAtomicValueType_number;
      atomic.number = static_cast<const NumberResult&>(result).value;
      break;
    case CalculateResultType::kResultBoolean:
      // A boolean is written as the number 1 or 0, so it reads back as a NumberResult and not as a
      // BooleanResult.
      atomic.type = model::STExternalAtomicValueType_number;
      atomic.number = static_cast<const BooleanResult&>(result).value ? 1.0 : 0.0;
      break;
    case CalculateResultType::kResultError: {
      // The model reads back a code and a message id, not the error's own number.
      const FormulaError error = static_cast<const ErrorResult&>(result).error;
      atomic.type = model::STExternalAtomicValueType_error;
      atomic.number = static_cast<double>(GetSTErrorCode(error));
      atomic.error_message_id = GetSTErrorHelperMessageId(error);
      break;
    }
  }
  return atomic;
}

ExternalDataResult ToExternalDataResult(const FormulaExternalDataResult& result) {
  ExternalDataResult data{.result_type = 0,
                          .row_count = result.range_data.row_count,
                          .col_count = result.range_data.col_count};
  data.values.reserve(result.range_data.values.size());
  for (const FormulaExternalAtomicValue& value : result.range_data.values) {
    data.values.push_back(ToExternalAtomicValue(value));
  }
  return data;
}

FormulaExternalRangeData GetFormulaRangeData(FormulaError error) {
  FormulaExternalRangeData range{.row_count = 1, .col_count = 1};
  // The row and column index keep their default 0, which puts the error in the top left cell of
  // the 1 by 1 block.
  range.values.push_back(
      {.result = std::make_shared<ErrorResult>(error, std::vector<std::string>())});
  return range;
}

FormulaExternalDataResult GenerateFormulaExternalDataResult(FormulaError error) {
  return {.range_data = GetFormulaRangeData(error)};
}

}  // namespace brevane::docs::core::sheet::formula
