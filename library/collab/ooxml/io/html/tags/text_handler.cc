#include "collab/ooxml/io/html/tags/text_handler.h"

#include <string>

#include "bedrock/lexconv/number.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/base/css/css_color.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/html/document/css_run_properties.h"
#include "collab/ooxml/io/html/document/html_css_border.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

using core::PlaceHolder;

const std::string* Find(const core::css::CssAttr& css, const std::string& name) {
  const auto found = css.attrs.find(name);
  return found == css.attrs.end() ? nullptr : &found->second;
}

std::shared_ptr<core::css::CssPropertyValue> Value(std::string_view name, const std::string& text) {
  return core::css::CreateCssPropertyValueBuilder(name)(text);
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

void SetSz(double number, model::CTStyleWml& style) {
  style.mutable_r_pr()->mutable_sz()->mutable_val()->set_value(number);
}
void SetFontSzCs(double number, model::CTStyleWml& style) {
  style.mutable_r_pr()->mutable_sz_cs()->mutable_val()->set_value(number);
}
void SetFontKern(double number, model::CTStyleWml& style) {
  style.mutable_r_pr()->mutable_kern()->mutable_val()->set_value(number);
}

}  // namespace

bool IsValidCharacter(char16_t c) { return !PlaceHolder::IsPlaceHolder(c) && c != u'\u200B'; }

bool ApplyCss(const core::css::CssAttr& css, const std::string& key, model::CTStyleWml& style,
              void (*setter)(double number, model::CTStyleWml& style)) {
  const std::string* text = Find(css, key);
  if (text == nullptr) return false;
  const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(*text);
  if (!number.ok()) return false;
  setter(*number, style);
  return true;
}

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
  if (ApplyStyles(style, event->css)) run_->mutable_r_pr()->MergeFrom(style.r_pr());
  return {};
}

bool TextHandler::ApplyStyles(model::CTStyleWml& style, const core::css::CssAttr& css) {
  model::CTRPrWml* rpr = style.mutable_r_pr();
  if (const std::string* color = Find(css, "bgcolor"); color != nullptr && !color->empty()) {
    run_->mutable_r_pr()->mutable_highlight()->set_val(doc::HtmlColorToHighlightColor(*color));
  }
  for (const char* name : {"background-color", "background"}) {
    if (const std::string* color = Find(css, name); color != nullptr && !color->empty()) {
      SetShading(*run_, *color);
    }
  }
  bool styled = false;
  const auto when = [&](const char* name, auto apply) {
    if (const std::string* value = Find(css, name)) {
      apply(*value);
      styled = true;
    }
  };
  when("bold", [&](const std::string&) { doc::SetBold(rpr, true); });
  when("color", [&](const std::string& value) { doc::SetColor(rpr, Value("color", value)); });
  when("italic", [&](const std::string&) { doc::SetItalic(rpr, true); });
  when("underline",
       [&](const std::string& value) { doc::SetUnderLine(rpr, doc::MakeCssPropertyValue(value)); });
  when("text-decoration", [&](const std::string& value) {
    if (value.find("underline") != std::string::npos) {
      doc::SetUnderLine(rpr, doc::MakeCssPropertyValue("single"));
    }
    if (value.find("line-through") != std::string::npos) doc::SetDel(rpr, true);
  });
  when("del", [&](const std::string&) { doc::SetDel(rpr, true); });
  when("header-b-cs",
       [&](const std::string&) { rpr->mutable_b_cs()->mutable_val()->set_value(true); });
  styled = ApplyCss(css, "header-sz", style, SetSz) || styled;
  styled = ApplyCss(css, "header-sz-cs", style, SetFontSzCs) || styled;
  styled = ApplyCss(css, "header-kern", style, SetFontKern) || styled;
  when("font-size",
       [&](const std::string& value) { doc::SetFontSize(rpr, Value("font-size", value)); });
  when("font-weight", [&](const std::string& value) {
    // Here "bolder" is bold too.
    doc::SetBold(rpr, value == "bolder" || value == "bold" ||
                          lexconv::ParseStrIntoFp<double>(value).GetOr(0) > 549);
  });
  when("font-style", [&](const std::string& value) {
    if (value == "italic") doc::SetItalic(rpr, true);
  });
  when("font-family",
       [&](const std::string& value) { doc::SetFontFamily(rpr, Value("font-family", value)); });
  when("vertical-align", [&](const std::string& value) {
    doc::SetVerticalAlign(rpr, doc::MakeCssPropertyValue(value));
  });
  when("letter-spacing", [&](const std::string& value) {
    doc::SetLetterSpacing(rpr, Value("letter-spacing", value));
  });
  return styled;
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
  std::u16string kept;
  kept.reserve(text.size());
  for (const char16_t c : characters) {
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
