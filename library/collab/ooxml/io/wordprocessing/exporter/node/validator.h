// Whether a node's range can be exported, and the normalisation of a document before its export.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"
#include "collab/ooxml/io/exporter/processor/ooxml_exporter.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/node_type.h"

namespace brevane::docs::ooxml::exporter::doc {

class OOXMLNode;
class NodeSource;

inline constexpr ErrorConst kInvalidNodeError{15011, "node invalid range."};
inline constexpr ErrorConst kSubStoryTextError{15041, "substory text not matched"};
inline constexpr ErrorConst kNoStoryError{22, "DocumentNode should have least one child!"};

// Fails (15011) once the nodes of `source` have met text that they cannot write, which they leave
// out with all that follows it in its story; names the place.
ErrorRef CheckAllWritten(const NodeSource& source);

// A check per node kind; a kind without one passes unless its range is empty.
class Validator {
 public:
  ErrorOr<void> Validate(OOXMLNodeType type, const core::doc::Document& document,
                         const core::Int64Range& range) const;
};

// A field must end with its end mark, and an audio link must carry its data.
ErrorOr<void> CheckFieldNode(const core::doc::Document& document, const core::Int64Range& range);

// Repairs what one kind of node needs for the export.
class DocNodeNormalizer {
 public:
  virtual ~DocNodeNormalizer() = default;
  virtual bool Check(const std::shared_ptr<OOXMLNode>& node) = 0;
  virtual ErrorRef Normalize(const std::shared_ptr<OOXMLNode>& node,
                             core::doc::Document& document) = 0;
};

// Task paragraphs become bullet items; a done one shows a ticked box and is struck through, on a
// list of its own.
class TaskNormalizer final : public DocNodeNormalizer {
 public:
  bool Check(const std::shared_ptr<OOXMLNode>& node) override;
  ErrorRef Normalize(const std::shared_ptr<OOXMLNode>& node,
                     core::doc::Document& document) override;
};

// The normalisers of each node kind: a paragraph has the task normaliser.
class NodesNormalizerFactory {
 public:
  std::vector<std::shared_ptr<DocNodeNormalizer>> BuildNodesNormalizer(OOXMLNodeType type) const;
};

// Fails, changing nothing, on sub-story text that is not well formed (15041), and on a document
// without any story (22); otherwise normalises the nodes of the main story, children first.
class DocumentNormalizer final : public DocsNormalizer {
 public:
  ErrorRef Normalize(const std::shared_ptr<core::Docs>& docs) override;
  ErrorRef NormalizeNode(const std::shared_ptr<OOXMLNode>& node, core::doc::Document& document);

 private:
  NodesNormalizerFactory factory_;
};

// The list definition that `num_id` uses, inside `numbering`; null when there is none.
model::CTAbstractNum* MutableCTAbstractNum(model::CTNumbering& numbering,
                                           const std::string& num_id);

}  // namespace brevane::docs::ooxml::exporter::doc
