// Cell names read without an error value, for the readers that meet one in every cell of a sheet:
// a failed ParseLocation builds its message, and a successful one holds its location on the heap.
#pragma once

#include <optional>
#include <string_view>

#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::core::sheet {

// The location that ParseLocation answers for `text`, or nothing where it fails. Allocates
// nothing.
std::optional<Location> FindLocation(std::string_view text);

}  // namespace brevane::docs::core::sheet
