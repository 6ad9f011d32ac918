// What a paragraph holds as the export writes it: runs, the fields' marks, run-level content
// controls, math objects and the tracked changes of text around them. The export builds its nodes
// of a paragraph's content, a control's within a paragraph and a tracked change's from these walks,
// and the judgement of an edit (paragraph_content.h) walks the same way, so that the two cannot
// disagree on what is written and as what.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/placeholder/plain_text.h"
#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// A run-level tracked change (deletion, insertion, move) over [start, end).
struct RunRevision {
  int64_t start = 0;
  int64_t end = 0;
  std::shared_ptr<const model::CTRevisionPr> properties;
  int32_t order = 0;  // Its place in the document's revision list; tells equal ranges apart.
};

// The run-level tracked changes of a document, indexed once for all the walks over it.
class RunRevisionIndex {
 public:
  // All of them, for walks over the whole document. O(n log n) for the document's n changes.
  explicit RunRevisionIndex(const Document& document);
  // Those with an end in `window`, both ends of it included, for walks inside it: of a paragraph,
  // every change over its text, as a change of text lies inside one paragraph (the package writes
  // each inside one, and the judgement cuts at paragraph marks every change that a command leaves
  // over one). Ordered among themselves as the whole document's index orders them. O(k log n) for
  // the k changes in the window.
  RunRevisionIndex(const Document& document, Int64Range window);

  bool empty() const { return revisions_.empty(); }

  // The outermost change that covers `position` and is none of `enclosing` (by order): the one
  // that reaches furthest, the earliest listed among equals. Null when there is none. O(log n + k)
  // for the k changes that start before `position` and reach past it.
  const RunRevision* Outermost(int64_t position, std::span<const int32_t> enclosing) const;

  // The outermost change over `position` that begins at `first` or after it, as Outermost finds
  // it. `enclosing` receives the orders of the changes over it that begin before `first`, and then
  // that change's.
  const RunRevision* OutermostFrom(int64_t position, int64_t first,
                                   std::vector<int32_t>& enclosing) const;

  // The first start of a change behind `position`, or `limit` when that comes first. O(log n).
  int64_t NextStart(int64_t position, int64_t limit) const;

 private:
  // Indexes `ranges`, in the order of the document's revision list.
  void Index(std::vector<propertylist::RangeNode<model::CTRevisionPr>> ranges);

  std::vector<RunRevision> revisions_;  // By start.
  std::vector<int64_t> reach_;          // The greatest end among revisions_[0..i].
};

// The place-holders that a run holds as elements of their own, which end the text before them:
// references, drawings, pictures, objects and the empty elements of its properties.
inline constexpr PlaceHolderSet kRunElements{PlaceHolder::kFootnoteEndnoteReference,
                                             PlaceHolder::kCommentReference,
                                             PlaceHolder::kDrawingAnchor,
                                             PlaceHolder::kEmbeddedObjectAnchor,
                                             PlaceHolder::kPictureAnchor,
                                             PlaceHolder::kRunContentProperty};

// The breaks that a run writes among its text: of lines, pages and columns, and carriage returns.
inline constexpr PlaceHolderSet kRunBreaks{PlaceHolder::kLineBreak, PlaceHolder::kPageBreak,
                                           PlaceHolder::kColumnBreak, PlaceHolder::kCarriageReturn};

// Whether a run writes `unit` as what it is: plain text (plain_text.h), or a place-holder that
// the run holds as an element or a break. A run writes any other place-holder as text, or not at
// all, and leaves out what XML cannot hold.
constexpr bool RunWrites(char16_t unit) {
  return IsPlainText(unit) || (kRunElements | kRunBreaks).Holds(unit);
}

enum class InlineKind : uint8_t {
  kNone,        // Nothing is written for `range`.
  kRun,         // A span of one entry of the run list, its text and what its text holds.
  kFieldMark,   // A field's mark, as a run of its own with the properties of the run around it.
  kRunContent,  // An empty element that the run's properties record.
  kControl,     // A content control, from its start mark through its end mark.
  kMath,        // A math object or equation.
  kChange,      // A tracked change of text, cut to what holds it.
};

struct InlinePiece {
  InlineKind kind = InlineKind::kNone;
  Int64Range range = kInvalidInt64Range;
  // Of a run or a field's mark: the run entry whose properties it takes (its end). -1 for an
  // element that the run list does not hold.
  int64_t property_key = -1;
  // Of a tracked change: the change, and the orders of it and of the changes around it.
  const RunRevision* change = nullptr;
  std::vector<int32_t> enclosing;
  // Of a run inside a tracked change: a structure that starts there goes on past the change, and
  // is written as the runs that the change holds.
  bool past_change = false;
};

// Hands each piece to `visit` in text order, as long as it answers true; false when it did not.
using InlineVisit = std::function<bool(InlinePiece&& piece)>;

// What the walk of run-level content writes at `i`, where no tracked change begins: a run cut at
// `limit` and at the marks of structures, a field's mark, a math object or a content control. A
// piece of kNone where it writes nothing there. `i` moves past the piece; `text` is the text from
// `first`.
InlinePiece InlinePieceAt(const Document& document, std::u16string_view text, int64_t first,
                          int64_t& i, int64_t limit);

// What a paragraph or a content control within a paragraph holds in [first, last): runs, the
// tracked changes around them, math, such controls and the fields that can be written. A
// control's content passes over the changes that begin before it (`own_changes`): such a change
// holds the whole control already. `revisions` is null or the document's, which holds some.
bool WalkInline(const Document& document, const RunRevisionIndex* revisions, int64_t first,
                int64_t last, bool own_changes, const InlineVisit& visit);

// What the tracked change at [start, end), cut to what holds it, holds: its content as a
// paragraph's, the changes nested in it (none of `enclosing`, the orders of it and those around
// it) as changes of their own.
bool WalkChange(const Document& document, const RunRevisionIndex& revisions, int64_t start,
                int64_t end, std::span<const int32_t> enclosing, const InlineVisit& visit);

// Whether the math object at `math` is an equation, whose content behind its start mark is one
// argument, rather than a math object of arguments of its own.
bool IsEquation(const Document& document, Int64Range math);

// The arguments of the math object at `math`, no equation, each from its first character through
// its end mark, in text order.
std::vector<Int64Range> MathArguments(const Document& document, Int64Range math);

// What the math argument [start, end) holds before its end mark: math objects, the tracked changes
// that begin inside it (one that began before it holds the whole object already) and runs cut at
// the objects' start marks.
bool WalkMathArgument(const Document& document, const RunRevisionIndex* revisions, int64_t start,
                      int64_t end, const InlineVisit& visit);

// Takes the paragraph properties off the line break at `at` inside `structure`, which `called`
// names ("the content control", "the equation"): a paragraph mark typed there is a line break, as
// `became` says, and its sender, which holds a mark there, formats its paragraph (centres it),
// which the package does not hold. Adds a line to `repairs`; nothing where the break has none.
void DropParagraphOfLineBreak(Document& document, int64_t at, std::string_view called,
                              Int64Range structure, std::string_view became,
                              std::vector<std::string>& repairs);

}  // namespace brevane::docs::core::doc
