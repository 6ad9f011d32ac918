// The ranges that a file gave a rule over cells, which the import keeps with the rule, and the
// sqref that an export writes for the rule from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::ooxml::exporter::sheet {

// The sqref to write for a rule that the sheet holds over `ranges` (an end of 2147483647 stands
// for whole rows or columns, as in a parsed reference) and that its file gave over `stored`, a
// sqref as the file spelt it. The sheet may end
// before the file's ranges did: a range that reaches `sheet_end`, the sheet's last row or column,
// goes on, in `ranges`, to the end of the first stored range that holds it. Where `ranges` are then
// the stored ones, in their order, the stored sqref is returned as it stands (B:B rather than
// B1:B1048576); else `ranges` spelt one by one. Stored ranges that do not parse count for nothing.
std::string SqrefReachingStoredEnds(std::string_view stored, core::sheet::Location sheet_end,
                                    std::vector<core::sheet::Rect>& ranges);

}  // namespace brevane::docs::ooxml::exporter::sheet
