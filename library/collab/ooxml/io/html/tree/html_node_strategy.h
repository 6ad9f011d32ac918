// The extension point through which an importer shapes the HTML tree: tag processors that turn
// formatting tags into CSS properties, the conditions that conditional comments may test, and the
// factory of the walk's handlers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/ooxml/io/html/tree/html_dom_node.h"

namespace brevane::docs::ooxml::importer {

class HtmlNodeContext;
class HtmlNodeExtractor;
struct HtmlNodeEvent;

// The importer's handler of one node: a start event before the node's children and an end event
// after them. The walk goes on whatever they return.
class HtmlNodeHandler {
 public:
  virtual ErrorRef ProcessStartTag(std::shared_ptr<HtmlNodeContext> context,
                                   HtmlNodeExtractor& extractor,
                                   std::shared_ptr<HtmlNodeEvent> event) = 0;
  virtual ErrorRef ProcessEndTag(std::shared_ptr<HtmlNodeContext> context,
                                 std::shared_ptr<HtmlNodeEvent> event) = 0;
  virtual ~HtmlNodeHandler() = default;
};

// Rewrites an element's node when it is made (BeforeProcess, false drops the element) and after
// the tree is complete (AfterProcess).
class HtmlTagProcessor {
 public:
  explicit HtmlTagProcessor(std::string tag_name = {}) : tag_name_(std::move(tag_name)) {}
  virtual ~HtmlTagProcessor() = default;
  virtual bool BeforeProcess(std::shared_ptr<HtmlDomNode> node) { return true; }
  virtual void AfterProcess(std::shared_ptr<HtmlDomNode> node) {}

 private:
  std::string tag_name_;
};

// Adds a line keyword to the node's "text-decoration-line": s and del strike through, ins and u
// underline.
class TagSProcessor : public HtmlTagProcessor {
 public:
  TagSProcessor() : HtmlTagProcessor("s") {}
  bool BeforeProcess(std::shared_ptr<HtmlDomNode> node) override;
};
class TagInsProcessor : public HtmlTagProcessor {
 public:
  bool BeforeProcess(std::shared_ptr<HtmlDomNode> node) override;
};

// Sets one property of the node to a fixed value, replacing what it held: b and strong make
// "font-weight" bold, i, em and cite "font-style" italic, big and small "font-size" large and
// small.
class TagBProcessor : public HtmlTagProcessor {
 public:
  TagBProcessor() : HtmlTagProcessor("b") {}
  bool BeforeProcess(std::shared_ptr<HtmlDomNode> node) override;
};
class TagIProcessor : public HtmlTagProcessor {
 public:
  TagIProcessor() : HtmlTagProcessor("i") {}
  bool BeforeProcess(std::shared_ptr<HtmlDomNode> node) override;
};
class TagBigProcessor : public HtmlTagProcessor {
 public:
  TagBigProcessor() : HtmlTagProcessor("big") {}
  bool BeforeProcess(std::shared_ptr<HtmlDomNode> node) override;
};
class TagSmallProcessor : public HtmlTagProcessor {
 public:
  TagSmallProcessor() : HtmlTagProcessor("small") {}
  bool BeforeProcess(std::shared_ptr<HtmlDomNode> node) override;
};

using TagDelProcessor = TagSProcessor;
using TagUProcessor = TagInsProcessor;
using TagStrongProcessor = TagBProcessor;
using TagEmProcessor = TagIProcessor;
using TagCiteProcessor = TagIProcessor;

// Makes the walk's handler of each node; the base makes none.
class HtmlElementBaseFactory {
 public:
  using HandlerBuilder = std::function<std::shared_ptr<HtmlNodeHandler>(std::string_view tag)>;

  virtual ~HtmlElementBaseFactory() = default;
  virtual std::shared_ptr<HtmlNodeHandler> CreateHtmlNodeHandler(std::string_view tag) {
    return nullptr;
  }
  virtual std::unordered_map<std::string, HandlerBuilder> CreateMainHandlerBuilder() { return {}; }
};

class HtmlNodeStrategy {
 public:
  using Processors = std::vector<std::shared_ptr<HtmlTagProcessor>>;

  HtmlNodeStrategy();
  virtual ~HtmlNodeStrategy() = default;

  // Runs the built-in processors of the node's tag, then the derived strategy's, which alone
  // may drop the node by returning false.
  virtual bool Check(std::shared_ptr<HtmlDomNode> node);
  // Runs AfterProcess of the same processors.
  virtual void Apply(std::shared_ptr<HtmlDomNode> node);
  // The derived strategy's own processors of a tag.
  virtual Processors GetNodeProcessor(std::string_view tag) { return {}; }
  // The conditions that count as true in a conditional comment «[if supportX]».
  virtual std::vector<std::string> GetSupportConditions() { return {}; }
  virtual std::shared_ptr<HtmlElementBaseFactory> HandlerFactory() {
    return std::make_shared<HtmlElementBaseFactory>();
  }

 private:
  // By tag name; "*" holds the processors of every element.
  std::unordered_map<std::string_view, Processors> processors_;
};

// A "text-decoration-line" value made from `text`.
std::shared_ptr<core::css::CssPropertyValue> CreateTextDecorationLineValue(const std::string& text);

}  // namespace brevane::docs::ooxml::importer
