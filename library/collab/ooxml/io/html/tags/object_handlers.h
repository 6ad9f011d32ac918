// Links, pictures and the handlers of the document-wide parts.
//
// A link is a HYPERLINK field around its text: U+0013, the field code, U+0014, the text in the
// shared "HyperLink" style, U+0015. A target "#name" links to the bookmark name; any other target
// is kept as written, but an empty one, or one whose scheme is javascript: or data:, leaves the
// text plain.
//
// A picture is an inline drawing whose blip names its address; nothing is fetched. Only an
// address on the web (http or https, not the local host) is kept, and a data URI, whose picture
// the page holds: that takes its natural size for the sides that the page leaves unset.
#pragma once

#include <memory>
#include <string>

#include "collab/ooxml/io/html/tags/html_handler.h"

namespace brevane::docs::ooxml::importer::html {

class AHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  void AfterEnterScope() override;
  void BeforeLeaveScope() override;

 private:
  void PostFieldChar(char16_t mark, model::STFldCharType type);

  std::shared_ptr<model::CTStyleWml> style_;
  model::CTHyperlinkWml hyperlink_;
  model::CTRPrWml own_run_;
  bool is_hyperlink_ = true;
};

// The default width and height of a picture and its largest width, in EMU: the text width of
// the default page.
inline constexpr int64_t kDefaultPictureExtent = 5'274'310;

class ImgHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

  static model::CTInline CreateDefaultInline(const std::string& url, int64_t cx, int64_t cy);

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  void BeforeLeaveScope() override;
  void Submit() override { SubmitCopy("drawing", drawing_); }

 private:
  model::CTDrawingWml drawing_;
};

// A task list's checkbox, as a box or a crossed box before the item's text.
class InputHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  void AfterEnterScope() override;

 private:
  std::u16string box_;
};

// "htmlStyles", "htmlNumbering", "htmlFontTable" and "htmlSettings": each submits its
// collector's part when its scope is left.
enum class DocumentPart : int32_t { kStyles, kNumbering, kFonts, kSettings };

class DocumentPartHandler final : public HtmlHandler {
 public:
  DocumentPartHandler(std::shared_ptr<DocumentCommitter> committer, DocumentPart part)
      : HtmlHandler(std::move(committer)), part_(part) {}

 protected:
  void Submit() override;

 private:
  DocumentPart part_;
};

}  // namespace brevane::docs::ooxml::importer::html
