// What the part visitors of the word exporter share: the mapping of a part's message into its
// tree, the story lookups and the references of pictures.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/doc/document/document.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/markup.h"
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

// The sub-stories of `type`, in document order.
std::vector<std::shared_ptr<SubStoryNode>> FindAllSubStoryNode(
    const std::shared_ptr<core::doc::Document>& document, OOXMLNodeType type);

// What the header and footer parts of one export share: the document's headers and footers by id,
// found in one walk of its text, and its markers, gathered once. Each part finding them for itself
// would cost a document of many sections the square of their number.
class HeaderFooterStories {
 public:
  // The first story of `type` (a header or footer) whose id is `id`, in document order; null when
  // there is none.
  std::shared_ptr<SubStoryNode> Find(const std::shared_ptr<core::doc::Document>& document,
                                     OOXMLNodeType type, const std::string& id);
  // A context of its own for one part, on the markers that the parts share.
  std::shared_ptr<ResolveContext> NewContext(const std::shared_ptr<core::doc::Document>& document);

 private:
  // Forgets what was found in another document.
  void Use(const std::shared_ptr<core::doc::Document>& document);

  std::shared_ptr<core::doc::Document> document_;
  std::optional<std::map<std::pair<OOXMLNodeType, std::string>, std::shared_ptr<SubStoryNode>>>
      stories_;
  std::shared_ptr<DocumentMarkers> markers_;
};

// Lets the pictures that the mapping meets in a story part become image relationships of it.
void RegisterPictureIds(ExportContext& context, const std::shared_ptr<PartContext>& part,
                        const std::shared_ptr<RelationshipSet>& relationships);

}  // namespace brevane::docs::ooxml::exporter::doc
