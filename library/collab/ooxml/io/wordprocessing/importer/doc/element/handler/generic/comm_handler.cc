/*
 * Reads an element's whole subtree into the handler's model message in one step, through an import
 * context made for that call.
 */
#include "collab/ooxml/io/wordprocessing/importer/doc/element/handler/generic/comm_handler.h"

#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::importer::doc {

std::shared_ptr<ImportContext> CommHandlerBase::MakeImportContext(const PartContextPtr& context) {
  auto import_context = std::make_shared<ImportContext>();
  import_context->part_context = context;
  import_context->tree_node_processor = factory().processor;
  // The processor belongs to the factory and keeps this part context after the call. It is set
  // before OnXsdImportBefore, so the hook finds both in place.
  if (factory().processor) factory().processor->part_context = context;
  OnXsdImportBefore(import_context);
  return import_context;
}

ErrorRef CommHandlerBase::OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                                         const StartEvent&) {
  const std::shared_ptr<ImportContext> import_context = MakeImportContext(context);
  const TreeNodePtr tree = extractor.ExtractSub({});
  // What does not map is left out of the message, which is submitted all the same.
  (void)rio::ImportMessage(tree, ModelMessage(), import_context);
  return {};
}

}  // namespace brevane::docs::ooxml::importer::doc
