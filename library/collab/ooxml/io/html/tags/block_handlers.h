// The handlers that give a page its blocks: the body is one section, a division one paragraph,
// and a paragraph ("p", "pre", "section") one paragraph with the properties of its CSS.
// They write no text; they open the scopes around their content's text, post the marks that end
// paragraphs and sections, and submit the paragraph and section properties.
//
//   body: E sectScope, E sectScope ... T U+000F, L, L, S sectPr under "sectScope"
//   div:  E div, E p ... T U+000D, L, S an empty paragraph under "p", L
//   p:    E p, E p ... T U+000D, L, S the paragraph under "p", L
//
// In fragment mode the HTML belongs to a paragraph and section that exist: the body opens no
// section, the division no paragraph, and a paragraph gets no default margins.
#pragma once

#include <memory>

#include "collab/ooxml/io/html/tags/html_handler.h"

namespace brevane::docs::ooxml::importer::html {

class BodyHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  void AfterEnterScope() override;
  void BeforeLeaveScope() override;
  void Submit() override;

 private:
  std::shared_ptr<model::CTSectPr> sect_pr_;
};

class DivHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

 protected:
  void AfterEnterScope() override;
  void BeforeLeaveScope() override;
};

class PHandler : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

  // Fills the style's paragraph properties from the element's attributes, which gain the
  // default margins of half a line. True when any property was taken.
  bool ApplyStyles(model::CTStyleWml& style, core::css::CssAttr& attributes) const;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  void AfterEnterScope() override;
  void BeforeLeaveScope() override;
  // Merges the properties of a style into the paragraph's.
  void TakeParagraphProperties(const model::CTPPrGeneral& properties);

  std::shared_ptr<model::CTP> paragraph_ = std::make_shared<model::CTP>();
};

// Marks preformatted text so that its line feeds become line breaks.
class PreHandler final : public PHandler {
 public:
  using PHandler::PHandler;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
};

}  // namespace brevane::docs::ooxml::importer::html
