/*
 * Checks the graph's blocks, links and range arithmetic, partly with small fixed cases and partly
 * against brute force. The fixture keeps a map of formula models that also serves as the graph's
 * data source, and each edit goes into that map and into a batch for AddNodes. The randomised
 * tests then compare the graph's answers in both directions with a cell by cell list of what each
 * formula reads. That list is computed from the stored reference fields, without the graph's own
 * range code. The remaining tests exercise the store, the segment tree, the nodes and the range
 * functions directly.
 */
#include "collab/core/sheet/formula/graph/mergeable_graph.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/base/watcher/watcher.h"
#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/graph/grid_range_operations.h"
#include "collab/core/sheet/formula/graph/update_graph.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"

namespace brevane::docs::core::sheet::formula {
namespace {

using Cell = std::tuple<std::string, int64_t, int64_t>;

// Formula models by cell, as the managers keep them, on two sheets.
class CellModels : public SheetListGraphSource {
 public:
  // The tests address these two sheets by the ids id-Sheet1 and id-Sheet2.
  CellModels() { names = SheetListSource({"Sheet1", "Sheet2"}); }
};

// Both bounds are inclusive, and a range whose start lies after its end gives an empty set. Every
// cell becomes an entry, so whole rows or columns have to be capped before they come here.
std::set<Cell> CellsOf(const GridRange& range) {
  std::set<Cell> cells;
  for (int64_t r = range.rect.start.row; r <= range.rect.end.row; ++r) {
    for (int64_t c = range.rect.start.col; c <= range.rect.end.col; ++c) {
      cells.emplace(range.sheet_id, r, c);
    }
  }
  return cells;
}

// The cells one reference of the formula at (r, c) reads, from the stored fields alone.
Rect ReadBy(const model::CTFormulaRangeInfo& part, int64_t r, int64_t c) {
  // A relative index is stored as an offset from the formula's cell, an absolute one as the
  // position itself. For =A1*2 in B1 the column offset is -1, and -1 + 1 gives column 0.
  auto at = [](int64_t index, bool relative, int64_t anchor) {
    return index + (relative ? anchor : 0);
  };
  int64_t r1 = at(part.start_row_index().value(), part.is_start_row_relative().value(), r);
  int64_t r2 = at(part.end_row_index().value(), part.is_end_row_relative().value(), r);
  int64_t c1 = at(part.start_col_index().value(), part.is_start_col_relative().value(), c);
  int64_t c2 = at(part.end_col_index().value(), part.is_end_col_relative().value(), c);
  // A whole-column reference covers all rows whatever its row fields hold, and a whole-row
  // reference likewise all columns.
  if (part.is_col().value()) std::tie(r1, r2) = std::make_pair(0, kSheetRows - 1);
  if (part.is_row().value()) std::tie(c1, c2) = std::make_pair(0, kSheetCols - 1);
  // A mix of relative and absolute ends can cross over: a relative start row 0 seen from row 9
  // gives 9, while an absolute end row 8 stays 8, so the rows read are 8 to 9.
  return {{std::min(r1, r2), std::min(c1, c2)}, {std::max(r1, r2), std::max(c1, c2)}};
}

// Keeps the source and the graph in step: Set and Clear change the source at once and append to a
// batch, and the graph follows when the test passes that batch to AddNodes. Until then the two
// differ.
class MergeableGraphTest : public testing::Test {
 protected:
  // Sets the model of `text`, written at (row, col), into the cell and the batch.
  void Set(std::vector<ChangedNode>& batch, int64_t row, int64_t col, const std::string& text,
           const std::string& sheet = "id-Sheet1") {
    auto model = std::make_shared<model::CTFormulaModel>(formula_model::String2FormulaModel(
        text, row, col, sheet, &source_.names, ParseType::kCell));
    // The map owns the model and the batch holds only a raw pointer. Setting or clearing the same
    // cell twice in one batch would destroy the first model while the batch still points to it, so
    // tests must put a cell into a batch once.
    source_.cells[{sheet, row, col}] = model;
    batch.push_back(
        {static_cast<int32_t>(row), static_cast<int32_t>(col), model.get(), sheet, nullptr});
  }
  void Clear(std::vector<ChangedNode>& batch, int64_t row, int64_t col,
             const std::string& sheet = "id-Sheet1") {
    // A null model in the batch tells the graph to cut the cell, and the source must no longer
    // offer a model for it when the graph looks.
    source_.cells.erase({sheet, row, col});
    batch.push_back(
        {static_cast<int32_t>(row), static_cast<int32_t>(col), nullptr, sheet, nullptr});
  }
  std::string Nodes(DegreeType degree, const std::string& sheet = "id-Sheet1") {
    std::vector<SegmentNodePtr> nodes;
    graph_.GetAllNodesBySheetIdAndDegreeType(sheet, degree, nodes);
    std::sort(nodes.begin(), nodes.end(), [](const SegmentNodePtr& a, const SegmentNodePtr& b) {
      return GridRangeToId(a->grid_range()) < GridRangeToId(b->grid_range());
    });
    std::vector<std::string> names;
    for (const SegmentNodePtr& node : nodes) {
      names.push_back(GridRangeToRelativeRefString(node->grid_range(), 0, 0));
    }
    // Sorted as text, so expected strings do not depend on the order of the tree. In this order
    // B10 would come before B2.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
  }
  // Keeps the order of the list, unlike Nodes, so comparing a delta with "B1 B3" also checks that
  // it is sorted by position.
  static std::string Names(const std::vector<SegmentNodePtr>& nodes) {
    std::string text;
    for (const SegmentNodePtr& node : nodes) {
      text += (text.empty() ? "" : " ") + GridRangeToRelativeRefString(node->grid_range(), 0, 0);
    }
    return text;
  }

  // The graph's answers against a map, cell by cell, of what every formula reads.
  void CheckAgainstCells(int size, int round) {
    // Seeded with the round, so a failing round picks the same queries when run again.
    std::mt19937 random(round);
    auto pick = [&random](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    const int kSize = size;
    std::map<Cell, std::set<Cell>> reads;
    for (const auto& [cell, model_ptr] : source_.cells) {
      const auto& [sheet, r, c] = cell;
      // Creates an entry even for a formula that reads nothing, so that the second loop also
      // checks that the graph reports nothing for it.
      reads[cell];
      for (const model::CTFormulaRangeInfo* part : formula_model::GetAllRangeInfoPtr(*model_ptr)) {
        if (part->is_invalid_cell_range_reference().value()) continue;
        Rect rect = ReadBy(*part, r, c);
        // Only the start sheet counts here, which is enough because the formulas of these tests
        // name at most one sheet.
        const std::string& target =
            part->start_sheet_id().value().empty() ? sheet : part->start_sheet_id().value();
        // Cuts the range to rows and columns 0 to kSize + 3, which keeps A:A small enough to list.
        // Queries go up to kSize + 2 only, so the cut never hides a cell that is asked for. With a
        // size of 8, rows 0 to 11 are listed and rows 0 to 10 queried.
        rect.start.row = std::max<int64_t>(rect.start.row, 0);
        rect.start.col = std::max<int64_t>(rect.start.col, 0);
        rect.end.row = std::min<int64_t>(rect.end.row, kSize + 3);
        rect.end.col = std::min<int64_t>(rect.end.col, kSize + 3);
        for (const Cell& read : CellsOf(GridRange(target, rect))) reads[cell].insert(read);
      }
    }
    for (int q = 0; q < 20; ++q) {
      const std::string sheet = pick(0, 3) == 0 ? "id-Sheet2" : "id-Sheet1";
      const Cell query{sheet, pick(0, kSize + 2), pick(0, kSize + 2)};
      std::set<Cell> expected;
      for (const auto& [cell, cells] : reads) {
        if (cells.contains(query)) expected.insert(cell);
      }
      std::set<Cell> found;
      // From a cell that is read to the formulas reading it. The ranges found are parts of formula
      // blocks and so are small enough to list without a cap.
      graph_.GetRefRangeByDepRange(
          GridRange(std::get<0>(query), {std::get<1>(query), std::get<2>(query)},
                    {std::get<1>(query), std::get<2>(query)}),
          [&found](GridRange& range, const SegmentNodePtr&, const model::CTFormulaRangeInfo*) {
            for (const Cell& cell : CellsOf(range)) found.insert(cell);
          });
      EXPECT_EQ(found, expected) << "round " << round << " query " << std::get<0>(query) << " "
                                 << std::get<1>(query) << "," << std::get<2>(query);
    }
    // The other direction: from each formula to the cells it reads. The graph may return whole
    // columns or starts before the first row, so its ranges are capped exactly as the expected
    // ones were.
    for (const auto& [cell, cells] : reads) {
      std::set<Cell> found;
      const auto& [sheet, r, c] = cell;
      graph_.GetDepRangeByRefRange(
          GridRange(sheet, {r, c}, {r, c}),
          [&](GridRange& range, const SegmentNodePtr&, const model::CTFormulaRangeInfo*) {
            range.rect.start.row = std::max<int64_t>(range.rect.start.row, 0);
            range.rect.start.col = std::max<int64_t>(range.rect.start.col, 0);
            range.rect.end.row = std::min<int64_t>(range.rect.end.row, kSize + 3);
            range.rect.end.col = std::min<int64_t>(range.rect.end.col, kSize + 3);
            for (const Cell& read : CellsOf(range)) found.insert(read);
          });
      EXPECT_EQ(found, cells) << "round " << round << " formula at " << r << "," << c;
    }
  }

  // Declared before `graph_`, so it is built first and destroyed last, and the pointer that the
  // graph was given stays valid for the graph's whole life.
  CellModels source_;
  MergeableGraph graph_{CustomNodeType::kFormula, &source_};
};

TEST_F(MergeableGraphTest, JoinsAndSplitsBlocksOfOneModel) {
  std::vector<ChangedNode> batch;
  // Relative to their cells, both formulas read the cell to the left and double it, so their
  // models are equal and B1 and B2 form one block.
  Set(batch, 0, 1, "=A1*2");
  Set(batch, 1, 1, "=A2*2");
  ErrorOr<DependencyDelta> delta = graph_.AddNodes(batch);
  ASSERT_TRUE(delta.ok());
  EXPECT_EQ(Names(delta->added_nodes), "B1:B2");
  EXPECT_EQ(Names(delta->deleted_nodes), "");
  EXPECT_EQ(Nodes(DegreeType::kOutDegree), "A1:A2");

  batch.clear();
  Set(batch, 2, 1, "=A3*2");
  delta = graph_.AddNodes(batch);
  // B3 overlaps no node, but B1:B2 touches it and has the same model, so it is taken out and comes
  // back as part of B1:B3.
  EXPECT_EQ(Names(delta->deleted_nodes), "B1:B2");
  EXPECT_EQ(Names(delta->added_nodes), "B1:B3");

  batch.clear();
  Clear(batch, 1, 1);
  delta = graph_.AddNodes(batch);
  // The split of B1:B3 happens in the cutting step, whose changes are not part of the delta; only
  // the tree shows it.
  EXPECT_TRUE(delta->added_nodes.empty() && delta->deleted_nodes.empty());
  EXPECT_EQ(Nodes(DegreeType::kInDegree), "B1 B3");

  batch.clear();
  Set(batch, 1, 1, "=A2*2");
  delta = graph_.AddNodes(batch);
  // The search around B2 covers A1:C3 and so finds both remaining blocks, and the refilled cell
  // closes the gap between them.
  EXPECT_EQ(Names(delta->deleted_nodes), "B1 B3");
  EXPECT_EQ(Names(delta->added_nodes), "B1:B3");

  batch.clear();
  Set(batch, 1, 1, "=A2*3");
  delta = graph_.AddNodes(batch);
  // B2 is first cut out of B1:B3. Its new model differs from that of B1 and B3, so these are not
  // touched again and only B2 is reported.
  EXPECT_EQ(Names(delta->added_nodes), "B2");
  EXPECT_EQ(Nodes(DegreeType::kInDegree), "B1 B2 B3");
  EXPECT_TRUE(graph_.AddNodes(std::vector<ChangedNode>{})->added_nodes.empty());
}

TEST_F(MergeableGraphTest, QueriesByPart) {
  std::vector<ChangedNode> batch;
  for (int64_t row = 0; row < 10; ++row) Set(batch, row, 1, "=A" + std::to_string(row + 1));
  ASSERT_TRUE(graph_.AddNodes(batch).ok());
  EXPECT_EQ(Nodes(DegreeType::kInDegree), "B1:B10");
  std::vector<std::string> seen;
  auto record = [&seen](GridRange& range, const SegmentNodePtr&, const model::CTFormulaRangeInfo*) {
    seen.push_back(GridRangeToRelativeRefString(range, 0, 0));
  };
  // A3:A4 is just a part of what the block B1:B10 reads, and the answer is narrowed to the
  // formulas that read that part. With the extra `true` below, the whole block is returned
  // instead.
  graph_.GetRefRangeByDepRange(GridRange("id-Sheet1", {2, 0}, {3, 0}), record);
  EXPECT_EQ(seen, std::vector<std::string>{"B3:B4"});
  seen.clear();
  graph_.GetRefRangeByDepRange(GridRange("id-Sheet1", {2, 0}, {3, 0}), true, record);
  EXPECT_EQ(seen, std::vector<std::string>{"B1:B10"});
  seen.clear();
  graph_.GetDepRangeByRefRange(GridRange("id-Sheet1", {4, 1}, {4, 1}), record);
  EXPECT_EQ(seen, std::vector<std::string>{"A5"});
  seen.clear();
  graph_.GetRefRangeByDepRange(GridRange("id-Sheet2", {2, 0}, {3, 0}), record);
  EXPECT_TRUE(seen.empty());
  // The four numbers are start row, start column, end row and end column, counted from 0 with
  // inclusive ends, so B1:B10 prints as 0,1,9,1.
  EXPECT_EQ(graph_.GetInDegreeNodesDebugString("id-Sheet1"),
            "kFormula-------------------graph store----------------------\n"
            "B1:B10, 0,1,9,1, id-Sheet1\n");
  EXPECT_EQ(GetGridRangeString(GridRange("s", {2, 1}, {2, 1})), "B3, 2,1");
  graph_.CheckDegreeTree();

  // The check holds every box of a tree to ten million rows and columns: a whole column breaks it.
  GraphStore store(CustomNodeType::kFormula, &source_);
  store.AddDependency(GridRange("s", {0, 0}, {0, 0}), GridRange("s", {0, 2}, {kOpenBound, 2}),
                      nullptr);
  EXPECT_DEATH(store.CheckDegreeTree(), "!flag");
}

TEST_F(MergeableGraphTest, StoreLinksAndRemoval) {
  GraphStore store(CustomNodeType::kPivotTable, &source_);
  EXPECT_EQ(store.GetCustomTypeString(), "UNKNOW");
  const GridRange a1("s", {0, 0}, {0, 0});
  const GridRange b1("s", {0, 1}, {0, 1});
  // The range read starts at row -1 and is invalid, so the dependency is ignored and not even a
  // tree for the sheet is created.
  store.AddDependency(a1, GridRange("s", {-1, 0}, {0, 0}), nullptr);
  EXPECT_EQ(store.GetTreeBySheetIdAndDegreeType("s", DegreeType::kInDegree), nullptr);
  store.AddDependency(b1, a1, nullptr);
  store.AddDependency(b1, a1, nullptr);
  std::vector<SegmentNodePtr> in;
  store.GetAllNodesBySheetIdAndDegreeType("s", DegreeType::kInDegree, in);
  ASSERT_EQ(in.size(), 1u);
  // Adding the same dependency twice reuses the in-degree node, yet each call leaves a link of its
  // own.
  EXPECT_EQ(in[0]->relationship_segments().size(), 2u);
  ASSERT_FALSE(store.RemoveNodeAndRelatedNodesInTree(in[0], DegreeType::kInDegree));
  std::vector<SegmentNodePtr> out;
  store.GetAllNodesBySheetIdAndDegreeType("s", DegreeType::kOutDegree, out);
  // The out-degree node goes with the only formula node linked to it, and the removed node is
  // marked, so a holder of its pointer can tell.
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(in[0]->removed());

  auto keyed = std::make_shared<BaseFormulaNodeInfo>();
  keyed->key = "rule1";
  const SegmentNodePtr first = store.GetOrCreateDegreeNode(a1, keyed, DegreeType::kInDegree);
  // A node with a key is found by that key whatever range is asked for: A1:D4 returns the node
  // made for A1. Without node info, the same range gives a different node.
  EXPECT_EQ(
      store.GetOrCreateDegreeNode(GridRange("s", {0, 0}, {3, 3}), keyed, DegreeType::kInDegree),
      first);
  EXPECT_NE(
      store.GetOrCreateDegreeNode(GridRange("s", {0, 0}, {3, 3}), nullptr, DegreeType::kInDegree),
      first);
  EXPECT_FALSE(store.RemoveTreeBySheetIdAndDegreeType("s", DegreeType::kInDegree));
  EXPECT_EQ(store.GetTreeBySheetIdAndDegreeType("s", DegreeType::kInDegree), nullptr);
  EXPECT_FALSE(store.RemoveTreeBySheetIdAndDegreeType("nowhere", DegreeType::kInDegree));

  // A link whose other end is gone is a broken graph: removal reports it.
  auto lonely = std::make_shared<SegmentNode>(a1);
  {
    // A link does not keep its other end alive, so `gone` is destroyed at the end of this block
    // and `lonely` is left with a link to nothing.
    auto gone = std::make_shared<SegmentNode>(b1);
    lonely->AddRelationShipSegment(gone, 0);
  }
  store.LoadNodesInTree("s", {lonely}, DegreeType::kInDegree);
  Report& report = GetWatcherContext().report;
  // The report belongs to a shared context, so it is enabled just around the failing call and
  // switched off again for whatever runs next.
  report.set_enabled(true);
  ErrorRef error = store.RemoveNodeAndRelatedNodesInTree(lonely, DegreeType::kInDegree);
  report.set_enabled(false);
  EXPECT_EQ(error.code(), 12067);
  EXPECT_EQ(report.counters().at("Error.RelatedNodeCannotBeNull"), 1u);
}

// A graph without a source cannot join blocks, and says so whichever form of batch it takes.
TEST(MergeableGraphWithoutSourceTest, WarnsOnEveryBatch) {
  std::vector<std::string> warnings;
  // The handler captures a local vector and outlives the statement that sets it, so it has to be
  // reset before the test ends. Filtering by tag and level keeps other log output out of the
  // count.
  SetLogHandler([&warnings](const Log& record) {
    if (record.tag == "MergeableGraph" && record.level == LogLevel::kWarning) {
      warnings.push_back(record.message);
    }
    return true;
  });
  MergeableGraph graph(CustomNodeType::kFormula, nullptr);
  // An empty batch still warns, because the source is checked before the early return for empty
  // input.
  EXPECT_TRUE(graph.AddNodes(std::vector<ChangedNode>()).ok());
  EXPECT_TRUE(
      graph.AddNodes(std::vector<ChangedRange>{{.range = GridRange("s", {0, 0}, {1, 1})}}).ok());
  SetLogHandler(nullptr);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], warnings[1]);
}

TEST(SegmentTreeTest, ListsFindsAndChecksItsNodes) {
  SegmentTree tree;
  const auto node = [&tree](const Rect& rect) {
    auto made = std::make_shared<SegmentNode>(GridRange("s", rect.start, rect.end));
    tree.Insert(rect, made);
    return made;
  };
  const SegmentNodePtr a = node(Rect({0, 0}, {1, 1}));
  const SegmentNodePtr b = node(Rect({3, 3}, {3, 3}));
  EXPECT_EQ(tree.GetAllNodes(), (std::vector<SegmentNodePtr>{a, b}));
  std::vector<SegmentNodePtr> found;
  // Bounds are inclusive: the searched block shares the single cell (1,1) with `a`, while `b` at
  // (3,3) lies just outside.
  tree.SearchNodes(found, Rect({1, 1}, {2, 2}));
  EXPECT_EQ(found, std::vector<SegmentNodePtr>{a});
  tree.CheckIntersectedNodes();
  // Overlaps `a` in cell (1,0), which the check does not allow. The death test runs the check in a
  // child process, so the test itself goes on.
  node(Rect({1, 0}, {2, 0}));
  EXPECT_DEATH(tree.CheckIntersectedNodes(), "cross_rect");
}

TEST(SegmentNodeTest, Segments) {
  auto a = std::make_shared<SegmentNode>(GridRange("s", {0, 0}, {0, 0}));
  auto b = std::make_shared<SegmentNode>(GridRange("s", {1, 0}, {1, 0}));
  EXPECT_TRUE(a->AddRelationShipSegment(b, 3));
  // The result says whether anything new was recorded, so repeating part index 3 gives false.
  EXPECT_FALSE(a->AddRelationShipSegment(b, 3));
  // A dependency type is recorded in the segment that already links to `b`, so the count of
  // segments stays at 1; a link without a part index gets a second one.
  EXPECT_TRUE(a->AddRelationShipSegment(b, FormulaDependencyType::kArrayRoot));
  EXPECT_EQ(a->relationship_segments().size(), 1u);
  EXPECT_TRUE(a->AddRelationshipSegmentWithOutPartIdx(b));
  EXPECT_EQ(a->relationship_segments().size(), 2u);
  // Index 99 was never added, yet the relationship is reported while `b` has a segment without an
  // index.
  EXPECT_TRUE(a->hasRelationship(b, 99));
  // Each call removes one segment. There are two for `b`, so the third call finds nothing.
  EXPECT_TRUE(a->RemoveRelationShipSegment(b));
  EXPECT_TRUE(a->RemoveRelationShipSegment(b));
  EXPECT_FALSE(a->RemoveRelationShipSegment(b));
  int calls = 0;
  {
    auto c = std::make_shared<SegmentNode>(GridRange("s", {2, 0}, {2, 0}));
    a->AddRelationShipSegment(c, 1);
  }
  // `c` has been destroyed, but its segment is still visited, with a null node. Callers that walk
  // the links have to expect that.
  a->IteratePartIndex([&calls](int32_t index, const SegmentNodePtr& node) {
    EXPECT_EQ(index, 1);
    EXPECT_EQ(node, nullptr);
    ++calls;
  });
  EXPECT_EQ(calls, 1);
}

TEST(GridRangeMergeTest, Merges) {
  auto cell = [](int64_t r, int64_t c) { return GridRange("s", {r, c}, {r, c}); };
  // The cells first join along the rows into A1:B1 and A2:B2, which then share a whole side and
  // join into A1:B2.
  EXPECT_EQ(MergeNonIntersectGridRanges({cell(0, 0), cell(0, 1), cell(1, 0), cell(1, 1)}),
            std::vector<GridRange>{GridRange("s", {0, 0}, {1, 1})});
  EXPECT_EQ(MergeNonIntersectGridRanges({cell(0, 0), cell(0, 2)}).size(), 2u);
  // A2 meets A1:B1 along half of its lower side only; joining them would add B2, which neither
  // range covers.
  EXPECT_EQ(MergeNonIntersectGridRanges({GridRange("s", {0, 0}, {0, 1}), cell(1, 0)}).size(), 2u);
  EXPECT_EQ(MergeNonIntersectGridRanges({cell(0, 0), cell(0, 0)}).size(), 1u);
  // These ranges overlap in columns 3 to 5, so they need the general merge, which does not expect
  // disjoint input.
  EXPECT_EQ(MergeGridRanges({GridRange("s", {0, 0}, {0, 5}), GridRange("s", {0, 3}, {0, 9})}),
            std::vector<GridRange>{GridRange("s", {0, 0}, {0, 9})});
  // Either range may come first.
  const struct {
    GridRange a;
    GridRange b;
    MergeDirection direction;
  } directions[] = {
      {GridRange("s", {0, 0}, {0, 1}), GridRange("s", {0, 2}, {0, 3}), MergeDirection::kHorizontal},
      {GridRange("s", {0, 2}, {0, 3}), GridRange("s", {0, 0}, {0, 1}), MergeDirection::kHorizontal},
      {GridRange("s", {0, 0}, {1, 0}), GridRange("s", {2, 0}, {5, 0}), MergeDirection::kVertical},
      {GridRange("s", {2, 0}, {5, 0}), GridRange("s", {0, 0}, {1, 0}), MergeDirection::kVertical},
      {cell(0, 0), GridRange("t", {0, 1}, {0, 1}), MergeDirection::kNone},
      {GridRange("s", {0, 0}, {0, 2}), GridRange("s", {0, 1}, {0, 3}), MergeDirection::kNone},
      {cell(1, 1), cell(0, 0), MergeDirection::kNone},
  };
  for (const auto& [a, b, direction] : directions) {
    EXPECT_EQ(GetGridRangeMergeDirection(a, b), direction);
  }
}

TEST(GridRangeOperationsTest, RowsInsertedAndDeleted) {
  // The insertion puts two new rows before row 5, and the deletion takes rows 5 and 6. The cases
  // below are all worked from these numbers.
  const InsertDimensionMutationData insert{{.index = 5, .count = 2, .sheet_id = "s"}};
  const DeleteDimensionMutationData remove{{.index = 5, .count = 2, .sheet_id = "s"}};
  auto rows = [](int64_t a, int64_t b) { return GridRange("s", {a, 0}, {b, 3}); };
  const struct {
    const DimensionMutationData* record;
    bool insert;
    GridRange range;
    bool affected;
    GridRange after;
  } cases[] = {
      {&insert, true, rows(2, 4), false, rows(2, 4)},
      {&insert, true, rows(3, 7), true, rows(3, 9)},
      {&insert, true, rows(5, 6), true, rows(7, 8)},
      {&insert, true, MakeColOfGridRange("s", 1, 1), true, MakeColOfGridRange("s", 1, 1)},
      {&insert, true, GridRange("t", {3, 0}, {7, 0}), false, GridRange("t", {3, 0}, {7, 0})},
      {&remove, false, rows(3, 5), true, rows(3, 4)},
      {&remove, false, rows(6, 9), true, rows(5, 7)},
      {&remove, false, rows(8, 9), true, rows(6, 7)},
      {&remove, false, rows(1, 2), false, rows(1, 2)},
  };
  for (const auto& c : cases) {
    // The function changes its argument, so it gets a copy and the table keeps the range for the
    // messages.
    GridRange range = c.range;
    EXPECT_EQ(ApplyMutationToGridRange(*c.record, c.insert, range), c.affected)
        << c.range.ToString();
    EXPECT_EQ(range, c.after) << c.range.ToString();
  }
  GridRange lost = rows(5, 6);
  // A range that vanishes entirely still reports true, so callers have to test it for validity
  // afterwards.
  EXPECT_TRUE(ApplyMutationToGridRange(remove, false, lost));
  EXPECT_TRUE(lost.rect.IsInvalid());
  EXPECT_TRUE(ShouldRebuildAfterInsertDeleteDimension(insert, true, rows(3, 7)));
  EXPECT_FALSE(ShouldRebuildAfterInsertDeleteDimension(insert, true, rows(5, 7)));
  EXPECT_TRUE(ShouldUpdateAfterInsertDeleteDimension(insert, true, rows(5, 7)));
  EXPECT_FALSE(ShouldRebuildAfterInsertDeleteDimension(insert, true, rows(3, 4)));
  // Rows 3 to 7 grow to 3 to 9. Without the new rows 5 and 6, this leaves 3 to 4 and 7 to 9.
  EXPECT_EQ(GetSplittedGridRangeAfterInsertDimension(insert, true, rows(3, 7)),
            (std::vector<GridRange>{rows(3, 4), rows(7, 9)}));
  EXPECT_EQ(
      SplitIntersectGridRanges({GridRange("s", {0, 0}, {2, 2}), GridRange("s", {1, 1}, {3, 3})}),
      (std::vector<GridRange>{GridRange("s", {0, 0}, {2, 2}), GridRange("s", {1, 3}, {2, 3}),
                              GridRange("s", {3, 1}, {3, 3})}));
  // Rows 2 and 3 move to row 10. Only that part of rows 0 to 5 moves, and it lands on rows 10 to
  // 11 with its columns unchanged.
  const MapRangeMutationData band{
      .sheet_id = "s", .dest_row = 10, .src_start_row = 2, .src_end_row = 3};
  EXPECT_EQ(GetDividedGridRangeAfterMapRange(band, GridRange("s", {0, 1}, {5, 2})),
            GridRange("s", {10, 1}, {11, 2}));
}

// Random formulas and edits against a per-cell map of which cells each formula reads.
TEST_F(MergeableGraphTest, AnswersMatchBruteForce) {
  std::mt19937 random(5);
  auto pick = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  constexpr int kSize = 8;
  // Formulas by their shape, written for the cell they are put in; offsets are never negative.
  auto text_for = [](int shape, int64_t r, int64_t c) -> std::string {
    // GetCellName takes the row counted from 1 and the column from 0, hence the uneven arguments.
    auto name = [](int64_t row, int64_t col) { return GetCellName(row + 1, col); };
    switch (shape) {
      case 0:
        return "=" + name(r + 1, c);
      case 1:
        return "=$B$2+" + name(r, c + 2);
      case 2:
        return "=SUM(" + name(r, c + 1) + ":" + name(r + 2, c + 1) + ")";
      case 3:
        return "=Sheet2!" + name(r, c) + "*2";
      case 4:
        // The start row moves with the cell while the end row stays at 9, so a filled block reads
        // a different number of rows in each cell. Rows here end at index 7, so the start never
        // passes the end.
        return "=SUM($A" + std::to_string(r + 1) + ":C$9)";
      default:
        return "=SUM(A:A)+ROW()";
    }
  };
  for (int round = 0; round < 60; ++round) {
    std::vector<ChangedNode> batch;
    const int edits = pick(1, 12);
    for (int e = 0; e < edits; ++e) {
      const int64_t r = pick(0, kSize - 1);
      const int64_t c = pick(0, kSize - 1);
      // A filled block now and then, so that blocks grow and split.
      const int64_t height = pick(0, 3) == 0 ? pick(1, 4) : 1;
      const int shape = pick(0, 6);
      for (int64_t dr = 0; dr < height && r + dr < kSize; ++dr) {
        // Skips cells that are already in the batch: a second Set or Clear would destroy the model
        // that the earlier entry points to.
        if (std::any_of(batch.begin(), batch.end(),
                        [&](const ChangedNode& n) { return n.row == r + dr && n.col == c; })) {
          continue;
        }
        if (shape == 6) {
          Clear(batch, r + dr, c);
        } else {
          Set(batch, r + dr, c, text_for(shape, r + dr, c));
        }
      }
    }
    ASSERT_TRUE(graph_.AddNodes(batch).ok());
    graph_.CheckDegreeTree();

    CheckAgainstCells(kSize, round);
  }
}

// Random formulas under random row and column insertions and deletions: the graph updated in place
// with its dirty nodes added again, as the managers do, against the rewritten models cell by cell.
TEST_F(MergeableGraphTest, StructuralChangesMatchBruteForce) {
  std::mt19937 random(9);
  auto pick = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  // Formulas start inside a square of 10 rows and columns. Insertions can push them out of it, and
  // the end of each round removes those.
  constexpr int kSize = 10;
  const char* shapes[] = {"=A{r}",          "=$B$2+C{r}",      "=SUM(D{r}:E{r+2})",
                          "=Sheet2!A{r}*2", "=SUM($A{r}:C$9)", "=SUM(A:A)+ROW()",
                          "=Sheet2!$B$3"};
  UpdateGraph update(&source_);
  for (int round = 0; round < 80; ++round) {
    std::vector<ChangedNode> batch;
    for (int e = pick(1, 8); e > 0; --e) {
      const int64_t r = pick(0, kSize - 1);
      const int64_t c = pick(0, kSize - 1);
      const int64_t height = pick(1, 4);
      const int shape = pick(0, 7);
      for (int64_t dr = 0; dr < height && r + dr < kSize; ++dr) {
        if (std::any_of(batch.begin(), batch.end(),
                        [&](const ChangedNode& n) { return n.row == r + dr && n.col == c; })) {
          continue;
        }
        if (shape == 7) {
          Clear(batch, r + dr, c);
          continue;
        }
        std::string text = shapes[shape];
        // {r} becomes the row number of the cell counted from 1 and {r+2} the one two rows below.
        // For row index 4, =SUM(D{r}:E{r+2}) becomes =SUM(D5:E7).
        for (const auto& [mark, offset] : {std::pair{"{r+2}", 3}, {"{r}", 1}}) {
          for (size_t at; (at = text.find(mark)) != std::string::npos;) {
            text.replace(at, std::string(mark).size(), std::to_string(r + dr + offset));
          }
        }
        Set(batch, r + dr, c, text);
      }
    }
    ASSERT_TRUE(graph_.AddNodes(batch).ok());

    // One structural change, on the formulas' sheet or on the one they read.
    const bool insert = pick(0, 1) == 1;
    const DimensionKind dimension = pick(0, 1) == 1 ? DimensionKind::kRows : DimensionKind::kCols;
    const std::string changed = pick(0, 3) == 0 ? "id-Sheet2" : "id-Sheet1";
    const int64_t index = pick(0, kSize);
    const int64_t count = pick(1, 3);
    std::map<Cell, std::shared_ptr<model::CTFormulaModel>> moved;
    for (const auto& [cell, model_ptr] : source_.cells) {
      auto [sheet, r, c] = cell;
      // The rewrite works on a copy, so `source_.cells` stays as it was until the complete new map
      // replaces it.
      auto copy = std::make_shared<model::CTFormulaModel>(*model_ptr);
      // An alias of the local `r` or `c`, whichever the change moves. The rewrite needs the
      // position before the change, so that is read from `cell` and `position` is altered only
      // after the rewrite.
      int64_t& position = dimension == DimensionKind::kRows ? r : c;
      const int64_t old_r = std::get<1>(cell);
      const int64_t old_c = std::get<2>(cell);
      if (insert) {
        UpdatedFormulaModelByInsertDimension(sheet, old_r, old_c, changed, index, count, dimension,
                                             *copy);
        if (changed == sheet && position >= index) position += count;
      } else {
        // Formulas in deleted rows or columns are not carried over. Those behind them move up:
        // with index 5 and count 2, row 7 becomes 5.
        if (changed == sheet && position >= index && position < index + count) continue;
        UpdatedFormulaModelByDeleteDimension(sheet, old_r, old_c, changed, index, count, dimension,
                                             *copy);
        if (changed == sheet && position >= index + count) position -= count;
      }
      moved[{sheet, r, c}] = copy;
    }
    // The source has to hold the rewritten models at their new places before the graph is updated,
    // because the update and the following AddNodes both work with it.
    source_.cells = std::move(moved);
    // Both branches are converted to FormulaMutation explicitly, since a conditional expression
    // needs one common type.
    const FormulaMutation mutation =
        insert ? FormulaMutation(InsertDimensionMutationData{{.index = static_cast<int32_t>(index),
                                                              .count = static_cast<int32_t>(count),
                                                              .sheet_id = changed,
                                                              .dimension = dimension}})
               : FormulaMutation(DeleteDimensionMutationData{{.index = static_cast<int32_t>(index),
                                                              .count = static_cast<int32_t>(count),
                                                              .sheet_id = changed,
                                                              .dimension = dimension}});
    ErrorOr<std::vector<SegmentNodePtr>> dirty = update.UpdateGraphAfterMutation(graph_, mutation);
    ASSERT_TRUE(dirty.ok());
    std::vector<ChangedNode> again;
    // A dirty node covers a block, and some of its cells may no longer hold a formula. Those enter
    // the batch with a null model, so that they are cut and not filled.
    for (const SegmentNodePtr& node : *dirty) {
      const GridRange& range = node->grid_range();
      for (const Cell& cell : CellsOf(range)) {
        const auto& [sheet, r, c] = cell;
        const auto it = source_.cells.find(cell);
        again.push_back({static_cast<int32_t>(r), static_cast<int32_t>(c),
                         it == source_.cells.end() ? nullptr : it->second.get(), sheet, nullptr});
      }
    }
    ASSERT_TRUE(graph_.AddNodes(again).ok());
    graph_.CheckDegreeTree();
    // An insertion moves formulas by up to `count` rows or columns, so the area that is compared
    // grows by the same amount.
    CheckAgainstCells(kSize + count, round);
    // Keep the corner small: formulas pushed past it are cleared.
    std::vector<ChangedNode> trim;
    // Collects first and erases afterwards, because erasing an element during the loop would
    // invalidate the iterator that the loop stands on.
    for (const auto& [cell, model_ptr] : source_.cells) {
      if (std::get<1>(cell) >= kSize || std::get<2>(cell) >= kSize) {
        trim.push_back({static_cast<int32_t>(std::get<1>(cell)),
                        static_cast<int32_t>(std::get<2>(cell)), nullptr, std::get<0>(cell),
                        nullptr});
      }
    }
    // The source loses the formulas before the graph does, so no lookup during AddNodes can bring
    // back a cell that is being cleared.
    for (const ChangedNode& node : trim) source_.cells.erase({node.sheet_id, node.row, node.col});
    ASSERT_TRUE(graph_.AddNodes(trim).ok());
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
