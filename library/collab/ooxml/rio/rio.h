// Maps element trees to mirror messages and back, following the schema texts (docs/mapping.md).
//
// A value that does not map costs that value: it is left out and noted among the context's error
// nodes. Calls may run on any thread, each with its own context, and hooks may call back in.
#pragma once

#include <google/protobuf/message.h>

#include <cstdint>
#include <memory>
#include <span>

#include "collab/ooxml/context/export_context.h"
#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/rio/schema/exported_content.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::rio {

// Adds the attributes and the content of `root`, whose own name does not matter, to `message`.
// The tree is preprocessed in place (Context::Preprocess); one without declarations is read with
// the standard prefixes. Returns false for a null root or one that preprocessing drops, for a
// message that no text describes, for a root whose text does not convert, and when a hook rejects
// the root. Finding nothing to import is no failure.
[[nodiscard]] bool ImportMessage(const TreeNodePtr& root, google::protobuf::Message& message,
                                 const std::shared_ptr<ImportContext>& context);

// Writes `message` as the attributes and the content of `root`, which is made when null and which
// the caller names. The prefixes are those of `root->namespaces`, or the standard ones when it is
// null; afterwards the root declares only the namespaces that the context counts as used. Hooks
// may change the message and replace the root. A field that is not set writes nothing. Returns
// false for a message that no text describes, for character data that has no text, and when a hook
// rejects the root.
[[nodiscard]] bool ExportMessage(google::protobuf::Message& message, TreeNodePtr& root,
                                 const std::shared_ptr<ExportContext>& context);

// Writes the child elements of the element that `message` maps to, as ExportMessage writes them
// under a root with the standard prefixes, but as markup where it can: see ExportedContent. The
// root's own attributes and text are not kept, and namespaces are counted as ExportMessage counts
// them. Returns false where ExportMessage does.
[[nodiscard]] bool ExportMarkup(google::protobuf::Message& message, ExportedContent& content,
                                const std::shared_ptr<ExportContext>& context);

template <typename T>
[[nodiscard]] bool Import(const TreeNodePtr& root, T& message,
                          const std::shared_ptr<ImportContext>& context) {
  return ImportMessage(root, message, context);
}

template <typename T>
[[nodiscard]] bool Export(T& message, TreeNodePtr& root,
                          const std::shared_ptr<ExportContext>& context) {
  return ExportMessage(message, root, context);
}

// Keeps of `declarations` one prefix for each namespace whose counter is not 0: the first of its
// `prefixes` that is declared. The map is replaced only if that drops something.
void SimplifyNamespaceMapByCounter(NamespaceMapPtr& declarations, std::span<const int32_t> counters,
                                   const PrefixLists& prefixes);

}  // namespace brevane::docs::ooxml::rio
