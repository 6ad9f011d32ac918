// Headings, block quotes, line breaks, rules and lists.
//
// A heading is a paragraph with the shared style of its level ("h1" ... "h6": outline level,
// keep with next, sizes) whose text the heading makes bold and sized through markers. Text
// pending before it ends as a paragraph of its own first.
//
// A block quote indents the paragraphs inside it, headings and list items too, by 240 twips more
// than the quote around it; the paragraph of its own ends only text that follows its last inner
// paragraph. An item's blocks after its first paragraph stand where its text does.
//
// A list enters one level of the numbering manager and numbers every item: the item's first
// paragraph, whether the item's own text or a paragraph inside it, takes the list's numbering.
// Levels deeper than nine stay at the ninth.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "collab/ooxml/io/html/tags/html_handler.h"

namespace brevane::docs::ooxml::importer::html {

// Numbers a paragraph of Word-saved HTML by its "mso-list" value ("l0 level1 lfo1"): the list's
// levels come from the page's "@list l0:levelN" rules, registered once per list. A list whose
// first level has no rule, or a value without a level, leaves the paragraph unnumbered.
void SetListStyle(const std::string& mso_list, const ContextPtr& context, model::CTPPr& p_pr);

// The markers that quotes and lists hand their content, in twips: the indent of the quotes
// around it, and the indent of the text of the innermost list item around it.
inline constexpr std::string_view kQuoteIndent = "blockquote";
inline constexpr std::string_view kListTextIndent = "list-text-indent";

// Writes into `ind` where the quotes and list items around a paragraph put it, from the markers of
// its `css`: a paragraph that an item numbers (`numbering`, the item's) keeps its level's indents,
// moved in by the quotes; any other stands at the quotes' indent beside the text of the item
// around it. False when they put it nowhere, and `ind` is left alone.
bool IndentForContainers(const core::css::CssAttr& css,
                         const std::optional<model::CTNumPr>& numbering, model::CTInd& ind);

class HeadingHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  void AfterEnterScope() override;
  void BeforeLeaveScope() override;
  void Submit() override;

 private:
  std::shared_ptr<model::CTStyleWml> style_;
  model::CTPPr p_pr_;
};

class BlockQuoteHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  void AfterEnterScope() override;
  void BeforeLeaveScope() override;

 private:
  model::CTP paragraph_;
};

class BrHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

 protected:
  void BeforeLeaveScope() override;
};

// The colour of a rule's border.
inline constexpr std::string_view kDefaultHrColor = "040102";

class HrHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

 protected:
  void AfterEnterScope() override;
  void BeforeLeaveScope() override;
};

// "ol" (kOrderedList) and "ul" (kUnorderedList).
class ListHandler final : public HtmlHandler {
 public:
  ListHandler(std::shared_ptr<DocumentCommitter> committer, NumListType type)
      : HtmlHandler(std::move(committer)), type_(type) {}

  void Receive(std::string_view name, MessagePtr message) override;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  ErrorRef OnProcessEndTag(ContextPtr context, EventPtr event) override;
  void Subscribe() override { SubscribeOwnScope(); }

 private:
  NumListType type_;
  model::CTNumPr num_pr_;
  std::string list_id_;
  // The indent of the quotes around the list, in twips.
  double quotes_ = 0;
};

class LiHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  void BeforeLeaveScope() override;
  void Submit() override;

 private:
  std::string style_type_;
  // Whether the item's own paragraph holds its number; false when a paragraph inside took it.
  bool numbered_here_ = true;
  bool ends_paragraph_ = true;
};

}  // namespace brevane::docs::ooxml::importer::html
