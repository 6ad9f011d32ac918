// How the executor carries out a word mutation, by its kind: it validates the mutation against the
// document, checks it against the author's permission, computes its reverse for an undo command,
// and applies it. The importer applies mutations past all of that (importer_appliers.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/base/docs/change_diff.h"
#include "collab/core/doc/mutation/doc_mutation.h"
#include "collab/core/doc/mutation/doc_permission.h"

namespace brevane::docs::core::doc {

class Document;

// Changes the document as the mutation says, and reports what it changed. A failure may leave part
// of the change made: the executor restores the document.
using MutationApplier = ErrorOr<ChangeDiffList> (*)(Document& document,
                                                    const DocMutation& mutation);

// The same for a mutation that is released once applied: it may hand what it carries to the
// document, and is then fit for nothing else.
using MutationTaker = ErrorOr<ChangeDiffList> (*)(Document& document, DocMutation& mutation);

// Fails with code 11100 when `permission` does not allow the mutation. Nothing is refused while
// `enforce` is false or `permission` is null.
using MutationChecker = ErrorRef (*)(const Document& document, const DocMutation& mutation,
                                     const DocPermission* permission, bool enforce);

// Null for kEmpty, kMulti and numbers that are no kind.
MutationApplier GetMutationApplier(MutationType type);
// Null also for a kind whose applier takes nothing, which then serves.
MutationTaker GetMutationTaker(MutationType type);
MutationChecker GetMutationChecker(MutationType type);

// Gives a mutation that records no base length the document's present length.
void FixBaselenCaculation(const Document& document, DocMutation& mutation);

// Fails with code 16024 unless the mutation was made against a text of the document's length and
// fits it: positions inside the text and on character boundaries, spans that do not run backwards,
// the property that a property change names, and a deletion that leaves every structure its marks:
// a mark with a partner (of a table, row, cell, field, content control, math object or sub-story)
// goes only with its whole structure, the breaks of the stories and of the last section stay, and
// a mark that needs a paragraph mark before it keeps one. A kind without validation passes. With
// `judged_after`, where the structure that the whole command leaves is judged once it has run
// (structure_judge.h), that last rule is left to the judgement: a command may delete such a
// paragraph mark and type another in its place; and the strings of the properties that a mutation
// sends (a bookmark's name, a font's, a control's tag, a comment's author) hold no character that
// XML cannot hold, as the text that a run writes holds none either.
// With `keeps_control_ends` as well, a deletion may take the end marks of ControlEndsInLastRows,
// which the caller puts in again behind it.
ErrorRef ValidateBeforeApply(const Document& document, const DocMutation& mutation,
                             bool judged_after = false, bool keeps_control_ends = false);

// The end marks in [start, end), the last rows of a table but not all of them, of the block
// controls that hold the table from in front of its start: the end mark of such a control stands
// in front of the paragraph mark of the table's last cell, so that deleting the table's last rows
// takes it. Deleting them keeps the control round the rows left, its end mark put in again in
// front of the paragraph mark of the new last cell. Ascending; costs the controls' marks there.
std::vector<int64_t> ControlEndsInLastRows(const Document& document, int64_t start, int64_t end);

// The same end marks where typing `text` at `at` adds cells behind them, behind the table's last
// cell or inside it behind the marks: they stand in the old last cell, and move in front of the
// paragraph mark of the new one, the last in front of the table's end `behind` once the text is
// typed (MoveControlEndsBehind). Costs the marks in front of that cell's paragraph mark.
struct CellsAddedBehind {
  std::vector<int64_t> ends;
  int64_t behind = 0;
};
CellsAddedBehind ControlEndsBeforeAddedCells(const Document& document, int64_t at,
                                             std::u16string_view text);

// Why the mark at `at` (a table's start, a cell break, a section break, the end mark of a
// header, footer, note, comment or text box) stands behind what may not stand before it: "leaves
// the table at 52 without the paragraph mark that it needs before it"; empty when it does not, or
// when no mark is there. The judgement of a whole command asks it where the command changed.
std::string MarkWithoutParagraph(const Document& document, int64_t at);

// The mark at which the paragraph properties that `mutation` sends are dropped: one that holds the
// entry of a paragraph that the package has no place for (a section's or a story's break, a
// table's marks, a row's or a cell's break, the marks of a header, footer, note, comment or text
// box; a section's break is written in the properties of its last paragraph, which has its own
// mark), so the document drops every change of it but one that clears its flag. Nothing for any
// other mutation, and for one that carries nothing but that flag, as an undo restoring the entry.
std::optional<int64_t> ParagraphPropertiesDroppedAt(const Document& document,
                                                    const DocMutation& mutation);

// Where `mutation` patches a drawing with a fallback, as the drawing's form for other readers, and
// would add the lists of that fallback (its VML shapes) to those the drawing's fallback holds, as a
// patch's lists are added unless it says otherwise, makes them take their place instead, and says
// so; else changes nothing and returns nothing. A patch that sends a drawing as it stands, as an
// undo does, would give other readers each of its shapes twice.
std::string ReplaceFallbackLists(const Document& document, DocMutation& mutation);

// The marks that a change of run properties, `mutation`, reaches and the package writes in no
// run (the breaks of sections and stories, the marks of headers, footers, notes, comments and
// text boxes), in the order of the text: the package could not write what it gives them. For typed
// text, such marks among it, which take the run of the text where they are typed. Empty for any
// other mutation. Costs a read of the span's text.
std::vector<int64_t> MarksInNoRun(const Document& document, const DocMutation& mutation);

// Gives each of `marks` the run that the package reads back for it, a place-holder's without
// properties, once the change has been applied, and says so; nothing where each holds no property
// already.
std::string MakeMarkRunsPlain(Document& document, const std::vector<int64_t>& marks);

// The mutations that take the document back to its state before `mutation`, in the order in which
// they are to be applied, computed from the document in that state. Empty for a kind that has no
// reverse: update data, and the properties whose undo column in payload_kinds.h says kNone. A
// change that makes a property entry leaves it behind, emptied. With `applied`, the document
// already holds the mutation's effect, which changes only the base lengths. Changes nothing.
MutationList ReverseMutation(const std::shared_ptr<Mutation>& mutation, const Document& document,
                             bool applied = false);

// Applies the reverses of an execution, in their order, to take the document back; each failure is
// passed over. A kind without an applier is skipped.
void RollbackChanges(Document& document, const MutationList& reverses);

// Whether the mutation concerns comments: their story, their references or their ranges.
bool RelevantToCommentMutation(const DocMutation& mutation);

}  // namespace brevane::docs::core::doc
