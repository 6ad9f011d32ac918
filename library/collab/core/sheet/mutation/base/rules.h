// The form rules that several kinds share. Each is a pure test over its argument, matched by hand
// rather than by a regular expression, so that long input costs linear time and no stack.
#pragma once

#include <string_view>

#include "collab/core/sheet/mutation/pb/grid_range_data.pb.h"

namespace brevane::docs::core::sheet {

// True when a sheet name breaks the rule: 1 to 31 UTF-16 units; none of * : ： [ ] ? \ /; no
// apostrophe first or last; no control character U+0001 to U+001F or U+007F.
bool IsSheetNameInvalid(std::u16string_view name);

// True when a defined name breaks the rule of the format: 1 to 255 characters, counted in UTF-16
// units; a letter, "_" or "\" first (any non-ASCII character counts as a letter), then letters,
// digits, "_", ".", "\" or "?"; and not a name that reads as a cell: "R", "C", an A1 reference
// within the grid (A1 to XFD1048576) or an R1C1 one.
bool IsDefinedNameInvalid(std::string_view name);

// True when an id lacks the form of its sheet kind: six ASCII letters or digits for a grid sheet,
// the same after "qg_" for a structured-table sheet and after "qv_" for a free-canvas sheet.
bool IsWorksheetIdInvalid(std::string_view id);
bool IsGridmereIdInvalid(std::string_view id);
bool IsPavinetIdInvalid(std::string_view id);

// True unless `guid` is {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} with upper-case hexadecimal digits.
bool IsSheetViewGuidInvalid(std::string_view guid);

// True when a stored range names no sheet, starts before row or column 0, or ends before it starts:
// the rule of GridRange::IsInvalid, on the message.
bool IsGridRangeDataInvalid(const mutation::pb::GridRangeData& range);

}  // namespace brevane::docs::core::sheet
