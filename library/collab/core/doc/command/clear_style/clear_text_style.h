// Clearing the direct formatting of a span of a word document, as a command.
#pragma once

#include <cstdint>
#include <memory>

#include "collab/core/base/docs/docs.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/doc_mutation.h"

namespace brevane::docs::core::doc {

// A DocClearTextStyle command that removes the run properties of [start, end), the paragraph
// properties of the paragraphs it covers (of the one at the cursor for an empty span) and the run
// properties of the marks of paragraphs it clears whole. The displayed text of the hyperlinks that
// it touches takes the "Hyperlink" character style again; the style is defined first where the
// document lacks it. Every mutation uses positions of the unchanged document; none moves text.
// Entries that describe place-holder characters stay so. Never null: a span outside the
// document's lists, or something other than a word document, gives fewer mutations or none.
std::unique_ptr<DocCommand> BuildClearTextStyleCommand(const std::shared_ptr<const Docs>& docs,
                                                       int64_t start, int64_t end);

// The steps of the command, each in application order. `p` is the key of a paragraph entry.
MutationList ClearRunStyleMutations(const Document& document, int64_t start, int64_t end);
MutationList ClearParaStyleMutations(const Document& document, int64_t start, int64_t end);
MutationList ClearParaStyleInCusor(const Document& document, int64_t pos);
MutationList ClearFullParaStylesAtPos(const Document& document, int64_t p);

}  // namespace brevane::docs::core::doc
