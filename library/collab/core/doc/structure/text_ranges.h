// The judgement of the ranges of text that a command inserted or deleted: bookmarks, comments'
// ranges, permissions, quotes and revisions. The export writes a range's two ends as marks inside
// the text of one section, header, footer, note, comment or text box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/doc/document/document.h"
#include "collab/core/doc/structure/structure_judge.h"

namespace brevane::docs::core::doc {

// The first range that `touched` inserted, or that has an end in a span that it changed, and that
// the package cannot hold where the document holds it (or at all: a permission, a quote, the
// range of a comment that no reference names), or that it deleted from a comment that stays
// (which would have no text to comment then); or nothing. Costs a look at the ends of each
// range inserted and of those in the spans.
std::optional<StructureFault> JudgeRanges(const Document& document, const TouchedSpans& touched);

// Cuts each tracked change of runs (an insertion, a deletion or a move of text) at every paragraph
// mark that `touched` brought into it, or that a change it inserted was sent over, as the package
// holds such a change only inside one paragraph: the part in front of the mark keeps the change's
// id, the part behind it takes the lowest one that is free, and the mark is in neither, but that a
// mark the command sent the change over takes a change of that mark under the next free id,
// unless it has one of that kind. A change that took in a control that holds paragraphs (pasted
// at its edge or inside it) is cut at the control's marks as well, which neither piece holds, as
// the package writes the change inside the control's paragraphs and has no change of a control's
// marks. A change of runs over a paragraph mark alone becomes the change
// of that mark, a change of a paragraph's mark that a repair made a line break becomes the change
// of that break's text, a change that the spans left without text, or that was inserted over
// none, is dropped, and a change of a paragraph's mark that took in text typed in front of the
// mark goes back onto the mark alone. Each repair is said in `repairs`. Costs a look at each
// paragraph mark of the spans and of the inserted changes, and the ranges with a point in its
// paragraph.
// `memory`, where given, takes each piece cut under an id of its own and the ids of the changes
// dropped.
void CutTrackedChangesAtParagraphMarks(Document& document, const TouchedSpans& touched,
                                       std::vector<std::string>& repairs,
                                       RepairMemory* memory = nullptr);

// Joins each of `pieces` that starts in `touched` where the change that it was cut from ends, the
// mark between them gone (Enter typed inside a change, then undone), and is equal to it but for
// its id, to that change again, which the sender of the commands, whose change the mark never
// cut, holds whole; takes those joined out of `pieces`. Nothing is said: the document is as its
// sender holds it. Costs a look at the ranges with a point in the spans.
void JoinCutPieces(Document& document, const TouchedSpans& touched, CutPieces& pieces);

// The tracked changes that CutTrackedChangesAtParagraphMarks cut from the tracked change of runs
// `id` (of a paragraph mark, or of the text behind one), as an editor that deletes `id` over
// `sent`, its extent as the editor shows it, knows nothing of: those whose ends lie in `sent`, of
// its kind or of the kind it makes of a paragraph's mark, and equal to it but for their ids and
// kinds. Empty where `id` is no change of runs. Costs a look at the ranges with a point in `sent`.
std::vector<std::string> PiecesCutFrom(const Document& document, std::string_view id,
                                       Int64Range sent);

// Takes out each of the pieces of a tracked change that `touched` deleted (its undo), where
// they stand still, so that the undo leaves none of it, as an editor shows it. Each repair is said
// in `repairs`. Costs a look-up for each piece.
void DropPiecesOfDeletedChanges(Document& document, const TouchedSpans& touched,
                                std::vector<std::string>& repairs);

// Where `typed`, text about to be typed at `at`, holds a mark that stands outside every paragraph
// (of a table, a section break) or ends one, the place in it of the first such mark of a table or
// a section, else of the first paragraph mark, where a tracked change of text starts at `at`;
// nothing elsewhere. Costs a look at the ranges with a point at `at` and, where such a change
// starts there, at the text.
std::optional<int64_t> MarkTypedAtChangeStart(const Document& document, int64_t at,
                                              std::u16string_view typed);

// A tracked change that KeepChangesOutOfTypedText kept out of the text typed at its start.
struct ChangeKeptOut {
  std::string id;
  std::string repair;  // What is said of it.
};

// Keeps each tracked change of text that starts at `at` out of the `length` units just typed
// there, which hold a mark at `mark` in them (MarkTypedAtChangeStart): it starts behind them, as it
// stood. The list gives a range the text typed at its start, which would make a row, a cell or a
// paragraph typed in front of the change (one pasted there, or typed back by the undo of its
// deletion) a part of it, where the package holds a change of text only inside one paragraph. Costs
// a look at the ranges with a point at `at`.
std::vector<ChangeKeptOut> KeepChangesOutOfTypedText(Document& document, int64_t at, int64_t length,
                                                     int64_t mark);

// Moves the start of each range that meets `touched`, stands right in front of the end mark of a
// block, cell or row control and goes on behind it, behind that mark and any such end marks behind
// it: the package writes the start at the end of the control's last paragraph, and reads it back
// there. Each repair is said in `repairs`. Costs the points in the spans.
void MoveRangeStartsBehindControlEnds(Document& document, const TouchedSpans& touched,
                                      std::vector<std::string>& repairs);

// Gives each comment that a deletion from the start of the text left without its range (an empty
// one at 0, which such a deletion takes) while its reference stays an empty range at the
// reference, where the package anchors a comment without one. Each repair is said in `repairs`.
// Costs a look-up of each comment's range where `touched` deleted from 0, and nothing elsewhere.
void AnchorCommentsTakenAtStart(Document& document, const TouchedSpans& touched,
                                std::vector<std::string>& repairs);

}  // namespace brevane::docs::core::doc
