// A read-only view of a word document as a tree of nodes. A node is a small value made on demand:
// the shared document and a range of its text. It caches nothing and reads the document afresh on
// every call, so it describes the document as it was when the node was made; make nodes anew
// after an edit. Two nodes are the same node when their ranges are equal.
//
//   auto root = std::make_shared<DocumentNode>(document);
//   for (const NodeRef& story : root->GetChildren()) ...
//
// Failures are never errors: a missing answer is null, an empty list, an empty text, false or -1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core {

enum class DocNodeType : int32_t {
  kDocument = 0,
  kMainStory = 1,
  kSection = 2,
  kParagraph = 3,
  kTable = 4,
  kTableRow = 5,
  kTableCell = 6,
  kRun = 7,
  kText = 8,
  kDrawing = 9,
  kFootnote = 10,
  kFootnoteRef = 11,
  kEndnote = 12,
  kEndnoteRef = 13,
  kComment = 14,
  kCommentRef = 15,
  kTextBox = 16,
  kHeader = 17,
  kFooter = 18,
  kPicture = 19,
  kEmbeddedObject = 20,
  kMath = 21,
  kSdt = 22,
};

// "Document", "MainStory" and so on; "Unknown" for any other value.
std::string_view DocNodeTypeToString(DocNodeType type);

// Whether a property query answers what is stored, or resolves it through the document defaults
// and the styles. Any non-zero value resolves.
enum class PropertyInheritanceToggle : int32_t { kInheritanceOff = 0, kInheritanceOn = 1 };

inline bool Inherits(PropertyInheritanceToggle toggle) {
  return toggle != PropertyInheritanceToggle::kInheritanceOff;
}

inline constexpr Logger kDocNodeLogger{"DocNode"};

// Nodes read; they never change the document.
using DocumentRef = std::shared_ptr<const doc::Document>;

class DocNode;
using NodeRef = std::shared_ptr<DocNode>;
using NodeList = std::vector<NodeRef>;

class DocNode {
 public:
  DocNode(DocumentRef document, Int64Range range) : document_(std::move(document)), range_(range) {}
  virtual ~DocNode() = default;

  virtual DocNodeType GetType() const = 0;
  // In text order.
  virtual NodeList GetChildren() const { return {}; }
  // The neighbours among the parent's children; null without a parent.
  virtual NodeRef GetNextSibling() const { return Sibling(1); }
  virtual NodeRef GetPrevSibling() const { return Sibling(-1); }
  virtual NodeRef GetParent() const { return nullptr; }
  // The text of the range without its place-holder characters.
  virtual std::u16string GetText() const;
  // "Paragraph,[3,10)".
  virtual std::string ShortDebugString() const;
  // The node and its descendants depth first, one line each: a tab per level, "- ", the short
  // form and a line feed.
  std::string DebugString() const;

  Int64Range GetDataRange() const { return range_; }
  int64_t GetDataLength() const { return range_.end - range_.start; }
  const DocumentRef& document() const { return document_; }

 protected:
  // The child of the parent `step` places from this node's range, or null.
  NodeRef Sibling(int step) const;
  // For the kinds that have no siblings.
  NodeRef NoSibling() const { return nullptr; }

  DocumentRef document_;
  Int64Range range_;
};

// Makes a node of kind T over (document, range).
template <typename T>
NodeRef MakeNode(const DocumentRef& document, Int64Range range) {
  return std::make_shared<T>(document, range);
}

// `text` without its place-holder characters.
std::u16string WithoutPlaceholders(std::u16string_view text);

// The header, footer, note, comment or text-box node of the story that holds range.start, over
// `range`; null in the main story. Logs an invalid range.
NodeRef ResolveSubStory(const DocumentRef& document, Int64Range range);

// A document pointer that borrows `document` without owning it, for nodes made during a call.
inline DocumentRef BorrowDocument(const doc::Document& document) {
  return DocumentRef(std::shared_ptr<void>(), &document);
}

}  // namespace brevane::docs::core
