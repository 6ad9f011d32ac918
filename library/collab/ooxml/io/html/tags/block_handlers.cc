#include "collab/ooxml/io/html/tags/block_handlers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/limits/limits.h"
#include "collab/core/base/css/css_units.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"
#include "collab/ooxml/io/html/document/css_paragraph_properties.h"
#include "collab/ooxml/io/html/document/html_css_border.h"
#include "collab/ooxml/io/html/document/html_node_query.h"
#include "collab/ooxml/io/html/manager/part_managers.h"
#include "collab/ooxml/io/html/tags/css_setter.h"
#include "collab/ooxml/io/html/tags/structure_handlers.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

using core::PlaceHolder;
using ValuePtr = std::shared_ptr<core::css::CssPropertyValue>;

constexpr std::string_view kSectScope = "sectScope";

const std::string* Find(const core::css::CssAttr& css, const std::string& name) {
  const auto found = css.attrs.find(name);
  return found == css.attrs.end() ? nullptr : &found->second;
}

}  // namespace

ErrorRef BodyHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  tag_ = std::string(kSectScope);
  sect_pr_ = std::make_shared<model::CTSectPr>(core::doc::propertylist::DefaultSectPr());
  if (const std::string* width = Find(event->attributes, "width")) {
    const int64_t twips = core::css::EmOrPxToTwips(*width);
    if (twips > 0) {
      const int32_t page_width =
          static_cast<int32_t>(std::min<int64_t>(twips, limits::kMaxHtmlLengthTwips));
      context->page_width = page_width;
      sect_pr_->mutable_pg_sz()->mutable_w()->set_value(page_width);
    }
  }
  return {};
}

void BodyHandler::AfterEnterScope() {
  if (!fragment_mode_) committer_->EnterScope(kSectScope);
}

void BodyHandler::BeforeLeaveScope() {
  if (fragment_mode_) return;
  PostMark(PlaceHolder::kSectionBreak);
  committer_->LeaveScope();
}

void BodyHandler::Submit() {
  if (!fragment_mode_) SubmitCopy(kSectScope, *sect_pr_);
}

void DivHandler::AfterEnterScope() {
  if (!fragment_mode_) committer_->EnterScope("p");
}

void DivHandler::BeforeLeaveScope() {
  if (fragment_mode_) return;
  PostMark(PlaceHolder::kParagraphReturn);
  committer_->LeaveScope();
  SubmitCopy("p", model::CTP());
}

bool PHandler::ApplyStyles(model::CTStyleWml& style, core::css::CssAttr& attributes) const {
  if (const std::string* margin = Find(attributes, "margin")) {
    const std::string value = *margin;
    attributes.Emplace("margin-top", value);
    attributes.Emplace("margin-bottom", value);
  }
  if (!fragment_mode_) {
    attributes.Emplace("margin-top", "0.5em");
    attributes.Emplace("margin-bottom", "0.5em");
  }
  bool applied = ApplyStyleRows(ParagraphRows(), attributes, style);
  applied = SetParaSpacingLine(attributes, style) || applied;
  applied = SetParaAlign(attributes, style) || applied;
  return applied;
}

// The style's paragraph properties go onto the paragraph. Those that the style rows write, into a
// paragraph that holds none yet, are copied field by field, which is what the merge by name makes
// of them: they carry no tags. Anything else is merged by name, with the reflection whose first use
// builds the descriptors of the word model's files.
void PHandler::TakeParagraphProperties(const model::CTPPrGeneral& properties) {
  model::CTPPr& target = *paragraph_->mutable_p_pr();
  if (target.ByteSizeLong() == 0) {
    model::CTPPrGeneral copied;
#define BREVANE_ROW(field)                          \
  if (properties.has_##field()) {                   \
    *target.mutable_##field() = properties.field(); \
    *copied.mutable_##field() = properties.field(); \
  }
    BREVANE_ROW(p_bdr)
    BREVANE_ROW(snap_to_grid)
    BREVANE_ROW(spacing)
    BREVANE_ROW(ind)
    BREVANE_ROW(jc)
#undef BREVANE_ROW
    if (copied.ByteSizeLong() == properties.ByteSizeLong()) return;
    target.Clear();
  }
  (void)core::protoutil::Copy(&target, properties);
}

ErrorRef PHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  // The properties go onto the paragraph itself: a style per paragraph would pass the 4,079
  // styles that a word document may hold on any long page.
  model::CTStyleWml style;
  bool applied = ApplyStyles(style, event->attributes);
  // Inside quotes and list items the paragraph stands where they put it, in place of its own left
  // margin.
  if (model::CTInd indent;
      IndentForContainers(event->attributes, context->item_numbering, indent)) {
    *style.mutable_p_pr()->mutable_ind() = std::move(indent);
    applied = true;
  }
  if (applied) TakeParagraphProperties(style.p_pr());
  if (const std::string* list = Find(event->attributes, "mso-list")) {
    SetListStyle(*list, context, *paragraph_->mutable_p_pr());
  }
  return {};
}

void PHandler::AfterEnterScope() { committer_->EnterScope("p"); }

void PHandler::BeforeLeaveScope() {
  PostMark(PlaceHolder::kParagraphReturn);
  committer_->LeaveScope();
  // The first paragraph of a list item carries the item's number.
  if (context_->item_numbering) {
    *paragraph_->mutable_p_pr()->mutable_num_pr() = *context_->item_numbering;
    context_->item_numbering.reset();
  }
  paragraph_->mutable_p_pr()->mutable_r_pr();
  SubmitCopy("p", *paragraph_);
}

ErrorRef PreHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  event->css.Emplace("white-space", "pre");
  ErrorRef result = PHandler::OnProcessStartTag(context, event);
  // Code and other preformatted text share a paragraph style of their own.
  const std::shared_ptr<model::CTStyleWml> style = PreformattedStyle(*context->style_manager);
  paragraph_->mutable_p_pr()->mutable_p_style()->mutable_val()->set_value(
      style->style_id().value());
  return result;
}

}  // namespace brevane::docs::ooxml::importer::html
