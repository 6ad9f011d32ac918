// The marks of a word document's text that stand for structure, judged one by one: each needs the
// entry of its list or the partner that the export writes it with, and each entry of a list keyed
// on marks sits on a mark of its structure. What is wrong is said in the words of an edit's
// judgement ("leaves a lone row break at 12, ...").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// Whether `unit` marks a table, row, cell, content control, section or story: text that holds one
// moves the structures on both sides of it.
bool TakesStructure(char16_t unit);

// The marks between the sections and sub-stories of a story, which lie outside them all.
bool OwnsNoText(char16_t unit);

// What `unit` is, for a message: "the row break", "the paragraph mark", "the line break", "the
// character U+0001" (a NUL, or another that a run cannot write as text), "text".
std::string MarkName(char16_t unit);

// The name of a content control's type, as a message gives it: "a block-level control".
std::string_view ControlTypeName(int32_t type);

// Why a mark in `range` belongs to no structure that the export can write; empty when all do.
// Sets `marked` when the range holds a place-holder, or a character that a run cannot write as
// text, at all. Linear in the range.
std::string LoneMark(const Document& document, Int64Range range, bool& marked);

// Why an entry about `range` sits on a character that is no mark of its structure, or holds
// properties that the package writes with another of its structure's marks (a content control's
// own on its start mark, an argument's on a math object's start mark, a math object's on an
// argument's end), or shares its mark with an entry of another kind that the package writes such
// a mark as (a comment's properties on a footnote's start mark, an endnote's reference on a
// footnote's), or gives the start mark of a sub-story another id than its end mark's, under which
// the package would write it, or is a drawing that lacks what a reader needs, which the export
// leaves out (drawing_forms.h); empty when none does. Costs the entries in the range.
std::string MisplacedEntry(const Document& document, Int64Range range);

// Why an entry of the drawings, pictures or embedded objects about `range` sits on no anchor of
// its kind; empty when none does. Costs the entries in the range.
std::string MisplacedAnchorEntry(const Document& document, Int64Range range);

// The name of the properties of another structure than its own that sit on the mark at `at`
// ("the properties of a comment's reference"), which the package writes nowhere there; empty
// where none do. Costs a look-up in each list.
std::string MisplacedPropertiesOn(const Document& document, int64_t at);

// Why the tracked change of text `id` at `change` cannot be written: it crosses the edge of the
// math object or content control within a paragraph at `structure`, and the package holds a change
// inside one argument of an equation, or inside such a control, or around either whole.
std::string ChangeAcrossEdge(std::string_view id, Int64Range change, bool math,
                             Int64Range structure);

// Why a math object or content control within a paragraph at `structure` that starts inside a
// tracked change of text and ends behind it cannot be written: the export writes it as the runs
// that the change holds, and the package holds a change inside one argument of an equation, or
// inside such a control, or around either whole.
std::string StructurePastChange(bool math, Int64Range structure);

// The end mark of a block, cell or row control stands in front of the paragraph mark that closes
// its last paragraph, which the export writes inside the control: between the two, only the end
// marks of other such controls may stand. Why the paragraph about `at` breaks that; empty when it
// does not. Costs the paragraph.
std::string TextBehindEndMark(const Document& document, int64_t at);

// A cell or row control that ends in a cell without holding it whole, as the export writes it:
// its end mark, and where the end marks of it and of the controls around it end.
struct OpenCellControl {
  int64_t end = 0;
  int64_t behind = 0;
  Int64Range control;
  int32_t level = 0;
};

// The first cell or row control that ends in `cell` with more than the paragraph mark that closes
// it and the cell's break (and, of a row control, the row's) behind its end mark and those of the
// controls around it, or none. Costs the controls' marks in the cell.
std::optional<OpenCellControl> FindOpenCellControl(const Document& document, Int64Range cell);

// A cell or row control holds its cell or row whole, and the export writes it around them: behind
// its end mark, and the end marks of other such controls, stand only the paragraph mark that
// closes it and the cell's break (and, of a row control, the row's). Why the cell about `at`
// breaks that; empty when it does not. Costs the controls' marks in the cell.
std::string TextBehindWholeCellControl(const Document& document, int64_t at);

}  // namespace brevane::docs::core::doc
