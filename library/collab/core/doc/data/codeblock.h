// The colours of code blocks, text boxes whose text is shown with syntax colouring, and the
// conversion of lengths with a unit into twips.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "collab/core/doc/data/doc_data.h"

namespace brevane::docs::core {

// The colour ("RRGGBB", no "#") of a highlighter's token class ("comment", "attr-name", ...) in
// the palette that `color` chooses; the palette's default for a name it lacks. Case-sensitive.
std::string QueryPatternTypeColor(std::string_view name, ColorType color);
std::string QueryNormaColor(std::string_view name);
std::string QueryDarkColor(std::string_view name);

// The run properties of a code block's lines: 14 px text in the palette's line colour.
std::shared_ptr<model::CTRPrWml> QueryCodeBlockLineProperty(ColorType color);

}  // namespace brevane::docs::core

namespace brevane::docs::model::unit {

// `value` in "pt", "pi", "pc", "in", "cm", "mm" or "px", in twips, unrounded. Any other unit, in
// any other case or with blanks, fails with InvalidArgumentError.
ErrorOr<double> ToTwips(double value, std::string_view unit);

}  // namespace brevane::docs::model::unit
