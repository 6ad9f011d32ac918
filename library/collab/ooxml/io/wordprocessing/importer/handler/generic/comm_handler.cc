#include "collab/ooxml/io/wordprocessing/importer/handler/generic/comm_handler.h"

#include <vector>

#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/xmlns/namespace_map.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// An element whose prefix the part binds to a namespace that we do not know, such as that of a
// prerelease of an extension, reaches its handler through what the prefix usually stands for. Its
// subtree is read in that namespace too, or the attributes under the same prefix would be lost.
void ReadPrefixAs(TreeNode& root, std::string_view ns) {
  const std::string_view prefix = SplitNamespace(root.name).first;
  if (prefix.size() == root.name.size() || !root.namespaces) return;
  const NamespaceBinding* declared = root.namespaces->Find(prefix);
  if (!declared || declared->id != kUnknownNamespaceId || declared->uri == ns) return;
  const NamespaceBinding usual[] = {{prefix, ns}};
  if (usual[0].id == kUnknownNamespaceId) return;
  // The elements of one scope share its map; those that declare their own keep theirs.
  const NamespaceMapPtr before = root.namespaces;
  const NamespaceMapPtr after = before->With(usual);
  std::vector<TreeNode*> pending = {&root};
  while (!pending.empty()) {
    TreeNode& node = *pending.back();
    pending.pop_back();
    if (node.namespaces == before) node.namespaces = after;
    for (const TreeNodePtr& child : node.children) {
      if (child) pending.push_back(child.get());
    }
  }
}

}  // namespace

std::shared_ptr<ImportContext> CommHandlerBase::MakeImportContext(const PartContextPtr& context) {
  auto import_context = std::make_shared<ImportContext>();
  import_context->part_context = context;
  import_context->document_kind = DocumentKind::kWord;
  import_context->tree_node_processor = factory().processor;
  if (factory().processor) factory().processor->part_context = context;
  OnXsdImportBefore(import_context);
  return import_context;
}

ErrorRef CommHandlerBase::OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                                         const StartEvent&) {
  const std::shared_ptr<ImportContext> import_context = MakeImportContext(context);
  const TreeNodePtr tree = extractor.ExtractSub({});
  if (tree) ReadPrefixAs(*tree, ns());
  // What does not map is left out of the message, which is submitted all the same.
  (void)rio::ImportMessage(tree, ModelMessage(), import_context);
  return {};
}

}  // namespace brevane::docs::ooxml::importer::doc
