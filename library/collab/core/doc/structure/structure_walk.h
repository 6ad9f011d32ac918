// The walk of the blocks, tables, rows and cells of a container about a span of its text, as the
// export walks them (block_structure.h), down to the runs of the paragraphs that the span reaches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/structure/containers.h"

namespace brevane::docs::core::doc {

// A cell or section whose last piece is a table, which a package ends with a paragraph (a
// section's break is written in the properties of its last paragraph, and the import reads one in
// behind the document's last table): the paragraph is to be added at `at`, its break.
struct MissingParagraph {
  int64_t at = 0;
  ContainerKind kind = ContainerKind::kCell;  // kCell or kSection.
};

// A cell's vertical merge that a repair changed, remembered so that a later command which makes
// the merge whole again (the undo of the deletion) has it as it was: `key`, the cell's entry;
// `started`, whether the cell started a merge before its first repair, else it went on with one.
struct MergeRepair {
  int64_t key = 0;
  bool started = false;
};

// Keeps `repairs`, each remembered by the `key` of an entry that stands behind its mark (a cell's
// behind its cell break, a control's behind its end mark), on their marks through a text change
// at `at` of `change` units: typed where positive, deleted behind it where negative. Those whose
// marks are deleted go.
template <typename Keyed>
void ShiftRepairKeys(std::vector<Keyed>& repairs, int64_t at, int64_t change) {
  std::erase_if(repairs, [&](Keyed& repair) {
    if (change < 0 && repair.key > at && repair.key <= at - change) return true;
    if (repair.key > at || (change > 0 && repair.key == at)) repair.key += change;
    return false;
  });
}

struct WalkedStructure {
  std::string fault;  // Why what the walk met cannot be written; empty when it can.
  std::vector<MissingParagraph> missing;
  Int64Range seen = kInvalidInt64Range;  // The text that the walk looked at.
  // The paragraphs whose content the walk judged, their equations whole, in text order.
  std::vector<Int64Range> paragraphs;
};

// Walks the pieces of `container` from the one that holds the start of `span` to the first that
// starts behind it, those that `span` reaches into whole; of the whole story, every section and
// sub-story that the span meets. Repairs, in the document, a cell that continues a vertical merge
// which no cell above it starts (it starts the merge), and one that starts a merge right under
// one that starts a merge (that one takes part in none), adding a line to `repairs`; without
// `repairs` the walk only reads the document. A cell of `merges` (with `repairs`) that the command
// leaves in a merge as it was before the repair gets its merge back, and is forgotten; each merge
// repair joins them. Stops at the first fault.
WalkedStructure WalkStructure(Document& document, const Container& container, Int64Range span,
                              std::vector<std::string>* repairs,
                              std::vector<MergeRepair>* merges = nullptr);

// Before `deleted`, whole rows of one table, is deleted: a cell of the row behind them that goes on
// with a vertical merge which one of them starts, under a cell of a merge in the row in front of
// them, starts a merge of its own, as an editor leaves it, rather than joining the merge above; a
// line for each goes to `repairs`, in the coordinates after the deletion. (With no merge above, the
// walk's repair makes it start one.)
void RestartMergesOfDeletedRows(Document& document, Int64Range deleted,
                                std::vector<std::string>& repairs,
                                std::vector<MergeRepair>* merges = nullptr);

}  // namespace brevane::docs::core::doc
