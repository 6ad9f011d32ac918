/*
 * Checks how CalcValueCache stores formula results, spills array results over neighbouring cells,
 * records dependencies and clears itself, and how the two calculator containers register and
 * notify their calculators. The fixture is also the cache's data source: a test fills the spill,
 * dependency and owner fields first, and the cache reads them back through the overridden queries
 * while it handles a call. Checks then go through the cache's public reads or straight to its
 * fields. The container tests need no workbook and use two fakes that return canned or counted
 * mutation lists.
 */
#include "collab/core/sheet/formula/calculate/calc_value_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/calculate/result_calculator_container.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet::formula {
namespace {

using Kind = FormulaDependencyType;

// Both corners are inclusive and rows come before columns, so Cells(5, 1, 7, 2) is three rows by
// two columns.
GridRange Cells(int64_t r0, int64_t c0, int64_t r1, int64_t c1, const std::string& sheet = "s1") {
  return GridRange(sheet, {r0, c0}, {r1, c1});
}

CellAndCustomNodeValueResult Number(double value) {
  return {.result = std::make_shared<NumberResult>(value)};
}

// Returns -1 both for a missing result and for one that is not a number. The numbers stored by
// these tests are zero or more, so -1 cannot be mistaken for a stored value.
double NumberAt(const CalcValueCache& cache, int row, int col) {
  const std::shared_ptr<CalculateResultBase> result = cache.GetCalculateResult(row, col, "s1");
  if (result == nullptr || result->type() != CalculateResultType::kResultNumber) return -1;
  return static_cast<const NumberResult&>(*result).value;
}

// One worksheet "s1" of 20 rows by 8 columns; the spill areas the graph would record are set by
// the test.
class CacheTest : public testing::Test, public SupportedArrayFormulaDataSource {
 protected:
  void SetUp() override {
    workbook_.mutable_sheet_manager().InsertWorksheet(0, "s1", u"Data", 20, 8);
    workbook_.mutable_sheet_manager().InitWorksheetFromTemporary("s1");
    // From here on the cache's questions about worksheets, spills and owners come to the fixture,
    // so the sheet has to exist before a test stores its first result.
    cache_.array_formula_data_source_ = this;
  }

  std::shared_ptr<Worksheet> GetWorksheetById(const std::string& id) const override {
    return workbook_.sheet_manager().GetWorksheetById(id);
  }
  // The range argument is ignored here and in the next two queries. What the cache gets depends on
  // what the test put in the vectors before the call, not on the cells it asks about.
  std::vector<GridRange> GetNeedClearArrayFormulaRanges(const GridRange&) const override {
    return spills_;
  }
  std::vector<GridRange> GetNeedClearDynamicDeps(const GridRange&) const override {
    return dynamic_;
  }
  std::vector<GridRange> GetNeedClearGridStructureDeps(const GridRange&) const override {
    return structure_;
  }
  // Empty by default, which means that no cell belongs to an array formula until a test sets
  // owner_.
  std::optional<GridRange> GetArrayFormulaResultRange(int32_t, int32_t,
                                                      const std::string&) const override {
    return owner_;
  }

  Worksheet& sheet() { return *workbook_.sheet_manager().GetWorksheetById("s1"); }
  // A value spilled by an array formula: a formula result without calculation data.
  void PutSpilledValue(int row, int col) {
    model::CTCellFormulaZuds formula;
    formula.mutable_formula_result();
    // The cell refers to its formula by the id that the store hands out, so the formula has to be
    // stored before the cell is written.
    const int32_t id = sheet().mutable_value_store().formulas.Set(formula);
    sheet().SetCellData(row, col, {model::STCellType_formula, id, 0});
  }
  // Values count up row by row from 0: Block(3, 2) holds 0 to 5, and the cell at row offset r and
  // column offset c has r * 2 + c.
  ArrayFormulaResult Block(int rows, int cols) {
    ArrayFormulaResult block{.row_count = rows, .col_count = cols};
    for (int i = 0; i < rows * cols; ++i) block.results.push_back(Number(i));
    return block;
  }
  // An empty list stands both for a cell without a record and for a record without dependencies. A
  // test that needs to tell them apart has to ask GetResult as well.
  std::vector<FormulaDynamicDependency> DependenciesAt(int row, int col) {
    const CellResultPtr record = cache_.GetResult(row, col, "s1");
    return record == nullptr ? std::vector<FormulaDynamicDependency>() : record->dependencies;
  }

  Workbook workbook_;
  CalcValueCache cache_;
  std::vector<GridRange> spills_;
  std::vector<GridRange> dynamic_;
  std::vector<GridRange> structure_;
  std::optional<GridRange> owner_;
};

TEST_F(CacheTest, ArrayResultsSpillOverFreeCells) {
  // A one-by-one block is kept like a single value: it has nothing to spill, so it leaves neither
  // array dependencies nor a dirty range.
  cache_.SetResult(0, 0, "s1", Block(1, 1));
  EXPECT_EQ(NumberAt(cache_, 0, 0), 0);
  EXPECT_TRUE(DependenciesAt(0, 0).empty());
  EXPECT_TRUE(cache_.array_formula_dirty_ranges_.empty());

  cache_.SetResult(5, 1, "s1", Block(3, 2));
  for (int row = 5; row <= 7; ++row) {
    for (int col = 1; col <= 2; ++col)
      EXPECT_EQ(NumberAt(cache_, row, col), (row - 5) * 2 + col - 1);
  }
  // Row 6, column 2 is row offset 1 and column offset 1 of a block two columns wide, so its value
  // is 1 * 2 + 1 = 3.
  EXPECT_EQ(NumberAt(cache_, 6, 2), 3);
  // The anchor records the whole area as root, followed by the area without the anchor cell as
  // bounds. The vectors are compared element by element, so the pieces must come in the order in
  // which Subtract returns them.
  std::vector<FormulaDynamicDependency> expected = {{true, Kind::kArrayRoot, Cells(5, 1, 7, 2)}};
  for (const GridRange& part : Subtract(Cells(5, 1, 7, 2), Cells(5, 1, 5, 1))) {
    expected.push_back({true, Kind::kArrayBounds, part});
  }
  EXPECT_EQ(DependenciesAt(5, 1), expected);
  // The dependencies of the array sit on the anchor; a spilled cell carries a value but no
  // dependency.
  EXPECT_TRUE(DependenciesAt(6, 2).empty());
  EXPECT_TRUE(cache_.array_formula_dirty_ranges_.contains(Cells(5, 1, 7, 2)));
  // Stealing hands the set to the caller and leaves the cache's own set empty, so a range is not
  // reported twice.
  const CalcValueCache::RangeSet stolen = cache_.StealArrayFormulaDirtyRanges();
  EXPECT_EQ(stolen.size(), 1u);
  EXPECT_TRUE(cache_.array_formula_dirty_ranges_.empty());

  // A result that promises more records than it holds stores nothing.
  ArrayFormulaResult short_block = Block(2, 2);
  // The block still claims two by two cells but now holds three results.
  short_block.results.pop_back();
  cache_.SetResult(10, 0, "s1", short_block);
  EXPECT_EQ(cache_.GetResult(10, 0, "s1"), nullptr);
}

TEST_F(CacheTest, ABlockedSpillLeavesSpillAtTheAnchor) {
  // Checks one blocked two-by-two spill: the anchor holds the spill error, yet its last dependency
  // still names the full area the array wanted. An ASSERT that fails leaves just this lambda, so
  // the later cases still run.
  const auto expect_blocked = [&](int row, int col, const char* why) {
    const std::shared_ptr<CalculateResultBase> result = cache_.GetCalculateResult(row, col, "s1");
    ASSERT_NE(result, nullptr) << why;
    ASSERT_EQ(result->type(), CalculateResultType::kResultError) << why;
    EXPECT_EQ(static_cast<const ErrorResult&>(*result).error, kSpillError) << why;
    EXPECT_EQ(DependenciesAt(row, col).back(),
              (FormulaDynamicDependency{true, Kind::kArrayRoot, Cells(row, col, row + 1, col + 1)}))
        << why;
    // The far corner must not have received the block's value 3. It has no record, has a record
    // without a result, or still holds the 42 that blocks the first case.
    EXPECT_EQ(cache_.GetResult(row + 1, col + 1, "s1") == nullptr ||
                  cache_.GetResult(row + 1, col + 1, "s1")->result == nullptr ||
                  NumberAt(cache_, row + 1, col + 1) == 42,
              true)
        << why;
  };
  // A result held in the cache.
  cache_.SetResult(1, 1, "s1", Number(42));
  // Added before the result so that the check on front() below can show that SetResult appends to
  // the dependencies already recorded instead of replacing them.
  cache_.AddDynamicDependency({0, 0, "s1"}, Cells(9, 9, 9, 9));
  cache_.SetResult(0, 0, "s1", Block(2, 2));
  expect_blocked(0, 0, "cache");
  EXPECT_EQ(DependenciesAt(0, 0).front().type, Kind::kRange);
  EXPECT_EQ(NumberAt(cache_, 1, 1), 42);
  // Nothing was spilled, so no range is reported as dirty.
  EXPECT_TRUE(cache_.array_formula_dirty_ranges_.empty());
  // A value in the sheet.
  sheet().SetCellData(4, 5, {model::STCellType_number, 3, 0});
  // The sheet value at row 4, column 5 is the last cell of the two-by-two block anchored at row 3,
  // column 4.
  cache_.SetResult(3, 4, "s1", Block(2, 2));
  expect_blocked(3, 4, "sheet");
  // A merge that covers only the anchor.
  sheet().Merge(Cells(10, 0, 10, 1));
  // This merge lies in column 3, outside columns 0 and 1 of the block, so the merge on row 10 is
  // the one that meets the spill area.
  sheet().Merge(Cells(11, 3, 12, 3));
  cache_.SetResult(10, 0, "s1", Block(2, 2));
  expect_blocked(10, 0, "merge");
  // The empty text is free.
  sheet().SetCellData(15, 1, CellData::Empty());
  cache_.SetResult(14, 0, "s1", Block(2, 2));
  // Row 15, column 1 is the last cell of the block anchored at row 14, column 0, so it gets the
  // block's last value, 3.
  EXPECT_EQ(NumberAt(cache_, 15, 1), 3);
}

TEST_F(CacheTest, AFormulaSpillsAgainOverItsOwnSpill) {
  for (int row = 0; row < 3; ++row) PutSpilledValue(row, 1);
  spills_ = {Cells(0, 1, 2, 1)};
  // Values spilled by another formula block the area; those of its previous spill do not.
  owner_ = Cells(0, 0, 2, 0);
  // The second argument is the area that the asking formula filled before. The spilled values
  // count as occupied here because their owner is column 0 and not that area.
  EXPECT_FALSE(cache_.IsRangeEmptyInSheet(Cells(0, 0, 2, 1), Cells(0, 1, 2, 1)));
  owner_ = Cells(0, 1, 2, 1);
  EXPECT_TRUE(cache_.IsRangeEmptyInSheet(Cells(0, 0, 2, 1), Cells(0, 1, 2, 1)));
  owner_.reset();
  // With no owner and no previous area to compare, the spilled values do not count as occupied
  // either.
  EXPECT_TRUE(cache_.IsRangeEmptyInSheet(Cells(0, 0, 2, 1), std::nullopt));

  owner_ = Cells(0, 0, 2, 0);
  // The owner is column 0 again, the setting that made the area count as occupied above, and still
  // this spill goes through.
  cache_.SetResult(0, 1, "s1", Block(3, 1));
  // The old spill was marked for clearing first, so the new one takes its place.
  EXPECT_EQ(NumberAt(cache_, 2, 1), 2);
  const std::vector<FormulaDynamicDependency> anchor = DependenciesAt(0, 1);
  ASSERT_GE(anchor.size(), 2u);
  // The first field tells a removal (false) from an addition (true). The old spill's root and
  // bounds are taken back first, and the new root follows them.
  EXPECT_EQ(anchor[0], (FormulaDynamicDependency{false, Kind::kArrayRoot, Cells(0, 1, 0, 1)}));
  EXPECT_EQ(anchor[1], (FormulaDynamicDependency{false, Kind::kArrayBounds, Cells(0, 1, 2, 1)}));
  EXPECT_EQ(anchor[2], (FormulaDynamicDependency{true, Kind::kArrayRoot, Cells(0, 1, 2, 1)}));
  // Writing the new spill lifts the removal mark that clearing the old one had put on this cell.
  EXPECT_FALSE(cache_.GetResult(1, 1, "s1")->content_removed);
}

TEST_F(CacheTest, RecordsMerge) {
  cache_.SetResult(0, 0, "s1", Number(1));
  CellAndCustomNodeValueResult deps;
  // Adding an equal dependency again moves it to the end instead of duplicating it: range,
  // structure, range leaves structure, range.
  SetFormulaDependency(deps, true, Kind::kRange, Cells(3, 3, 4, 4));
  SetFormulaDependency(deps, true, Kind::kGridStructure, MakeAllOfGridRange("s1"));
  SetFormulaDependency(deps, true, Kind::kRange, Cells(3, 3, 4, 4));
  EXPECT_EQ(deps.dependencies.size(), 2u);
  EXPECT_EQ(deps.dependencies.back().type, Kind::kRange);
  // This value carries dependencies but no result, so the number 1 stored before stays and the
  // dependencies join the same record.
  cache_.SetResult(0, 0, "s1", deps);
  EXPECT_EQ(NumberAt(cache_, 0, 0), 1);
  EXPECT_EQ(DependenciesAt(0, 0).size(), 2u);
  // Keeps the pointer across the next calls to show that the cache changes the record in place.
  // Holders of a record therefore see its content vanish and come back.
  const CellResultPtr held = cache_.GetResult(0, 0, "s1");

  cache_.RemoveCellContent(0, 0, "s1");
  EXPECT_TRUE(held->content_removed);
  EXPECT_EQ(held->result, nullptr);
  // Removing the content drops the result but leaves the dependencies.
  EXPECT_EQ(held->dependencies.size(), 2u);
  cache_.SetResult(0, 0, "s1", Number(2));
  EXPECT_FALSE(held->content_removed);
  EXPECT_EQ(NumberAt(cache_, 0, 0), 2);

  // A cell without a record gets one here, so that the removal itself is recorded.
  cache_.RemoveCellContent(7, 7, "s1");
  EXPECT_TRUE(cache_.GetResult(7, 7, "s1")->content_removed);
  EXPECT_TRUE(cache_.GetResult(7, 7, "s1")->dependencies.empty());

  // The second range is the whole of column 2. The cell checked below is in column 3, so it is
  // reached by the first range alone.
  dynamic_ = {Cells(2, 2, 2, 3), GridRange("s1", {0, 2}, {kSheetRows - 1, 2})};
  structure_ = {Cells(5, 5, 5, 5)};
  cache_.RemoveDynamicAndGridStructureDependency(Cells(0, 0, 0, 0));
  // The range is split by cell: each record takes back a one-cell range of its own, not the
  // two-cell range that the data source returned.
  EXPECT_EQ(DependenciesAt(2, 3),
            (std::vector<FormulaDynamicDependency>{{false, Kind::kRange, Cells(2, 3, 2, 3)}}));
  EXPECT_EQ(
      DependenciesAt(5, 5),
      (std::vector<FormulaDynamicDependency>{{false, Kind::kGridStructure, Cells(5, 5, 5, 5)}}));
}

TEST_F(CacheTest, IterationPassesAndClearing) {
  const CellAddress cell{4, 4, "s1"};
  const auto circular = [] {
    return CellAndCustomNodeValueResult{
        .result = std::make_shared<ErrorResult>(FormulaError{16}, std::vector<std::string>())};
  };
  // With iteration still off, going from the error to 3 and then to 5 leaves the delta at its
  // initial -1.
  cache_.SetResult(4, 4, "s1", circular());
  cache_.SetResult(4, 4, "s1", Number(3));
  cache_.SetResult(4, 4, "s1", Number(5));
  EXPECT_EQ(cache_.iterate_delta_, -1.0);
  cache_.iteration_enabled_ = true;
  EXPECT_TRUE(cache_.ShouldUpdateIterateDelta(cell));
  // The cell held 5, so it goes to 3 and back to 5. Each step changes it by 2, which is the delta
  // expected below.
  cache_.SetResult(4, 4, "s1", Number(3));
  cache_.SetResult(4, 4, "s1", Number(5));
  EXPECT_EQ(cache_.iterate_delta_, 2.0);

  cache_.AddVolatileCell(cell);
  // The second insertion of the same cell has no effect, as the size check below shows.
  cache_.AddVolatileCell(cell);
  cache_.AddSubtotalCell(cell);
  EXPECT_EQ(cache_.volatile_cells_.size(), 1u);
  auto source = std::make_shared<FormulaExternalDataSource>();
  source->text = "x";
  cache_.AddExternalDataSource(source, Cells(0, 0, 0, 0));
  // A separate object with equal content lands under the same key, so sources are grouped by
  // content and not by pointer: one source with two ranges.
  cache_.AddExternalDataSource(std::make_shared<FormulaExternalDataSource>(*source),
                               Cells(1, 0, 1, 0));
  ASSERT_EQ(cache_.external_data_sources_.size(), 1u);
  EXPECT_EQ(cache_.external_data_sources_.begin()->second.size(), 2u);
  // Put in by hand so that the checks after Clear can show that dirty ranges outlive it.
  cache_.array_formula_dirty_ranges_.insert(Cells(0, 0, 1, 1));

  // While this flag is set, Clear leaves the stored results alone.
  cache_.clear_disabled_ = true;
  cache_.Clear();
  EXPECT_NE(cache_.GetResult(4, 4, "s1"), nullptr);
  cache_.clear_disabled_ = false;
  cache_.Clear();
  EXPECT_EQ(cache_.GetResult(4, 4, "s1"), nullptr);
  EXPECT_TRUE(cache_.volatile_cells_.empty() && cache_.subtotal_cells_.empty() &&
              cache_.iterate_cells_.empty() && cache_.external_data_sources_.empty());
  // Clear empties the results, the cell sets and the external sources, but the pending dirty
  // ranges and the iteration delta survive it.
  EXPECT_EQ(cache_.StealArrayFormulaDirtyRanges().size(), 1u);
  EXPECT_EQ(cache_.iterate_delta_, 2.0);
}

TEST_F(CacheTest, ReadsAndWalks) {
  // A sheet the cache has no entry for counts as empty.
  EXPECT_TRUE(cache_.IsRangeEmptyInCache(0, 0, 5, 5, "other"));
  cache_.SetResult(3, 3, "s1", Number(1));
  cache_.SetResult(1, 1, "s1", Number(2));
  cache_.SetResult(1, 0, "s1", Number(3));
  EXPECT_FALSE(cache_.IsRangeEmptyInCache(0, 0, 5, 5, "s1"));
  EXPECT_TRUE(cache_.IsRangeEmptyInCache(3, 3, 5, 5, "s1"));  // the anchor does not count
  EXPECT_TRUE(cache_.IsRangeEmptyInCache(5, 0, 0, 5, "s1"));  // last row before the first
  EXPECT_EQ(cache_.GetResult(9, 9, "s1"), nullptr);
  EXPECT_EQ(cache_.GetCalculateResult(9, 9, "none"), nullptr);

  std::vector<std::pair<int, int>> walked;
  // The cells went in as (3, 3), (1, 1), (1, 0) but are visited by row and then by column,
  // whatever the order of insertion.
  cache_.WalkEach([&](const CellAddress& cell, const CellResultPtr&) {
    walked.emplace_back(cell.row, cell.col);
    return true;
  });
  EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {3, 3}}));
  int visits = 0;
  // Returning false stops the walk: the first visit raises the counter to 1, and 1 < 1 is false.
  cache_.WalkEach([&](const CellAddress&, const CellResultPtr&) { return ++visits < 1; });
  EXPECT_EQ(visits, 1);
  // The three cells lie in rows 1 and 3, so the size of 2 counts rows, not cells.
  EXPECT_EQ(cache_.GetAll().at("s1").size(), 2u);
  SupportedDynamicCalculator& dynamic = cache_;
  // Cell (0, 0) had no record; adding the dependency creates one that covers the whole sheet.
  EXPECT_TRUE(dynamic.AddGridStructureDependency({0, 0, "s1"}, "s1"));
  EXPECT_EQ(DependenciesAt(0, 0).front().range, MakeAllOfGridRange("s1"));
}

// ---- Calculator containers ----

class FakeObserver : public BaseObserverNodeResultCalculator {
 public:
  // Takes two canned lists. A single-node notification returns the first, and the final one
  // returns both, so list sizes reveal which observers were asked.
  FakeObserver(MutationList first, MutationList second)
      : first_(std::move(first)), second_(std::move(second)) {}
  MutationList AfterSingleNodeCalculated(const ArrayFormulaResult&, std::shared_ptr<FormulaData>,
                                         BaseFormulaNodeInfoPtr) override {
    return first_;
  }
  std::pair<MutationList, MutationList> AfterAllNodesCalculated() override {
    return {first_, second_};
  }
  ConstFormulaModelPtr GetNodeFormulaModel(const BaseFormulaNodeInfo&) override { return nullptr; }

 private:
  MutationList first_;
  MutationList second_;
};

// Remembers the address of each node it is told about and finally returns one mutation per node,
// so the size of the list proves how many notifications arrived. It reads the address through
// data, which therefore must not be null.
class FakeCustom : public BaseCustomNodeResultCalculator {
 public:
  void AfterSingleNodeCalculated(const ArrayFormulaResult&, std::shared_ptr<FormulaData> data,
                                 const NodeOptionInfo&) override {
    cells.push_back(data->address);
  }
  MutationList AfterAllNodesCalculated() override { return MutationList(cells.size()); }
  ConstFormulaModelPtr GetNodeFormulaModel(int32_t, int32_t, const std::string&,
                                           const std::optional<CustomNodeOption>&) override {
    return nullptr;
  }
  std::vector<CellAddress> cells;
};

TEST(CalculatorContainers, FirstRegistrationStaysAndResultsGather) {
  CustomNodeCalculatorContainer custom;
  auto first = std::make_shared<FakeCustom>();
  custom.AddResultCalculator(CustomNodeType::kDataValidation, first);
  custom.AddResultCalculator(CustomNodeType::kDataValidation, std::make_shared<FakeCustom>());
  EXPECT_EQ(custom.GetResultCalculator(CustomNodeType::kDataValidation), first);
  EXPECT_EQ(custom.GetResultCalculator(CustomNodeType::kFormula), nullptr);
  // A null calculator still takes its slot, which is why the traversal below counts two. Notifying
  // that type must then do nothing.
  custom.AddResultCalculator(CustomNodeType::kPivotTable, nullptr);
  int registered = 0;
  custom.TraverseCalculator([&](const auto&) { ++registered; });
  EXPECT_EQ(registered, 2);
  custom.NotifyResultCalculatorAfterSingleNodeCalculated(
      CustomNodeType::kDataValidation, ArrayFormulaResult(),
      std::make_shared<FormulaData>(FormulaData{.address = {2, 3, "s1"}}), NodeOptionInfo());
  custom.NotifyResultCalculatorAfterSingleNodeCalculated(
      CustomNodeType::kPivotTable, ArrayFormulaResult(), std::make_shared<FormulaData>(),
      NodeOptionInfo());
  EXPECT_EQ(first->cells, (std::vector<CellAddress>{{2, 3, "s1"}}));
  EXPECT_EQ(
      custom.NotifyResultCalculatorAfterAllNodesCalculated(CustomNodeType::kDataValidation).size(),
      1u);
  EXPECT_TRUE(
      custom.NotifyResultCalculatorAfterAllNodesCalculated(CustomNodeType::kFormula).empty());

  ObserverCalculatorContainer observers;
  auto [none_first, none_second] = observers.NotifyResultCalculatorAfterAllNodesCalculated();
  EXPECT_TRUE(none_first.empty() && none_second.empty());
  // Distinct mutations told apart by their addresses.
  const MutationList a(1), b(2), c(3), d(4);
  observers.AddResultCalculator(ObserverNodeType::kPivotTable,
                                std::make_shared<FakeObserver>(a, b));
  observers.AddResultCalculator(ObserverNodeType{2}, std::make_shared<FakeObserver>(c, d));
  observers.AddResultCalculator(ObserverNodeType{3}, nullptr);
  // The container joins the first lists and the second lists separately: 1 + 3 = 4 and 2 + 4 = 6.
  // The null observer adds nothing.
  const auto [joined, separate] = observers.NotifyResultCalculatorAfterAllNodesCalculated();
  EXPECT_EQ(joined.size(), 4u);
  EXPECT_EQ(separate.size(), 6u);
  // One mutation is the size of list a, the first list of this type's observer; the second list
  // plays no part in a single-node call. The null arguments are fine because the fake ignores
  // them.
  EXPECT_EQ(observers
                .NotifyResultCalculatorAfterSingleNodeCalculated(
                    ObserverNodeType::kPivotTable, ArrayFormulaResult(), nullptr, nullptr)
                .size(),
            1u);
  EXPECT_TRUE(observers
                  .NotifyResultCalculatorAfterSingleNodeCalculated(
                      ObserverNodeType{3}, ArrayFormulaResult(), nullptr, nullptr)
                  .empty());
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
