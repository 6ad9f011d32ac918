/*
 * Collects formula changes cell by cell, hands them to a dependency graph in sorted batches, and
 * carries that graph through structural changes. The Update and Remove methods of the cell and
 * validation managers all end in Record, which keeps one pending change per cell until Flush
 * passes the batch on. CommitMutation works on the graph alone: it neither flushes nor shifts the
 * pending batch, so changes that must move with the sheet have to be flushed first. Pivot tables
 * bypass the batch and write to the graph at once. Listings read the graph too and do not show
 * what is still pending.
 */
#include "collab/core/sheet/formula/manager/cell_formula_manager.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"

namespace brevane::docs::core::sheet {
namespace {

using formula::BaseFormulaNodeInfo;
using formula::BaseFormulaNodeInfoPtr;
using formula::DegreeType;
using formula::SegmentNodePtr;

// Cells of a node, counted in 64 bits: a stored block can be wide.
int64_t CellCount(const GridRange& range) {
  // Both ends belong to the block, hence the added ones: rows 2 to 4 and columns 1 to 2 give 3 * 2
  // = 6 cells.
  return (range.rect.end.row - range.rect.start.row + 1) *
         (range.rect.end.col - range.rect.start.col + 1);
}

// Tests the lower bound only; a cell beyond the last row or column of its sheet passes.
bool IsValidCell(int64_t row, int64_t col) { return row >= 0 && col >= 0; }

// Calls record(row, col) for every cell of a block, rows outer, and answers the first failure. An
// invalid block has no cell; one that starts at a negative cell is refused.
template <typename Record>
ErrorRef ForEachCell(const Rect& rect, Record&& record) {
  // Tested before the start cell, so an invalid rectangle succeeds without a single call even when
  // its start is negative.
  if (rect.IsInvalid()) return {};
  if (!IsValidCell(rect.start.row, rect.start.col)) return MutInvalidArgumentError();
  // The counters have 64 bits so that a loop whose inclusive end is the largest 32-bit value can
  // still step past it and stop.
  for (int64_t row = rect.start.row; row <= rect.end.row; ++row) {
    for (int64_t col = rect.start.col; col <= rect.end.col; ++col) {
      // A failure stops the walk but undoes nothing: the cells visited before it stay recorded.
      RETURN_IF_ERROR(record(static_cast<int32_t>(row), static_cast<int32_t>(col)));
    }
  }
  return {};
}

// One entry per cell of every node, rows outer, reserved at its exact size first.
template <typename Listed, typename Make>
std::vector<Listed> ListCells(const std::vector<SegmentNodePtr>& nodes, Make make) {
  int64_t cells = 0;
  for (const SegmentNodePtr& node : nodes) cells += CellCount(node->grid_range());
  std::vector<Listed> listed;
  listed.reserve(static_cast<size_t>(cells));
  for (const SegmentNodePtr& node : nodes) {
    const GridRange& range = node->grid_range();
    for (int64_t row = range.rect.start.row; row <= range.rect.end.row; ++row) {
      for (int64_t col = range.rect.start.col; col <= range.rect.end.col; ++col) {
        // Every node passed in must carry node info. The listed entries keep pointers into that
        // info, not copies of the formulas.
        listed.push_back(make(static_cast<int32_t>(row), static_cast<int32_t>(col), range.sheet_id,
                              *node->node_info()));
      }
    }
  }
  return listed;
}

}  // namespace

// The sheet id is not escaped. For cells that are not negative the last two dashes still delimit
// row and column, even if the id holds dashes itself.
std::string GetKey(const std::string& sheet_id, int32_t row, int32_t col) {
  std::string key = sheet_id;
  key += '-';
  key += std::to_string(row);
  key += '-';
  key += std::to_string(col);
  return key;
}

const model::CTFormulaModel& formula_model::DataValidationNode::formula_model() const {
  return rule->formula_model1();
}

// ---- The pending-change protocol ----

ErrorRef CellBatchManager::Record(int32_t row, int32_t col, const std::string& sheet_id,
                                  BaseFormulaNodeInfoPtr info, const model::CTFormulaModel* model) {
  // Stored blobs can carry such cells; they name no cell of a sheet.
  if (!IsValidCell(row, col)) return MutInvalidArgumentError();
  // A formula that reads no cell depends on nothing: it is kept out of the graph, which a
  // column of constant formulas would otherwise fill with one node per cell.
  if (model != nullptr && formula_model::IsUnparsedFormulaModel(*model)) {
    // Raised before the static test below, so a text formula which that test turns into a removal
    // still leaves its mark. Flush does not lower the flag.
    met_unparsed_formulas_ = true;
  }
  // A static formula becomes a removal instead of being skipped, because the cell may have held a
  // formula with links until now and those must go. From here on a null model means removal.
  if (model != nullptr && IsStaticFormulaModel(*model)) {
    model = nullptr;
    info = nullptr;
  }
  // Cells of one sheet mostly come in runs: the sheet of the last change is looked up once.
  if (pending_sheet_ == nullptr || pending_sheet_id_ != sheet_id) {
    // The pointer stays good while other sheets are added, since a std::map does not move its
    // elements. It dies when the map is cleared, so Flush resets it.
    pending_sheet_ = &changed_nodes_[sheet_id];
    pending_sheet_id_ = sheet_id;
  }
  // Row 3 and column 12 give 3 * 2^32 + 12 = 12884901900.
  const uint64_t key = CellKey(row, col);
  // A removal of a cell that neither the graph nor the batch holds changes nothing.
  if (model == nullptr && !pending_sheet_->contains(key)) {
    // The graph is asked only when the batch has no entry for the cell. If the cell was updated
    // since the last flush, the removal must replace that entry even though the graph has no node
    // there yet; otherwise the next flush would add the formula.
    std::vector<SegmentNodePtr> hits;
    graph_.SearchInTree(hits, GridRange(sheet_id, {row, col}, {row, col}), DegreeType::kInDegree);
    if (hits.empty()) return {};
  }
  // The last change of a cell wins. The entry shares ownership of the info, which keeps the model
  // alive until the flush, as the managers here pass a model that lies inside the info.
  pending_sheet_->insert_or_assign(key, Pending{model, std::move(info)});
  ++pending_count_;
  return {};
}

bool CellBatchManager::HasPendingChange(const std::string& sheet_id, const Rect& cells) const {
  if (pending_count_ == 0) return false;
  const absl::flat_hash_map<uint64_t, Pending>* pending = nullptr;
  // Uses the sheet remembered by Record when it matches, and falls back to a lookup that, unlike
  // the one in Record, adds no entry for an unknown sheet.
  if (pending_sheet_ != nullptr && pending_sheet_id_ == sheet_id) {
    pending = pending_sheet_;
  } else if (const auto found = changed_nodes_.find(sheet_id); found != changed_nodes_.end()) {
    pending = &found->second;
  }
  if (pending == nullptr || pending->empty()) return false;
  // One cell is a single hash lookup; a larger rectangle walks all pending changes of the sheet,
  // so its cost follows the size of the batch and not that of the rectangle.
  if (cells.start == cells.end) {
    return pending->contains(
        CellKey(static_cast<int32_t>(cells.start.row), static_cast<int32_t>(cells.start.col)));
  }
  return std::any_of(pending->begin(), pending->end(), [&cells](const auto& change) {
    // Undoes CellKey: 12884901900 gives row 3 from the upper half and column 12 from the lower
    // half.
    const auto row = static_cast<int32_t>(change.first >> 32);
    const auto col = static_cast<int32_t>(change.first & 0xFFFFFFFFu);
    return cells.ContainsLocation({row, col});
  });
}

// Counts distinct cells. A cell set twice since the last flush counts once here but twice in
// pending_count_.
size_t CellBatchManager::pending_changes() const {
  size_t count = 0;
  for (const auto& [sheet, cells] : changed_nodes_) count += cells.size();
  return count;
}

ErrorRef CellBatchManager::Flush() {
  if (pending_count_ == 0) return {};
  std::vector<formula::ChangedNode> nodes;
  nodes.reserve(pending_changes());
  // In sheet, row and column order: the graph's blocks do not depend on it, its node order does.
  // The keys are sorted rather than the nodes, which are far larger; no recorded cell is negative,
  // so they sort as the cells do.
  std::vector<std::pair<uint64_t, const Pending*>> sorted;
  // Sheets come in the string order of their ids, so "s10" precedes "s2".
  for (const auto& [sheet_id, cells] : changed_nodes_) {
    sorted.clear();
    sorted.reserve(cells.size());
    // Pointing at the changes is fine because changed_nodes_ is not modified until the graph has
    // taken the batch.
    for (const auto& [key, change] : cells) sorted.emplace_back(key, &change);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, change] : sorted) {
      // Removals travel in the same list, as entries with a null model and null info.
      nodes.push_back({.row = static_cast<int32_t>(key >> 32),
                       .col = static_cast<int32_t>(key & 0xFFFFFFFF),
                       .formula_model = change->model,
                       .sheet_id = sheet_id,
                       .node_info = change->info});
    }
  }
  ErrorOr<formula::DependencyDelta> added = graph_.AddNodes(nodes);
  // The batch is kept on failure, so a later Flush hands over the same changes again.
  if (added.error.code() != 0) return std::move(added.error);
  changed_nodes_.clear();
  // Must go together with the clear above, since it points into the map. Record looks the sheet up
  // again when it finds null, so the remembered id may stay.
  pending_sheet_ = nullptr;
  pending_count_ = 0;
  return {};
}

const model::CTFormulaModel* CellBatchManager::ModelOf(const BaseFormulaNodeInfo& info) const {
  return &info.formula_model;
}

ErrorRef CellBatchManager::CommitMutation(const formula::FormulaMutation& mutation) {
  ErrorOr<std::vector<SegmentNodePtr>> dirty =
      update_graph_.UpdateGraphAfterMutation(graph_, mutation);
  if (dirty.error.code() != 0) return std::move(dirty.error);
  std::vector<formula::ChangedRange> ranges;
  for (const SegmentNodePtr& node : *dirty) {
    // The node leaves the graph before anything is decided about its return, so one whose range
    // vanished is simply not added again. The dirty list still holds the node, which keeps its
    // range and info readable below.
    RETURN_IF_ERROR(graph_.RemoveNodeAndRelatedNodesInTree(node, DegreeType::kInDegree));
    if (node->grid_range().IsInvalid() || node->node_info() == nullptr) continue;
    const model::CTFormulaModel* model = ModelOf(*node->node_info());
    // A formula that holds a broken reference still reads its other references, as it does when
    // a cell edit sets it.
    if (model == nullptr) continue;
    // One node can come back as several blocks, for example when inserted rows cut through it. All
    // pieces share the model and info of the old node.
    for (GridRange& piece : GetSplittedGridRanges(mutation, node->grid_range())) {
      ranges.push_back({std::move(piece), model, node->node_info()});
    }
  }
  // Added in one call after the loop, when every dirty node has left, so new blocks do not mix
  // with old ones still waiting for removal.
  ErrorOr<formula::DependencyDelta> added = graph_.AddNodes(ranges);
  if (added.error.code() != 0) return std::move(added.error);
  // The tree of the deleted sheet goes last; the steps above still run with it in place.
  if (formula::GetMutationType(mutation) == formula::FormulaMutationType::kDeleteSheet) {
    RETURN_IF_ERROR(graph_.RemoveTree(formula::GetAffectedSheetId(mutation)));
  }
  return {};
}

// ---- Cell formulas ----

ErrorRef CellFormulaModelManager::Update(int32_t row, int32_t col, BaseFormulaNodeInfoPtr info,
                                         const std::string& sheet_id) {
  // Taken before the info is moved from. Inside the call itself the order of the arguments would
  // be unspecified. The info must not be null.
  const model::CTFormulaModel* model = &info->formula_model;
  return Record(row, col, sheet_id, std::move(info), model);
}

ErrorRef CellFormulaModelManager::Update(int32_t row, int32_t col,
                                         const model::CTFormulaModel& model,
                                         const std::string& sheet_id) {
  return Update(row, col, formula::MakeFormulaNodeInfo(model), sheet_id);
}

ErrorRef CellFormulaModelManager::Update(const Rect& rect, const model::CTFormulaModel& model,
                                         const std::string& sheet_id) {
  // All cells share this one info, so a large rectangle does not copy the formula per cell. Each
  // Record call gets its own shared pointer to it.
  const BaseFormulaNodeInfoPtr info = formula::MakeFormulaNodeInfo(model);
  return ForEachCell(rect, [&](int32_t row, int32_t col) {
    return Record(row, col, sheet_id, info, &info->formula_model);
  });
}

ErrorRef CellFormulaModelManager::Remove(int32_t row, int32_t col, const std::string& sheet_id) {
  return Record(row, col, sheet_id, nullptr, nullptr);
}

ErrorRef CellFormulaModelManager::Remove(const Rect& rect, const std::string& sheet_id) {
  // Visits each cell, empty ones included: 1000 rows by 20 columns make 20000 Record calls, and a
  // cell unknown to both batch and graph costs a search and leaves no entry.
  return ForEachCell(
      rect, [&](int32_t row, int32_t col) { return Record(row, col, sheet_id, nullptr, nullptr); });
}

std::vector<formula_model::FormulaNode> CellFormulaModelManager::GetInDegreeCellFormulaNodes()
    const {
  return ListCells<formula_model::FormulaNode>(
      AllInDegreeNodes(),
      [](int32_t row, int32_t col, const std::string& sheet, const BaseFormulaNodeInfo& info) {
        return formula_model::FormulaNode(row, col, sheet, &info.formula_model);
      });
}

std::vector<formula_model::FormulaRangeNode>
CellFormulaModelManager::GetInDegreeCellFormulaRangeNodes() const {
  const std::vector<SegmentNodePtr> nodes = AllInDegreeNodes();
  std::vector<formula_model::FormulaRangeNode> listed;
  listed.reserve(nodes.size());
  for (const SegmentNodePtr& node : nodes) {
    listed.push_back({&node->node_info()->formula_model, node->grid_range()});
  }
  return listed;
}

// ---- Runs of sheets ----

ThreeDimensionFormulaModelManager::ThreeDimensionFormulaModelManager(
    std::shared_ptr<const SheetManager> sheets)
    : CellFormulaModelManager(&dependency_data_, formula::CustomNodeType::kThreeDimension),
      dependency_data_(std::move(sheets)) {
  // The base class received the address of dependency_data_ before that member was constructed, so
  // base constructors may store the pointer but must not read through it.
  update_graph_.set_update_node_range(false);
}

// ---- Validations ----

ErrorRef DataValidationFormulaModelManager::Update(const std::string& sheet_id, int32_t row,
                                                   int32_t col, BaseFormulaNodeInfoPtr info) {
  // An unset field would read as the default empty model, so its absence has to be tested here and
  // cannot be noticed later.
  if (!info->data_validation.has_formula_model1()) return MutInvalidArgumentError();
  const model::CTFormulaModel* model = &info->data_validation.formula_model1();
  return Record(row, col, sheet_id, std::move(info), model);
}

ErrorRef DataValidationFormulaModelManager::Update(const std::string& sheet_id,
                                                   const model::CTDataValidation& rule,
                                                   const GridRange& range) {
  if (!rule.has_formula_model1()) return MutInvalidArgumentError();
  const BaseFormulaNodeInfoPtr info = formula::MakeDataValidationNodeInfo(rule);
  // Only the bounds of the range count; the cells are recorded under the sheet_id argument,
  // whatever sheet the range names.
  return ForEachCell(range.rect, [&](int32_t row, int32_t col) {
    // Points into the shared info and not into the caller's rule, so it lives as long as the
    // pending change does.
    return Record(row, col, sheet_id, info, &info->data_validation.formula_model1());
  });
}

ErrorRef DataValidationFormulaModelManager::Update(const std::string& sheet_id, int32_t row,
                                                   int32_t col,
                                                   const model::CTDataValidation& rule) {
  if (!rule.has_formula_model1()) return MutInvalidArgumentError();
  return Update(sheet_id, row, col, formula::MakeDataValidationNodeInfo(rule));
}

ErrorRef DataValidationFormulaModelManager::Remove(const std::string& sheet_id,
                                                   const GridRange& range) {
  return ForEachCell(range.rect, [&](int32_t row, int32_t col) {
    return Record(row, col, sheet_id, nullptr, nullptr);
  });
}

ErrorRef DataValidationFormulaModelManager::Remove(const std::string& sheet_id, int32_t row,
                                                   int32_t col) {
  return Record(row, col, sheet_id, nullptr, nullptr);
}

const model::CTFormulaModel* DataValidationFormulaModelManager::ModelOf(
    const BaseFormulaNodeInfo& info) const {
  // Must name the same formula that the Update methods record; otherwise cells would come back
  // from CommitMutation under another model than the one they were added with.
  return &info.data_validation.formula_model1();
}

std::vector<formula_model::DataValidationNode>
DataValidationFormulaModelManager::GetInDegreeDvFormulaNodes() const {
  return ListCells<formula_model::DataValidationNode>(
      AllInDegreeNodes(),
      [](int32_t row, int32_t col, const std::string& sheet, const BaseFormulaNodeInfo& info) {
        return formula_model::DataValidationNode(row, col, sheet, &info.data_validation);
      });
}

// ---- Pivot tables ----

void PivotTableFormulaModelManager::Update(const std::string& pivot_table_id,
                                           const GridRange& range, const GridRange& source) {
  auto info = std::make_shared<BaseFormulaNodeInfo>();
  // The id serves as the node's key, which is how Remove finds the nodes of this table again.
  info->key = pivot_table_id;
  graph_.AddDependency(range, source, info);
}

void PivotTableFormulaModelManager::Remove(const std::string& pivot_table_id,
                                           const std::string& sheet_id) {
  std::vector<SegmentNodePtr> nodes;
  // The nodes are gathered first, so removing them does not disturb a walk over the tree. Nodes of
  // the same table on other sheets stay.
  graph_.GetAllNodesBySheetIdAndDegreeType(sheet_id, DegreeType::kInDegree, nodes);
  for (const SegmentNodePtr& node : nodes) {
    if (node->key() != pivot_table_id) continue;
    (void)graph_.RemoveNodeAndRelatedNodesInTree(node, DegreeType::kInDegree);
  }
}

}  // namespace brevane::docs::core::sheet
