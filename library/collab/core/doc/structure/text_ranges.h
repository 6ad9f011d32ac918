// The judgement of the ranges of text that a command inserted or deleted: bookmarks, comments'
// ranges, permissions, quotes and revisions. The export writes a range's two ends as marks inside
// the text of one section, header, footer, note, comment or text box.
#pragma once

#include <optional>

#include "collab/core/doc/document/document.h"
#include "collab/core/doc/structure/structure_judge.h"

namespace brevane::docs::core::doc {

// The first range that `touched` inserted, or that has an end in a span that it changed, and that
// the package cannot hold where the document holds it, or that it deleted from a comment that
// stays (which would have no text to comment then); or nothing. Costs a look at the ends of each
// range inserted and of those in the spans.
std::optional<StructureFault> JudgeRanges(const Document& document, const TouchedSpans& touched);

}  // namespace brevane::docs::core::doc
