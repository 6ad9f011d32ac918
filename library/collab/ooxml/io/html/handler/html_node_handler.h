// The element handlers of HTML file import: one handler per node of the tree, which turns the node
// into scopes, text, placeholders and mirror messages for the word committer. Every handler
// follows one protocol, the order of hooks around the committer's scopes:
//
//   start:  comment range start, paragraph and block facts, OnProcessStart (may rename the scope),
//           EnterScope(name), OnAfterEnterScope, OnSubscribe, OnProcessCharacters
//   (the node's children, each with its own handler)
//   end:    OnBeforeLeaveScope, LeaveScope, OnProcessEnd, OnSubmit, comment range end,
//           AfterSubmitScope
//
// A scope that OnAfterEnterScope opens ("p", "r", ...) is closed by OnBeforeLeaveScope, and the
// message that describes it is submitted right after it is left, into the handler's own scope.
// The message that describes the node as a whole goes out from OnSubmit, into the enclosing
// scope. Hooks never fail: content that does not read costs itself, not the import.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/error/error.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/html/tree/html_dom_node.h"
#include "collab/ooxml/io/html/tree/html_node_processor.h"
#include "collab/ooxml/io/html/tree/html_node_strategy.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/document_committer.h"

namespace brevane::docs::ooxml::importer::doc {

class HtmlNodeDocContext;
using HtmlNodePtr = std::shared_ptr<HtmlDomNode>;

class HtmlNodeDocHandler : public HtmlNodeHandler {
 public:
  // `name` is the scope that the handler opens, normally the node's tag.
  HtmlNodeDocHandler(std::string name, std::shared_ptr<committer::DocumentCommitter> committer)
      : name_(std::move(name)), committer_(std::move(committer)) {}

  // `context` is the import's HtmlNodeDocContext. Both return what OnProcessStart and
  // OnProcessEnd return; the walk goes on whatever they say.
  ErrorRef ProcessStartTag(std::shared_ptr<HtmlNodeContext> context, HtmlNodeExtractor& extractor,
                           std::shared_ptr<HtmlNodeEvent> event) final;
  ErrorRef ProcessEndTag(std::shared_ptr<HtmlNodeContext> context,
                         std::shared_ptr<HtmlNodeEvent> event) final;

  const std::string& name() const { return name_; }

 protected:
  // Reads what the node's later hooks need; may change `name_`.
  virtual ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                  const HtmlNodePtr& node) {
    return {};
  }
  virtual void OnProcessCharacters(const std::shared_ptr<HtmlNodeDocContext>& context,
                                   const HtmlNodePtr& node) {}
  virtual ErrorRef OnProcessEnd(const std::shared_ptr<HtmlNodeDocContext>& context,
                                const HtmlNodePtr& node) {
    return {};
  }
  virtual void OnAfterEnterScope() {}
  virtual void OnBeforeLeaveScope() {}
  // The innermost scope is the handler's own (or one that OnAfterEnterScope opened).
  virtual void OnSubscribe() {}
  // The innermost scope is the enclosing one.
  virtual void OnSubmit() {}

  // Hands `message` to the innermost scope under `scope_name`; dropped when nothing takes it.
  template <typename T>
  void SubmitModel(std::string_view scope_name, T message) {
    committer_->Submit(scope_name, std::make_unique<T>(std::move(message)));
  }
  // Writes the placeholder into the innermost scope.
  void SubmitPlaceHoler(core::PlaceHolder::PlaceHolderType type) { committer_->SubmitMark(type); }
  // Opens a paragraph scope "p" / ends it with its mark and submits `paragraph` under "p".
  void EnterParagraph() { committer_->EnterScope("p"); }
  template <typename T>
  void LeaveParagraph(T paragraph) {
    SubmitPlaceHoler(core::PlaceHolder::kParagraphReturn);
    committer_->LeaveScope();
    SubmitModel("p", std::move(paragraph));
  }

  committer::DocumentCommitter& committer() const { return *committer_; }

  // Starts the bookmark `name` where the committer stands / ends the one started, if any.
  void OpenBookmark(std::string name);
  void CloseBookmark();

  std::string name_;
  // The node needs a paragraph of its own: a block whose content does not end in a block, or an
  // inline node with nothing non-empty before it.
  bool need_paragraph_ = false;
  // A block lies below the node (children, or deeper).
  bool has_block_child_ = false;
  // The import fills a section that exists: the body opens none.
  bool skip_section_ = false;

 private:
  void SubmitCommentStartIfExist(const HtmlNodePtr& node);
  void SubmitCommentEndIfExist();

  std::shared_ptr<committer::DocumentCommitter> committer_;
  std::string comment_id_;
  std::string bookmark_key_;  // Pairs the two ends of the bookmark that the handler opened.
};

// A tag without a handler of its own: its content is imported inside a scope named after it.
using UnsupportedHandler = HtmlNodeDocHandler;

// The handler of an element of `tag` ("html_text" for a text node), or null for a tag that no
// handler here serves. One table of rows decides: adding a tag is adding a row.
std::shared_ptr<HtmlNodeDocHandler> CreateElementHandler(
    std::string_view tag, std::shared_ptr<committer::DocumentCommitter> committer);

// The walk's handler factory: the handler of each tag from the table above, and for a tag that
// has none a plain handler, after a warning.
class HtmlElementDocFactory : public HtmlElementBaseFactory {
 public:
  explicit HtmlElementDocFactory(std::shared_ptr<committer::DocumentCommitter> committer)
      : committer_(std::move(committer)) {}

  std::shared_ptr<HtmlNodeHandler> CreateHtmlNodeHandler(std::string_view tag) override;

 private:
  std::shared_ptr<committer::DocumentCommitter> committer_;
};

}  // namespace brevane::docs::ooxml::importer::doc
