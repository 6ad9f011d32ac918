/*
 * Checks which ignored-error kinds an element yields, and how many mutations its ranges and kinds
 * make.
 */
#include "collab/ooxml/io/spreadsheet/importer/transform/sheet_builders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brevane::docs::ooxml::importer::sheet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(IgnoredErrorsTest, TakeTheKindsThatTheElementSetsTrue) {
  model::CTIgnoredError error;
  // With no attribute set, every getter reads false and no kind comes out.
  EXPECT_THAT(ConvertCTIgnoreErrorToZuDocType(error), IsEmpty());
  // Set in the reverse of the expected order, which shows that the result follows the table of
  // kinds and not the calls.
  error.mutable_calculated_column()->set_value(true);
  error.mutable_number_stored_as_text()->set_value(true);
  // Written "0": the error stays shown.
  error.mutable_eval_error()->set_value(false);
  EXPECT_THAT(ConvertCTIgnoreErrorToZuDocType(error),
              ElementsAre(model::STIgnoredErrorType_numberStoredAsText,
                          model::STIgnoredErrorType_calculatedColumn));

  WorksheetCache sheet(std::make_shared<WorkbookCache>());
  sheet.sheet_info.id = "s1";
  // Rows 0 to 9 and columns 0 to 3, so the sheet spans A1:D10; A1:B2 and C3 lie inside, and Z9
  // fails on its column alone.
  sheet.worksheet_range.rect = core::sheet::Rect({0, 0}, {9, 3});
  model::CTWorksheet worksheet;
  model::CTIgnoredError& written = *worksheet.mutable_ignored_errors()->add_ignored_error();
  written = error;
  written.mutable_sqref()->set_value("A1:B2 Z9 C3");
  const ErrorOr<core::MutationList> mutations = BuildIgnoreErrorsMutation(worksheet, sheet);
  ASSERT_TRUE(mutations.ok());
  // Two ranges inside the sheet, two kinds each; Z9 lies outside it.
  EXPECT_EQ(mutations->size(), 4u);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
