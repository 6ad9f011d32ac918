/*
 * Drives a tag handler through the two halves of its element and supplies the helpers that write
 * into the committer. Text and marks go into whichever scope is innermost, while a message is
 * submitted after its own scope has been left, so that it lands in the enclosing one. The helpers
 * also keep text_pending in step with what was written, which decides whether a block must first
 * close a paragraph.
 */
#include "collab/ooxml/io/html/tags/html_handler.h"

#include <string>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/uniqueid/unique_id.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

constexpr size_t kBookmarkKeyLength = 8;

}  // namespace

ErrorRef HtmlHandler::ProcessStartTag(ContextPtr context, EventPtr event) {
  // Stored before anything else, because the bookmark step and the helpers read context_. The
  // comment start and the bookmark then go out before the scope opens, so they stand in the
  // enclosing scope, ahead of the element's content.
  context_ = context;
  SubmitCommentStartIfExist(*event);
  MarkLinkedPlace(*event);
  ErrorRef result = OnProcessStartTag(context, event);
  committer_->EnterScope(tag_);
  AfterEnterScope();
  Subscribe();
  (void)OnProcessCharacters(context, event);
  return result;
}

ErrorRef HtmlHandler::ProcessEndTag(ContextPtr context, EventPtr event) {
  BeforeLeaveScope();
  committer_->LeaveScope();
  ErrorRef result = OnProcessEndTag(context, event);
  Submit();
  SubmitCommentEndIfExist();
  committer_->AfterSubmitScope();
  return result;
}

void HtmlHandler::PostMark(char16_t place_holder) {
  committer_->SubmitMark(place_holder);
  if (place_holder == core::PlaceHolder::kParagraphReturn && context_ != nullptr) {
    context_->text_pending = false;
  }
}

void HtmlHandler::EndPendingParagraph() {
  if (!context_->text_pending) return;
  committer_->EnterScope("p");
  PostMark(core::PlaceHolder::kParagraphReturn);
  committer_->LeaveScope();
  model::CTP paragraph;
  if (context_->item_numbering) {
    *paragraph.mutable_p_pr()->mutable_num_pr() = *context_->item_numbering;
    // The number is used up here, so a later paragraph of the same item does not repeat it.
    context_->item_numbering.reset();
  }
  SubmitCopy("p", paragraph);
}

void HtmlHandler::PostText(std::u16string_view text) {
  committer_->SubmitText(text);
  // Empty text leaves the flag alone, so it cannot cause an empty paragraph.
  if (!text.empty() && context_ != nullptr) context_->text_pending = true;
}

void HtmlHandler::PostOwnMark(char16_t place_holder) {
  committer_->EnterScope("r");
  PostMark(place_holder);
  committer_->LeaveScope();
  model::CTRWml run;
  run.mutable_r_pr()->set_is_placeholder(true);
  SubmitCopy("r", run);
  committer_->AfterSubmitScope();
}

void HtmlHandler::MarkLinkedPlace(const HtmlEvent& event) {
  const auto id = event.attributes.attrs.find("id");
  if (id == event.attributes.attrs.end() || context_ == nullptr ||
      context_->link_places.erase(id->second) == 0) {
    return;
  }
  // The generated key pairs the bookmark's start with its end; the name carries the element's id.
  const std::string key = core::uniqueid::GenerateUniqueId(kBookmarkKeyLength);
  model::CTBookmark start;
  start.mutable_id()->set_value(key);
  start.mutable_name()->set_value(id->second);
  committer_->EnterScope("bookmarkStart");
  committer_->LeaveScope();
  SubmitCopy("bookmarkStart", start);
  model::CTMarkupRange end;
  end.mutable_id()->set_value(key);
  committer_->EnterScope("bookmarkEnd");
  committer_->LeaveScope();
  SubmitCopy("bookmarkEnd", end);
}

void HtmlHandler::SubmitCommentStartIfExist(const HtmlEvent& event) {
  const auto found = event.attributes.attrs.find("comment-id");
  if (found == event.attributes.attrs.end()) return;
  comment_id_ = found->second;
  has_comment_ = true;
  committer_->EnterScope("commentRangeStart");
  committer_->LeaveScope();
  model::CTMarkupRange start;
  start.mutable_id()->set_value(comment_id_);
  SubmitCopy("commentRangeStart", start);
}

void HtmlHandler::SubmitCommentEndIfExist() {
  if (!has_comment_ || comment_id_.empty()) return;
  committer_->EnterScope("commentRangeEnd");
  committer_->LeaveScope();
  model::CTMarkupRange end;
  end.mutable_id()->set_value(comment_id_);
  SubmitCopy("commentRangeEnd", end);
  // The reference mark follows the range end, so its character lies outside the commented range.
  committer_->EnterScope("commentReference");
  PostMark(core::PlaceHolder::kCommentReference);
  committer_->LeaveScope();
  model::CTMarkup reference;
  reference.mutable_id()->set_value(comment_id_);
  SubmitCopy("commentReference", reference);
}

}  // namespace brevane::docs::ooxml::importer::html
