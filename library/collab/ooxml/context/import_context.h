#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // A package-wide id that a hook put in place of an id of the element: the id of `element_id`,
  // prefixed by `prefix`, in the part that the element's part relates with `type`. The texts of
  // `type` and `prefix` are constants.
  struct Reference {
    std::string_view type;
    std::string element_id;
    std::string_view prefix;
    std::string global_id;
  };

  // How many observer hooks the mapping called, and how many of them read and changed nothing but
  // the message, the element and the references that they noted (a hook counts itself with
  // NoteElementAlone). A mapping whose two counts agree made its message of the element's markup
  // and `references` alone.
  int32_t observed = 0;
  int32_t observed_alone = 0;
  std::vector<Reference> references;

  void NoteElementAlone() { ++observed_alone; }
  bool ElementAlone() const { return observed == observed_alone; }
};

}  // namespace brevane::docs::ooxml
