// The judgement of the math objects about what an edit touched, by the walk that the export
// writes them with (paragraph_content.h), where the walk of a paragraph that the edit touched has
// not judged them already, and of the marks of math objects that stand outside every equation.
#pragma once

#include <span>
#include <string>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/structure/touched_spans.h"

namespace brevane::docs::core::doc {

// Why a math object about `span` cannot be written as the model holds it (an object with more or
// fewer arguments than its kind has, an end mark that ends none of them or names another type
// than the one the package reads back on it, an object nested at another level, a mark outside
// every equation); empty when none. The objects about it are those around its edges and every one
// whose mark it holds, each judged whole from its equation down, but those that stand in
// `judged`, paragraphs whose walk judged their equations already, in text order. Reads only the
// span's text and the equations around it and around its marks.
std::string MathContentFault(const Document& document, Int64Range span,
                             std::span<const Int64Range> judged);

// Gives each end mark of a math argument that the spans hold the flag of a begin mark as the
// package reads it back: false on an equation's end, none on another argument's end (one sent
// with false, which says the same, is kept without it). A mark that says it begins is left to the
// judgement. Costs a look at the math entries in the spans.
void KeepEndMarksAsRead(Document& document, const TouchedSpans& touched);

}  // namespace brevane::docs::core::doc
