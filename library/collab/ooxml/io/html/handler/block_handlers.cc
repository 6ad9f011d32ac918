#include "collab/ooxml/io/html/handler/block_handlers.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/limits/limits.h"
#include "collab/core/base/css/css_box.h"
#include "collab/core/base/css/css_property_names.h"
#include "collab/core/base/css/css_units.h"
#include "collab/core/base/css/css_value.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"
#include "collab/ooxml/io/html/document/css_paragraph_properties.h"
#include "collab/ooxml/io/html/document/heading_defaults.h"
#include "collab/ooxml/io/html/document/html_node_doc_context.h"
#include "collab/ooxml/io/html/document/html_node_query.h"
#include "collab/ooxml/io/html/document/mso_list_info.h"
#include "collab/ooxml/io/html/manager/list_levels.h"
#include "collab/ooxml/io/html/manager/numbering_manager.h"
#include "collab/ooxml/io/html/manager/part_managers.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr std::string_view kBlockQuoteStyle = "blockquote";
constexpr double kBlockQuoteIndent = 240;
// A description of a definition list stands 40 px in, as browsers show it.
constexpr std::string_view kDescriptionTag = "dd";
constexpr std::string_view kPreformattedTag = "pre";
constexpr double kDescriptionIndent = 600;
constexpr std::string_view kDefaultHrColor = "040102";
constexpr int32_t kHrBorderSize = 8;

// The name of a paragraph's own style, before its number.
constexpr std::string_view kParagraphStyleLabel = "HTML Paragraph";

// The paragraph properties of a paragraph's own CSS.
std::optional<model::CTPPrGeneral> CssParagraphProperties(const HtmlNodePtr& node) {
  model::CTPPrGeneral properties;
  if (!CollectParaStyles(&properties, node->css_properties)) return std::nullopt;
  return properties;
}

// The same fields as a paragraph's own properties; the two messages share their numbers up to
// the fields that only one of them has, which CSS never sets.
model::CTPPr AsParagraphProperties(model::CTPPrGeneral general) {
  general.clear_p_pr_change();
  general.clear_block_quote();
  model::CTPPr properties;
  properties.ParseFromString(general.SerializeAsString());
  return properties;
}

// The left margin that the node's own CSS gives it, in twips, if any: "margin-left" over the
// "margin" shorthand, as a paragraph reads them. A margin that cannot be measured, such as one in
// ex or in percent, gives none, so that a quotation keeps its own indent.
std::optional<double> OwnLeftMargin(const HtmlDomNode& node) {
  std::string text;
  if (const auto left = node.css_properties.find("margin-left");
      left != node.css_properties.end() && left->second != nullptr &&
      !left->second->value.empty()) {
    text = left->second->value;
  } else if (const auto margin = node.css_properties.find("margin");
             margin != node.css_properties.end() && margin->second != nullptr) {
    if (const auto box = std::dynamic_pointer_cast<core::css::CssMargin>(
            core::css::CreateCssPropertyValueBuilder(core::css::kMargin)(margin->second->value));
        box != nullptr) {
      text = box->left;
    }
  }
  if (text.empty()) return std::nullopt;
  const std::optional<int64_t> twips = MeasuredTwips(text);
  if (!twips) return std::nullopt;
  return std::clamp<double>(static_cast<double>(*twips), -limits::kMaxHtmlLengthTwips,
                            limits::kMaxHtmlLengthTwips);
}

// The 0-based depth of a list among the lists around it, which its items' level is.
int32_t ListLevel(const HtmlNodePtr& list) {
  int32_t lists = 0;
  for (HtmlNodePtr up = list; up != nullptr; up = up->parent.lock()) {
    if (IsListElement(up->tag_name)) ++lists;
  }
  return lists - 1;
}

// What the blocks around a node add to its indent. An item's paragraph, or a block that opens an
// item, is numbered at `item_level`, whose indents its numbering gives; a block after an item's
// first paragraph stands where the item's text does, its list's level text indent. Every other
// block around adds its own left margin, a quotation 240 twips without one (up to as many
// quotations as a list has levels, as the Markdown road counts them). Those around a table leave
// the paragraphs of its cells where the cells put them.
struct Containers {
  double left = 0;
  std::optional<int32_t> item_level;
};

Containers ContainersOf(const HtmlNodePtr& node) {
  Containers containers;
  bool in_list = false;
  int32_t quotes = 0;
  const auto enter_item = [&](const HtmlNodePtr& item) {
    if (const HtmlNodePtr list = item->parent.lock();
        list != nullptr && IsListElement(list->tag_name)) {
      containers.item_level = ListLevel(list);
    }
    in_list = true;
  };
  if (node->tag_name == "li") enter_item(node);
  for (HtmlNodePtr up = node->parent.lock(); up != nullptr; up = up->parent.lock()) {
    const std::string& tag = up->tag_name;
    if (tag == "td" || tag == "th" || tag == "body") break;
    if (tag == "li") {
      if (!in_list) enter_item(up);
      continue;
    }
    if (IsListElement(tag)) {
      if (!in_list) containers.left += html::LevelTextIndent(ListLevel(up));
      in_list = true;
      continue;
    }
    if (!IsBlockNode(*up)) continue;
    const std::optional<double> own = OwnLeftMargin(*up);
    if (tag == kDescriptionTag) {
      containers.left += own.value_or(kDescriptionIndent);
    } else if (tag != kBlockQuoteStyle) {
      containers.left += own.value_or(0);
    } else if (++quotes <= html::kMaxListLevel + 1) {
      containers.left += own.value_or(kBlockQuoteIndent);
    }
  }
  containers.left = std::clamp<double>(containers.left, -limits::kMaxHtmlLengthTwips,
                                       limits::kMaxHtmlLengthTwips);
  return containers;
}

std::shared_ptr<core::css::CssPropertyValue> CssValue(std::string_view name,
                                                      std::string_view text) {
  return core::css::CreateCssPropertyValueBuilder(name)(text);
}

// The heading's style holds the defaults of its level; its text gets bold and the level's size
// unless it sets its own.
void SetDefaultStyle(model::CTStyleWml& style, int level, const HtmlNodePtr& node) {
  const HeadingDefaults& defaults = kHeadingDefaults[level - 1];
  model::CTPPrGeneral* paragraph = style.mutable_p_pr();
  paragraph->mutable_keep_next()->mutable_val()->set_value(true);
  paragraph->mutable_keep_lines()->mutable_val()->set_value(true);
  paragraph->mutable_outline_lvl()->mutable_val()->set_value(defaults.outline_level);
  model::CTSpacing* spacing = paragraph->mutable_spacing();
  spacing->mutable_before()->set_value(100);
  spacing->mutable_before_autospacing()->set_value(true);
  spacing->mutable_after()->set_value(100);
  spacing->mutable_after_autospacing()->set_value(true);
  node->specific_css_properties.try_emplace("font-weight", CssValue("font-weight", "bold"));
  model::CTRPrWml* run = style.mutable_r_pr();
  if (defaults.size) {
    run->mutable_sz()->mutable_val()->set_value(*defaults.size);
    run->mutable_sz_cs()->mutable_val()->set_value(*defaults.size);
    node->specific_css_properties.try_emplace(
        "font-size",
        CssValue("font-size", std::to_string(static_cast<int>(*defaults.size / 20)) + "pt"));
  }
  if (defaults.kern) run->mutable_kern()->mutable_val()->set_value(*defaults.kern);
}

std::optional<double> OwnLeft(const std::optional<model::CTPPrGeneral>& properties) {
  if (!properties || !properties->ind().has_left()) return std::nullopt;
  return properties->ind().left().value();
}

}  // namespace

void IndentForContainers(const HtmlNodePtr& node, std::optional<double> own, double otherwise,
                         model::CTPPr& paragraph) {
  const Containers containers = ContainersOf(node);
  if (containers.item_level) {
    if (containers.left == 0 && !own) return;
    html::IndentNumberedParagraph(*containers.item_level, containers.left + own.value_or(0),
                                  *paragraph.mutable_ind());
    return;
  }
  if (containers.left == 0) return;
  paragraph.mutable_ind()->mutable_left()->set_value(own.value_or(otherwise) + containers.left);
}

double ContainersIndent(const HtmlNodePtr& node) { return ContainersOf(node).left; }

void PHandler::NumberByMsoList(const std::shared_ptr<HtmlNodeDocContext>& context,
                               const HtmlNodePtr& node) {
  if (context == nullptr || context->numbering_manager == nullptr) return;
  if (!NodeContainStyle(node, "mso-list")) return;
  const MsoListInfo list = ParseMsoListInfo(GetNodeStyle(node, "mso-list"));
  if (list.level < 1) return;  // No level: no numbering level to refer to.
  html::NumberingManager& numbering = *context->numbering_manager;
  const std::string key = list.list_name + std::string(html::kGlobalListStyleSuffix);
  if (!numbering.HasLvl(key, list.level)) {
    numbering.InsertAbstractLvlStyle(list.list_name, list.level, node->css_properties);
  }
  const std::shared_ptr<model::CTNum> num = numbering.MutableGlobalNum(list.list_name);
  model::CTNumPr* number = paragraph_.mutable_p_pr()->mutable_num_pr();
  number->mutable_num_id()->mutable_val()->set_value(num->num_id().value());
  number->mutable_ilvl()->mutable_val()->set_value(list.level - 1);
}

ErrorRef PHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                  const HtmlNodePtr& node) {
  const bool only_pictures =
      !node->children.empty() && std::ranges::all_of(node->children, [](const HtmlNodePtr& child) {
        return child->tag_name == "img";
      });
  if (only_pictures) node->css_properties.erase("line-height");
  const std::optional<model::CTPPrGeneral> properties = CssParagraphProperties(node);
  const bool has_styles = context != nullptr && context->style_manager != nullptr;
  // Code and other preformatted text share a style of their own, on which a paragraph's own CSS
  // builds.
  std::shared_ptr<model::CTStyleWml> preformatted;
  if (has_styles && node->tag_name == kPreformattedTag) {
    preformatted = html::PreformattedStyle(*context->style_manager);
  }
  std::shared_ptr<model::CTStyleWml> style = preformatted;
  if (properties && has_styles) {
    style = context->style_manager->CreateNumberedStyle(kParagraphStyleLabel,
                                                        model::STStyleType_paragraph);
    style->mutable_p_pr()->MergeFrom(*properties);
    if (preformatted) {
      style->mutable_based_on()->mutable_val()->set_value(preformatted->style_id().value());
    }
  }
  if (style != nullptr) {
    paragraph_.mutable_p_pr()->mutable_p_style()->mutable_val()->set_value(
        style->style_id().value());
  }
  const std::optional<double> own = OwnLeft(properties);
  model::CTPPr& paragraph = *paragraph_.mutable_p_pr();
  if (node->tag_name != kDescriptionTag) {
    IndentForContainers(node, own, 0, paragraph);
  } else {
    IndentForContainers(node, own, kDescriptionIndent, paragraph);
    if (!own && !paragraph.has_ind())
      paragraph.mutable_ind()->mutable_left()->set_value(kDescriptionIndent);
  }
  NumberByMsoList(context, node);
  return {};
}

void PHandler::OnAfterEnterScope() {
  if (need_paragraph_) EnterParagraph();
}

void PHandler::OnBeforeLeaveScope() {
  if (need_paragraph_) LeaveParagraph(std::move(paragraph_));
}

ErrorRef BlockQuoteHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                           const HtmlNodePtr& node) {
  // The element's own CSS stays on its paragraph, so that no element changes the shared style.
  const std::optional<model::CTPPrGeneral> properties = CssParagraphProperties(node);
  if (properties) *paragraph_.mutable_p_pr() = AsParagraphProperties(*properties);
  std::optional<double> own = OwnLeft(properties);
  // A margin that cannot be measured leaves the quotation its indent.
  if (own && !NodeContainStyle(node, "mso-para-margin-left") && !OwnLeftMargin(*node)) {
    paragraph_.mutable_p_pr()->mutable_ind()->clear_left();
    own.reset();
  }
  // A quotation inside another stands further right, by the outer ones' indents beside its own.
  IndentForContainers(node, own, kBlockQuoteIndent, *paragraph_.mutable_p_pr());
  if (context == nullptr || context->style_manager == nullptr) return {};
  const std::shared_ptr<model::CTStyleWml> style = context->style_manager->CreateStyle(
      std::string(kBlockQuoteStyle), model::STStyleType_paragraph);
  style->mutable_p_pr()->mutable_ind()->mutable_left()->set_value(kBlockQuoteIndent);
  paragraph_.mutable_p_pr()->mutable_p_style()->mutable_val()->set_value(style->style_id().value());
  return {};
}

ErrorRef HHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                  const HtmlNodePtr& node) {
  const int level = HeadingLevel(name_);
  shows_nothing_ = !NodeHasContent(node);
  // The element's own CSS stays on its paragraph, so that no element changes the shared style.
  const std::optional<model::CTPPrGeneral> properties = CssParagraphProperties(node);
  if (properties) *paragraph_.mutable_p_pr() = AsParagraphProperties(*properties);
  IndentForContainers(node, OwnLeft(properties), 0, *paragraph_.mutable_p_pr());
  if (context != nullptr && context->style_manager != nullptr && level > 0) {
    const std::shared_ptr<model::CTStyleWml> style =
        context->style_manager->CreateStyle(name_, model::STStyleType_paragraph);
    SetDefaultStyle(*style, level, node);
    paragraph_.mutable_p_pr()->mutable_p_style()->mutable_val()->set_value(
        style->style_id().value());
  }
  NumberByMsoList(context, node);
  return {};
}

void HHandler::OnSubmit() {
  // A paragraph of its own went out as its scope closed.
  const model::CTPPr& own = paragraph_.p_pr();
  if (need_paragraph_ || shows_nothing_ || (!own.has_p_style() && !own.has_num_pr())) return;
  model::CTP paragraph;
  model::CTPPr& properties = *paragraph.mutable_p_pr();
  if (own.has_p_style()) *properties.mutable_p_style() = own.p_style();
  if (own.has_num_pr()) *properties.mutable_num_pr() = own.num_pr();
  SubmitModel("p", std::move(paragraph));
}

void HrHandler::OnAfterEnterScope() {
  if (need_paragraph_) EnterParagraph();
}

void HrHandler::OnBeforeLeaveScope() {
  if (!need_paragraph_) return;
  model::CTP paragraph;
  model::CTBorderWml* border = paragraph.mutable_p_pr()->mutable_p_bdr()->mutable_bottom();
  border->mutable_color()->set_value(std::string(kDefaultHrColor));
  border->mutable_sz()->set_value(kHrBorderSize);
  border->set_val(model::STBorder_thick);
  LeaveParagraph(std::move(paragraph));
}

ErrorRef BrHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                   const HtmlNodePtr& node) {
  drawn_ = !EndsLineOfBlock(node);
  return {};
}

void BrHandler::OnAfterEnterScope() {
  if (drawn_) committer().EnterScope("br");
}

void BrHandler::OnBeforeLeaveScope() {
  if (!drawn_) return;
  SubmitPlaceHoler(core::PlaceHolder::kLineBreak);
  committer().LeaveScope();
  model::CTRWml mark;
  mark.mutable_r_pr()->set_is_placeholder(true);
  SubmitModel("r", std::move(mark));
}

ErrorRef BodyHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                     const HtmlNodePtr& node) {
  name_ = "sectScope";
  // The body flows as an inline block, yet its closing paragraph is needed only for content that
  // does not end in a block; otherwise every page would end in an empty paragraph.
  need_paragraph_ = NodeNeedInsertParagraph(node);
  sect_pr_ = core::doc::propertylist::DefaultSectPr();
  // A right-to-left page lays its section out from the right: its columns, its page numbers.
  if (IsRightToLeft(node)) sect_pr_.mutable_bidi()->mutable_val()->set_value(true);
  const auto width = node->attributes.find("width");
  if (width == node->attributes.end()) return {};
  const int64_t twips = core::css::EmOrPxToTwips(width->second);
  if (twips <= 0 || twips > std::numeric_limits<int32_t>::max()) return {};
  if (context != nullptr) context->set_page_width(static_cast<int32_t>(twips));
  sect_pr_.mutable_pg_sz()->mutable_w()->set_value(static_cast<double>(twips));
  return {};
}

void BodyHandler::OnAfterEnterScope() {
  if (skip_section_) return;
  committer().EnterScope("sectScope");
  if (need_paragraph_) EnterParagraph();
}

void BodyHandler::OnBeforeLeaveScope() {
  if (skip_section_) return;
  if (need_paragraph_) LeaveParagraph(model::CTPPr());
  SubmitPlaceHoler(core::PlaceHolder::kSectionBreak);
  committer().LeaveScope();
}

void BodyHandler::OnSubmit() {
  if (!skip_section_) SubmitModel("sectScope", std::move(sect_pr_));
}

}  // namespace brevane::docs::ooxml::importer::doc
