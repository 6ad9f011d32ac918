// What the part visitors of the word exporter share: the mapping of a part's message into its
// tree, the story lookups and the references of pictures.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/doc/document/document.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/node.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::exporter::doc {

inline constexpr ErrorConst kExportPartError{15007, "Export PB to TreeNode Error! {}"};

// "prefix:local_name"; the colon is there also when either is empty.
std::string SpliceNamespace(std::string_view local_name, std::string_view prefix);

// Declares ignorable, on the root of a part, the namespaces of the Office extensions and of the
// suite's own markup that it declares, other than the root's own: an older reader skips what they
// mark, as it does in the files that use them.
void DeclareIgnorableNamespaces(TreeNode& root);

// Maps the message of a part into its tree, whose root is named `prefix:local_name` and declares
// the namespaces that the part uses. Fails with 15007.
template <typename T>
ErrorOr<TreeNodePtr> ExportPart(T& message, std::string_view local_name, std::string_view prefix,
                                const std::shared_ptr<ExportContext>& context) {
  TreeNodePtr root;
  if (!rio::Export(message, root, context) || !root) {
    return kExportPartError("Export PB to TreeNode Error! {}", local_name);
  }
  root->name = SpliceNamespace(local_name, prefix);
  DeclareIgnorableNamespaces(*root);
  return root;
}

// The word document that a visitor writes; null for another kind.
std::shared_ptr<core::doc::Document> DocumentOf(const std::shared_ptr<core::Docs>& docs);

// The first sub-story of `type` whose id is `id`, and all of them, in document order.
std::shared_ptr<SubStoryNode> FindSubStoryNode(const std::shared_ptr<core::doc::Document>& document,
                                               OOXMLNodeType type, const std::string& id);
std::vector<std::shared_ptr<SubStoryNode>> FindAllSubStoryNode(
    const std::shared_ptr<core::doc::Document>& document, OOXMLNodeType type);

// Lets the pictures that the mapping meets in a story part become image relationships of it.
void RegisterPictureIds(ExportContext& context, const std::shared_ptr<PartContext>& part,
                        const std::shared_ptr<RelationshipSet>& relationships);

}  // namespace brevane::docs::ooxml::exporter::doc
