// The judgement of what a paragraph holds, as the export writes it: runs of text, each character
// in one, fields, run-level content controls that end before the paragraph's mark, and math
// objects (judged by math_content.h).
#pragma once

#include <string>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// Why `paragraph` (through its mark) cannot be written so; empty when it can. `depth` is how deep
// the paragraph's container nests, which the paragraph's controls add to. Linear in the paragraph.
std::string ParagraphFault(const Document& document, Int64Range paragraph, int depth);

}  // namespace brevane::docs::core::doc
