// The judgement of what an edit leaves inside math objects. An equation of the package holds math
// runs and objects alone: its runs hold text, breaks, tabs, field characters, drawings, pictures,
// objects and note and comment references, and no paragraph, table, content control, section or
// story, whose marks the export could only write as text or leave out.
#pragma once

#include <optional>

#include "collab/core/doc/document/document.h"
#include "collab/core/doc/structure/structure_judge.h"

namespace brevane::docs::core::doc {

// The first mark in `touched` that stands inside a math object and that no math run can hold, or
// the first math object about `touched` that the export cannot write as the model holds it (an
// object with more or fewer arguments than its kind has, an end mark that ends none of them, an
// object nested at another level, a mark outside every equation), or nothing. Reads only the
// touched text, and the equations around it and around its marks.
std::optional<StructureFault> JudgeMathContent(const Document& document,
                                               const TouchedSpans& touched);

}  // namespace brevane::docs::core::doc
