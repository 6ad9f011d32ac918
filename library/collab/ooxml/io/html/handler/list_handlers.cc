#include "collab/ooxml/io/html/handler/list_handlers.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "collab/ooxml/io/html/document/css_paragraph_properties.h"
#include "collab/ooxml/io/html/document/html_node_doc_context.h"
#include "collab/ooxml/io/html/document/html_node_query.h"
#include "collab/ooxml/io/html/handler/block_handlers.h"
#include "collab/ooxml/io/html/manager/list_levels.h"
#include "collab/ooxml/io/html/manager/part_managers.h"
#include "collab/ooxml/io/html/tree/html_dom_node.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr std::string_view kOlKeyPrefix = "cssDefaultOlType";
constexpr std::string_view kUlKey = "listDefaultUlType";
constexpr std::string_view kListStyleType = "list-style-type";
// What an item of an ordered list announces to its list when its "value" numbers it.
constexpr std::string_view kItemValue = "value";

}  // namespace

std::string ListStyleOf(const HtmlNodePtr& node) {
  std::string style = GetNodeStyle(node, kListStyleType);
  return style.empty() ? GetNodeAttribute(node, "type") : style;
}

ListHandler::ListHandler(std::string name, std::shared_ptr<committer::DocumentCommitter> committer)
    : HtmlNodeDocHandler(std::move(name), std::move(committer)),
      type_(name_ == "ol" ? html::NumListType::kOrderedList : html::NumListType::kUnorderedList) {}

ErrorRef ListHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                     const HtmlNodePtr& node) {
  if (context == nullptr || context->numbering_manager == nullptr) return {};
  numbering_ = context->numbering_manager;
  const html::NumberingManager::NestListInfo* top = numbering_->TopNestListInfo();
  const bool nested_ordered =
      type_ == html::NumListType::kOrderedList && top != nullptr && top->ol_depth >= 0;
  if (nested_ordered) {
    num_id_ = top->list_id;
  } else {
    // Bulleted lists of one style share one numbering, each style its own: in one numbering for
    // all, a list of numbers ("list-style-type: decimal") would number every bulleted list after
    // it, since a style given to a list restyles the levels it shares.
    const std::string key =
        type_ == html::NumListType::kOrderedList
            ? std::string(kOlKeyPrefix) + context->id_resolver->GenerateIoUniqueId()
            : std::string(kUlKey) + ListStyleOf(node);
    num_id_ = numbering_->MutableNum(key)->num_id().value();
  }
  list_style_ = ListStyleOf(node);
  const html::LvlPtr level = nested_ordered
                                 ? numbering_->EnterNestedOrderedList(num_id_, list_style_)
                                 : numbering_->EnterNumList(type_, num_id_, list_style_);
  if (level != nullptr && type_ == html::NumListType::kOrderedList) {
    if (const ErrorOr<int32_t> start =
            lexconv::FromBasicString<int32_t>(GetNodeAttribute(node, "start"));
        start.ok()) {
      level->mutable_start()->mutable_val()->set_value(*start);
    }
  }
  num_pr_.mutable_num_id()->mutable_val()->set_value(num_id_);
  num_pr_.mutable_ilvl()->mutable_val()->set_value(
      level != nullptr && level->has_ilvl() ? level->ilvl().value() : 0);
  model::CTPPrGeneral properties;
  if (CollectParaStyles(&properties, node->css_properties) && context->style_manager != nullptr) {
    const std::shared_ptr<model::CTStyleWml> style =
        context->style_manager->CreateNumberedStyle("HTML List", model::STStyleType_paragraph);
    style->mutable_p_pr()->MergeFrom(properties);
    style_id_ = style->style_id().value();
  }
  return {};
}

ErrorRef ListHandler::OnProcessEnd(const std::shared_ptr<HtmlNodeDocContext>& context,
                                   const HtmlNodePtr& node) {
  if (numbering_ != nullptr) numbering_->LeaveNumList();
  return {};
}

void ListHandler::OnSubscribe() { committer().Subscribe(*this); }

model::CTNumPr ListHandler::ItemNumbering() {
  if (item_value_ && numbering_ != nullptr) {
    // The item and the items after it count from its value.
    num_id_ = numbering_->RestartedNum(num_id_, num_pr_.ilvl().val().value(), *item_value_);
    num_pr_.mutable_num_id()->mutable_val()->set_value(num_id_);
  }
  if (item_style_.empty() || item_style_ == list_style_ || numbering_ == nullptr) return num_pr_;
  // The item's own style numbers it in a numbering of that style, at the list's depth.
  const std::string key = std::string(name_) + ":" + item_style_;
  const std::string num_id = numbering_->MutableNum(key)->num_id().value();
  if (const html::LvlPtr level = numbering_->MutableAbstractLvl(num_id)) {
    html::UpdateLvlListType(level, item_style_);
  }
  model::CTNumPr numbering = num_pr_;
  numbering.mutable_num_id()->mutable_val()->set_value(num_id);
  return numbering;
}

void ListHandler::Receive(std::string_view name, committer::MessagePtr message) {
  if (name == kListStyleType) {
    if (auto style = committer::TakeAs<google::protobuf::StringValue>(message)) {
      item_style_ = style->value();
    }
    return;
  }
  if (name == kItemValue) {
    if (auto value = committer::TakeAs<google::protobuf::Int32Value>(message)) {
      item_value_ = value->value();
    }
    return;
  }
  if (name != "li") return;
  std::unique_ptr<model::CTP> paragraph = committer::TakeAs<model::CTP>(message);
  if (paragraph == nullptr) return;
  *paragraph->mutable_p_pr()->mutable_num_pr() = ItemNumbering();
  item_style_.clear();
  item_value_.reset();
  if (!style_id_.empty()) {
    paragraph->mutable_p_pr()->mutable_p_style()->mutable_val()->set_value(style_id_);
  }
  committer().Submit("p", std::move(paragraph));
}

ErrorRef LiHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                   const HtmlNodePtr& node) {
  list_style_ = ListStyleOf(node);
  const HtmlNodePtr parent = node->parent.lock();
  in_list_ = parent != nullptr && IsListElement(parent->tag_name);
  if (in_list_ && parent->tag_name == "ol") {
    if (const ErrorOr<int32_t> value =
            lexconv::FromBasicString<int32_t>(GetNodeAttribute(node, kItemValue));
        value.ok()) {
      value_ = *value;
    }
  }
  // An item of a list numbers a paragraph mark of its own: an empty item is an empty numbered
  // paragraph, as browsers show a bare marker, and never numbers text that is not its own.
  if (in_list_ && !has_block_child_) need_paragraph_ = true;
  // A paragraph of the item's own reads in the item's direction and alignment; its indents are
  // its level's.
  if (need_paragraph_) {
    model::CTPPrGeneral own;
    CollectParaStyles(&own, node->css_properties);
    if (own.has_bidi()) *item_.mutable_p_pr()->mutable_bidi() = own.bidi();
    if (own.has_jc()) *item_.mutable_p_pr()->mutable_jc() = own.jc();
    IndentForContainers(node, std::nullopt, 0, *item_.mutable_p_pr());
  }
  return {};
}

void LiHandler::OnBeforeLeaveScope() {
  if (need_paragraph_) SubmitPlaceHoler(core::PlaceHolder::kParagraphReturn);
}

void LiHandler::OnSubmit() {
  if (!in_list_) {
    if (need_paragraph_) SubmitModel("p", model::CTP());
    return;
  }
  if (!list_style_.empty()) {
    google::protobuf::StringValue style;
    style.set_value(list_style_);
    SubmitModel(kListStyleType, std::move(style));
  }
  if (value_) {
    google::protobuf::Int32Value value;
    value.set_value(*value_);
    SubmitModel(kItemValue, std::move(value));
  }
  SubmitModel("li", std::move(item_));
}

}  // namespace brevane::docs::ooxml::importer::doc
