#pragma once

#include <absl/container/flat_hash_map.h>

#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/grid/range_rtree.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// One rule applied to ranges of one sheet. Its priority is the rule's `priority` (absent reads 0).
struct ConditionalFormatting {
  std::string id;
  std::vector<GridRange> ranges;
  std::shared_ptr<const model::CTCfRuleMsSml09> rule;

  int32_t priority() const { return rule == nullptr ? 0 : rule->priority().value(); }
  // An empty id, no ranges, no rule, a negative priority or an invalid range.
  bool IsInvalid() const;
  // By start row, start column, end row, end column.
  void SortRanges();
};

// The conditional formattings of one sheet in priority order: the one at index i has priority i,
// which the manager writes into its own copy of the rule. Stored formattings are the manager's own
// copies and never change; a renumbering stores new ones. Refused calls change nothing.
class ConditionalFormattingManager {
 public:
  using Formatting = std::shared_ptr<const ConditionalFormatting>;

  // Stores a copy at its priority, from 0 to size(); refused for a stored id.
  void Add(const ConditionalFormatting& formatting);
  // Replaces the formatting of the same id, moving it to its priority, from 0 to size() - 1.
  void Update(const ConditionalFormatting& formatting);
  void Remove(const std::string& id);
  void RemoveAll();

  Formatting Get(const std::string& id) const;
  // The formattings whose ranges overlap `range` (the sheet id takes no part), once for each range
  // that does, in the R-tree's order.
  std::vector<Formatting> Get(const GridRange& range) const;

  const std::vector<Formatting>& formattings() const { return formattings_; }

  // Rows or columns inserted or deleted; ranges left invalid go, and a formatting left without
  // ranges goes.
  void InsertDimension(int64_t index, int64_t count, model::STDimensionType dimension);
  void DeleteDimension(int64_t index, int64_t count, model::STDimensionType dimension);

 private:
  // Rewrites the priorities from `position` to the end.
  void CorrectPriority(size_t position);
  void Index(const ConditionalFormatting& formatting);
  void Unindex(const ConditionalFormatting& formatting);
  size_t PositionOf(const std::string& id) const;

  RangeRTree<std::string> range_tree_;  // One entry per range, holding the formatting's id.
  std::vector<Formatting> formattings_;
  absl::flat_hash_map<std::string, Formatting> formattings_by_id_;
};

// The range a pivot table takes on its sheet: its location, reaching up over one row per page field
// and one more when the definition excludes the filter area from the location.
GridRange CalculatePivotDisplayRange(const model::CTPivotTableDefinition& definition,
                                     const GridRange& location);

}  // namespace brevane::docs::core::sheet
