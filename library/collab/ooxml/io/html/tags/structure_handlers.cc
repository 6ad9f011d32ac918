/*
 * Turns headings, quotes, line breaks, rules and lists into paragraphs, shared styles and
 * numbering. A start tag fills the handler's message and leaves markers in the event's css for the
 * content inside; the scope hooks then post the mark that ends the text, and the finished
 * paragraph is submitted. The mark is posted while the "p" scope is still open, and the paragraph
 * follows once it is left. The handlers meet in the context: a list pushes its numbering there, an
 * item offers it to its first paragraph, and whoever uses it clears it. `text_pending` says
 * whether there is text that still needs a paragraph.
 */
#include "collab/ooxml/io/html/tags/structure_handlers.h"

#include <google/protobuf/wrappers.pb.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/html/document/heading_defaults.h"
#include "collab/ooxml/io/html/document/mso_list_info.h"
#include "collab/ooxml/io/html/manager/list_levels.h"
#include "collab/ooxml/io/html/tags/css_setter.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

using core::PlaceHolder;

// The quote indent, in twips.
constexpr int32_t kInd = 240;

// The result points into `css.attrs`, so copy the value before changing that entry.
const std::string* Find(const core::css::CssAttr& css, const std::string& name) {
  const auto found = css.attrs.find(name);
  return found == css.attrs.end() ? nullptr : &found->second;
}

// The value of the first of the names that is present and not empty, or empty.
std::string FirstOf(const core::css::CssAttr& css, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (const std::string* value = Find(css, name); value != nullptr && !value->empty()) {
      return *value;
    }
  }
  return {};
}

// Drops any fraction, so 480.0 becomes "480". MarkerTwips reads such text back when a nested
// handler asks for the indent.
std::string Decimal(double number) { return std::to_string(static_cast<int64_t>(number)); }

// The twips of a marker that a quote or a list hands its content, or 0.
double MarkerTwips(const core::css::CssAttr& css, std::string_view marker) {
  // A missing marker and one that is no number both count as 0, so callers can add the result
  // without checking.
  const std::string* value = Find(css, std::string(marker));
  if (value == nullptr) return 0;
  return lexconv::ParseStrIntoFp<double>(*value).GetOr(0);
}

}  // namespace

void SetListStyle(const std::string& mso_list, const ContextPtr& context, model::CTPPr& p_pr) {
  if (context == nullptr || context->numbering_manager == nullptr) return;
  const doc::MsoListInfo list = doc::ParseMsoListInfo(mso_list);
  if (list.level < 1) return;  // No level: no numbering level to refer to.
  NumberingManager& numbering = *context->numbering_manager;
  // The check uses the list's name with the suffix, while the calls below pass the bare name. A
  // list found here skips the registration and goes straight to numbering the paragraph.
  if (!numbering.HasNum(list.list_name + std::string(kGlobalListStyleSuffix))) {
    if (context->css_parser == nullptr) return;
    const core::css::CssGlobalParser::Rules& rules = context->css_parser->lists();
    for (int32_t level = 1; level <= doc::kMaxMsoListLevel; ++level) {
      const std::string text = std::to_string(level);
      // The key is built as in the page's rules: list "l0" and level 1 look up "l0:level1".
      const auto rule = rules.find(list.list_name + ":level" + text);
      // A list with rules for fewer than nine levels registers those it has and numbers the
      // paragraph: giving up at the first missing level would leave the list's first paragraph
      // unnumbered, while its later ones, finding the levels registered, are numbered.
      if (rule == rules.end()) {
        // Nothing is registered yet at level 1, so returning here leaves both the manager's levels
        // and `p_pr` as they were.
        if (level == 1) return;
        break;
      }
      numbering.InsertAbstractLvlByGlobalStyle(list.list_name, text, rule->second);
    }
  }
  SetMsoList(std::to_string(list.level), p_pr, numbering.MutableGlobalNum(list.list_name));
}

// With quotes at 240 and item text at 720, an unnumbered paragraph gets a left indent of 960. A
// numbered one ignores the 720, because its level already places it, and is moved by the 240
// alone.
bool IndentForContainers(const core::css::CssAttr& css,
                         const std::optional<model::CTNumPr>& numbering, model::CTInd& ind) {
  const double quotes = MarkerTwips(css, kQuoteIndent);
  if (numbering) {
    // Outside a quote the level's own indents are right as they are, so no override is written.
    if (quotes == 0) return false;
    IndentNumberedParagraph(numbering->ilvl().val().value(), quotes, ind);
    return true;
  }
  const double left = quotes + MarkerTwips(css, kListTextIndent);
  if (left == 0) return false;
  ind.mutable_left()->set_value(left);
  return true;
}

ErrorRef HeadingHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  const int number = HeadingLevel(tag_);
  // A tag that is no heading gets no style; `style_` stays null and Submit then leaves the
  // paragraph's style unset.
  if (number == 0) return {};
  // The table counts from 0 and the tags from 1: "h1" reads entry 0.
  const HeadingDefaults& level = kHeadingDefaults[number - 1];
  style_ = context->style_manager->CreateStyle(tag_, model::STStyleType_paragraph);
  model::CTPPrGeneral& ppr = *style_->mutable_p_pr();
  ppr.mutable_keep_next()->mutable_val()->set_value(true);
  ppr.mutable_keep_lines()->mutable_val()->set_value(true);
  ppr.mutable_outline_lvl()->mutable_val()->set_value(level.outline_level);
  event->css.Emplace("bold", "");
  model::CTRPrWml& rpr = *style_->mutable_r_pr();
  if (level.size) {
    rpr.mutable_sz()->mutable_val()->set_value(*level.size);
    rpr.mutable_sz_cs()->mutable_val()->set_value(*level.size);
    // The size goes both into the style and into a marker, from which the text inside takes it;
    // the kerning below does the same.
    event->css.Emplace("header-sz", Decimal(*level.size));
  }
  if (level.kern) {
    rpr.mutable_kern()->mutable_val()->set_value(*level.kern);
    event->css.Emplace("header-kern", Decimal(*level.kern));
  }
  // This must come before the indent, which depends on whether the heading got a number of its
  // own.
  if (const std::string* list = Find(event->attributes, "mso-list")) {
    SetListStyle(*list, context, p_pr_);
  }
  // A heading numbered by its own "mso-list" will not take the item's number in Submit, so it is
  // indented like a paragraph without one. Otherwise `item_numbering` is still set here if the
  // heading opens the item, since Submit is what clears it.
  if (model::CTInd indent; IndentForContainers(
          event->css, p_pr_.has_num_pr() ? std::nullopt : context->item_numbering, indent)) {
    *p_pr_.mutable_ind() = std::move(indent);
  }
  return {};
}

void HeadingHandler::AfterEnterScope() {
  // Earlier text has to be closed before the heading's scope opens, or it would join the heading's
  // paragraph and take its style.
  EndPendingParagraph();
  committer_->EnterScope("p");
}

void HeadingHandler::BeforeLeaveScope() {
  PostMark(PlaceHolder::kParagraphReturn);
  committer_->LeaveScope();
}

void HeadingHandler::Submit() {
  if (style_ != nullptr)
    p_pr_.mutable_p_style()->mutable_val()->set_value(style_->style_id().value());
  // A heading that opens a list item carries the item's number.
  if (context_->item_numbering && !p_pr_.has_num_pr()) {
    *p_pr_.mutable_num_pr() = *context_->item_numbering;
    // Clearing it keeps the item's later blocks from being numbered again, and tells
    // LiHandler::BeforeLeaveScope that the number is taken.
    context_->item_numbering.reset();
  }
  model::CTP paragraph;
  *paragraph.mutable_p_pr() = std::move(p_pr_);
  SubmitCopy("p", paragraph);
}

ErrorRef BlockQuoteHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  // A quote inside a quote indents further.
  int64_t indent = kInd;
  // The outermost quote finds no marker and gets 240; one inside it finds 240 and gets 480. The
  // clamp bounds what is taken over, so quotes beyond the deepest level share one indent and one
  // style.
  indent += std::clamp<int64_t>(static_cast<int64_t>(MarkerTwips(event->css, kQuoteIndent)), 0,
                                kInd * kMaxListLevel);
  // The name carries the depth, so quotes of equal depth share a style: 240 gives "blockquote",
  // 480 gives "blockquote2".
  const std::string name = indent == kInd ? "blockquote" : "blockquote" + Decimal(indent / kInd);
  const std::shared_ptr<model::CTStyleWml> style =
      context->style_manager->CreateStyle(name, model::STStyleType_paragraph);
  style->mutable_p_pr()->mutable_ind()->mutable_left()->set_value(static_cast<double>(indent));
  // The marker holds the total indent, not this quote's share, and has to replace the one handed
  // down from the quote around it: the next quote adds its 240 to this value.
  event->css.attrs[std::string(kQuoteIndent)] = Decimal(static_cast<double>(indent));
  paragraph_.mutable_p_pr()->mutable_p_style()->mutable_val()->set_value(style->style_id().value());
  return {};
}

// The quote opens no line of its own before its text: a carriage return there shows as an empty
// line at the head of the quote.
void BlockQuoteHandler::AfterEnterScope() {
  EndPendingParagraph();
  committer_->EnterScope("p");
}

void BlockQuoteHandler::BeforeLeaveScope() {
  // The quote's own paragraph holds what follows its last inner paragraph; with nothing there it
  // adds no empty paragraph.
  const bool pending = context_->text_pending;
  // Mark and paragraph belong together, so one value, read before the mark is posted, decides
  // both.
  if (pending) PostMark(PlaceHolder::kParagraphReturn);
  committer_->LeaveScope();
  if (!pending) return;
  // Makes the paragraph's run properties present, though empty.
  paragraph_.mutable_p_pr()->mutable_r_pr();
  SubmitCopy("p", paragraph_);
}

void BrHandler::BeforeLeaveScope() {
  PostOwnMark(PlaceHolder::kLineBreak);
  // A break counts as content: a block that follows, such as a heading or a table, first ends the
  // line with a paragraph of its own.
  context_->text_pending = true;
  context_->after_line_break = true;
}

void HrHandler::AfterEnterScope() { committer_->EnterScope("p"); }

void HrHandler::BeforeLeaveScope() {
  PostMark(PlaceHolder::kParagraphReturn);
  committer_->LeaveScope();
  // The rule is the bottom border of a paragraph. Border sizes count eighths of a point, so 8 is
  // one point.
  model::CTP rule;
  model::CTBorderWml& border = *rule.mutable_p_pr()->mutable_p_bdr()->mutable_bottom();
  border.set_val(model::STBorder_thick);
  border.mutable_sz()->set_value(8);
  border.mutable_color()->set_value(std::string(kDefaultHrColor));
  SubmitCopy("p", rule);
}

ErrorRef ListHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  NumberingManager& numbering = *context->numbering_manager;
  std::string style;
  if (type_ == NumListType::kOrderedList) {
    // Has to be read before EnterNumList below, while the list around this one is still on top.
    const NumberingManager::NestListInfo* top = numbering.TopNestListInfo();
    if (top != nullptr && top->ol_depth >= 0) {
      // An ordered list inside another shares its numbering and becomes a deeper level of it.
      list_id_ = top->list_id;
    } else {
      // The unique id gives separate ordered lists separate numberings, so the second does not
      // count on from the first.
      list_id_ =
          numbering.MutableNum("cssDefaultOlType" + context->id_resolver->GenerateIoUniqueId())
              ->num_id()
              .value();
    }
    style = FirstOf(event->attributes, {"list-style-type", "type"});
  } else {
    const std::string* type = Find(event->css, "type");
    // The name holds just the type: unordered lists of the same type share one numbering, as
    // bullets have no count to keep apart.
    list_id_ = numbering.MutableNum("listDefaultUlType" + (type ? *type : ""))->num_id().value();
    style = FirstOf(event->css, {"list-style-type", "type"});
  }
  const LvlPtr level = numbering.EnterNumList(type_, list_id_, style);
  if (level != nullptr && type_ == NumListType::kOrderedList) {
    if (const std::string* start = Find(event->attributes, "start")) {
      // A start of "5" makes the level count from 5; text that is no number is ignored and the
      // level keeps its start.
      if (const ErrorOr<int32_t> value = lexconv::FromBasicString<int32_t>(*start); value.ok()) {
        level->mutable_start()->mutable_val()->set_value(*value);
      }
    }
  }
  num_pr_.mutable_num_id()->mutable_val()->set_value(list_id_);
  // Without a level the items are numbered at the first one, `ilvl` 0.
  const int32_t ilvl = level != nullptr ? level->ilvl().value() : 0;
  num_pr_.mutable_ilvl()->mutable_val()->set_value(std::clamp(ilvl, 0, kMaxListLevel));
  // LiHandler reads the innermost list from the back of this stack. The end tag pops the entry, so
  // each push needs its pop.
  context->list_numbering.push_back(num_pr_);
  // The blocks of its items after their first paragraphs stand where the items' text does; the
  // items of a list in a quote stand as far in as the quote.
  event->css.attrs[std::string(kListTextIndent)] =
      Decimal(LevelTextIndent(num_pr_.ilvl().val().value()));
  // Kept for Receive, which gets a message but no event to read the marker from.
  quotes_ = MarkerTwips(event->css, kQuoteIndent);
  return {};
}

// Undoes both steps of the start tag, the manager's level and the stack entry, so that later items
// of an outer list find their own numbering on top again.
ErrorRef ListHandler::OnProcessEndTag(ContextPtr context, EventPtr event) {
  context->numbering_manager->LeaveNumList();
  if (!context->list_numbering.empty()) context->list_numbering.pop_back();
  return {};
}

void ListHandler::Receive(std::string_view name, MessagePtr message) {
  if (name == "li") {
    std::unique_ptr<model::CTP> item = doc::committer::TakeAs<model::CTP>(message);
    // The item arrives as a bare paragraph from LiHandler::Submit; it gets its number and indent
    // here and goes on as an ordinary "p".
    if (item == nullptr) return;
    *item->mutable_p_pr()->mutable_num_pr() = num_pr_;
    if (quotes_ != 0) {
      IndentNumberedParagraph(num_pr_.ilvl().val().value(), quotes_,
                              *item->mutable_p_pr()->mutable_ind());
    }
    committer_->Submit("p", std::move(item));
    return;
  }
  // An item's own bullet type changes the list's level. LiHandler sends it ahead of the "li"
  // message, so it is in place when the item is numbered. Ordered lists ignore it.
  if (name == "list_style_type" && type_ == NumListType::kUnorderedList) {
    const auto style = doc::committer::TakeAs<google::protobuf::StringValue>(message);
    if (style != nullptr)
      context_->numbering_manager->UpdateTopNestListInfo(list_id_, style->value());
  }
}

ErrorRef LiHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  style_type_ = FirstOf(event->attributes, {"list-style-type", "type"});
  // Offers the number to the first paragraph inside. If none takes it, the item's own paragraph
  // does.
  if (!context->list_numbering.empty()) context->item_numbering = context->list_numbering.back();
  return {};
}

void LiHandler::BeforeLeaveScope() {
  // A loose item's first paragraph took the number: the item ends only text after it.
  const bool taken = !context_->list_numbering.empty() && !context_->item_numbering;
  // Cleared after `taken` is worked out, and before the item ends, so that no paragraph after the
  // item picks up its number.
  context_->item_numbering.reset();
  numbered_here_ = !taken;
  // For an item with plain text, `taken` is false and the item ends one numbered paragraph. For an
  // item with just a heading, the heading took the number and no text is pending, so neither mark
  // nor paragraph is added. Text after that heading would get an unnumbered paragraph.
  ends_paragraph_ = !taken || context_->text_pending;
  if (ends_paragraph_) PostMark(PlaceHolder::kParagraphReturn);
}

void LiHandler::Submit() {
  if (!style_type_.empty()) {
    google::protobuf::StringValue style;
    style.set_value(style_type_);
    SubmitCopy("list_style_type", style);
  }
  if (!ends_paragraph_) return;
  // The name decides the numbering: the list around the item catches "li" and adds the number,
  // while "p" is text that continues the item without one.
  SubmitCopy(numbered_here_ ? "li" : "p", model::CTP());
}

}  // namespace brevane::docs::ooxml::importer::html
