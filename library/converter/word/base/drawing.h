#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "collab/core/doc/document/document.h"

namespace brevane::docs::converter::word {

// A new inline picture from the JSON of a drawing: a fresh id, the picture `reference`, and the
// width and height in EMU where they are positive. Null when the template does not parse.
std::shared_ptr<model::CTDrawingWml> BuildDrawingProp(std::string_view json, int32_t cx, int32_t cy,
                                                      const std::string& reference);

// EMU rounded half away from zero, or 0 for a length that is not positive or has no fixed unit.
int32_t LengthToEmu(double value, std::string_view unit);

}  // namespace brevane::docs::converter::word
