// The colours of code blocks, text boxes whose text is shown with syntax colouring.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "collab/core/doc/data/doc_data.h"

namespace brevane::docs::core {
namespace lexer {

// The names of a code highlighter's token classes, which the palettes below colour.
inline constexpr std::string_view kPatternNameComment = "comment";
inline constexpr std::string_view kPatternNameProlog = "prolog";
inline constexpr std::string_view kPatternNameDoctype = "doctype";
inline constexpr std::string_view kPatternNameCdata = "cdata";
inline constexpr std::string_view kPatternNamePunctuation = "punctuation";
inline constexpr std::string_view kPatternNameProperty = "property";
inline constexpr std::string_view kPatternNameTag = "tag";
inline constexpr std::string_view kPatternNameBoolean = "boolean";
inline constexpr std::string_view kPatternNameNumber = "number";
inline constexpr std::string_view kPatternNameConstant = "constant";
inline constexpr std::string_view kPatternNameSymbol = "symbol";
inline constexpr std::string_view kPatternNameDeleted = "deleted";
inline constexpr std::string_view kPatternNameDeletedSign = "deleted-sign";
inline constexpr std::string_view kPatternNameSelector = "selector";
inline constexpr std::string_view kPatternNameAttrName = "attr-name";
inline constexpr std::string_view kPatternNameString = "string";
inline constexpr std::string_view kPatternNameBuiltin = "builtin";
inline constexpr std::string_view kPatternNameInserted = "inserted";
inline constexpr std::string_view kPatternNameInsertedSign = "inserted-sign";
inline constexpr std::string_view kPatternNameOperator = "operator";
inline constexpr std::string_view kPatternNameEntity = "entity";
inline constexpr std::string_view kPatternNameUrl = "url";
inline constexpr std::string_view kPatternNameVariable = "variable";
inline constexpr std::string_view kPatternNameUnchanged = "unchanged";
inline constexpr std::string_view kPatternNameAtrule = "atrule";
inline constexpr std::string_view kPatternNameAttrValue = "attr-value";
inline constexpr std::string_view kPatternNameKeyword = "keyword";
inline constexpr std::string_view kPatternNameFunction = "function";
inline constexpr std::string_view kPatternNameClassName = "class-name";
inline constexpr std::string_view kPatternNameRegex = "regex";
inline constexpr std::string_view kPatternNameImportant = "important";

}  // namespace lexer

// The colour ("RRGGBB", no "#") of a highlighter's token class (one of the names above) in
// the palette that `color` chooses; the palette's default for a name it lacks. Case-sensitive.
std::string QueryPatternTypeColor(std::string_view name, ColorType color);
std::string QueryNormaColor(std::string_view name);
std::string QueryDarkColor(std::string_view name);

// The run properties of a code block's lines: 14 px text in the palette's line colour.
std::shared_ptr<model::CTRPrWml> QueryCodeBlockLineProperty(ColorType color);

}  // namespace brevane::docs::core
