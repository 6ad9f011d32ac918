// The nesting levels of content controls, fields and tables, which the package does not write:
// the import counts them by where each stands. A command that leaves one at a level other than
// its depth (typed in whole from another place, its properties sent with such a level, or others
// typed, taken or joined around it) would keep a level that reads back otherwise; each takes the
// level of where it stands, which is a repair, said in `repairs`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collab/core/doc/document/document.h"
#include "collab/core/doc/structure/touched_spans.h"

namespace brevane::docs::core::doc {

// The nesting level that the package gives an equation that starts at `at`: 1, or, in a text box
// whose drawing stands in math, one deeper than the math object around the drawing, as the import
// counts the math objects around a text box for those in it. Costs a look at the drawings,
// pictures and objects where `at` lies in a text box.
int32_t EquationLevelAt(const Document& document, int64_t at);

// Each content control whose mark the spans hold takes the level of its depth, and so does each
// between the first and the last span that holds a control's mark or that marks of structures came
// into or went from (a control whose marks were typed around text, or a mark moved over it), and
// each in a text box whose drawing stands in one of those. O(depth log n) for each control looked
// at, and the drawings, pictures and objects in those stretches.
void RepairControlLevels(Document& document, const TouchedSpans& touched,
                         std::vector<std::string>& repairs);

// The same of fields: each whose begin, separator or end mark the spans hold, each between the
// first and the last span that holds a field's mark, and each in a text box whose drawing stands in
// one of those; all three kinds of mark of a field carry its level. Nothing while the fields'
// marks do not pair up, which the judgement refuses.
void RepairFieldLevels(Document& document, const TouchedSpans& touched,
                       std::vector<std::string>& repairs);

// The same of tables, whose start and end marks, row breaks and cell breaks all carry the table's
// level: each table with a mark or break in the spans, each between the first and the last span
// that holds one, and each in a text box whose drawing stands in one of those. Nothing while the
// tables' marks do not pair up.
void RepairTableLevels(Document& document, const TouchedSpans& touched,
                       std::vector<std::string>& repairs);

// The same of equations whose start mark the spans hold, which stand at the level of
// EquationLevelAt: each that came at another, its objects nested below it level by level as the
// package nests them, is moved to that level whole, the levels of its objects with it. One whose
// objects do not nest below it is left to the judgement. Linear in the math entries of each such
// equation.
void RepairEquationLevels(Document& document, const TouchedSpans& touched,
                          std::vector<std::string>& repairs);

}  // namespace brevane::docs::core::doc
