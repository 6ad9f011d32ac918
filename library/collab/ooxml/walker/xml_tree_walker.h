#pragma once

#include <functional>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/device/device.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/reader/tree_builder.h"
#include "collab/ooxml/walker/walker.h"

namespace brevane::docs::ooxml::importer {

// Streams XML to handlers. Only the open elements are kept, so memory follows the depth of the part
// and the subtrees that handlers extract, not its size. Does not close the source.
class XmlTreeWalker final : public Walker {
 public:
  // `part` names the part for the stream's warnings (see EventStream).
  explicit XmlTreeWalker(nio::Source source, std::string_view part = {})
      : stream_(std::move(source), part) {}

  // Walks only the first `count` events of the input; the elements still open there end there.
  void EndAfter(uint64_t count) { stream_.EndAfter(count); }
  // Ends the elements still open where the input ends between two tokens, before its root element
  // does, as if their end tags followed; complete() stays false.
  void EndOpenElementsAtEarlyEnd() { end_early_ = true; }
  // Walks to the end of the input or to the first failure, and returns error().
  ErrorRef Walk();

  // Handles one event; returns NeedStep().
  bool Step();
  bool NeedStep() { return handler_error().ok() && !stream_.Empty(); }

  // The cancellation, or the failure of the stream, or else the first failure of a handler: a
  // handler that fails after the parser has given up is told too little to say why.
  ErrorRef error() const;
  // After the walk: false when the input had no root element or ended before the root did. That is
  // no error; the elements left open just got no end tags.
  bool complete() const { return stream_.complete(); }

  TreeNodePtr ExtractSub(const ExtractorOption& option) override;
  bool LookAhead(const std::function<bool(const XmlEvent& event)>& see) override;
  void SkipContent() override;

  // Instead of walking: the whole input as a tree, null when there is no element. If no namespace
  // is declared, the root gets GlobalNsShort2Full.
  ErrorOr<TreeNodePtr> ExtractRoot();

 private:
  EventStream stream_;
  TreeBuilder builder_;
  bool end_early_ = false;
};

}  // namespace brevane::docs::ooxml::importer

namespace brevane::docs::ooxml {

// Reads a part whole through ExtractRoot; see also reader/xml_reader.h.
using XmlReader = importer::XmlTreeWalker;

}  // namespace brevane::docs::ooxml
