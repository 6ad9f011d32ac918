// Where the end marks of block, cell and row content controls stand. A file closes such a control
// behind the last paragraph mark, cell break or row break of its content; the document keeps the
// end mark in front of the last paragraph mark of the control instead.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// After import: moves each end mark of a control that is not a run control to just before the
// paragraph mark of the last paragraph inside the control that is not a placeholder, a range that
// starts at that mark (a change of it) starting there still. An end mark without such a paragraph
// stays. Start marks and run controls never move. Run it once on a text:
// the two forms cannot be told apart, so a second run would move the end marks again.
void AdjustSdtForImport(Document& document);

// Moves the start or end mark of a control at `from` in front of the character at `target`, an
// index of the text as it is, with the control's entry and its run's properties; every other
// character keeps its entries, those between moving one place towards `from`. A range that starts
// where a mark goes starts behind it, and one that ends there ends in front of it, as the package
// writes and reads them. A mark without its entry stays. Whether the mark moved.
bool MoveSdtMark(Document& document, int64_t from, int64_t target);

// The paragraph mark of the last cell in front of `at`, between which and `at` stand only cell and
// row breaks: where the end mark of a block control that ends with the table stands in front of.
// -1 where there is none.
int64_t LastCellParagraphMark(const Document& document, int64_t at);

// Before export: gives the marks of block, cell and row controls the placeholder properties of
// paragraphs (and of cells and rows, for cell and row controls), then moves each end mark back: a
// block control's behind the paragraph mark that follows it and out of the tables that do not hold
// the control's start, a cell or row control's behind the next cell or row break of its table.
// After AdjustSdtForImport, this restores the text.
void AdjustSdtForExport(Document& document);

// AdjustSdtForExport for the marks with the keys `keys`, in ascending order, alone; a control
// whose marks are not among them keeps them where they are.
void AdjustSdtForExport(Document& document, std::span<const int64_t> keys);

// Calls read(document) with the marks with the keys `keys` placed as AdjustSdtForExport(document,
// keys) places them, but on the document itself, and then puts the document back as it was, also
// when `read` throws: so a reading costs the marks placed, not a copy of the document. The text and
// every list of single characters are as the placement leaves them; the runs and the ranges, which
// no structure is read from, stay by index meanwhile. `read` must not change the document. An
// allocation that fails in the middle of one mark's move leaves the document as it then is, not to
// be used again.
void ReadWithSdtPlacedForExport(Document& document, std::span<const int64_t> keys,
                                const std::function<void(Document&)>& read);

// The keys, in ascending order, of the marks that AdjustSdtForExport can move into `window` or
// whose placeholder properties lie in it: those in it or just around it, those of the controls
// around it, and those in the tables around its start, out of which an end mark moves. Adjusting
// just these leaves the text in `window` as the whole adjustment does, each character within one
// place of where it was. Costs the marks from the start of the outermost table around `window` to
// its end, not the document's.
std::vector<int64_t> SdtMarksReaching(const Document& document, Int64Range window);

}  // namespace brevane::docs::core::doc
