/*
 * Replays a stored tree node through handlers as if its elements were being parsed now, and tells
 * whether the factory has a handler for a node. Each replay has its own walker but shares the part
 * context, whose counter limits how deeply replays may nest.
 */
#include "collab/ooxml/io/importer/handler/tree_node_processor.h"

#include "bedrock/limits/limits.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/walker/tree_node_walker.h"

namespace brevane::docs::ooxml::importer {

ErrorRef TreeNodeProcessor::operator()(const TreeNodePtr& node) const {
  if (!handler_factory) return {};
  const PartContextPtr context = part_context;
  // The count rises by one at a time and is checked before each rise, so equality is enough. With
  // a limit of 3, a fourth replay inside three running ones is refused.
  if (context && context->nested_walks == limits::kMaxNestedTreeWalks) {
    return OverflowError("text boxes are nested too deeply");
  }

  TreeNodeWalker walker;
  walker.RegisterContext(context);
  // As in the walk of a part, the parent's handler may choose the child's.
  walker.RegisterHandlerFactory(
      [&walker, factory = handler_factory, resolver = XmlnsResolver()](const StartEvent& event) {
        const auto [prefix, local_name] = SplitNamespace(event.name());
        const XmlnsValue xmlns = resolver.Resolve(prefix, event.namespace_map());
        Handler* parent = walker.ChoosingHandler();
        HandlerPtr handler = parent ? parent->SpecificSubHandler(xmlns, local_name) : nullptr;
        return handler ? handler : factory->ElementHandler(xmlns, local_name);
      });
  if (context) ++context->nested_walks;
  ErrorRef error = walker.Walk(node);
  // The count goes down before an error is returned too, so that a failed replay does not use up
  // depth for later ones.
  if (context) --context->nested_walks;
  return error;
}

bool TreeNodeProcessor::Handles(const TreeNode& node) const {
  if (!handler_factory) return false;
  const auto [prefix, local_name] = SplitNamespace(node.name);
  // Only the factory is asked, so an element that a parent's handler alone would choose counts as
  // not handled. The handler made for the test is dropped.
  return handler_factory->ElementHandler(XmlnsResolver().Resolve(prefix, node.namespaces),
                                         local_name) != nullptr;
}

}  // namespace brevane::docs::ooxml::importer
