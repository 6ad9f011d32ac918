// The mapping of a part's message into its tree, as every part of a workbook is written.
#pragma once

#include <memory>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "collab/ooxml/io/exporter/visitor/part_export.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::exporter::sheet {

// Maps `message` into a root named `local_name` in the SpreadsheetML default namespace. Fails
// with 15007 "Export PB to TreeNode Error! `name`".
template <typename T>
ErrorOr<TreeNodePtr> ExportSheetPart(T& message, std::string_view local_name,
                                     const std::shared_ptr<ExportContext>& context,
                                     std::string_view name) {
  TreeNodePtr root = CreateTreeNodeWithDefaultNsMap();
  if (!rio::Export(message, root, context) || !root) {
    return kExportPartError("Export PB to TreeNode Error! {}", name);
  }
  root->name = std::string(local_name);
  DeclareIgnorableNamespaces(*root);
  return root;
}

}  // namespace brevane::docs::ooxml::exporter::sheet
