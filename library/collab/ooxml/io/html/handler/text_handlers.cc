#include "collab/ooxml/io/html/handler/text_handlers.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/placeholder/plain_text.h"
#include "collab/ooxml/io/html/document/css_run_properties.h"
#include "collab/ooxml/io/html/document/html_node_query.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using core::css::WhiteSpaceType;

constexpr std::string_view kMsoList = "mso-list";
constexpr std::string_view kWhiteSpace = "white-space";
constexpr char16_t kZeroWidthSpace = 0x200B;

// The elements whose text keeps its white space, as "pre" does.
bool IsUncollapsingTag(std::string_view tag) {
  constexpr std::array<std::string_view, 7> kTags = {"pre", "textarea", "code", "samp",
                                                     "kbd", "tt",       "var"};
  for (std::string_view uncollapsing : kTags) {
    if (tag == uncollapsing) return true;
  }
  return false;
}

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Pre inside the nearest uncollapsing ancestor, else normal. The climb ends at the depth limit
// of the tree, since the tree holds no deeper node.
WhiteSpaceType InheritedWhiteSpace(const HtmlNodePtr& node) {
  for (HtmlNodePtr up = node->parent.lock(); up != nullptr; up = up->parent.lock()) {
    if (IsUncollapsingTag(up->tag_name)) return WhiteSpaceType::kPre;
  }
  return WhiteSpaceType::kNormal;
}

WhiteSpaceType OwnWhiteSpace(const HtmlNodePtr& node) {
  const auto found = node->css_properties.find(std::string(kWhiteSpace));
  if (found == node->css_properties.end() || found->second == nullptr) {
    return WhiteSpaceType::kUnknown;
  }
  std::shared_ptr<core::css::CssPropertyValue> value = found->second;
  if (value->property_name != kWhiteSpace)
    value = value->SubValue<core::css::CssPropertyValue>(kWhiteSpace);
  const auto keyword =
      std::dynamic_pointer_cast<core::css::CssEnumTypeProperty<WhiteSpaceType>>(value);
  return keyword == nullptr ? WhiteSpaceType::kUnknown : keyword->enum_value;
}

bool KeepsLineFeeds(WhiteSpaceType type) {
  return type == WhiteSpaceType::kPre || type == WhiteSpaceType::kPreWrap ||
         type == WhiteSpaceType::kPreLine;
}

// Whether a line break comes right before the node in the flow of its text, but for texts of
// white space alone, which show nothing there.
bool FollowsLineBreak(const HtmlDomNode& node) {
  HtmlNodePtr before = node.prev_flow_element.lock();
  while (before != nullptr && before->tag_name == kHtmlTextTag &&
         std::ranges::all_of(before->text, IsWhiteSpace)) {
    before = before->prev_flow_element.lock();
  }
  return before != nullptr && before->tag_name == "br";
}

}  // namespace

struct InlineRow {
  std::string_view tag;
  // The element's content goes into a run of its own, carrying the properties below.
  bool own_run;
  bool own_css;
  model::STVerticalAlignRun vertical_align;
};

namespace {

constexpr InlineRow kInlineRows[] = {
    {"span", true, true, model::STVerticalAlignRun_PBDEFAULT},
    {"code", true, true, model::STVerticalAlignRun_PBDEFAULT},
    {"sub", true, false, model::STVerticalAlignRun_subscript},
    {"sup", true, false, model::STVerticalAlignRun_superscript},
    {"q", false, false, model::STVerticalAlignRun_PBDEFAULT},
    {"font", false, false, model::STVerticalAlignRun_PBDEFAULT},
    // Its background is its own, which no text inherits.
    {"mark", true, true, model::STVerticalAlignRun_PBDEFAULT},
};

// The run properties of the node's CSS, merged into `run`.
void CollectRun(const HtmlNodePtr& node, model::CTRWml& run) {
  model::CTRPrWml properties;
  if (CollectRunStyles(&properties, node->css_properties))
    run.mutable_r_pr()->MergeFrom(properties);
}

}  // namespace

std::string CollapseWhiteSpace(std::string_view text, WhiteSpaceType white_space) {
  if (white_space == WhiteSpaceType::kPre || white_space == WhiteSpaceType::kPreWrap) {
    return std::string(text);
  }
  const bool line_feeds = white_space == WhiteSpaceType::kPreLine;
  std::string collapsed;
  collapsed.reserve(text.size());
  bool after_space = false;
  for (char c : text) {
    if (line_feeds && c == '\n') {
      if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
      collapsed += '\n';
      after_space = true;  // Blanks that open the next line go.
      continue;
    }
    if (!IsWhiteSpace(c)) {
      collapsed += c;
      after_space = false;
    } else if (!after_space) {
      collapsed += ' ';
      after_space = true;
    }
  }
  return collapsed;
}

ErrorRef TextHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                     const HtmlNodePtr& node) {
  if (NodeContainStyle(node, kMsoList)) mso_ignore_ = GetNodeStyle(node, kMsoList) == "Ignore";
  if (mso_ignore_) return {};
  CollectRun(node, run_);
  white_space_ = InheritedWhiteSpace(node);
  if (const WhiteSpaceType own = OwnWhiteSpace(node); own != WhiteSpaceType::kUnknown) {
    white_space_ = own;
  }
  return {};
}

void TextHandler::OnProcessCharacters(const std::shared_ptr<HtmlNodeDocContext>& context,
                                      const HtmlNodePtr& node) {
  if (mso_ignore_) return;
  if (node->text.empty()) {
    empty_text_ = true;
    return;
  }
  const bool line_feeds = KeepsLineFeeds(white_space_);
  std::string collapsed = CollapseWhiteSpace(node->text, white_space_);
  // The blank that the source's line end after a line break collapses to opens no line, nor
  // does a blank open a block's line; one after a blank of the text before collapses into it.
  if (!line_feeds && collapsed.starts_with(' ') &&
      (FollowsLineBreak(*node) || WhatPrecedesOnLine(node) != LineBefore::kContent)) {
    collapsed.erase(0, 1);
    if (collapsed.empty()) {
      empty_text_ = true;
      return;
    }
  }
  // Nor does a blank end a block's line, as a browser shows it.
  if (!line_feeds && collapsed.ends_with(' ') && NothingFollowsOnLine(node)) {
    collapsed.pop_back();
    if (collapsed.empty()) {
      empty_text_ = true;
      return;
    }
  }
  // The line end that closes preformatted text opens no line: a browser draws none there.
  if (line_feeds && collapsed.ends_with('\n') && EndsLineOfBlock(node)) {
    collapsed.pop_back();
    if (collapsed.empty()) {
      empty_text_ = true;
      return;
    }
  }
  const std::u16string text = lexconv::ToU16StringReplacing(collapsed);
  std::u16string piece;
  const auto flush = [&] {
    if (!piece.empty()) committer().SubmitText(piece);
    piece.clear();
  };
  for (char16_t unit : text) {
    if (unit == u'\n' && line_feeds) {
      flush();
      committer().EnterScope("br");
      SubmitPlaceHoler(core::PlaceHolder::kLineBreak);
      committer().LeaveScope();
      model::CTRWml mark;
      mark.mutable_r_pr()->set_is_placeholder(true);
      SubmitModel("r", std::move(mark));
      continue;
    }
    if (!core::IsPlainText(unit) || unit == kZeroWidthSpace) continue;
    piece += unit;
  }
  flush();
}

void TextHandler::OnSubmit() {
  if (mso_ignore_ || empty_text_) return;
  SubmitModel("r", std::move(run_));
}

InlineHandler::InlineHandler(std::string name,
                             std::shared_ptr<committer::DocumentCommitter> committer)
    : HtmlNodeDocHandler(std::move(name), std::move(committer)) {
  for (const InlineRow& row : kInlineRows) {
    if (row.tag == name_) row_ = &row;
  }
}

ErrorRef InlineHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                       const HtmlNodePtr& node) {
  if (row_ == nullptr || !row_->own_run) return {};
  if (row_->own_css) CollectRun(node, run_);
  if (row_->vertical_align != model::STVerticalAlignRun_PBDEFAULT) {
    run_.mutable_r_pr()->mutable_vert_align()->set_val(row_->vertical_align);
  }
  return {};
}

void InlineHandler::OnAfterEnterScope() {
  if (row_ != nullptr && row_->own_run) committer().EnterScope("r");
}

void InlineHandler::OnBeforeLeaveScope() {
  if (row_ == nullptr || !row_->own_run) return;
  committer().LeaveScope();
  SubmitModel("r", std::move(run_));
}

}  // namespace brevane::docs::ooxml::importer::doc
