// The judgement of what a paragraph holds, by the walk that the export writes it with
// (inline_structure.h): runs of text, each character in one, fields, run-level content controls
// that end before the paragraph's mark, the tracked changes of text around them, and math objects,
// whose runs hold text and what a math run writes, and no mark of another structure.
#pragma once

#include <string>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/structure/inline_structure.h"

namespace brevane::docs::core::doc {

// Why `paragraph` (through its mark) cannot be written so, its equations judged whole as
// EquationFault judges one; empty when it can. `depth` is how deep the paragraph's container
// nests, which the paragraph's controls and changes add to. Linear in the paragraph, and in the
// log of the document's tracked changes for each change in it.
std::string ParagraphFault(const Document& document, Int64Range paragraph, int depth);

// Why the equation at `equation` cannot be written so, as the walk of its paragraph judges it: each
// math object in it of a kind that an equation holds, with the arguments of its kind, which the
// walk finds, each up to an end mark of its level, and the objects within them one level deeper.
// Empty when it can. Linear in the equation.
std::string EquationFault(const Document& document, Int64Range equation);

}  // namespace brevane::docs::core::doc
