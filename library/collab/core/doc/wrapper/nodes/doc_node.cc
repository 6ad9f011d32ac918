/*
 * Holds what the node kinds share: their text, debug output, sibling search and the lookup of a
 * sub-story. A node knows only its document and range, so siblings are found by asking the parent
 * for fresh children and matching ranges, and debug output walks GetChildren recursively.
 */
#include "collab/core/doc/wrapper/nodes/doc_node.h"

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/wrapper/nodes/story_nodes.h"

namespace brevane::docs::core {

std::string_view DocNodeTypeToString(DocNodeType type) {
  // Indexed by the enum's value, so names must keep the enum's order. A negative value becomes a
  // huge index and yields "Unknown".
  static constexpr std::string_view kDocNodeTypeNames[] = {
      "Document",  "MainStory",  "Section",        "Paragraph",  "Table",    "TableRow",
      "TableCell", "Run",        "Text",           "Drawing",    "Footnote", "FootnoteRef",
      "Endnote",   "EndnoteRef", "Comment",        "CommentRef", "TextBox",  "Header",
      "Footer",    "Picture",    "EmbeddedObject", "Math",       "Sdt"};
  const auto index = static_cast<size_t>(type);
  return index < std::size(kDocNodeTypeNames) ? kDocNodeTypeNames[index] : "Unknown";
}

std::u16string WithoutPlaceholders(std::u16string_view text) {
  std::u16string kept;
  kept.reserve(text.size());
  for (const char16_t unit : text) {
    if (!PlaceHolder::IsPlaceHolder(unit)) kept.push_back(unit);
  }
  return kept;
}

std::u16string DocNode::GetText() const {
  if (!document_) return {};
  // The result can be shorter than GetDataLength, so its indexes are not document positions.
  return WithoutPlaceholders(document_->SubText(range_.start, GetDataLength()));
}

std::string DocNode::ShortDebugString() const {
  return Format("{},[{},{})", DocNodeTypeToString(GetType()), range_.start, range_.end);
}

namespace {

void ToDebugString(const DocNode& node, int depth, std::string& out) {
  out.append(depth, '\t');
  out += "- ";
  out += node.ShortDebugString();
  out += '\n';
  for (const NodeRef& child : node.GetChildren()) {
    if (child) ToDebugString(*child, depth + 1, out);
  }
}

}  // namespace

std::string DocNode::DebugString() const {
  std::string out;
  ToDebugString(*this, 0, out);
  return out;
}

NodeRef DocNode::Sibling(int step) const {
  const NodeRef parent = GetParent();
  if (!parent) return nullptr;
  const NodeList children = parent->GetChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i]->GetDataRange() != range_) continue;
    // Signed arithmetic lets a step of -1 from the first child give -1, which is answered with
    // null instead of wrapping round.
    const auto at = static_cast<int64_t>(i) + step;
    if (at < 0 || at >= static_cast<int64_t>(children.size())) return nullptr;
    return children[at];
  }
  return nullptr;
}

NodeRef ResolveSubStory(const DocumentRef& document, Int64Range range) {
  // An empty range passes; only a negative start or a reversed range is refused.
  if (range.start < 0 || range.end < range.start) {
    kDocNodeLogger.E("ResolveSubStory, range is invalid");
    return nullptr;
  }
  if (!document) return nullptr;
  // Takes the first story entry beyond range.start, so a start on a boundary belongs to the story
  // after it.
  const auto story = document->stories().FindUpper(range.start);
  if (!story) return nullptr;
  return MakeSubStoryNode(document, story.value().story_type(), range);
}

}  // namespace brevane::docs::core
