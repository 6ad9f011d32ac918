// The judgement of the math objects about what an edit touched, by the walk that the export
// writes them with (paragraph_content.h), where the walk of a paragraph that the edit touched has
// not judged them already, and of the marks of math objects that stand outside every equation.
#pragma once

#include <span>
#include <string>
#include <vector>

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

// Gives each paragraph about the spans the math paragraph flag (`is_o_math_para`) as the package
// reads it back: set where an equation stands in the paragraph itself (outside its controls and
// tracked changes) and the paragraph says it displays math, or that equation fills it up to its
// mark, which the export writes as a math paragraph too; else cleared, with the math paragraph's
// properties (`o_math_para_pr`), which the export writes only with a math paragraph, each loss of
// them adding a line to `repairs`. Costs a walk of each paragraph about the spans that holds math
// or the flag.
void KeepMathParagraphsAsWritten(Document& document, const TouchedSpans& touched,
                                 std::vector<std::string>& repairs);

// Text in `touched` outside every equation (typed, or given the properties of a math run) that
// holds the properties of a math run (`mRPr`), as math text pasted into a sentence does, loses
// them, as the package writes them only inside an equation; each stretch adds a line to
// `repairs`. Costs a look at the runs of the spans and at the math marks among them.
void DropMathRunPropertiesOutsideMath(Document& document, const TouchedSpans& touched,
                                      std::vector<std::string>& repairs);

// A paragraph mark in `touched` inside an equation (Enter typed between its letters, or text
// holding one typed there), which the package cannot write in math, is a line break of the
// equation, which a math run holds; it loses the paragraph properties that it came with, and adds
// a line to `repairs`. The text keeps its length. Paragraph properties sent onto a line break
// there, as onto the mark that its sender typed, are dropped, with a line too. Linear in the
// spans' text.
void BreakLinesInEquations(Document& document, const TouchedSpans& touched,
                           std::vector<std::string>& repairs);

}  // namespace brevane::docs::core::doc
