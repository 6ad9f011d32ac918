#pragma once

#include <cstdint>
#include <memory>

#include "collab/ooxml/context/context.h"

namespace brevane::docs::ooxml {

namespace importer {
class PartContext;
class TreeNodeProcessor;
}  // namespace importer

enum class DocumentKind : int32_t {
  kDefault = 0,  // Spreadsheets.
  kWord = 1,
  kPresentation = 3,
};

// The context of mapping one element tree into a message. The element's handler sets the members.
struct ImportContext : Context {
  // The part being read; may be null.
  std::shared_ptr<importer::PartContext> part_context;
  // Hands a subtree back to the element handlers; may be null.
  std::shared_ptr<importer::TreeNodeProcessor> tree_node_processor;
  DocumentKind document_kind = DocumentKind::kDefault;
  // How many observer hooks the mapping called, and how many of them read and changed nothing but
  // the message and the element (a hook counts itself with NoteElementAlone). A mapping whose two
  // counts agree made its message of the element's markup alone.
  int32_t observed = 0;
  int32_t observed_alone = 0;

  void NoteElementAlone() { ++observed_alone; }
  bool ElementAlone() const { return observed == observed_alone; }
};

}  // namespace brevane::docs::ooxml
