// Text and the inline elements that only format it.
#pragma once

#include <memory>
#include <string>

#include "collab/core/base/css/css_keywords.h"
#include "collab/ooxml/io/html/handler/html_node_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {

// A text node: its text after the CSS white-space rules, and a run of the run properties of its
// CSS. White space collapses but under "pre", "pre-wrap" and "pre-line" (and inside pre, code,
// samp, kbd, tt, var and textarea), where each line feed is a line break. A no-break space stays;
// a zero width space and structural characters go. Word's list numbers ("mso-list: Ignore") are
// skipped.
class TextHandler : public HtmlNodeDocHandler {
 public:
  using HtmlNodeDocHandler::HtmlNodeDocHandler;

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  void OnProcessCharacters(const std::shared_ptr<HtmlNodeDocContext>& context,
                           const HtmlNodePtr& node) override;
  void OnSubmit() override;

 private:
  model::CTRWml run_;
  bool empty_text_ = false;
  bool mso_ignore_ = false;
  core::css::WhiteSpaceType white_space_ = core::css::WhiteSpaceType::kNormal;
};

struct InlineRow;

// span, code, sub, sup, q and font: their content in a run of their own CSS (span, code) or of
// their vertical alignment (sub, sup); q and font only pass their CSS on to their text.
class InlineHandler : public HtmlNodeDocHandler {
 public:
  InlineHandler(std::string name, std::shared_ptr<committer::DocumentCommitter> committer);

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  void OnAfterEnterScope() override;
  void OnBeforeLeaveScope() override;

 private:
  const InlineRow* row_ = nullptr;
  model::CTRWml run_;
};

using SpanHandler = InlineHandler;
using SubHandler = InlineHandler;
using SupHandler = InlineHandler;
using QHandler = InlineHandler;
using FontHandler = InlineHandler;

// The text of a text node under `white_space`: runs of white space made one space, but for pre
// and pre-wrap, and for pre-line but at line feeds.
std::string CollapseWhiteSpace(std::string_view text, core::css::WhiteSpaceType white_space);

}  // namespace brevane::docs::ooxml::importer::doc
