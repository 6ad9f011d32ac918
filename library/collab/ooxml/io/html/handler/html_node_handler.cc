/*
 * Turns the nodes of a parsed HTML tree into scopes and messages on one shared document committer.
 * The factory looks a tag up in a table and makes a new handler on each call, so a comment id, a
 * bookmark key or the paragraph flags belong to a single node. ProcessStartTag and ProcessEndTag
 * work as a pair on the same handler: the end leaves the scope and closes the comment range that
 * the start opened. Between them the subclasses act through hooks, and whatever they submit lands
 * in the scope that is innermost at that moment, which is why the order of the calls matters.
 */
#include "collab/ooxml/io/html/handler/html_node_handler.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/ooxml/io/html/document/html_node_doc_context.h"
#include "collab/ooxml/io/html/document/html_node_query.h"
#include "collab/ooxml/io/html/handler/block_handlers.h"
#include "collab/ooxml/io/html/handler/img_handler.h"
#include "collab/ooxml/io/html/handler/link_handler.h"
#include "collab/ooxml/io/html/handler/list_handlers.h"
#include "collab/ooxml/io/html/handler/table_handlers.h"
#include "collab/ooxml/io/html/handler/text_handlers.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr Logger kLog{"HtmlElementDocFactory"};
constexpr std::string_view kCommentIdAttribute = "comment-id";
constexpr size_t kBookmarkKeyLength = 8;

// Gives null for a null context and for one of another type, so code that reads fields of the
// result tests it first.
std::shared_ptr<HtmlNodeDocContext> DocContext(const std::shared_ptr<HtmlNodeContext>& context) {
  return std::dynamic_pointer_cast<HtmlNodeDocContext>(context);
}

// Both ends of a range carry the same message, just the id; the scope name they are submitted
// under tells start from end.
model::CTMarkupRange CommentRange(const std::string& id) {
  model::CTMarkupRange range;
  range.mutable_id()->set_value(id);
  return range;
}

}  // namespace

// The error of OnProcessStart is held back and returned last. The scope is entered even when that
// hook fails, because ProcessEndTag leaves a scope without looking at the earlier result, and the
// two must balance.
ErrorRef HtmlNodeDocHandler::ProcessStartTag(std::shared_ptr<HtmlNodeContext> context,
                                             HtmlNodeExtractor& extractor,
                                             std::shared_ptr<HtmlNodeEvent> event) {
  const std::shared_ptr<HtmlNodeDocContext> doc_context = DocContext(context);
  const HtmlNodePtr& node = event->node;
  // Goes out before the node's own scope is entered, so the range start lies in the enclosing
  // scope, ahead of everything the node writes, including its bookmark.
  SubmitCommentStartIfExist(node);
  // An element that a link of the file leads to starts with an empty bookmark of its id; an anchor
  // makes its own around its content, of its name or id.
  if (doc_context != nullptr && node->tag_name != "a") {
    const auto id = node->attributes.find("id");
    // The erase both tests and uses up the id. If two elements carry the id "top" and a link leads
    // to it, the first one gets the bookmark and the second finds nothing to erase, so the name is
    // not given out twice.
    if (id != node->attributes.end() && doc_context->link_places.erase(id->second) != 0) {
      OpenBookmark(id->second);
      CloseBookmark();
    }
  }
  if (IsBlockNode(*node)) {
    need_paragraph_ = NodeNeedInsertParagraph(node);
  } else {
    // The weak pointer counts as expired when it was never set as well as when its node is gone;
    // both mean that no earlier flow element is there to continue.
    need_paragraph_ = node->prev_flow_element.expired();
  }
  has_block_child_ = NodeHasBlockSubNode(node, true);
  // These three fields are set before OnProcessStart so that it and the later hooks can rely on
  // them. Without a document context the section is not skipped.
  skip_section_ = doc_context != nullptr && doc_context->fragment_mode;
  ErrorRef result = OnProcessStart(doc_context, node);
  // Must follow OnProcessStart, which may still change name_; a rename after this point would not
  // reach the scope already opened.
  committer_->EnterScope(name_);
  OnAfterEnterScope();
  OnSubscribe();
  OnProcessCharacters(doc_context, node);
  return result;
}

// OnBeforeLeaveScope comes first because scopes nest: what OnAfterEnterScope opened has to be
// closed before this LeaveScope, or the wrong scope would be left. OnProcessEnd runs between
// leaving and OnSubmit, so it can still complete the message that OnSubmit sends.
ErrorRef HtmlNodeDocHandler::ProcessEndTag(std::shared_ptr<HtmlNodeContext> context,
                                           std::shared_ptr<HtmlNodeEvent> event) {
  OnBeforeLeaveScope();
  committer_->LeaveScope();
  ErrorRef result = OnProcessEnd(DocContext(context), event->node);
  OnSubmit();
  // Follows OnSubmit so that the node's own message falls within the comment range.
  SubmitCommentEndIfExist();
  committer_->AfterSubmitScope();
  return result;
}

// The handler remembers one key at a time, so a bookmark has to be closed before the next is
// opened; otherwise the first key is overwritten and its end can no longer be written.
void HtmlNodeDocHandler::OpenBookmark(std::string name) {
  bookmark_key_ = core::uniqueid::GenerateUniqueId(kBookmarkKeyLength);
  model::CTBookmark start;
  start.mutable_id()->set_value(bookmark_key_);
  start.mutable_name()->set_value(std::move(name));
  // The scope is entered and left at once, as a bookmark end has no content. The message follows
  // after leaving, so it reaches the enclosing scope under the same name.
  committer_->EnterScope("bookmarkStart");
  committer_->LeaveScope();
  SubmitModel("bookmarkStart", std::move(start));
}

void HtmlNodeDocHandler::CloseBookmark() {
  if (bookmark_key_.empty()) return;
  model::CTMarkupRange end;
  // The exchange takes the key and empties the field in one step, so a second call returns early
  // instead of writing another end. The name is not repeated here; the key alone ties the end to
  // its start.
  end.mutable_id()->set_value(std::exchange(bookmark_key_, {}));
  committer_->EnterScope("bookmarkEnd");
  committer_->LeaveScope();
  SubmitModel("bookmarkEnd", std::move(end));
}

void HtmlNodeDocHandler::SubmitCommentStartIfExist(const HtmlNodePtr& node) {
  const auto found = node->attributes.find(std::string(kCommentIdAttribute));
  if (found == node->attributes.end()) return;
  comment_id_ = found->second;
  committer_->EnterScope("commentRangeStart");
  committer_->LeaveScope();
  SubmitModel("commentRangeStart", CommentRange(comment_id_));
}

// Does nothing for a node that had no comment id at its start. Otherwise it closes the range first
// and then adds the reference, which uses the same id.
void HtmlNodeDocHandler::SubmitCommentEndIfExist() {
  if (comment_id_.empty()) return;
  committer_->EnterScope("commentRangeEnd");
  committer_->LeaveScope();
  SubmitModel("commentRangeEnd", CommentRange(comment_id_));
  committer_->EnterScope("commentReference");
  // Unlike the range ends, the reference occupies a place in the content, so its mark is written
  // while its scope is still open.
  SubmitPlaceHoler(core::PlaceHolder::kCommentReference);
  committer_->LeaveScope();
  model::CTMarkup reference;
  reference.mutable_id()->set_value(comment_id_);
  SubmitModel("commentReference", std::move(reference));
}

std::shared_ptr<HtmlNodeDocHandler> CreateElementHandler(
    std::string_view tag, std::shared_ptr<committer::DocumentCommitter> committer) {
  // Several tags share a kind, so a new tag that behaves like an existing one needs just a row
  // below. A new kind needs an enumerator, a row and a case in the switch.
  enum class Kind {
    kText,
    kInline,
    kParagraph,
    kHeading,
    kQuote,
    kBody,
    kBreak,
    kRule,
    kLink,
    kOrderedList,
    kUnorderedList,
    kListItem,
    kPicture,
    kTable,
    kTableSection,
    kRow,
    kCell,
    kUnsupported
  };
  // Built once on first use and never freed, so no destructor runs at exit. Keys are matched
  // exactly, letter case included: "h1" is found, "H1" is not.
  static const auto* kKinds = new std::unordered_map<std::string_view, Kind>{
      {kHtmlTextTag, Kind::kText},
      {"span", Kind::kInline},
      {"code", Kind::kInline},
      {"sub", Kind::kInline},
      {"sup", Kind::kInline},
      {"q", Kind::kInline},
      {"font", Kind::kInline},
      {"mark", Kind::kInline},
      {"p", Kind::kParagraph},
      {"div", Kind::kParagraph},
      {"dd", Kind::kParagraph},
      {"dl", Kind::kParagraph},
      {"dt", Kind::kParagraph},
      {"section", Kind::kParagraph},
      {"pre", Kind::kParagraph},
      // Blocks of their own that a page lays out as divisions: each ends its paragraph.
      {"address", Kind::kParagraph},
      {"center", Kind::kParagraph},
      {"dir", Kind::kParagraph},
      {"fieldset", Kind::kParagraph},
      {"form", Kind::kParagraph},
      {"menu", Kind::kParagraph},
      {"noframes", Kind::kParagraph},
      {"noscript", Kind::kParagraph},
      {"article", Kind::kParagraph},
      {"aside", Kind::kParagraph},
      {"details", Kind::kParagraph},
      {"figcaption", Kind::kParagraph},
      {"figure", Kind::kParagraph},
      {"footer", Kind::kParagraph},
      {"header", Kind::kParagraph},
      {"hgroup", Kind::kParagraph},
      {"legend", Kind::kParagraph},
      {"main", Kind::kParagraph},
      {"nav", Kind::kParagraph},
      {"summary", Kind::kParagraph},
      {"h1", Kind::kHeading},
      {"h2", Kind::kHeading},
      {"h3", Kind::kHeading},
      {"h4", Kind::kHeading},
      {"h5", Kind::kHeading},
      {"h6", Kind::kHeading},
      {"blockquote", Kind::kQuote},
      {"body", Kind::kBody},
      {"br", Kind::kBreak},
      {"hr", Kind::kRule},
      {"a", Kind::kLink},
      {"ol", Kind::kOrderedList},
      {"ul", Kind::kUnorderedList},
      {"li", Kind::kListItem},
      {"img", Kind::kPicture},
      {"table", Kind::kTable},
      {"thead", Kind::kTableSection},
      {"tbody", Kind::kTableSection},
      {"tr", Kind::kRow},
      {"td", Kind::kCell},
      {"th", Kind::kCell},
      {"", Kind::kUnsupported},
  };
  const auto found = kKinds->find(tag);
  if (found == kKinds->end()) return nullptr;
  // The view may not outlive the call, so the handler gets its own copy. The copy also keeps apart
  // tags of one class: "h1" and "h3" both give an HHandler, under different names.
  std::string name(tag);
  switch (found->second) {
    case Kind::kText:
      return std::make_shared<TextHandler>(std::move(name), std::move(committer));
    case Kind::kInline:
      return std::make_shared<InlineHandler>(std::move(name), std::move(committer));
    case Kind::kParagraph:
      return std::make_shared<PHandler>(std::move(name), std::move(committer));
    case Kind::kHeading:
      return std::make_shared<HHandler>(std::move(name), std::move(committer));
    case Kind::kQuote:
      return std::make_shared<BlockQuoteHandler>(std::move(name), std::move(committer));
    case Kind::kBody:
      return std::make_shared<BodyHandler>(std::move(name), std::move(committer));
    case Kind::kBreak:
      return std::make_shared<BrHandler>(std::move(name), std::move(committer));
    case Kind::kRule:
      return std::make_shared<HrHandler>(std::move(name), std::move(committer));
    case Kind::kLink:
      return std::make_shared<AHandler>(std::move(name), std::move(committer));
    case Kind::kOrderedList:
      return std::make_shared<OlHandler>(std::move(name), std::move(committer));
    case Kind::kUnorderedList:
      return std::make_shared<UlHandler>(std::move(name), std::move(committer));
    case Kind::kListItem:
      return std::make_shared<LiHandler>(std::move(name), std::move(committer));
    case Kind::kPicture:
      return std::make_shared<ImgHandler>(std::move(name), std::move(committer));
    case Kind::kTable:
      return std::make_shared<TableHandler>(std::move(name), std::move(committer));
    case Kind::kTableSection:
      return std::make_shared<TableSectionHandler>(std::move(name), std::move(committer));
    case Kind::kRow:
      return std::make_shared<TrHandler>(std::move(name), std::move(committer));
    case Kind::kCell:
      return std::make_shared<TdHandler>(std::move(name), std::move(committer));
    // This is the same class that the factory falls back on; a tag listed here merely gets it
    // without the log line.
    case Kind::kUnsupported:
      return std::make_shared<UnsupportedHandler>(std::move(name), std::move(committer));
  }
  return nullptr;
}

// Null from the table is not passed on, so the walk gets a handler for any tag. All handlers share
// the factory's committer, which keeps their scopes in one nesting.
std::shared_ptr<HtmlNodeHandler> HtmlElementDocFactory::CreateHtmlNodeHandler(
    std::string_view tag) {
  if (std::shared_ptr<HtmlNodeDocHandler> handler = CreateElementHandler(tag, committer_)) {
    return handler;
  }
  // The generic handler still reads the element's content and style, so nothing is lost.
  kLog.D(" unknown element: {}", tag);
  return std::make_shared<HtmlNodeDocHandler>(std::string(tag), committer_);
}

}  // namespace brevane::docs::ooxml::importer::doc
