// HTML as one flat stream of start and end events, for the tag handlers: the document, every
// element that takes part, and every piece of text ("zudocText"). The walk shapes the stream:
// links without content, column groups, comments, white space and text placed directly in table
// structure leave nothing; a link, and the first child of a list item, are reduced to their text;
// a list nested in an item follows the item; cells whose content holds blocks are marked
// "display-inline"; the text of style elements goes to the context's style sheets. Elements
// deeper than limits::kMaxHtmlDepth are reduced to their text.
#pragma once

#include <gumbo.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "bedrock/nio/device/device.h"
#include "collab/core/base/css/css_attr.h"
#include "collab/ooxml/io/html/tags/html_context.h"
#include "collab/ooxml/io/html/tags/html_event.h"

namespace brevane::docs::ooxml::importer::html {

inline constexpr ErrorConst kHtmlReadError{30002, "read file failed"};

using HtmlEventCallback = std::function<void(std::shared_ptr<HtmlEvent>)>;

class HtmlParser {
 public:
  // `source` yields the page in UTF-8, whatever it declares. Bytes that are not UTF-8 and the
  // controls that no text holds are read as the text decoder reads them, with its warnings.
  explicit HtmlParser(nio::Source source) : source_(std::move(source)) {}
  ~HtmlParser();
  HtmlParser(const HtmlParser&) = delete;
  HtmlParser& operator=(const HtmlParser&) = delete;

  // Emits every event through `callback` (when it holds one) before it returns. A null
  // `context` keeps the one given before. kHtmlReadError when the source cannot be read.
  ErrorRef Parse(HtmlEventCallback callback, std::shared_ptr<HtmlContext> context);
  // Nodes that the walk enters from now on emit nothing; those open still end.
  void Stop() { stopped_ = true; }

 private:
  void ParseInternal(const GumboNode* node, const core::css::CssAttr& extra, size_t depth);
  void DoParseDocumentNode(const GumboDocument& document, size_t depth);
  void DoParseElementNode(const GumboNode* node, const core::css::CssAttr& extra, size_t depth);
  void DoParseTextNode(const GumboNode* node);
  void EmitText(std::string_view text);
  // Returns whether the element's end was emitted already.
  bool HandleChildElement(const std::string& name, const GumboNode* node, size_t depth);
  void HandleChildElementCommon(const GumboNode* node, unsigned first, size_t depth);
  bool HandleChildElementOfLi(const GumboNode* node, size_t depth);
  void HandleChildElementOfTr(const GumboNode* node, size_t depth);
  void HandleChildElementOfStyle(const GumboNode* node);
  // The texts below `node` only, in order.
  void HandleInlineElement(const GumboNode* node);
  void Emit(std::shared_ptr<HtmlEvent> event) { parser_callback_(std::move(event)); }

  GumboOutput* output_ = nullptr;
  HtmlEventCallback parser_callback_ = [](std::shared_ptr<HtmlEvent>) {};
  nio::Source source_;
  std::shared_ptr<HtmlContext> context_;
  bool stopped_ = false;
};

// Whether `node` is a block element or holds one at any depth. Linear in its subtree.
bool ContainBlockElement(const GumboNode* node);

}  // namespace brevane::docs::ooxml::importer::html
