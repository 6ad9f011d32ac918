// The protocol of the tag handlers: one handler per element or text, from its start event to its
// end event. At the start it enters a committer scope named after its tag and may subscribe to
// what its content submits there; at the end it leaves the scope and submits its own messages
// into the enclosing one, where the enclosing handler or the committer's observers take them.
//
//   start: comment start, OnProcessStartTag, EnterScope(tag), AfterEnterScope, Subscribe,
//          OnProcessCharacters
//   end:   BeforeLeaveScope, LeaveScope, OnProcessEndTag, Submit, comment end, AfterSubmitScope
//
// An element whose id a link of the file leads to starts with a bookmark of that id.
// A handler never fails its caller: every step answers success, and problems are logged.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "collab/ooxml/io/html/tags/html_context.h"
#include "collab/ooxml/io/html/tags/html_event.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/document_committer.h"

namespace brevane::docs::ooxml::importer::html {

using doc::committer::DocumentCommitter;
using doc::committer::MessagePtr;
using ContextPtr = std::shared_ptr<HtmlContext>;
using EventPtr = std::shared_ptr<HtmlEvent>;

class HtmlHandler : public doc::committer::Observable {
 public:
  explicit HtmlHandler(std::shared_ptr<DocumentCommitter> committer)
      : committer_(std::move(committer)) {}
  virtual ~HtmlHandler() = default;

  ErrorRef ProcessStartTag(ContextPtr context, EventPtr event);
  ErrorRef ProcessEndTag(ContextPtr context, EventPtr event);

  // What content submits to a handler that subscribed. The base drops it.
  void Receive(std::string_view name, MessagePtr message) override {}

  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  void set_fragment_mode(bool fragment_mode) { fragment_mode_ = fragment_mode; }

 protected:
  virtual void AfterEnterScope() {}
  virtual void BeforeLeaveScope() {}
  // Called with the handler's own scope innermost; a handler that wants its content's messages
  // calls SubscribeOwnScope.
  virtual void Subscribe() {}
  // Called with the enclosing scope innermost.
  virtual void Submit() {}
  virtual ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) { return {}; }
  virtual ErrorRef OnProcessEndTag(ContextPtr context, EventPtr event) { return {}; }
  virtual ErrorRef OnProcessCharacters(ContextPtr context, EventPtr event) { return {}; }

  void SubscribeOwnScope() { committer_->Subscribe(*this); }
  template <typename T>
  void SubmitCopy(std::string_view name, const T& message) {
    committer_->Submit(name, std::make_unique<T>(message));
  }
  // Writes one place-holder into the innermost scope; a paragraph mark ends the pending text.
  void PostMark(char16_t place_holder);
  // Ends the text pending before a block as a paragraph of its own, which takes the number of
  // the list item whose text it is; with none, no empty paragraph.
  void EndPendingParagraph();
  // Writes text into the innermost scope.
  void PostText(std::u16string_view text);
  // Writes a place-holder in a run of its own, marked as a place-holder run.
  void PostOwnMark(char16_t place_holder);

  std::string tag_;
  std::shared_ptr<DocumentCommitter> committer_;
  // The run's context, from the start tag on.
  ContextPtr context_;
  bool fragment_mode_ = false;

 private:
  void SubmitCommentStartIfExist(const HtmlEvent& event);
  void SubmitCommentEndIfExist();
  // An element whose id a link of the file leads to: an empty bookmark of that id where it starts.
  void MarkLinkedPlace(const HtmlEvent& event);

  std::string comment_id_;
  bool has_comment_ = false;
};

// For tags without a handler of their own: opens and closes its scope and submits nothing.
class NullHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;
};

}  // namespace brevane::docs::ooxml::importer::html
