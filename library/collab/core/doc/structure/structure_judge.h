// The judgement of an edit by the structure that it leaves: what the export could not write is a
// fault, and what plainly needs a repair gets it. Only the structures around the text that the
// edit touched are walked, by the rules of block_structure.h (structure_walk.h), and the
// paragraphs that it touched down to their runs (paragraph_content.h), their equations whole, and
// the equations about it that no such paragraph holds (math_content.h), as the export writes them:
// every character once, a mark as its structure and a letter as text; the ranges that it
// inserted, moved or deleted are judged by text_ranges.h. So a judgement costs what the edit
// touched and not the document: the rest of it is as it was. An edit that a content control's marks
// reach (block, cell and row controls, whose end marks the export places otherwise) is judged with
// those marks placed as the export places them, on the document itself, and put back after: it
// costs the marks placed as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/structure/control_repairs.h"
#include "collab/core/doc/structure/structure_walk.h"
#include "collab/core/doc/structure/touched_spans.h"

namespace brevane::docs::core::doc {

// The tracked changes that CutTrackedChangesAtParagraphMarks cut from another at a mark, each the
// part behind the mark under an id of its own: by their ids, that of the change cut.
using CutPieces = std::map<std::string, std::string>;

// An empty range that a range of its id sent over text took the place of, as the undo of the
// deletion that left it empty sends one: the insertion that gives it back where it stood, and where
// the range sent started.
struct EmptyRangeGivenWay {
  std::shared_ptr<InsertRangeMutation> empty;
  int64_t sent_start = 0;
};
// Those of a job, by their id (ranges of two kinds may share one).
using EmptyRangesGivenWay = std::map<std::string, std::vector<EmptyRangeGivenWay>, std::less<>>;

// What the repairs of a job's commands changed that a later command (the undo of an edit) may
// make whole again.
struct RepairMemory {
  // The cells whose merges were repaired (WalkStructure).
  std::vector<MergeRepair> merges;
  // The tracked changes cut from another at a mark (CutTrackedChangesAtParagraphMarks).
  CutPieces pieces;
  // The controls whose type a repair changed (MoveControlMarksOverText), which a later command
  // that sends the old type leaves as repaired (KeepRepairedTypes).
  std::vector<ControlRetype> retyped;
  // The empty ranges that a range sent took the place of: the undo of that insertion, a deletion
  // of the id, gives them back.
  EmptyRangesGivenWay given_way;
  // The ids of the tracked changes that the judgement dropped as holding no text, which it said:
  // a later deletion of one deletes nothing, and goes unsaid.
  std::set<std::string, std::less<>> dropped_changes;
};

struct StructureFault {
  size_t mutation = 0;  // That of the span whose structure is at fault.
  std::string message;  // "leaves the table at [7, 9) without a row"
};

// Judges the structures around `touched` in `document`, which the command has changed, and the
// ranges that it inserted or whose ends stand where it changed the text (each end in the text of
// one section, header, footer, note, comment or text box, where the package can hold it) or
// deleted (none the range of a comment that stays), and whether the text keeps the break of each
// kind of story. Repairs first, in the document, what plainly needs it: a paragraph mark typed
// inside a content control within a paragraph, or inside an equation, becomes a line break (of
// the equation), and a block, cell or row control takes the text typed beside its marks
// (control_repairs.h, math_content.h); a control, field, table or equation typed in whole takes
// the nesting level of where it stands (nesting_levels.h); a paragraph mark typed without
// paragraph properties takes those of the paragraph that it was typed in (no warning: nothing is
// lost), and one typed into text with the text effects of Word 2010, or given them, loses them;
// text outside every equation loses the properties of a math run; a tracked change of text is cut
// at the paragraph marks that it holds, dropped where it holds no text and kept on the mark where
// it is a change of that mark, and the pieces cut from a change that the command deletes go with
// it; a comment whose empty range at the start of the text a deletion took gets one at its
// reference (text_ranges.h); a cell or a section that a table ends gets a paragraph behind the
// table, a cell that continues a vertical merge which no cell above it starts starts the merge, and
// one that starts a merge right under one that starts a merge leaves that one in none.
// Each repair adds a line to `repairs`, and `moves`, where given, gets the marks of controls that
// the repairs moved and the paragraph marks that they added, in the order made. It also gives,
// without a line, the end marks of math arguments and the paragraphs about the spans what the
// package reads back on them: the flag of a begin mark, and that of a math paragraph, whose
// properties, where a paragraph loses them, add a line (math_content.h); and the note references
// about the spans whether a custom mark follows them, false where they do not say. The first fault
// found, or nothing. `memory`, where given, holds what the repairs of earlier commands changed:
// the cells whose merges they repaired get their merges back where the command makes them whole
// again (WalkStructure), the tracked changes that they cut at a mark are joined again where the
// pieces meet (JoinCutPieces), and the controls that they retyped keep the repaired type where the
// command sends the old one (KeepRepairedTypes); the repairs of this one join them.
std::optional<StructureFault> JudgeStructure(Document& document, const TouchedSpans& touched,
                                             std::vector<std::string>& repairs,
                                             std::vector<MarkMove>* moves = nullptr,
                                             RepairMemory* memory = nullptr);

}  // namespace brevane::docs::core::doc
