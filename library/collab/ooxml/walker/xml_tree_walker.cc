/*
 * Pulls events from `stream_` and sends them to handlers, one with each Step. From within an event
 * a handler can read on in the same stream through ExtractSub, LookAhead and SkipContent; Step no
 * longer sees what they take, unless it is put back. They leave the open element's end tag in the
 * stream, so its end event still comes. ExtractRoot bypasses the handlers and builds a tree
 * instead.
 */
#include "collab/ooxml/walker/xml_tree_walker.h"

#include <utility>

namespace brevane::docs::ooxml::importer {

ErrorRef XmlTreeWalker::Walk() {
  while (Step()) {
  }
  const bool ended = stream_.AtLimit() || (end_early_ && stream_.error().ok());
  // Closes from the innermost element outwards until none is open. A handler that fails at one of
  // these ends stops the rest.
  while (ended && handler_error().ok() && CurrentNode()) {
    CurrentNode()->closed = true;
    EndElement();
  }
  return error();
}

bool XmlTreeWalker::Step() {
  if (!NeedStep()) return false;
  const XmlEvent& event = stream_.Front();
  stream_.Pop();
  switch (event.type) {
    case EventType::kStart: {
      TreeNodePtr node = MakeStartNode(event);
      // Has to precede StartElement, which makes this node the current one. The node is not added
      // to the parent's children, so an ended element need not stay in memory.
      node->parent = CurrentNode();
      StartElement(std::move(node));
      break;
    }
    case EventType::kCharacter:
      CurrentNode()->text += event.text;
      Characters(event.text);
      break;
    case EventType::kEnd:
      CurrentNode()->closed = true;
      EndElement();
      break;
  }
  return NeedStep();
}

ErrorRef XmlTreeWalker::error() const {
  if (handler_error().ok()) return stream_.error();
  // A handler that fails once the parser has given up failed on what the parser could not read,
  // which says what is wrong and where; a cancellation stands.
  if (handler_error().code() != kImportCancelledError.code) {
    if (ErrorRef parsed = stream_.error(); !parsed.ok()) return parsed;
  }
  return handler_error().Clone();
}

TreeNodePtr XmlTreeWalker::ExtractSub(const ExtractorOption& option) {
  TreeNodePtr root = MakeExtractedRoot();
  if (!option.consume) stream_.KeepConsumedEvents();
  builder_.ReadContent(stream_, root, static_cast<size_t>(option.extract_limit),
                       option.take_grandchild,
                       option.consume ? option.take_grandchild_events : nullptr);
  // Checked before the events are put back: an end tag in front means that the content was read to
  // its end, anything else that the limit or the input cut it short.
  root->closed = !stream_.Empty() && stream_.Front().type == EventType::kEnd;
  stream_.RestoreConsumedEvents();
  return root;
}

bool XmlTreeWalker::LookAhead(const std::function<bool(const XmlEvent& event)>& see) {
  stream_.KeepConsumedEvents();
  bool whole = false;
  for (size_t depth = 0; !stream_.Empty();) {
    const XmlEvent& event = stream_.Front();
    // At depth 0 an end tag is that of the open element itself; it is not shown to `see`.
    if (event.type == EventType::kEnd && depth == 0) {
      whole = true;
      break;
    }
    if (!see(event)) break;
    if (event.type == EventType::kStart) ++depth;
    if (event.type == EventType::kEnd) --depth;
    stream_.Pop();
  }
  stream_.RestoreConsumedEvents();
  return whole;
}

void XmlTreeWalker::SkipContent() {
  for (size_t depth = 0; !stream_.Empty(); stream_.Pop()) {
    const XmlEvent& event = stream_.Front();
    if (event.type == EventType::kStart) ++depth;
    // For `<y>two</y>` followed by the open element's end, depth goes 1, 1, 0, and the last end
    // breaks before it is popped.
    if (event.type == EventType::kEnd && depth-- == 0) break;
  }
}

ErrorOr<TreeNodePtr> XmlTreeWalker::ExtractRoot() {
  TreeNodePtr root = builder_.ReadRoot(stream_);
  // After a parser failure the error is returned in place of the partial tree.
  RETURN_IF_ERROR(error());
  if (root) EnsureNamespaces(*root);
  return root;
}

}  // namespace brevane::docs::ooxml::importer
