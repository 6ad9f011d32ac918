// A document's model as JSON, in a form that two ways to the same document share.
#pragma once

#include <string>

#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc::testing {

// The extraction with neighbouring runs of equal properties joined, and the ranges of one kind in
// the order of their ends, starts and ids. Edits leave such runs apart at times, and an undo may
// join them; and the ranges that end at one position come in the order in which they got there.
std::string NormalisedDump(const Document& document);

}  // namespace brevane::docs::core::doc::testing
