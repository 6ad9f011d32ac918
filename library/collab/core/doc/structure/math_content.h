// The judgement of the math objects that an edit leaves: each of a kind that an equation holds,
// with the arguments of its kind. What their runs hold is judged by the walk that the export
// writes them with (paragraph_content.h).
#pragma once

#include <optional>

#include "collab/core/doc/document/document.h"
#include "collab/core/doc/structure/structure_judge.h"

namespace brevane::docs::core::doc {

// The first math object about `touched` that the export cannot write as the model holds it (an
// object with more or fewer arguments than its kind has, an end mark that ends none of them, an
// object nested at another level, a mark outside every equation), or nothing. Reads only the
// touched text, and the equations around it and around its marks.
std::optional<StructureFault> JudgeMathContent(const Document& document,
                                               const TouchedSpans& touched);

}  // namespace brevane::docs::core::doc
