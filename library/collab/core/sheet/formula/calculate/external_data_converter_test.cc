/*
 * Checks the external data conversions by round trips: every formula error, and a block of
 * numbers, are written to the model's types and read back. The other cases cover booleans, the
 * kinds of source, hashing by value and the refusal of unknown types.
 */
#include "collab/core/sheet/formula/calculate/external_data_converter.h"

#include <gtest/gtest.h>

namespace brevane::docs::core::sheet::formula {
namespace {

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. A failed read is
// therefore recorded and gives null.
std::shared_ptr<CalculateResultBase> Read(const ExternalAtomicValue& value) {
  ErrorOr<std::shared_ptr<CalculateResultBase>> result = ToCalculateResult(value);
  EXPECT_TRUE(result.ok());
  return result.ok() ? *result : nullptr;
}

// Kinds that share a model code and message id are one error in the model; each comes back as
// the kind of its own code and message, never as another error.
TEST(ExternalDataConverter, EveryErrorComesBackAsItself) {
  // Starts at 1 because 0 means no error.
  for (int32_t error = 1; error <= kLastFormulaError; ++error) {
    const FormulaExternalAtomicValue value{
        .result = std::make_shared<ErrorResult>(FormulaError{error}, std::vector<std::string>())};
    const ExternalAtomicValue stored = ToExternalAtomicValue(value);
    EXPECT_EQ(stored.type, model::STExternalAtomicValueType_error);
    const std::shared_ptr<CalculateResultBase> back = Read(stored);
    ASSERT_EQ(back->type(), CalculateResultType::kResultError);
    const FormulaError read = static_cast<const ErrorResult&>(*back).error;
    // Compares the code and the message id instead of the error numbers, since two errors that
    // share both cannot be told apart after the trip.
    EXPECT_EQ(GetSTErrorCode(read), GetSTErrorCode(FormulaError{error})) << error;
    EXPECT_EQ(GetSTErrorHelperMessageId(read), GetSTErrorHelperMessageId(FormulaError{error}))
        << error;
    EXPECT_EQ(GetSTErrorCode(read), static_cast<STErrorCode>(stored.number)) << error;
  }
}

TEST(ExternalDataConverter, ValuesSourcesAndBlocks) {
  auto boolean = [](double number) {
    const auto result = Read({.type = model::STExternalAtomicValueType_bool, .number = number});
    return static_cast<const BooleanResult&>(*result).value;
  };
  EXPECT_TRUE(boolean(0.5));
  // -0.0 equals 0, so it is false like a plain zero.
  EXPECT_FALSE(boolean(-0.0));
  // The type of a value made by default is not one that can be read.
  EXPECT_FALSE(ToCalculateResult(ExternalAtomicValue()).ok());

  const ExternalAtomicValue truth =
      ToExternalAtomicValue({.result = std::make_shared<BooleanResult>(true)});
  EXPECT_EQ(truth.type, model::STExternalAtomicValueType_number);
  EXPECT_EQ(truth.number, 1.0);

  FormulaExternalDataSource source{
      .type = ExternalDependencyType::kImportRange, .sheet_url = "u", .sheet_name = "s"};
  // The kinds are checked by the model's names because the two enums number the first two
  // differently.
  EXPECT_EQ(ToExternalDataSource(source)->type(), model::STExternalDataType_importRange);
  // Assigns a whole new source, so the url and sheet name set above are gone.
  source = {.type = ExternalDependencyType::kStock, .stock_code = "X"};
  EXPECT_EQ(ToExternalDataSource(source), nullptr);
  source.stock_data_type = model::STStockDataType_currentPrice;
  EXPECT_EQ(ToExternalDataSource(source)->type(), model::STExternalDataType_stock);
  FormulaExternalDataSourcePtr::Hash hash;
  // Two separate objects with the same content: they must meet in one map slot although their
  // pointers differ.
  auto a = std::make_shared<FormulaExternalDataSource>(source);
  auto b = std::make_shared<FormulaExternalDataSource>(source);
  EXPECT_EQ(hash(a), hash(b));
  EXPECT_TRUE(FormulaExternalDataSourcePtr::Compare()(a, b));

  // Six values fill two rows of three; value 4, for instance, lies in row 1, column 1 and holds
  // 6.0. Multiples of 1.5 are exact in a double, so the comparison needs no tolerance.
  ExternalDataResult block{.row_count = 2, .col_count = 3};
  for (int i = 0; i < 6; ++i) {
    block.values.push_back({.row_index = i / 3,
                            .col_index = i % 3,
                            .type = model::STExternalAtomicValueType_number,
                            .number = i * 1.5});
  }
  ErrorOr<FormulaExternalDataResult> read = ToFormulaExternalDataResult(block);
  ASSERT_TRUE(read.ok());
  const ExternalDataResult written = ToExternalDataResult(*read);
  ASSERT_EQ(written.values.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(written.values[i].col_index, i % 3);
    EXPECT_EQ(written.values[i].number, i * 1.5);
  }
  // The block itself is still the one that was read above; the result type alone makes it fail.
  block.result_type = 1;
  EXPECT_FALSE(ToFormulaExternalDataResult(block).ok());

  const FormulaExternalDataResult missing = GenerateFormulaExternalDataResult(FormulaError{10});
  ASSERT_EQ(missing.range_data.values.size(), 1u);
  EXPECT_EQ(static_cast<const ErrorResult&>(*missing.range_data.values[0].result).error,
            FormulaError{10});
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
