// Repairs of everyday edits at and in content controls, where what the user meant is plain and the
// package cannot hold what the edit left. Each keeps the text's length and adds a line to
// `repairs`. Only the paragraphs about the spans that a command touched are looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/structure/touched_spans.h"

namespace brevane::docs::core::doc {

// A paragraph mark in `touched` inside a control within a paragraph (Enter typed in a form's
// placeholder), which the package cannot write there, is a line break, as a control that takes
// lines gets one; it loses the paragraph properties that it came with. Inside a math object it
// stays, and is judged as such. Paragraph properties sent onto a line break there, as onto the
// mark that its sender typed, are dropped. Linear in the spans' text.
void BreakLinesInRunControls(Document& document, const TouchedSpans& touched,
                             std::vector<std::string>& repairs);

// A control's mark that a repair moved: taken out at `from`, and put in again at `to`, an index of
// the text without it; `start` for a start mark. Every character between moves one place towards
// `from`. A paragraph mark that a repair added has no `from` (kAdded) and stands at `to`, every
// character from there on moving one place on.
struct MarkMove {
  static constexpr int64_t kAdded = -1;
  int64_t from = 0;
  int64_t to = 0;
  bool start = false;
  // What a repair added: a paragraph mark, or the end mark of a control (PutBackControlEnds).
  char16_t added = PlaceHolder::kParagraphReturn;
};

// The end mark of a block control that a deletion of a table's last rows takes
// (ControlEndsInLastRows), with its entry and its run's properties.
struct KeptControlEnd {
  model::EGSdtPr entry;
  model::CTRPrWml run;
};

// The end marks at `ends`, each kept as it stands.
std::vector<KeptControlEnd> KeepControlEnds(const Document& document,
                                            std::span<const int64_t> ends);

// Puts the end marks `kept`, which the deletion of a table's last rows at `at` took, in again in
// front of the paragraph mark of the table's new last cell, so that each control holds the rows
// left as it held the table; notes each in `moves` as a mark added, and the span in `touched` as
// that of the `mutation`th mutation. Costs the marks in front of `at`.
void PutBackControlEnds(Document& document, std::span<const KeptControlEnd> kept, int64_t at,
                        size_t mutation, std::vector<std::string>& repairs,
                        std::vector<MarkMove>& moves, TouchedSpans& touched);

// Moves the end marks `ends` (ControlEndsBeforeAddedCells, in the old last cell of a table) in
// front of the paragraph mark of the last cell in front of `at`, the end of the cells that the
// `mutation`th mutation added behind it, in their order, so that each control holds the cells
// added as it held the table; notes the moves in `moves` and the span in `touched`. Costs the
// marks moved over.
void MoveControlEndsBehind(Document& document, std::span<const int64_t> ends, int64_t at,
                           size_t mutation, std::vector<std::string>& repairs,
                           std::vector<MarkMove>& moves, TouchedSpans& touched);

// A content control whose type a repair changed, from `from` to `to` (a block control pasted
// inside a paragraph made one within it, a cell control that holds part of its cell a block
// control), remembered by `key`, the entry behind its end mark: its sender still holds it as it
// was, and sends its properties with the old type.
struct ControlRetype {
  int64_t key = 0;
  int32_t from = 0;
  int32_t to = 0;
  size_t moves_before = 0;  // The moves of MovedMarks made before the repair.
};

// What MoveControlMarksOverText moved: a span about each stretch that a mark passed over, and the
// marks' moves, in the order made; and the controls that it retyped, with their keys as they
// stood then.
struct MovedMarks {
  std::vector<TouchedSpans::Span> spans;
  std::vector<MarkMove> moves;
  std::vector<ControlRetype> retyped;
};

// `retype`'s key through the moves behind its own in `moves`.
int64_t KeyAfterMoves(const ControlRetype& retype, std::span<const MarkMove> moves);

// The controls of `retyped` that a span of `touched` reaches a mark of, whose marks name the type
// that a repair of an earlier command changed (the properties sent as their sender holds them,
// with the type as it was, by a later edit or an undo): they take the repaired type again, which
// `repairs` says, so that the control keeps the type that the package can write. Costs the
// controls remembered.
void KeepRepairedTypes(Document& document, const TouchedSpans& touched,
                       std::span<const ControlRetype> retyped, std::vector<std::string>& repairs);

// A block, cell or row control holds whole paragraphs, and its end mark stands in front of the
// paragraph mark that closes its last one. One that the command typed whole, both marks, beside a
// paragraph's text (its text pasted without its last paragraph mark) keeps that text out: inside
// the paragraph it holds no paragraph, and becomes a control within it; holding paragraph marks,
// its start mark moves behind its first and its end mark in front of its last, where that text
// stands beside them. Where the
// paragraph about a touched span holds text behind such an end mark (typed there, or the next
// paragraph joined to the control's last one by deleting the mark between), the end mark moves in
// front of that paragraph's mark; where a cell or row control's cell holds paragraphs behind the
// one that closes the control (Enter typed behind its end mark), in front of the cell's last
// paragraph mark; and where text stands in front of a block control's start mark in its paragraph
// (typed there, or the paragraph before joined to the control's first one), the start mark moves to
// the paragraph's start, and where text or paragraphs stand in front of a cell or row control's
// start mark in its cell, to the cell's start. So the control takes the text and the paragraphs in
// its place. Only text, paragraph marks and whole controls within a paragraph are passed over;
// anything else stays, and is judged. Adds to `moved` what it moved. Costs the spans, and the
// paragraphs and cells about them.
void MoveControlMarksOverText(Document& document, const TouchedSpans& touched,
                              std::vector<std::string>& repairs, MovedMarks& moved);

}  // namespace brevane::docs::core::doc
