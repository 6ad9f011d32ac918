// What a workbook's model file may leave out for one requesting user, and the state that the
// builders of its commands keep for one call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::api::sheet::collab {

// Every switch off writes the whole workbook but what `permission` does not let the user view.
struct FileDataOptions {
  std::shared_ptr<const core::sheet::SheetPermission> permission;  // Never null.
  bool not_viewable_range = false;  // A cell the user cannot view keeps only its fill.
  bool private_data = false;        // Other users' cells in private ranges are masked.
  bool extended_data = false;       // Extended cell types get a fixed text or lose their data.
  int64_t uid = 0;                  // The requesting user, compared with authors as decimal text.
  bool protected_range = false;     // Protected ranges are left out.
  bool comment = false;             // Comments are left out.
  bool mention = false;             // A rich text with a mention is written as its plain text.
  bool formula_external_data = false;      // Cells fed by external data keep their results only.
  bool cross_sheet_formula_model = false;  // The formula-model mutations are left out.
};

// Built from the options at the start of each builder call.
struct FileDataContext {
  explicit FileDataContext(const FileDataOptions& options);

  // Whether a cell that `author` wrote is masked for the requesting user: with private data on,
  // for every author but the user.
  bool ShouldReplacePrivateData(const std::string& author) const;

  std::shared_ptr<const core::sheet::SheetPermission> permission;
  bool not_viewable_range;
  bool private_data;
  bool extended_data;
  int64_t uid;
  bool protected_range;
  bool comment;
  bool mention;
  bool formula_external_data;
  bool cross_sheet_formula_model;
  // The ranges that external data fills, which the sheet builder gathers.
  std::vector<core::sheet::GridRange> external_data_ranges;
  // With extended data on: the types that get a fixed text, and those that lose their data.
  std::unordered_set<model::STCellExtType> replace_ext_types;
  std::unordered_set<model::STCellExtType> clear_ext_types;
};

}  // namespace brevane::docs::api::sheet::collab
