#pragma once

#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// Prepares for an export: makes a run end wherever a comment range, a revision range or a bookmark
// starts or ends, and leaves the merging of runs switched on. No character's properties change.
void SplitRuns(Document& document);

}  // namespace brevane::docs::core::doc
