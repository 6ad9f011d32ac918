// What importers implement to receive the elements of a part.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/error/error.h"
#include "collab/ooxml/tree/tree_node.h"
#include "collab/ooxml/xmlns/xmlns_resolver.h"

namespace brevane::docs::ooxml::importer {

struct XmlEvent;
class EventStream;

// The events that handlers get are views, valid during the call.

class StartEvent {
 public:
  explicit StartEvent(const TreeNode& element) : element_(element) {}

  const std::string& name() const { return element_.name; }  // Qualified, as written.
  const Attributes& atts() const { return element_.attributes; }
  const NamespaceMapPtr& namespace_map() const { return element_.namespaces; }

 private:
  const TreeNode& element_;
};

// All the characters between two tags. An element with children can have several such events.
class CharacterEvent {
 public:
  explicit CharacterEvent(std::string_view characters) : characters_(characters) {}

  std::string_view characters() const { return characters_; }

 private:
  std::string_view characters_;
};

class EndEvent {
 public:
  explicit EndEvent(std::string_view name) : name_(name) {}

  std::string_view name() const { return name_; }

 private:
  std::string_view name_;
};

struct ExtractorOption {
  // True: what is extracted reaches no handler. False: the walk goes on as if nothing had been.
  bool consume = true;
  // Stop after this many children and leave the rest to the walk. Negative means no limit.
  int32_t extract_limit = std::numeric_limits<int32_t>::max();
  // Offered each grandchild of the element as soon as it is read whole, in document order. One it
  // answers true for is the callee's and stays out of the tree, so that a long list of elements
  // need not be held at once. An extractor over a tree already read offers none.
  std::function<bool(const TreeNodePtr& grandchild)> take_grandchild;
  // Offered each grandchild before `take_grandchild`, at its start event, the stream's next, with
  // the grandchild's open parent. One it answers true for it has read off the stream up to and
  // including its end event, and it stays out of the tree; for one it answers false for, it leaves
  // the stream as it was. Offered only where the extraction consumes what it reads, and by no
  // extractor over a tree already read.
  std::function<bool(const TreeNode& parent, EventStream& stream)> take_grandchild_events;
};

// The walker, as a handler sees it.
class Extractor {
 public:
  // From ProcessStartTag: returns the element with its subtree as a new tree, never null. The
  // handler still gets its end tag. If no namespace is declared, the root gets GlobalNsShort2Full.
  // When the part breaks off, the tree holds what there was, and the walk ends after this call.
  // The root is `closed` where the tree holds the element whole, up to its end tag.
  virtual TreeNodePtr ExtractSub(const ExtractorOption& option) = 0;

  // From ProcessStartTag: shows `see` the element's content one event at a time, in order, and
  // puts the events back for the walk. True when the content was shown whole, up to the element's
  // end; false when `see` answered false, when the input breaks off first, or when the extractor
  // cannot look ahead (one over a tree already read).
  virtual bool LookAhead(const std::function<bool(const XmlEvent& event)>& see) { return false; }
  // From ProcessStartTag, after LookAhead was true: drops the element's content as ExtractSub would
  // have taken it. The handler still gets its end tag.
  virtual void SkipContent() {}

 protected:
  ~Extractor() = default;
};

class PartContext;
using PartContextPtr = std::shared_ptr<PartContext>;

class Handler;
using HandlerPtr = std::shared_ptr<Handler>;

// Handles one element. A failure ends the part. The base ignores everything.
class Handler {
 public:
  virtual ~Handler() = default;

  virtual ErrorRef ProcessStartTag(const PartContextPtr& context, Extractor& extractor,
                                   const StartEvent& event) {
    return {};
  }
  virtual ErrorRef ProcessCharacters(const PartContextPtr& context, Extractor& extractor,
                                     const CharacterEvent& event) {
    return {};
  }
  virtual ErrorRef ProcessEndTag(const PartContextPtr& context, Extractor& extractor,
                                 const EndEvent& event) {
    return {};
  }

  // The handler of a child element, ahead of any factory; null leaves the choice to them.
  virtual HandlerPtr SpecificSubHandler(const XmlnsValue& xmlns, std::string_view local_name) {
    return nullptr;
  }

  // A disabled handler gets no events, but is still asked for the handlers of its children.
  virtual bool IsEnabled() { return true; }

  // Whether the handlers of the element's children are chosen as if it were not there, by the
  // handler of the element around it.
  virtual bool LeavesChildrenToParent() const { return false; }

  // The local name, and the namespace under which the handler was found. Whoever makes the handler
  // sets them to texts that outlive it: constants, those of an XmlnsValue, or the name of the
  // element that the handler is given as node().
  std::string_view name() const { return name_; }
  std::string_view ns() const { return ns_; }
  void set_name(std::string_view name) { name_ = name; }
  void set_ns(std::string_view ns) { ns_ = ns; }

  // The element: its name, attributes, text so far and ancestors. Set before the start tag.
  const std::shared_ptr<PathNode>& node() const { return node_; }
  void set_node(std::shared_ptr<PathNode> node) { node_ = std::move(node); }

 private:
  std::string_view name_;
  std::string_view ns_;
  std::shared_ptr<PathNode> node_;
};

}  // namespace brevane::docs::ooxml::importer
