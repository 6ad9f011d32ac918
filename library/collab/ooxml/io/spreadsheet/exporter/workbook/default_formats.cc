/*
 * Builds the fixed fonts, fills, border and cell formats that head the lists of an exported styles
 * part. The lists depend on one another by position: the cell formats name fonts 0 to 2, fill 0
 * and border 0, so moving an entry means changing those numbers too. Each call builds new
 * messages.
 */
#include "collab/ooxml/io/spreadsheet/exporter/workbook/default_formats.h"

#include <string_view>
#include <vector>

namespace brevane::docs::ooxml {
namespace {

constexpr std::string_view kNormalFontName = "等线";
constexpr std::string_view kSymbolFontName = "Segoe UI Symbol";
constexpr int kGb2312Charset = 134;
constexpr int kSwissFamily = 2;
constexpr int kFontSize = 10;

// The common base of fonts 0 and 1. It sets no family, colour or underline; the caller adds those.
model::CTFontSml NormalFont() {
  model::CTFontSml font;
  font.mutable_name()->set_value(std::string(kNormalFontName));
  font.mutable_charset()->set_value(kGb2312Charset);
  font.mutable_sz()->set_value(kFontSize);
  font.mutable_scheme()->set_val(model::STFontScheme_minor);
  return font;
}

// `font_id` is a position in CreateDefaultFonts. Number format 0 is General.
model::CTXf CenteredXf(int font_id) {
  model::CTXf xf;
  xf.mutable_num_fmt_id()->set_value(0);
  xf.mutable_font_id()->set_value(font_id);
  xf.mutable_fill_id()->set_value(0);
  xf.mutable_border_id()->set_value(0);
  xf.mutable_xf_id()->set_value(0);
  xf.mutable_alignment()->set_vertical(model::STVerticalAlignmentSml_center);
  return xf;
}

}  // namespace

std::vector<model::CTFontSml> CreateDefaultFonts() {
  // Sized by the constant that offsets the store's indices; raising it without filling the new
  // entry would list an empty font.
  std::vector<model::CTFontSml> fonts(kDefaultFontCount);
  fonts[0] = NormalFont();
  fonts[0].mutable_family()->mutable_val()->set_value(kSwissFamily);
  fonts[0].mutable_color()->mutable_theme()->set_value(1);
  fonts[1] = NormalFont();
  // Alpha comes first: FF is opaque, then red 23, green 92, blue 235.
  fonts[1].mutable_color()->mutable_rgb()->set_value("FF175CEB");
  fonts[1].set_u(model::STUnderlineValues_single);
  fonts[2].mutable_name()->set_value(std::string(kSymbolFontName));
  fonts[2].mutable_family()->mutable_val()->set_value(kSwissFamily);
  fonts[2].mutable_sz()->set_value(kFontSize);
  fonts[2].mutable_color()->mutable_rgb()->set_value("FF000000");
  return fonts;
}

std::vector<model::CTFillSml> CreateDefaultFills() {
  // Spreadsheet applications reserve the first two fills for these patterns, so their order is
  // fixed.
  std::vector<model::CTFillSml> fills(kDefaultFillCount);
  fills[0].mutable_pattern_fill()->set_pattern_type(model::STPatternType_none);
  fills[1].mutable_pattern_fill()->set_pattern_type(model::STPatternType_gray125);
  return fills;
}

std::vector<model::CTBorderSml> CreateDefaultBorders() {
  model::CTBorderSml border;
  // Calling the mutable accessor is enough to make a side present, though empty.
  border.mutable_left();
  border.mutable_right();
  border.mutable_top();
  border.mutable_bottom();
  border.mutable_diagonal();
  return {border};
}

std::vector<model::CTXf> CreateDefaultXfs() {
  // The length comes from this list, so it has to be kept equal to kDefaultXfCount by hand.
  std::vector<model::CTXf> xfs = {CenteredXf(0), CenteredXf(1), CenteredXf(2)};
  xfs[2].mutable_alignment()->set_horizontal(model::STHorizontalAlignment_center);
  return xfs;
}

}  // namespace brevane::docs::ooxml
