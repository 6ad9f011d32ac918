/*
 * Turns structural edits into change records for the formula managers, and answers questions about
 * the graph one manager owns. The entry points for rows, columns and sheets each build a record
 * and hand it to the virtual CommitMutation, so a derived manager meets all these changes in one
 * place. The queries read the graph by sheet and by side. The one for references over runs of
 * sheets also asks the data source for the formula model behind each node.
 */
#include "collab/core/sheet/formula/manager/formula_model_manager.h"

#include <algorithm>
#include <limits>

#include "collab/core/sheet/formula/formula_model/formula_model_util.h"

namespace brevane::docs::core::sheet {
namespace {

// The limit is applied while the value is still 64 bits wide. An index of 2^40 becomes 2147483647;
// a plain cast would have kept the low 32 bits and made it 0.
int32_t Narrow(uint64_t value) {
  return static_cast<int32_t>(
      std::min<uint64_t>(value, static_cast<uint64_t>(std::numeric_limits<int32_t>::max())));
}

// Insert and delete share this builder, so both hold their index and count to the same limit.
formula::DimensionMutationData DimensionRecord(model::STDimensionType type,
                                               const std::string& sheet_id, uint64_t index,
                                               uint64_t count) {
  return {.index = Narrow(index),
          .count = Narrow(count),
          .sheet_id = sheet_id,
          .dimension = type == model::STDimensionType_row ? formula::DimensionKind::kRows
                                                          : formula::DimensionKind::kCols};
}

}  // namespace

ErrorRef DimensionAwareManager::InsertDimension(model::STDimensionType type,
                                                const std::string& sheet_id, uint64_t index,
                                                uint64_t count) {
  // The record is a temporary that ends with this call, hence the rule that CommitMutation must
  // not keep a reference to it.
  return CommitMutation(
      formula::InsertDimensionMutationData{DimensionRecord(type, sheet_id, index, count)});
}

ErrorRef DimensionAwareManager::DeleteDimension(model::STDimensionType type,
                                                const std::string& sheet_id, uint64_t index,
                                                uint64_t count) {
  return CommitMutation(
      formula::DeleteDimensionMutationData{DimensionRecord(type, sheet_id, index, count)});
}

ErrorRef DimensionAwareManager::MoveSheet(int32_t index) {
  // The record carries the index alone and does not say which sheet moved.
  return CommitMutation(formula::MoveSheetMutationData{.index = index});
}

ErrorRef DimensionAwareManager::DeleteSheet(const std::string& sheet_id) {
  return CommitMutation(formula::DeleteSheetMutationData{.sheet_id = sheet_id});
}

ErrorRef DimensionAwareManager::InsertSheet(const std::string& sheet_id, int32_t index) {
  return CommitMutation(formula::InsertSheetMutationData{.sheet_id = sheet_id, .index = index});
}

ErrorRef CommitMutationToManagers(std::span<DimensionAwareManager* const> managers,
                                  const formula::FormulaMutation& mutation) {
  for (DimensionAwareManager* manager : managers) {
    // An ErrorRef tests true when it holds a failure. Nothing is rolled back: if the second of
    // five managers fails, the first keeps its change.
    if (ErrorRef error = manager->CommitMutation(mutation)) return error;
  }
  return {};
}

bool FormulaModelManager::IsReferringTo(const std::string& sheet_id) const {
  // The answer rests on whether the sheet has a tree on this side of the graph; the nodes in it
  // are not looked at.
  return graph_.GetTreeBySheetIdAndDegreeType(sheet_id, formula::DegreeType::kOutDegree) != nullptr;
}

bool FormulaModelManager::IsReferredBy(const std::string& sheet_id) const {
  return graph_.GetTreeBySheetIdAndDegreeType(sheet_id, formula::DegreeType::kInDegree) != nullptr;
}

std::vector<formula::SegmentNodePtr> FormulaModelManager::GetInDegreeNodes(
    const std::string& sheet_id) const {
  std::vector<formula::SegmentNodePtr> nodes;
  graph_.GetAllNodesBySheetIdAndDegreeType(sheet_id, formula::DegreeType::kInDegree, nodes);
  return nodes;
}

std::vector<formula::SegmentNodePtr> FormulaModelManager::GetOutDegreeNodes(
    const std::string& sheet_id) const {
  std::vector<formula::SegmentNodePtr> nodes;
  graph_.GetAllNodesBySheetIdAndDegreeType(sheet_id, formula::DegreeType::kOutDegree, nodes);
  return nodes;
}

std::vector<formula::SegmentNodePtr> FormulaModelManager::GetAllNodes(
    const std::string& sheet_id) const {
  std::vector<formula::SegmentNodePtr> nodes = GetInDegreeNodes(sheet_id);
  // The graph adds to what the vector already holds, which keeps the in-degree nodes in front.
  graph_.GetAllNodesBySheetIdAndDegreeType(sheet_id, formula::DegreeType::kOutDegree, nodes);
  return nodes;
}

std::vector<formula::SegmentNodePtr> FormulaModelManager::GetAllRelatedInDegreeNodes() const {
  std::vector<formula::SegmentNodePtr> nodes;
  for (const std::string& sheet_id : graph_.GetSheetIds()) {
    graph_.GetAllNodesBySheetIdAndDegreeType(sheet_id, formula::DegreeType::kInDegree, nodes);
  }
  return nodes;
}

std::vector<ThreeDimensionReferenceInfo>
FormulaModelManager::GetAllRelatedThreeDimensionDependencies() const {
  const std::vector<formula::SegmentNodePtr> nodes = GetAllRelatedInDegreeNodes();
  std::vector<ThreeDimensionReferenceInfo> references;
  // Half the node count is only a first guess at the size; the vector grows when formulas hold
  // more such references.
  references.reserve(nodes.size() / 2);
  if (data_source_ == nullptr) return references;
  for (const formula::SegmentNodePtr& node : nodes) {
    const GridRange& range = node->grid_range();
    const formula::CustomNodeOption option{
        .id = node->key(), .type = custom_node_type_, .node = node.get()};
    // The model is looked up by the first cell of the node's range, with the node and its key
    // passed along, so a node over several cells is asked about once.
    const model::CTFormulaModel* model = data_source_->GetCellFormulaModel(
        range.rect.start.row, range.rect.start.col, range.sheet_id, option);
    if (model == nullptr) continue;
    for (const model::CTFormulaRangeInfo* part : formula_model::GetAllRangeInfoPtr(*model)) {
      const std::string& first = part->start_sheet_id().value();
      const std::string& last = part->end_sheet_id().value();
      // Each part is tested by itself, so one formula can add several entries or none.
      // =SUM(Sheet2:Sheet3!A1)+Sheet2!B1 adds one, for its first part.
      if (formula_model::IsThreeDimensionReference(first, last)) {
        references.push_back({first, last, node});
      }
    }
  }
  return references;
}

}  // namespace brevane::docs::core::sheet
