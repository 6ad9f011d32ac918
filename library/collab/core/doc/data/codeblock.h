// The colours of code blocks, text boxes whose text is shown with syntax colouring.
#pragma once

#include <memory>
#include <string>
#include <string_view>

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
