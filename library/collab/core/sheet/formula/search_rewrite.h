// The rewrite of a search on several keys: a division of 0 by a product of "range = value"
// conditions, as LOOKUP writes it, becomes one call that searches the ranges together.
#pragma once

#include <vector>

#include "collab/core/sheet/formula/ast_node.h"

namespace brevane::docs::core::sheet::formula {

// 0 divided by a product of "range = value" conditions, as LOOKUP(1, 0/((A:A=1)*(B:B=2)), C:C)
// writes a search on several keys, becomes one FASTCOMBINESEARCH call of the ranges and values,
// the last condition first. The list ends with the divisor; the dividend is just before it.
// Nothing changes unless the whole pattern matches; answers whether it did.
bool DealWithTemplateReplace(std::vector<BaseNodePtr>& nodes);

}  // namespace brevane::docs::core::sheet::formula
