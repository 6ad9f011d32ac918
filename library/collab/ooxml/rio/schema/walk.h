// The two walks of a definition and an element together: import fills a message from an element's
// attributes and children, export fills an element from a message.
#pragma once

#include <google/protobuf/message.h>

#include <memory>

#include "collab/ooxml/context/export_context.h"
#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/convtype/result_type.h"
#include "collab/ooxml/rio/schema/exported_content.h"
#include "collab/ooxml/rio/schema/schema_node.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::rio {

// Maps the attributes of `element` and its children from `next` on into `message`, whose type is
// that of `type`, a complex type: children out of the schema's order too, and those that follow
// one that no particle takes. -1 when the content does not fit the type; what did not map stays in
// the context's error nodes.
ResultType ImportType(const Node& type, TreeNodePtr& element, google::protobuf::Message& message,
                      const std::shared_ptr<ImportContext>& context, size_t& next);

// Writes `message` as the attributes, children and text of `element`, which the hooks may
// replace. -1 when the type's content fails or a hook rejects it.
ResultType ExportType(const Node& type, google::protobuf::Message& message, TreeNodePtr& element,
                      const std::shared_ptr<ExportContext>& context);

// Writes the child elements of `message` as ExportType writes them, into `content`; the element's
// own attributes and text are not kept. -1 when the type's content fails or a hook rejects it.
ResultType ExportContentMarkup(const Node& type, google::protobuf::Message& message,
                               ExportedContent& content,
                               const std::shared_ptr<ExportContext>& context);

}  // namespace brevane::docs::ooxml::rio
