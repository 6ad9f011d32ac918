// What the part visitors of every kind of document share: the mapping of a part's message into
// its tree, and the pictures that the mapping meets.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::exporter {

inline constexpr ErrorConst kExportPartError{15007, "Export PB to TreeNode Error! {}"};

// "prefix:local_name"; the colon is there also when either is empty.
std::string SpliceNamespace(std::string_view local_name, std::string_view prefix);

// Declares ignorable, on the root of a part, the namespaces of the Office extensions and of the
// suite's own markup that it declares, other than the root's own: an older reader skips what they
// mark, as it does in the files that use them.
void DeclareIgnorableNamespaces(TreeNode& root);

// Maps the message of a part into its tree, whose root is named `prefix:local_name` and declares
// the namespaces that the part uses. Fails with 15007 "Export PB to TreeNode Error! `name`".
template <typename T>
ErrorOr<TreeNodePtr> ExportPart(T& message, std::string_view local_name, std::string_view prefix,
                                const std::shared_ptr<ExportContext>& context,
                                std::string_view name) {
  TreeNodePtr root;
  if (!rio::Export(message, root, context) || !root) {
    return kExportPartError("Export PB to TreeNode Error! {}", name);
  }
  root->name = SpliceNamespace(local_name, prefix);
  DeclareIgnorableNamespaces(*root);
  return root;
}
template <typename T>
ErrorOr<TreeNodePtr> ExportPart(T& message, std::string_view local_name, std::string_view prefix,
                                const std::shared_ptr<ExportContext>& context) {
  return ExportPart(message, local_name, prefix, context, local_name);
}

// Lets the pictures that the mapping meets in a part become image relationships of it.
void RegisterPictureIds(ExportContext& context, const std::shared_ptr<PartContext>& part,
                        const std::shared_ptr<RelationshipSet>& relationships);

}  // namespace brevane::docs::ooxml::exporter
