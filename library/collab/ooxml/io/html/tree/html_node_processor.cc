/*
 * Parses one document and walks its tree, handing each node that has a handler a start and an end
 * event. Process returns a parse failure before any handler runs. On opening a node, the walk
 * first passes down the parent's specific properties, then picks the handler, so both the choice
 * and the handler see them. Parents open before their children, which lets a value travel down
 * level by level.
 */
#include "collab/ooxml/io/html/tree/html_node_processor.h"

#include <vector>

#include "collab/core/base/css/css_value.h"
#include "collab/ooxml/io/html/tree/html_node_css_selector.h"
#include "collab/ooxml/io/html/tree/html_node_parser.h"

namespace brevane::docs::ooxml::importer {

void InheritParentSpecificCssProperties(const std::shared_ptr<HtmlDomNode>& node) {
  const std::shared_ptr<HtmlDomNode> parent = node->parent.lock();
  if (parent == nullptr) return;
  for (const auto& [name, value] : parent->specific_css_properties) {
    if (core::css::IsCssPropertyNotInheritable(name)) continue;
    // The node's own value wins. A value taken over is also recorded as specific, or it would stop
    // here and not reach the node's children.
    if (!node->css_properties.try_emplace(name, value).second) continue;
    node->specific_css_properties[name] = value;
  }
}

ErrorRef HtmlNodeWalker::WalkInernal(std::shared_ptr<HtmlDomNode> node) {
  struct Frame {
    std::shared_ptr<HtmlDomNode> node;
    std::shared_ptr<HtmlNodeHandler> handler;  // Null for a node without one.
    size_t next_child = 0;
  };
  const auto open = [&](std::shared_ptr<HtmlDomNode> opened) {
    auto start = std::make_shared<HtmlNodeEvent>(HtmlNodeEvent{opened, HtmlNodeEvent::kStart});
    InheritParentSpecificCssProperties(opened);
    Frame frame{std::move(opened), handler_builder_(start)};
    if (frame.handler != nullptr) {
      const std::shared_ptr<HtmlNodeExtractor> self = shared_from_this();
      (void)frame.handler->ProcessStartTag(context_, *self, start);
      handlers_.push_back(frame.handler);
      // Checked after the start event, so it already holds for the node whose handler asked. The
      // flag is not reset, and nodes without a handler are still walked.
      if (extracted_) frame.next_child = frame.node->children.size();
    }
    return frame;
  };

  std::vector<Frame> stack;
  stack.push_back(open(std::move(node)));
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next_child < frame.node->children.size()) {
      // The child is copied out and the index advanced first, as the push may move the stack's
      // storage and leave `frame` dangling.
      std::shared_ptr<HtmlDomNode> child = frame.node->children[frame.next_child++];
      stack.push_back(open(std::move(child)));
      continue;
    }
    if (frame.handler != nullptr) {
      auto end = std::make_shared<HtmlNodeEvent>(HtmlNodeEvent{frame.node, HtmlNodeEvent::kEnd});
      (void)handlers_.back()->ProcessEndTag(context_, end);
      handlers_.pop_back();
    }
    stack.pop_back();
  }
  return {};
}

ErrorRef HtmlNodeProcessor::Process() {
  std::shared_ptr<HtmlNodeContext> context = CreateContext();
  strategy_ = CreateStrategy();
  HtmlNodeParser parser(strategy_, std::make_shared<HtmlNodeCssSelector>(), ParseOptions());
  ErrorOr<HtmlDomNode> root =
      html_file_path_.empty() ? parser.Parse(source_) : parser.Parse(html_file_path_);
  if (!root.ok()) return std::move(root.error);

  auto walker = std::make_shared<HtmlNodeWalker>(root.val);
  walker->SetContext(std::move(context));
  walker->SetHandlerBuilder([strategy = strategy_](std::shared_ptr<HtmlNodeEvent> event) {
    return strategy->HandlerFactory()->CreateHtmlNodeHandler(event->node->tag_name);
  });
  return walker->Walk();
}

}  // namespace brevane::docs::ooxml::importer
