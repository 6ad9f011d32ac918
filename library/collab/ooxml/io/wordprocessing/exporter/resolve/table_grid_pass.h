// Completes the tables of a document before an export.
#pragma once

#include "collab/core/doc/document/document.h"

namespace brevane::docs::ooxml::exporter::doc {

// Gives each table without a column grid one: as many columns as its widest row spans, as wide as
// the cells of such a row say, or an equal share of the text width. A package requires the grid.
void BackFillTableGrid(core::doc::Document& document);

}  // namespace brevane::docs::ooxml::exporter::doc
