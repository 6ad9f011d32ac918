/*
 * Builds the state that an import run shares and maps CSS alignment values to Word justification;
 * the comparison is exact, so "Right" ends up as left.
 */
#include "collab/ooxml/io/html/tags/html_context.h"

namespace brevane::docs::ooxml::importer::html {

// Members are initialised in declaration order, so id_resolver has to stay declared above the
// style and numbering managers, which both take it here.
HtmlContext::HtmlContext()
    : id_resolver(std::make_shared<GlobalIDResolver>()),
      css_parser(std::make_shared<core::css::CssGlobalParser>()),
      style_manager(std::make_shared<StyleManager>(id_resolver)),
      font_manager(std::make_shared<FontManager>()),
      numbering_manager(std::make_shared<NumberingManager>(id_resolver)),
      settings_manager(std::make_shared<SettingsManager>()) {}

std::shared_ptr<Extra> HtmlContext::GetExtra(ExtraType type) const {
  const auto found = extras.find(type);
  return found == extras.end() ? nullptr : found->second;
}

model::STJcWml CssAlignConvertToDocxJc(const std::string& value) {
  if (value == "right") return model::STJcWml_right;
  if (value == "center") return model::STJcWml_center;
  if (value == "justify") return model::STJcWml_both;
  return model::STJcWml_left;
}

// The text-justify value counts only beside "justify": "center" with "distribute-all-lines" stays
// centred.
model::STJcWml CssTextAlignConvertToDocxJc(const std::string& text_align,
                                           const std::string& text_justify) {
  if (text_align == "justify" && text_justify == "distribute-all-lines") {
    return model::STJcWml_distribute;
  }
  return CssAlignConvertToDocxJc(text_align);
}

}  // namespace brevane::docs::ooxml::importer::html
