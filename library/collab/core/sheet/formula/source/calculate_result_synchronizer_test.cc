#include "collab/core/sheet/formula/source/calculate_result_synchronizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/formula/source/test_workbook.h"
#include "collab/core/sheet/formula/source/workbook_data.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/object/dirty_ranges_mutation.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// A kind that no applier takes.
class UnknownMutation : public core::Mutation {
 public:
  int32_t Type() const override { return 9999; }
};

// Sets one range type of one evaluation kind to a single range, which makes it easy to find again
// in the tracker of that kind.
std::shared_ptr<SetDirtyRangesMutation> Dirty(mutation::pb::EvaluationType type,
                                              const std::string& range_type,
                                              const GridRange& range) {
  return std::make_shared<SetDirtyRangesMutation>(type, range_type, std::vector<GridRange>{range});
}

// Records the address of each node it hears of, and answers the end of a pass with the list it was
// built with. The list is returned as a copy, so a second pass would get the same mutations.
class CustomMutations : public BaseCustomNodeResultCalculator {
 public:
  explicit CustomMutations(MutationList mutations) : mutations_(std::move(mutations)) {}
  void AfterSingleNodeCalculated(const ArrayFormulaResult&, std::shared_ptr<FormulaData> data,
                                 const NodeOptionInfo&) override {
    cells.push_back(data->address);
  }
  MutationList AfterAllNodesCalculated() override { return mutations_; }
  ConstFormulaModelPtr GetNodeFormulaModel(int32_t, int32_t, const std::string&,
                                           const std::optional<CustomNodeOption>&) override {
    return nullptr;
  }
  std::vector<CellAddress> cells;

 private:
  MutationList mutations_;
};

// Gives each route out of an observer its own range type: "A" for a single node, "B" for the list
// that joins the first command, "C" for the list that becomes the second. A test can then tell
// from the type or the pointer which route a mutation took.
class PivotObserver : public BaseObserverNodeResultCalculator {
 public:
  MutationList AfterSingleNodeCalculated(const ArrayFormulaResult&, std::shared_ptr<FormulaData>,
                                         BaseFormulaNodeInfoPtr info) override {
    keys.push_back(info->key);
    return {single};
  }
  std::pair<MutationList, MutationList> AfterAllNodesCalculated() override {
    return {{joined}, {separate}};
  }
  ConstFormulaModelPtr GetNodeFormulaModel(const BaseFormulaNodeInfo&) override { return nullptr; }

  // Must stay above the three mutations, since members are initialised in the order of their
  // declaration and each of them uses this range.
  const GridRange cell{"sheet1", {9, 9}, {9, 9}};
  std::shared_ptr<core::Mutation> single =
      Dirty(mutation::pb::EvaluationType_pivot_table, "A", cell);
  std::shared_ptr<core::Mutation> joined =
      Dirty(mutation::pb::EvaluationType_pivot_table, "B", cell);
  std::shared_ptr<core::Mutation> separate =
      Dirty(mutation::pb::EvaluationType_pivot_table, "C", cell);
  std::vector<std::string> keys;
};

class CalculateResultSynchronizerTest : public TestWorkbook {
 protected:
  void SetUp() override {
    TestWorkbook::SetUp();
    // The cache and the data source refer to each other. The source gets its pointer when the
    // fixture is constructed, and this closes the other half of the link before a test body runs.
    cache_.array_formula_data_source_ = &source_;
  }

  // A result with a single element.
  static ArrayFormulaResult Number(double value) {
    ArrayFormulaResult result;
    result.results.push_back({.result = std::make_shared<NumberResult>(value)});
    return result;
  }
  // Only the address is filled in; the other fields keep their defaults.
  static std::shared_ptr<FormulaData> Node(int32_t row, int32_t col) {
    return std::make_shared<FormulaData>(FormulaData{.address = {row, col, "sheet1"}});
  }

  // The four clearing mutations end every hand-over: evaluation kinds 0 to 3, each clearing the
  // always-cleared range types and setting those gathered for it.
  static void ExpectClearingTail(const MutationList& mutations,
                                 const SetDirtyRangesMutation::Ranges& formula_ranges = {}) {
    // Guards the index below: with fewer than four mutations the unsigned subtraction would wrap
    // round. A failure here ends this helper but not the test that called it.
    ASSERT_GE(mutations.size(), 4u);
    for (int32_t kind = 0; kind < 4; ++kind) {
      // Counts from the end, so mutations of the pass may come before: with 5 in the list, kind 0
      // is at index 1 and kind 3 at index 4. The cast to a reference throws when the mutation is
      // of another type.
      const auto& dirty =
          dynamic_cast<const SetDirtyRangesMutation&>(*mutations[mutations.size() - 4 + kind]);
      EXPECT_EQ(dirty.evaluation_type(), kind);
      // Only kind 0, the formulas, can have gathered ranges here; the other three kinds must be
      // cleared and nothing more.
      SetDirtyRangesMutation::Ranges expected =
          kind == 0 ? formula_ranges : SetDirtyRangesMutation::Ranges();
      // A cleared range type is expected as an entry with no ranges, not as a missing one. An
      // entry given by the caller is left as it is.
      for (const char* type : must_clear_dirty_types) expected.try_emplace(type);
      EXPECT_EQ(dirty.ranges(), expected) << kind;
    }
  }

  WorkbookData source_{workbook_, &cache_};
};

TEST_F(CalculateResultSynchronizerTest, AFreshHandOverOnlyClearsTheDirtyRanges) {
  CalculateResultSynchronizer sync(workbook_, &cache_, nullptr, nullptr);
  // The second round shows that a hand-over empties the kept list: without that it would hold 8
  // mutations instead of 4.
  for (int round = 0; round < 2; ++round) {
    const auto [first, second] = sync.GenerateFormulaResultCommandAndClear();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mutations().size(), 4u);
    ExpectClearingTail(first->mutations());
    EXPECT_EQ(second, nullptr);
  }
  sync.OnProgressUpdated(1, 2);  // no callback: nothing happens
  std::vector<std::pair<int32_t, int32_t>> progress;
  CalculateResultSynchronizer reporting(workbook_, &cache_, nullptr, nullptr,
                                        [&](int32_t a, int32_t b) { progress.emplace_back(a, b); });
  reporting.OnProgressUpdated(3, 7);
  EXPECT_EQ(progress, (std::vector<std::pair<int32_t, int32_t>>{{3, 7}}));
}

TEST_F(CalculateResultSynchronizerTest, AFormulaPassWritesItsResultsAndVolatileCells) {
  SetFormula("sheet1", 1, 1, "=40+2");
  CustomMutations custom_calculator({});
  CustomNodeCalculatorContainer custom;
  auto calculator = std::make_shared<CustomMutations>(MutationList());
  custom.AddResultCalculator(CustomNodeType::kFormula, calculator);
  CalculateResultSynchronizer sync(workbook_, &cache_, &custom, nullptr);
  ArrayFormulaResult result = Number(42);
  // With no pivot table at this cell the result goes into the cache, and the calculator registered
  // for formulas hears of the node as well.
  sync.AfterCalculateSingleNode(result, Node(1, 1), {}, CustomNodeType::kFormula);
  EXPECT_EQ(calculator->cells, (std::vector<CellAddress>{{1, 1, "sheet1"}}));
  ASSERT_NE(cache_.GetCalculateResult(1, 1, "sheet1"), nullptr);
  // Added by hand, in place of a calculation that would mark the cell, so that the pass has a
  // volatile cell to gather.
  cache_.AddVolatileCell({3, 4, "sheet1"});
  sync.CalculateDone(CustomNodeType::kFormula);

  // The pass must leave the cache empty, so the value read next cannot come from a result still
  // held there.
  EXPECT_TRUE(cache_.GetAll().empty());
  EXPECT_TRUE(cache_.volatile_cells_.empty());
  // Applied at once: later nodes read the new value from the sheet.
  EXPECT_EQ(source_.GetCellValue(1, 1, "sheet1")->ShortDebugString(), "Number:42");
  const auto [first, second] = sync.GenerateFormulaResultCommandAndClear();
  ASSERT_NE(first, nullptr);
  // One mutation with the result, then the four clearing ones. The volatile cell adds no mutation
  // of its own: it travels inside the clearing mutation of the formula kind.
  ASSERT_EQ(first->mutations().size(), 5u);
  EXPECT_NE(dynamic_cast<const SetRangeMutation*>(first->mutations()[0].get()), nullptr);
  ExpectClearingTail(first->mutations(), {{"VOLATILE", {GridRange("sheet1", {3, 4}, {3, 4})}}});
  EXPECT_EQ(second, nullptr);
  EXPECT_TRUE(sync.failures().empty());
}

TEST_F(CalculateResultSynchronizerTest, PivotAnchorsGoToTheirObserver) {
  // Places the pivot table so that the cell (5, 5) on sheet1 is its anchor.
  Support().pivot_table().Update("p1", GridRange("sheet1", {5, 5}, {6, 6}),
                                 GridRange("sheet2", {0, 0}, {3, 1}));
  auto observer = std::make_shared<PivotObserver>();
  ObserverCalculatorContainer observers;
  observers.AddResultCalculator(ObserverNodeType::kPivotTable, observer);
  CalculateResultSynchronizer sync(workbook_, &cache_, nullptr, &observers);
  ArrayFormulaResult result = Number(1);
  sync.AfterCalculateSingleNode(result, Node(5, 5), {}, CustomNodeType::kFormula);
  // The result bypasses the cache, so the end of the pass has no cell result to write and the
  // first mutation of the command is the observer's.
  EXPECT_EQ(cache_.GetResult(5, 5, "sheet1"), nullptr);
  EXPECT_EQ(observer->keys, std::vector<std::string>{"p1"});
  // The observer's mutation of one node is applied, not kept.
  EXPECT_TRUE(workbook_->dirty_range_trackers().pivot_table_tracker.dirty_ranges().contains("A"));
  sync.CalculateDone(CustomNodeType::kFormula);

  const auto [first, second] = sync.GenerateFormulaResultCommandAndClear();
  ASSERT_NE(first, nullptr);
  // The joined mutation plus the four clearing ones; the one for the single node is absent, though
  // it was applied.
  ASSERT_EQ(first->mutations().size(), 5u);
  EXPECT_EQ(first->mutations()[0], observer->joined);
  ASSERT_NE(second, nullptr);
  // The separate list makes up the whole second command, with no clearing mutations at its end.
  EXPECT_EQ(second->mutations(), MutationList{observer->separate});
}

TEST_F(CalculateResultSynchronizerTest, AMutationThatFailsIsLeftOutAndReported) {
  const GridRange cell("sheet1", {0, 0}, {0, 0});
  auto kept = Dirty(mutation::pb::EvaluationType_data_validation, "X", cell);
  auto failing = std::make_shared<UnknownMutation>();
  CustomNodeCalculatorContainer custom;
  custom.AddResultCalculator(CustomNodeType::kDataValidation,
                             std::make_shared<CustomMutations>(MutationList{failing, kept}));
  CalculateResultSynchronizer sync(workbook_, &cache_, &custom, nullptr);
  sync.CalculateDone(CustomNodeType::kDataValidation);
  ASSERT_EQ(sync.failures().size(), 1u);
  // The failure record holds the very mutation that was passed in, so the host can tell which one
  // was left out.
  EXPECT_EQ(sync.failures()[0].mutation, failing);
  EXPECT_EQ(sync.failures()[0].error.code(), 12002);
  // The workbook put back keeps the formula support that the pivot-anchor checks read.
  EXPECT_NE(workbook_->formula_support(), nullptr);

  const auto [first, second] = sync.GenerateFormulaResultCommandAndClear();
  ASSERT_NE(first, nullptr);
  // The mutation that applied plus the four clearing ones: the failed one takes no place in the
  // command.
  ASSERT_EQ(first->mutations().size(), 5u);
  EXPECT_EQ(first->mutations()[0], kept);
  // The pass's mutation stays applied; the clearing ones leave its range type alone.
  EXPECT_TRUE(
      workbook_->dirty_range_trackers().data_validation_tracker.dirty_ranges().at("X").contains(
          cell));
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
