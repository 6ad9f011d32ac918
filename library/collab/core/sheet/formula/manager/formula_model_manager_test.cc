/*
 * Tests the common base of the formula managers through a subclass that stores the change records
 * it is given. One test covers the entry points and the passing of a change along several
 * managers; the other puts two formulas into a graph and reads them back through the queries.
 */
#include "collab/core/sheet/formula/manager/formula_model_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"

namespace brevane::docs::core::sheet {
namespace {

using formula::CustomNodeType;
using formula::SegmentNodePtr;

using Models = formula::SheetListGraphSource;

// Records the changes it is told of, and fails on the sheet "id-Bad".
class RecordingManager : public FormulaModelManager {
 public:
  using FormulaModelManager::FormulaModelManager;
  ErrorRef CommitMutation(const formula::FormulaMutation& mutation) override {
    // The record is stored before the check for failure, so a change that fails is counted too.
    // The copy is needed because the entry points pass a temporary.
    records.push_back(mutation);
    if (formula::GetAffectedSheetId(mutation) == "id-Bad") return InvalidArgumentError("bad");
    return {};
  }
  std::vector<formula::FormulaMutation> records;
};

TEST(FormulaModelManagerTest, EntryPointsBuildRecords) {
  // Declared before the manager, which holds a bare pointer to it, so that the manager is
  // destroyed first.
  Models models;
  RecordingManager manager(CustomNodeType::kFormula, &models);
  ASSERT_FALSE(manager.InsertDimension(model::STDimensionType_row, "s", 3, 2));
  // 2^40 does not fit in 32 bits and has to arrive as 2147483647. The default type is not the row
  // type and so has to arrive as columns.
  ASSERT_FALSE(manager.DeleteDimension(model::STDimensionType_PBDEFAULT, "s", 1ull << 40, 1));
  ASSERT_FALSE(manager.MoveSheet(4));
  ASSERT_FALSE(manager.DeleteSheet("s"));
  ASSERT_FALSE(manager.InsertSheet("t", 2));
  ASSERT_EQ(manager.records.size(), 5u);
  // std::get throws if the variant holds another kind of record, so this line checks the kind as
  // well.
  const auto& insert = std::get<formula::InsertDimensionMutationData>(manager.records[0]);
  EXPECT_EQ(insert.index, 3);
  EXPECT_EQ(insert.count, 2);
  EXPECT_EQ(insert.dimension, formula::DimensionKind::kRows);
  const auto& remove = std::get<formula::DeleteDimensionMutationData>(manager.records[1]);
  EXPECT_EQ(remove.dimension, formula::DimensionKind::kCols);
  EXPECT_EQ(remove.index, 2147483647);
  EXPECT_EQ(std::get<formula::MoveSheetMutationData>(manager.records[2]).index, 4);
  EXPECT_EQ(std::get<formula::InsertSheetMutationData>(manager.records[4]).index, 2);

  RecordingManager second(CustomNodeType::kDataValidation, &models);
  DimensionAwareManager* managers[] = {&manager, &second};
  // The first manager fails on this sheet, so the change must not reach the second one, whose list
  // stays empty.
  EXPECT_EQ(CommitMutationToManagers(managers, formula::DeleteSheetMutationData{"id-Bad"}).code(),
            22);
  EXPECT_TRUE(second.records.empty());
  EXPECT_FALSE(CommitMutationToManagers(managers, formula::DeleteSheetMutationData{"id-Ok"}));
  // Only the later change, which the first manager accepted, has come through.
  EXPECT_EQ(second.records.size(), 1u);
}

TEST(FormulaModelManagerTest, Queries) {
  Models models;
  RecordingManager manager(CustomNodeType::kFormula, &models);
  EXPECT_FALSE(manager.IsReferredBy("id-Sheet1"));
  EXPECT_FALSE(manager.IsReferringTo("id-Sheet1"));
  EXPECT_TRUE(manager.GetAllNodes("id-Sheet1").empty());

  const std::string texts[] = {"=SUM(Sheet2:Sheet3!A1)+Sheet2!B1", "=A1"};
  std::vector<formula::ChangedNode> batch;
  for (int64_t row = 0; row < 2; ++row) {
    // The map entry owns the model, while the batch takes a bare pointer to it. The formulas sit
    // in C1 and C2 of Sheet1.
    auto& model = models.cells[{"id-Sheet1", row, 2}];
    model = std::make_shared<model::CTFormulaModel>(formula_model::String2FormulaModel(
        texts[row], row, 2, "id-Sheet1", &models.names, formula::ParseType::kCell));
    batch.push_back({static_cast<int32_t>(row), 2, model.get(), "id-Sheet1", nullptr});
  }
  ASSERT_TRUE(manager.graph().AddNodes(batch).ok());
  EXPECT_TRUE(manager.IsReferredBy("id-Sheet1"));
  // Sheet3 is named only as the end of the run Sheet2:Sheet3, so this shows that the run links
  // that sheet too.
  EXPECT_TRUE(manager.IsReferringTo("id-Sheet3"));
  EXPECT_EQ(manager.GetInDegreeNodes("id-Sheet1").size(), 2u);
  // The formula nodes C1 and C2 and the read node for A1 make three.
  EXPECT_EQ(manager.GetAllNodes("id-Sheet1").size(), 3u);
  EXPECT_EQ(manager.GetAllRelatedInDegreeNodes().size(), 2u);
  const std::vector<ThreeDimensionReferenceInfo> runs =
      manager.GetAllRelatedThreeDimensionDependencies();
  // Sheet2!B1 names a single sheet and is no run, so only the reference inside SUM is reported,
  // with the node of row 0.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].start_sheet_id, "id-Sheet2");
  EXPECT_EQ(runs[0].end_sheet_id, "id-Sheet3");
  EXPECT_EQ(runs[0].node->grid_range().rect.start.row, 0);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
