#pragma once

#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// Prepares for an export: makes a run end wherever a comment range, a revision range or a bookmark
// starts or ends, and leaves the merging of runs switched on. No character's properties change.
void SplitRuns(Document& document);

// Prepares for an export: gives the text behind the last run, which a model made elsewhere may
// leave, a run of no properties, as the export writes only the text that runs hold.
void RunTextBehindLastRun(Document& document);

}  // namespace brevane::docs::core::doc
