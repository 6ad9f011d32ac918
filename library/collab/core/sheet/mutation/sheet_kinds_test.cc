/*
 * Checks the sheet types found for mutations that name one sheet, two sheets, a sheet yet to be
 * made, or none. The lookups run against a workbook with one grid and one gridmere sheet, so an
 * answer taken from the wrong sheet shows as a wrong type.
 */
#include "collab/core/sheet/mutation/sheet_kinds.h"

#include <gtest/gtest.h>

#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/object/comment_mutations.h"

namespace brevane::docs::core::sheet {
namespace {

std::shared_ptr<Workbook> TwoKinds() {
  auto workbook = std::make_shared<Workbook>();
  workbook->mutable_sheet_manager().InsertWorksheet(0, "grid01", u"Grid", 10, 10);
  workbook->mutable_sheet_manager().InsertGridmere(1, "qg_table", u"Table");
  return workbook;
}

// The deltas are left empty since only the sheet id of the range matters to the lookup.
std::shared_ptr<core::Mutation> SetCellOn(const std::string& sheet_id) {
  return std::make_shared<SetCellMutation>(
      GridRange(sheet_id, {0, 0}, {0, 0}), std::make_unique<CellDelta>(),
      std::make_unique<XfDelta>(), std::make_unique<ValueDelta>());
}

TEST(SheetKinds, AnswerTheKindsOfTheNamedSheets) {
  const auto workbook = TwoKinds();
  const auto empty = std::make_shared<Workbook>();
  const auto insert = std::make_shared<InsertSheetMutation>(
      "qg_abcdef", 0, u"T", false, model::STSheetType_gridmere, std::nullopt);
  // The workbook has no sheets at all, so the type can only have come from the insert itself.
  EXPECT_EQ(*GetSheetTypesFromMutation(empty, insert), SheetTypes{model::STSheetType_gridmere});
  EXPECT_EQ(*GetSheetTypesFromMutation(workbook, SetCellOn("grid01")),
            SheetTypes{model::STSheetType_grid});
  EXPECT_EQ(GetSheetTypesFromMutation(workbook, SetCellOn("none")).error.code(), 12003);

  const auto map = [&](const std::string& from, const std::string& to) {
    return std::make_shared<MapRangeMutation>(from, to, std::vector<MapRule>{},
                                              std::vector<MapRule>{});
  };
  // The two types differ, so this also pins their order: source, then destination.
  EXPECT_EQ(*GetSheetTypesFromMutation(workbook, map("grid01", "qg_table")),
            (SheetTypes{model::STSheetType_grid, model::STSheetType_gridmere}));
  // One missing sheet is dropped without an error as long as the other is found.
  EXPECT_EQ(*GetSheetTypesFromMutation(workbook, map("gone", "qg_table")),
            SheetTypes{model::STSheetType_gridmere});
  EXPECT_EQ(*GetSheetTypesFromMutation(
                workbook, std::make_shared<AddCommentMutation>("g", "qg_table", 0, 0, false)),
            SheetTypes{model::STSheetType_gridmere});
  // A move gives positions rather than ids; it fails with the same code as an id that is not
  // found, although the workbook has sheets at both positions.
  EXPECT_EQ(
      GetSheetTypesFromMutation(workbook, std::make_shared<MoveSheetMutation>(0, 1)).error.code(),
      12003);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
