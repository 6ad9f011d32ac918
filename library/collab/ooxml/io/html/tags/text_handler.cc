#include "collab/ooxml/io/html/tags/text_handler.h"

#include <string>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/base/css/css_color.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/placeholder/plain_text.h"
#include "collab/ooxml/io/html/document/css_run_properties.h"
#include "collab/ooxml/io/html/document/html_css_border.h"
#include "collab/ooxml/io/html/tags/css_setter.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

using core::PlaceHolder;

const std::string* Find(const core::css::CssAttr& css, const std::string& name) {
  const auto found = css.attrs.find(name);
  return found == css.attrs.end() ? nullptr : &found->second;
}

void SetShading(model::CTRWml& run, const std::string& color) {
  core::css::RGB rgb;
  rgb.Parse(color);
  model::CTShd& shading = *run.mutable_r_pr()->mutable_shd();
  shading.set_val(model::STShd_clear);
  shading.mutable_color()->set_value("auto");
  shading.mutable_fill()->set_value(doc::RGBToSTColor(rgb));
}

// Whether the text keeps its line feeds, as in "pre".
bool KeepsLineFeeds(const core::css::CssAttr& css) {
  const std::string* mode = Find(css, "white-space");
  return mode != nullptr && (*mode == "pre" || *mode == "pre-wrap" || *mode == "pre-line");
}

}  // namespace

bool IsValidCharacter(char16_t c) { return core::IsPlainText(c) && c != u'\u200B'; }

void TextHandler::CheckMsoIgnoreText(const core::css::CssAttr& css) {
  const std::string* list = Find(css, "mso-list");
  ignore_text_ = list != nullptr && *list == "Ignore";
}

ErrorRef TextHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  CheckMsoIgnoreText(event->css);
  if (ignore_text_) return {};
  // The formatting goes onto the run itself: a character style per text would pass the 4,079
  // styles that a word document may hold on any long page.
  model::CTStyleWml style;
  if (ApplyStyles(style, event->css)) {
    run_->mutable_r_pr()->MergeFrom(style.r_pr());
    doc::WriteComplexScriptTwins(*run_->mutable_r_pr());
  }
  return {};
}

bool TextHandler::ApplyStyles(model::CTStyleWml& style, const core::css::CssAttr& css) {
  if (const std::string* color = Find(css, "bgcolor"); color != nullptr && !color->empty()) {
    run_->mutable_r_pr()->mutable_highlight()->set_val(doc::HtmlColorToHighlightColor(*color));
  }
  for (const char* name : {"background-color", "background"}) {
    if (const std::string* color = Find(css, name); color != nullptr && !color->empty()) {
      SetShading(*run_, *color);
    }
  }
  return ApplyStyleRows(RunRows(), css, style);
}

ErrorRef TextHandler::OnProcessCharacters(ContextPtr context, EventPtr event) {
  if (ignore_text_) return {};
  if (event->text.empty()) {
    no_text_ = true;
    return {};
  }
  const std::u16string text = lexconv::UtfConv<char16_t>(event->text).value_or(u"");
  const bool keep_line_feeds = KeepsLineFeeds(event->css);
  std::u16string_view characters = text;
  // The line feed that ends preformatted text ends its last line and makes no line of its own.
  if (keep_line_feeds && characters.ends_with(u'\n')) characters.remove_suffix(1);
  // Outside preformatted text and code a run of blanks, tabs and line feeds is one blank, as a
  // browser shows it (Markdown keeps them as they are written in a paragraph); code keeps its
  // blanks, as its style sets them.
  const std::string* font = Find(event->css, "font-family");
  const bool collapses =
      !keep_line_feeds && (font == nullptr || font->find("monospace") == std::string::npos);
  // After a line break, the line end of the source and the blanks after it open no line; code
  // that opens the line keeps its blanks.
  if (context_ != nullptr && std::exchange(context_->after_line_break, false) && !keep_line_feeds) {
    while (!characters.empty() &&
           (characters.front() == u'\n' || (collapses && characters.front() == u' '))) {
      characters.remove_prefix(1);
    }
    if (characters.empty()) {
      no_text_ = true;
      return {};
    }
  }
  std::u16string kept;
  kept.reserve(text.size());
  bool after_blank = false;
  for (const char16_t c : characters) {
    if (collapses && (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f')) {
      if (!after_blank) kept += u' ';
      after_blank = true;
      continue;
    }
    after_blank = false;
    if (c == u'\n') {
      if (!keep_line_feeds) {
        // Outside preformatted text a line feed is white space, as a browser shows it.
        kept += u' ';
        continue;
      }
      PostText(kept);
      kept.clear();
      PostOwnMark(PlaceHolder::kLineBreak);
      continue;
    }
    if (c == u'\f') {
      // A form feed is white space to HTML, which no word document holds.
      kept += u' ';
      continue;
    }
    if (IsValidCharacter(c)) kept += c;
  }
  PostText(kept);
  return {};
}

void TextHandler::Submit() {
  if (ignore_text_ || no_text_) return;
  SubmitCopy("r", *run_);
}

}  // namespace brevane::docs::ooxml::importer::html
