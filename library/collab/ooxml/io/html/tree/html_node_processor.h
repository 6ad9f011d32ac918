// Runs one HTML document through the tree pipeline: the importer's processor names a strategy, a
// context and parse options; the document is parsed into a tree, then walked depth first, each
// node's handler getting a start event before the node's children and an end event after them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "bedrock/error/error.h"
#include "bedrock/nio/device/device.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/html/tree/html_dom_node.h"
#include "collab/ooxml/io/html/tree/html_node_strategy.h"

namespace brevane::docs::ooxml::importer {

// The importer's state for one import, handed unchanged to every handler call.
class HtmlNodeContext {
 public:
  virtual ~HtmlNodeContext() = default;

  // The extra kept under `kind`, or null; never makes one.
  std::shared_ptr<Extra> GetExtra(ExtraType kind) const { return FindExtra(extras, kind); }

  // State that the handlers of one import share, such as the nesting level of the open table.
  ExtraTable extras;
};

struct HtmlNodeEvent {
  enum Kind { kStart = 0, kEnd = 1 };
  std::shared_ptr<HtmlDomNode> node;
  int kind = kStart;
};

// What a handler may ask of the walk while it handles a start event.
class HtmlNodeExtractor : public std::enable_shared_from_this<HtmlNodeExtractor> {
 public:
  virtual ~HtmlNodeExtractor() = default;
  // From now on, the children of a node with a handler are not walked; end events still come.
  virtual void ExtractSub() = 0;
};

// Hands a node's inheritable specific properties to `node` where its own map lacks them.
void InheritParentSpecificCssProperties(const std::shared_ptr<HtmlDomNode>& node);

class HtmlNodeWalker : public HtmlNodeExtractor {
 public:
  using HandlerBuilder =
      std::function<std::shared_ptr<HtmlNodeHandler>(std::shared_ptr<HtmlNodeEvent>)>;

  explicit HtmlNodeWalker(std::shared_ptr<HtmlDomNode> root) : root_(std::move(root)) {}

  void SetContext(std::shared_ptr<HtmlNodeContext> context) { context_ = std::move(context); }
  void SetHandlerBuilder(HandlerBuilder builder) { handler_builder_ = std::move(builder); }

  // Walks from the root. Handlers' failures do not stop the walk, which always succeeds.
  ErrorRef Walk() { return WalkInernal(root_); }
  // Walks one node and its subtree, with a stack of its own instead of one call per level.
  ErrorRef WalkInernal(std::shared_ptr<HtmlDomNode> node);
  void ExtractSub() override { extracted_ = true; }

 private:
  std::shared_ptr<HtmlDomNode> root_;
  std::shared_ptr<HtmlNodeContext> context_;
  HandlerBuilder handler_builder_;
  bool extracted_ = false;
  // The handlers of the nodes open on the walk, innermost last.
  std::deque<std::shared_ptr<HtmlNodeHandler>> handlers_;
};

// The base processor parses the source and walks it with the strategy's handlers. A derived
// processor names its own options, strategy and context, and may set a file path to parse
// instead of the source.
class HtmlNodeProcessor {
 public:
  explicit HtmlNodeProcessor(nio::Source source) : source_(std::move(source)) {}
  virtual ~HtmlNodeProcessor() = default;

  ErrorRef Process();

  virtual uint64_t ParseOptions() { return 0; }
  virtual std::shared_ptr<HtmlNodeStrategy> CreateStrategy() {
    return std::make_shared<HtmlNodeStrategy>();
  }
  virtual std::shared_ptr<HtmlNodeContext> CreateContext() {
    return std::make_shared<HtmlNodeContext>();
  }

 protected:
  std::string html_file_path_;
  nio::Source source_;
  std::shared_ptr<HtmlNodeStrategy> strategy_;
};

}  // namespace brevane::docs::ooxml::importer
