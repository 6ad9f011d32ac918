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
#include "collab/ooxml/io/exporter/visitor/part_export.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/markup.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/node.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::exporter::doc {

// The word document that a visitor writes; null for another kind.
std::shared_ptr<core::doc::Document> DocumentOf(const std::shared_ptr<core::Docs>& docs);

// The sub-stories of `type`, in document order.
std::vector<std::shared_ptr<SubStoryNode>> FindAllSubStoryNode(
    const std::shared_ptr<core::doc::Document>& document, OOXMLNodeType type);

// What the story parts of one export share: the document's headers and footers by id, found in one
// walk of its text, and its markers, gathered once, with the threads of comments whose references
// have been written, in whichever part. Each header finding the headers for itself would cost a
// document of many sections the square of their number.
class StoryParts {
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

}  // namespace brevane::docs::ooxml::exporter::doc
