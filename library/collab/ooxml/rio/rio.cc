/*
 * Joins callers to the schema walk, which does the mapping itself. Each entry point looks up the
 * type of the message's descriptor, makes sure that a namespace map is in place and starts the
 * walk. Both exports also count the namespace of that type, and ExportMessage then trims the
 * root's declarations by the counters.
 */
#include "collab/ooxml/rio/rio.h"

#include <vector>

#include "collab/ooxml/rio/schema/schema_pool.h"
#include "collab/ooxml/rio/schema/walk.h"

namespace brevane::docs::ooxml::rio {

bool ImportMessage(const TreeNodePtr& root, google::protobuf::Message& message,
                   const std::shared_ptr<ImportContext>& context) {
  if (!root || !context) return false;
  const Node* type = Pool::Get().TypeOf(*message.GetDescriptor());
  if (!type) return false;
  if (!root->namespaces || root->namespaces->empty()) root->namespaces = GlobalNsShort2Full();
  TreeNodePtr element = context->Preprocess(root);
  if (!element) return false;
  size_t next = 0;
  return ImportType(*type, element, message, context, next) != ResultType::kFailure;
}

bool ExportMessage(google::protobuf::Message& message, TreeNodePtr& root,
                   const std::shared_ptr<ExportContext>& context) {
  if (!context) return false;
  const Node* type = Pool::Get().TypeOf(*message.GetDescriptor());
  if (!type) return false;
  if (!root) root = std::make_shared<TreeNode>();
  if (!root->namespaces || root->namespaces->empty()) root->namespaces = GlobalNsShort2Full();
  const Context::NamespaceScope scope = context->UpdateNamespaceMap(root->namespaces);
  const ResultType result = ExportType(*type, message, root, context);
  // A hook may have replaced or cleared `root`, so it is checked again before use.
  if (result == ResultType::kFailure || !root) return false;
  // The caller names the root, so its namespace is counted here; otherwise an empty message would
  // lose the declaration that the root's name needs.
  ++context->namespace_counters[type->ns_id];
  SimplifyNamespaceMapByCounter(root->namespaces, context->namespace_counters,
                                context->prefix_lists());
  return true;
}

bool ExportMarkup(google::protobuf::Message& message, ExportedContent& content,
                  const std::shared_ptr<ExportContext>& context) {
  if (!context) return false;
  const Node* type = Pool::Get().TypeOf(*message.GetDescriptor());
  if (!type) return false;
  const Context::NamespaceScope scope = context->UpdateNamespaceMap(GlobalNsShort2Full());
  if (ExportContentMarkup(*type, message, content, context) == ResultType::kFailure) return false;
  ++context->namespace_counters[type->ns_id];
  return true;
}

void SimplifyNamespaceMapByCounter(NamespaceMapPtr& declarations, std::span<const int32_t> counters,
                                   const PrefixLists& prefixes) {
  if (!declarations) return;
  std::vector<NamespaceBinding> kept;
  for (size_t id = counters.size(); id-- > 0;) {
    // The prefix xml is bound by the XML standard and needs no declaration.
    if (static_cast<NamespaceId>(id) == kXmlNamespaceId || counters[id] == 0) continue;
    if (id >= prefixes.size()) continue;
    for (const std::string& prefix : prefixes[id]) {
      if (const NamespaceBinding* binding = declarations->Find(prefix)) {
        kept.emplace_back(prefix, binding->uri);
        break;
      }
    }
  }
  // With o and a declared and only the namespace of o counted, `kept` has one binding against two,
  // so a new map is made. Equal sizes leave the shared map as it is.
  if (kept.size() != declarations->size()) declarations = NamespaceMap::Make(std::move(kept));
}

}  // namespace brevane::docs::ooxml::rio
