#include "collab/ooxml/io/html/tags/block_handlers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "bedrock/lexconv/number.h"
#include "bedrock/limits/limits.h"
#include "collab/core/base/css/css_units.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"
#include "collab/ooxml/io/html/document/css_paragraph_properties.h"
#include "collab/ooxml/io/html/document/html_css_border.h"
#include "collab/ooxml/io/html/document/html_node_query.h"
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

// A value of Word's grid lines ("0.5gd") times 100.
std::optional<int32_t> GridHundredths(const std::string& text) {
  if (!text.ends_with("gd")) return std::nullopt;
  const ErrorOr<double> number =
      lexconv::ParseStrIntoFp<double>(std::string_view(text).substr(0, text.size() - 2));
  if (!number.ok() || !std::isfinite(*number)) return std::nullopt;
  return static_cast<int32_t>(std::clamp(*number * 100, -1e6, 1e6));
}

using ParagraphRow = void (*)(model::CTPPrGeneral& ppr, const std::string& value);

// The paragraph's own declarations, in the order of application.
constexpr std::pair<const char*, ParagraphRow> kParagraphRows[] = {
    {"mso-para-margin-top",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       if (auto lines = GridHundredths(value)) {
         ppr.mutable_spacing()->mutable_before_lines()->set_value(*lines);
       }
     }},
    {"mso-para-margin-bottom",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       if (auto lines = GridHundredths(value)) {
         ppr.mutable_spacing()->mutable_after_lines()->set_value(*lines);
       }
     }},
    {"margin-top",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       doc::SetMarginTop(&ppr, doc::MakeCssPropertyValue(value));
     }},
    {"margin-bottom",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       doc::SetMarginBottom(&ppr, doc::MakeCssPropertyValue(value));
     }},
    {"margin-left",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       doc::SetMarginLeft(&ppr, doc::MakeCssPropertyValue(value));
     }},
    {"margin-right",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       doc::SetMarginRight(&ppr, doc::MakeCssPropertyValue(value));
     }},
    {"mso-border-bottom-alt",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       doc::SetBorder(ppr.mutable_p_bdr()->mutable_bottom(), value);
     }},
    {"mso-line-height-rule",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       doc::SetMsoLineHeightRule(&ppr, doc::MakeCssPropertyValue(value));
     }},
    {"layout-grid-mode",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       doc::SetLayoutGridMode(&ppr, doc::MakeCssPropertyValue(value));
     }},
    {"mso-para-margin-left",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       if (auto chars = GridHundredths(value))
         ppr.mutable_ind()->mutable_left_chars()->set_value(*chars);
     }},
    {"mso-para-margin-right",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       if (auto chars = GridHundredths(value)) {
         ppr.mutable_ind()->mutable_right_chars()->set_value(*chars);
       }
     }},
    {"mso-char-indent-count",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       doc::SetMsoCharIndentCount(&ppr, doc::MakeCssPropertyValue(value));
     }},
    {"text-indent",
     [](model::CTPPrGeneral& ppr, const std::string& value) {
       doc::SetTextIndent(&ppr, doc::MakeCssPropertyValue(value));
     }},
};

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
  model::CTPPrGeneral& ppr = *style.mutable_p_pr();
  bool applied = false;
  for (const auto& [name, apply] : kParagraphRows) {
    if (const std::string* value = Find(attributes, name)) {
      apply(ppr, *value);
      applied = true;
    }
  }
  if (const std::string* quote = Find(attributes, "blockquote")) {
    applied = doc::SetBlockQuote(&ppr, doc::MakeCssPropertyValue(*quote)) || applied;
  }
  if (const std::string* line = Find(attributes, "line-height")) {
    applied = doc::SetSpacingLine(&ppr, doc::MakeCssPropertyValue(*line)) || applied;
  }
  const std::string* align = Find(attributes, "text-align");
  if (align == nullptr || align->empty()) align = Find(attributes, "align");
  if (align != nullptr) {
    const std::string* justify = Find(attributes, "text-justify");
    ppr.mutable_jc()->set_val(CssTextAlignConvertToDocxJc(*align, justify ? *justify : ""));
    applied = true;
  }
  return applied;
}

ErrorRef PHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  // The properties go onto the paragraph itself: a style per paragraph would pass the 4,079
  // styles that a word document may hold on any long page.
  model::CTStyleWml style;
  if (ApplyStyles(style, event->attributes)) {
    (void)core::protoutil::Copy(paragraph_->mutable_p_pr(), style.p_pr());
  }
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
  return PHandler::OnProcessStartTag(context, event);
}

}  // namespace brevane::docs::ooxml::importer::html
