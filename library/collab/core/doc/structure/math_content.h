// The judgement of the math objects about what an edit touched, by the walk that the export
// writes them with (paragraph_content.h), also where no paragraph that the edit touched holds
// them, and of the marks of math objects that stand outside every equation.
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
