// Where the end marks of block, cell and row content controls stand. A file closes such a control
// behind the last paragraph mark, cell break or row break of its content; the document keeps the
// end mark in front of the last paragraph mark of the control instead.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// After import: moves each end mark of a control that is not a run control to just before the
// paragraph mark of the last paragraph inside the control that is not a placeholder. An end mark
// without such a paragraph stays. Start marks and run controls never move. Run it once on a text:
// the two forms cannot be told apart, so a second run would move the end marks again.
void AdjustSdtForImport(Document& document);

// Before export: gives the marks of block, cell and row controls the placeholder properties of
// paragraphs (and of cells and rows, for cell and row controls), then moves each end mark back: a
// block control's behind the paragraph mark that follows it and out of the tables that do not hold
// the control's start, a cell or row control's behind the next cell or row break of its table.
// After AdjustSdtForImport, this restores the text.
void AdjustSdtForExport(Document& document);

// AdjustSdtForExport for the marks with the keys `keys`, in ascending order, alone; a control
// whose marks are not among them keeps them where they are.
void AdjustSdtForExport(Document& document, std::span<const int64_t> keys);

// The keys, in ascending order, of the marks that AdjustSdtForExport can move into `window` or
// whose placeholder properties lie in it: those in it or just around it, those of the controls
// around it, and those in the tables around its start, out of which an end mark moves. Adjusting
// just these leaves the text in `window` as the whole adjustment does, each character within one
// place of where it was. Costs the marks from the start of the outermost table around `window` to
// its end, not the document's.
std::vector<int64_t> SdtMarksReaching(const Document& document, Int64Range window);

}  // namespace brevane::docs::core::doc
