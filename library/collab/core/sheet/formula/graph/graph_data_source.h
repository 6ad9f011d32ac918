// What a dependency graph asks of the workbook: the formula model behind a node, and the sheets.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/graph/segment_node.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet::formula {

// Names the formula object whose model is asked for: its key, the graph's kind and the node.
struct CustomNodeOption {
  std::string id;
  CustomNodeType type = CustomNodeType::kFormula;
  const SegmentNode* node = nullptr;
};

class SupportedGraphStoreDataSource {
 public:
  virtual ~SupportedGraphStoreDataSource() = default;

  // The formula model at (row, col) of the sheet for the object `option` names, or null. The model
  // stays valid and unchanged until the graph's current call returns.
  virtual const model::CTFormulaModel* GetCellFormulaModel(int64_t row, int64_t col,
                                                           const std::string& sheet_id,
                                                           const CustomNodeOption& option) = 0;
  // The sheets from one to the other, both included, in sheet order.
  virtual std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first,
                                                             const std::string& last) = 0;
  virtual bool IsSheetExist(const std::string& sheet_id) const = 0;
  // The id of the sheet at `index` of the current sheet order, or nothing.
  virtual std::optional<std::string> GetSheetIdBySheetIndex(int32_t index) const = 0;
};

}  // namespace brevane::docs::core::sheet::formula
