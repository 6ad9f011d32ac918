/*
 * Maps a highlighter's token class to its colour in the normal or dark palette, and builds the run
 * properties for the lines of a code block. The colour queries share one table and differ in the
 * column they read and the default they fall back on. The line properties use colours of their own
 * and do not consult the table.
 */
#include "collab/core/doc/data/codeblock.h"

#include "collab/core/base/measure/unit.h"

namespace brevane::docs::core {
namespace {

// The two colours are stored separately because neither follows from the other: "tag" and
// "deleted" are both 990055 in the normal palette, but D1939E and FF0000 in the dark one.
struct PaletteRow {
  std::string_view name;
  std::string_view normal;
  std::string_view dark;
};

// One row per token class of the highlighter.
constexpr PaletteRow kPalettes[] = {
    {lexer::kPatternNameComment, "708090", "997F66"},
    {lexer::kPatternNameProlog, "708090", "997F66"},
    {lexer::kPatternNameDoctype, "708090", "997F66"},
    {lexer::kPatternNameCdata, "708090", "997F66"},
    {lexer::kPatternNamePunctuation, "999999", "999999"},
    {lexer::kPatternNameProperty, "990055", "D1939E"},
    {lexer::kPatternNameTag, "990055", "D1939E"},
    {lexer::kPatternNameBoolean, "990055", "D1939E"},
    {lexer::kPatternNameNumber, "990055", "D1939E"},
    {lexer::kPatternNameConstant, "990055", "D1939E"},
    {lexer::kPatternNameSymbol, "990055", "D1939E"},
    {lexer::kPatternNameDeleted, "990055", "FF0000"},
    {lexer::kPatternNameDeletedSign, "990055", "FF0000"},
    {lexer::kPatternNameSelector, "669900", "BCE051"},
    {lexer::kPatternNameAttrName, "669900", "BCE051"},
    {lexer::kPatternNameString, "669900", "BCE051"},
    {lexer::kPatternNameBuiltin, "669900", "BCE051"},
    {lexer::kPatternNameInserted, "669900", "BCE051"},
    {lexer::kPatternNameInsertedSign, "669900", "BCE051"},
    {lexer::kPatternNameOperator, "9A6E3A", "F4B73D"},
    {lexer::kPatternNameEntity, "9A6E3A", "F4B73D"},
    {lexer::kPatternNameUrl, "9A6E3A", "F4B73D"},
    {lexer::kPatternNameVariable, "EE9900", "F4B73D"},
    {lexer::kPatternNameUnchanged, "000000", "000000"},
    {lexer::kPatternNameAtrule, "0077AA", "D1939E"},
    {lexer::kPatternNameAttrValue, "0077AA", "D1939E"},
    {lexer::kPatternNameKeyword, "0077AA", "D1939E"},
    {lexer::kPatternNameFunction, "DD4A68", "DD4A68"},
    {lexer::kPatternNameClassName, "DD4A68", "DD4A68"},
    {lexer::kPatternNameRegex, "EE9900", "EE9900"},
    {lexer::kPatternNameImportant, "EE9900", "EE9900"},
};

// The defaults serve names without a row. The token names declared in the header all have one, so
// these colours appear for other names, the empty one included.
constexpr std::string_view kNormalDefault = "000000";
constexpr std::string_view kDarkDefault = "E6E6E6";
constexpr std::string_view kNormalLine = "CCCCCC";
constexpr std::string_view kDarkLine = "808080";
constexpr double kCodeBlockLinePx = 14;

// Whole names are compared, so "deleted" does not match "deleted-sign", and "Comment" finds
// nothing. The pointer refers to the static table and needs no release.
const PaletteRow* FindRow(std::string_view name) {
  for (const PaletteRow& row : kPalettes) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace

std::string QueryNormaColor(std::string_view name) {
  const PaletteRow* row = FindRow(name);
  return std::string(row ? row->normal : kNormalDefault);
}

std::string QueryDarkColor(std::string_view name) {
  const PaletteRow* row = FindRow(name);
  return std::string(row ? row->dark : kDarkDefault);
}

std::string QueryPatternTypeColor(std::string_view name, ColorType color) {
  // Any value other than kNormal selects the dark palette, here and in the line colour below.
  return color == ColorType::kNormal ? QueryNormaColor(name) : QueryDarkColor(name);
}

std::shared_ptr<model::CTRPrWml> QueryCodeBlockLineProperty(ColorType color) {
  // A new object is made for each call, so a caller may change its properties without affecting
  // others.
  auto properties = std::make_shared<model::CTRPrWml>();
  // A known unit: the conversion cannot fail.
  const double size = *model::unit::ToTwips(kCodeBlockLinePx, "px");
  properties->mutable_sz()->mutable_val()->set_value(size);
  // The complex-script size is set to the same value, so that text in such scripts does not differ
  // in size from the rest of the line.
  properties->mutable_sz_cs()->mutable_val()->set_value(size);
  properties->mutable_color()->mutable_val()->set_value(
      std::string(color == ColorType::kNormal ? kNormalLine : kDarkLine));
  return properties;
}

}  // namespace brevane::docs::core
