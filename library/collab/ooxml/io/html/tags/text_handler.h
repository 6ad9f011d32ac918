// The handler of a text: it writes the characters into the story and submits one run that
// carries their formatting. Formatting reaches a text only as the declarations of its event's
// CSS set, its own and those its enclosing elements hand down, markers such as "bold" and "del"
// among them. It goes onto the run itself, not into a style per text.
#pragma once

#include <memory>

#include "collab/ooxml/io/html/tags/html_handler.h"

namespace brevane::docs::ooxml::importer::html {

class TextHandler : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

  // Maps `css` onto the style and onto the run's own properties. True when the style got one.
  virtual bool ApplyStyles(model::CTStyleWml& style, const core::css::CssAttr& css);

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  ErrorRef OnProcessCharacters(ContextPtr context, EventPtr event) override;
  void Submit() override;

  // The text of Word's list-number marks ("mso-list: Ignore") is left out.
  void CheckMsoIgnoreText(const core::css::CssAttr& css);

  std::shared_ptr<model::CTRWml> run_ = std::make_shared<model::CTRWml>();
  bool no_text_ = false;
  bool ignore_text_ = false;
};

// Whether a code unit may stand in a text: not a place-holder of the story and not a zero-width
// space.
bool IsValidCharacter(char16_t c);

}  // namespace brevane::docs::ooxml::importer::html
