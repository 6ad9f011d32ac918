/*
 * Cuts a stretch of document text into consecutive pieces and hands each to a visitor, then goes
 * on behind the piece just handed out. The index of tracked changes comes first: it is sorted by
 * start beside a running greatest end, and the walks ask it which change covers a position and
 * where the next one starts, so that no run crosses a change's start. A change goes out as one
 * piece with the orders of the changes around it, and a caller descends into it by giving those
 * orders to WalkChange, which passes over them. A walk ends with false as soon as its visitor
 * answers false.
 */
#include "collab/core/doc/structure/inline_structure.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/structure/block_structure.h"

namespace brevane::docs::core::doc {
namespace {

// The marks that a paragraph's walk writes as their structures, not as a run's text.
bool CutsRuns(char16_t unit) {
  // kMathEnd and kRunContentProperty are not in the set, so a run goes on across them. A
  // kRunContentProperty becomes a piece of its own only where a piece starts at it.
  constexpr PlaceHolderSet kCutting{PlaceHolder::kSdtStart,      PlaceHolder::kSdtEnd,
                                    PlaceHolder::kMathStart,     PlaceHolder::kFieldBegin,
                                    PlaceHolder::kFieldSeparate, PlaceHolder::kFieldEnd};
  return kCutting.Holds(unit);
}

InlinePiece Nothing(int64_t start, int64_t end) {
  return {.kind = InlineKind::kNone, .range = {start, end}};
}

// The run that holds `position`, cut to [position, limit); nothing where no run holds it.
InlinePiece RunSpan(const Document& document, int64_t position, int64_t limit) {
  const Int64Range run = document.runs().Range(position);
  if (!run.IsValid() || run.end <= position) return Nothing(position, position + 1);
  // The run list is keyed by the end of each run. For a run [3, 12), position 5 and limit 9 give
  // the piece [5, 9) with the key 12, which still finds the properties of the whole run.
  return {.kind = InlineKind::kRun,
          .range = {std::max(run.start, position), std::min(run.end, limit)},
          .property_key = run.end};
}

// A field's mark as a run of its own, with the properties of the run around it: the field's entry
// makes it the mark, whatever the runs about it hold. Nothing where the field list has no entry
// there.
InlinePiece FieldMark(const Document& document, int64_t at) {
  // An entry lies one position behind its character: the mark at 7 has its entry at 8. Where there
  // is none, the kNone returned makes InlinePieceAt treat the mark as the start of a run.
  if (document.fields().Find(at + 1) == nullptr) return {};
  const Int64Range run = document.runs().Range(at);
  if (!run.IsValid() || run.end <= at) return {};
  return {.kind = InlineKind::kFieldMark, .range = {at, at + 1}, .property_key = run.end};
}

}  // namespace

// ---- RunRevisionIndex ----

RunRevisionIndex::RunRevisionIndex(const Document& document) {
  Index(document.revision_ranges().FindAllRanges());
}

// Orders count from 0 within the window here, so they compare only with orders taken from this
// same index. An `enclosing` list filled from another index would name other changes.
RunRevisionIndex::RunRevisionIndex(const Document& document, Int64Range window) {
  const auto& list = document.revision_ranges();
  auto ranges = list.FindRangesMeeting(window.start, window.end);
  // The whole list takes those that end at one place in the order in which their ends came there.
  const auto place = [&](const auto& range) {
    // Find is dereferenced unchecked: this relies on each range of FindRangesMeeting ending at an
    // entry of the same list.
    const auto& points = list.Find(range.end)->points;
    return std::ranges::find(points, range.value,
                             &propertylist::PointNode<model::CTRevisionPr>::value) -
           points.begin();
  };
  std::ranges::stable_sort(ranges, [&](const auto& a, const auto& b) {
    return a.end != b.end ? a.end < b.end : place(a) < place(b);
  });
  Index(std::move(ranges));
}

void RunRevisionIndex::Index(std::vector<propertylist::RangeNode<model::CTRevisionPr>> ranges) {
  int32_t order = 0;
  for (auto& range : ranges) {
    // Counted before the filters, so a range that is skipped still uses up its number. If the
    // second of three ranges is empty, the other two get the orders 0 and 2.
    const int32_t this_order = order++;
    if (!range.value || range.start < 0 || range.end <= range.start) continue;
    const model::STRevisionType type = range.value->type();
    // The test relies on the run-level types lying side by side in the enum, from runDel to
    // runMoveTo. Changes of other types are not indexed.
    if (type < model::STRevisionType_runDel || type > model::STRevisionType_runMoveTo) continue;
    revisions_.push_back({range.start, range.end, std::move(range.value), this_order});
  }
  std::ranges::sort(revisions_, {},
                    [](const RunRevision& r) { return std::pair(r.start, r.order); });
  // The running maximum never falls, which lets Outermost stop early. Changes [0, 20), [2, 8) and
  // [30, 35) give the reaches 20, 20 and 35.
  int64_t reach = 0;
  for (const RunRevision& revision : revisions_) {
    reach = std::max(reach, revision.end);
    reach_.push_back(reach);
  }
}

const RunRevision* RunRevisionIndex::Outermost(int64_t position,
                                               std::span<const int32_t> enclosing) const {
  const auto after = std::ranges::upper_bound(revisions_, position, {}, &RunRevision::start);
  const RunRevision* best = nullptr;
  // Goes back from the last change that starts at or before `position`. With the changes [0, 20)
  // and [2, 8), position 10 passes over the second, whose reach of 20 says that an earlier one may
  // still cover it, and finds the first. At 25 the reach of 20 ends the search at once.
  for (auto i = after - revisions_.begin() - 1; i >= 0 && reach_[i] > position; --i) {
    const RunRevision& candidate = revisions_[i];
    if (candidate.end <= position ||
        std::ranges::find(enclosing, candidate.order) != enclosing.end()) {
      continue;
    }
    // Equal ends are settled by order and not by start: of [0, 10) with order 3 and [4, 10) with
    // order 1, the second wins.
    if (!best || candidate.end > best->end ||
        (candidate.end == best->end && candidate.order < best->order)) {
      best = &candidate;
    }
  }
  // The result points into revisions_, and pieces carry it on as `change`, so the index must
  // outlive every piece made from it.
  return best;
}

const RunRevision* RunRevisionIndex::OutermostFrom(int64_t position, int64_t first,
                                                   std::vector<int32_t>& enclosing) const {
  const RunRevision* revision = Outermost(position, enclosing);
  // Each turn adds the change found to `enclosing`, so the next search passes over it and the loop
  // ends. With [0, 30) of order 0 and [5, 20) of order 1, position 5 and first 5 give the second
  // change and {0, 1}. On null, `enclosing` still holds the changes passed over.
  while (revision && revision->start < first) {
    enclosing.push_back(revision->order);
    revision = Outermost(position, enclosing);
  }
  if (revision) enclosing.push_back(revision->order);
  return revision;
}

int64_t RunRevisionIndex::NextStart(int64_t position, int64_t limit) const {
  // Strictly behind: a change that starts at `position` itself does not count. With a limit behind
  // `position`, a run cut at the result therefore keeps at least one unit.
  const auto next = std::ranges::upper_bound(revisions_, position, {}, &RunRevision::start);
  return next == revisions_.end() ? limit : std::min(limit, next->start);
}

// ---- The walks ----

InlinePiece InlinePieceAt(const Document& document, std::u16string_view text, int64_t first,
                          int64_t& i, int64_t limit) {
  // `text` must cover [first, limit), as the search for a cut below reads it up to `limit`.
  const auto at = [&](int64_t p) { return text[static_cast<size_t>(p - first)]; };
  InlinePiece piece;
  switch (at(i)) {
    case PlaceHolder::kSdtStart:
      // A start mark without a valid control leaves `piece` at kNone and goes on to the run code
      // below, as a math start mark without an object does.
      if (const Int64Range control = document.FindSdtRange(i); control.IsValid()) {
        piece = {.kind = InlineKind::kControl, .range = control};
      }
      break;
    case PlaceHolder::kSdtEnd:
      ++i;
      return Nothing(i - 1, i);
    case PlaceHolder::kMathStart:
      if (const Int64Range math = document.FindMathRange(i); math.IsValid()) {
        piece = {.kind = InlineKind::kMath, .range = math};
      }
      break;
    case PlaceHolder::kFieldBegin: {
      const Int64Range field = document.FindFieldRange(i);
      if (field.IsValid() && !FieldWritable(document, field)) {
        // A field that cannot be written is left out whole.
        const int64_t start = i;
        // The maximum moves `i` on by at least one, so the caller's loop ends whatever range the
        // field has.
        i = std::max(field.end, i + 1);
        return Nothing(start, i);
      }
      // A writable field is not taken whole: only its begin mark is a piece here, and what it
      // holds follows as further pieces.
      piece = FieldMark(document, i);
      break;
    }
    case PlaceHolder::kFieldSeparate:
    case PlaceHolder::kFieldEnd:
      piece = FieldMark(document, i);
      break;
    case PlaceHolder::kRunContentProperty:
      piece = {.kind = InlineKind::kRunContent, .range = {i, i + 1}};
      break;
    default:
      break;
  }
  // A run is cut where a change starts (at `limit`), and where it holds a structure's mark, which
  // is written as that structure.
  if (piece.kind == InlineKind::kNone) {
    const Int64Range run = document.runs().Range(i);
    if (run.IsValid() && run.end > i) limit = std::min(limit, run.end);
    // The search starts behind `i`, because the unit at `i` may itself be a mark that gave no
    // structure. For a run [10, 30), limit 25 and a field's begin mark at 18, the piece from 10 is
    // [10, 18).
    int64_t cut = i + 1;
    while (cut < limit && !CutsRuns(at(cut))) ++cut;
    piece = RunSpan(document, i, cut);
  }
  if (piece.kind == InlineKind::kNone || piece.range.end <= i) {
    ++i;  // No run holds the position: step over it.
    return Nothing(i - 1, i);
  }
  i = piece.range.end;
  return piece;
}

bool WalkInline(const Document& document, const RunRevisionIndex* revisions, int64_t first,
                int64_t last, bool own_changes, const InlineVisit& visit) {
  if (last <= first) return true;
  // The text is read once, while runs and structures are looked up as the walk goes, so `visit`
  // must leave the document unchanged.
  const std::u16string text = document.SubText(first, last - first);
  for (int64_t i = first; i < last;) {
    if (revisions) {
      std::vector<int32_t> enclosing;
      const RunRevision* revision =
          own_changes ? revisions->OutermostFrom(i, first, enclosing) : revisions->Outermost(i, {});
      if (revision) {
        // OutermostFrom has already added this order itself; Outermost adds nothing.
        if (!own_changes) enclosing.push_back(revision->order);
        // The piece is cut on both sides: a change [5, 40) met in a walk over [10, 30) goes out as
        // [10, 30).
        const int64_t block_end = std::min(revision->end, last);
        InlinePiece change{.kind = InlineKind::kChange,
                           .range = {i, block_end},
                           .change = revision,
                           .enclosing = std::move(enclosing)};
        i = block_end;
        if (!visit(std::move(change))) return false;
        continue;
      }
    }
    InlinePiece piece =
        InlinePieceAt(document, text, first, i, revisions ? revisions->NextStart(i, last) : last);
    // A piece may reach past `last`, as a control that holds the paragraph's mark does; the walk
    // goes on behind it.
    i = std::max(i, piece.range.end);
    if (!visit(std::move(piece))) return false;
  }
  return true;
}

bool WalkChange(const Document& document, const RunRevisionIndex& revisions, int64_t start,
                int64_t end, std::span<const int32_t> enclosing, const InlineVisit& visit) {
  const std::u16string text = document.SubText(start, end - start);
  for (int64_t p = start; p < end;) {
    if (const RunRevision* inner = revisions.Outermost(p, enclosing)) {
      std::vector<int32_t> nested(enclosing.begin(), enclosing.end());
      nested.push_back(inner->order);
      InlinePiece change{.kind = InlineKind::kChange,
                         .range = {p, std::min(inner->end, end)},
                         .change = inner,
                         .enclosing = std::move(nested)};
      p = change.range.end;
      if (!visit(std::move(change))) return false;
      continue;
    }
    // InlinePieceAt moves `p`, so the start is kept for a second try as a plain run.
    const int64_t at = p;
    InlinePiece piece = InlinePieceAt(document, text, start, p, revisions.NextStart(at, end));
    // A structure that goes on past the change is written as the runs that it holds.
    if (piece.kind != InlineKind::kNone && piece.range.end > end) {
      // For a change [10, 20) and a control [15, 40), the piece at 15 becomes a run that ends at
      // 20 at the latest, and `p` comes back from 40 to its end. Field marks and start marks do
      // not cut this run. A kNone piece that reaches past the change does not come here: it stays
      // whole and ends the loop.
      piece = RunSpan(document, at, revisions.NextStart(at, end));
      piece.past_change = piece.kind == InlineKind::kRun;
      p = piece.range.end;
    }
    if (!visit(std::move(piece))) return false;
  }
  return true;
}

bool IsEquation(const Document& document, Int64Range math) {
  if (document.CharAt(math.start) != PlaceHolder::kMathStart) return false;
  const model::CTOMathPr* properties = document.mathes().Find(math.start + 1);
  return properties != nullptr && properties->type() == model::STOMathType_oMath;
}

std::vector<Int64Range> MathArguments(const Document& document, Int64Range math) {
  std::vector<Int64Range> arguments;
  // Goes backwards, so the end mark of an outer argument is met before those nested in it, which
  // the jump to its start then passes over. For an object [10, 20) with the arguments [11, 15) and
  // [15, 20), the marks at 19 and 14 are used.
  for (int64_t i = math.end - 1; i > math.start; --i) {
    if (document.CharAt(i) != PlaceHolder::kMathEnd) continue;
    const Int64Range argument = document.FindMathArgRange(i);
    // An argument that starts behind `i` would send the loop forwards again, perhaps without end.
    if (!argument.IsValid() || argument.start > i) continue;
    arguments.push_back(argument);
    i = argument.start;
  }
  std::ranges::reverse(arguments);
  return arguments;
}

bool WalkMathArgument(const Document& document, const RunRevisionIndex* revisions, int64_t start,
                      int64_t end, const InlineVisit& visit) {
  // The end mark at end - 1 is left out, so an argument that holds nothing else gives no piece.
  for (int64_t a = start; a < end - 1;) {
    InlinePiece piece;
    std::vector<int32_t> enclosing;
    const RunRevision* revision =
        revisions ? revisions->OutermostFrom(a, start, enclosing) : nullptr;
    if (revision) {
      piece = {.kind = InlineKind::kChange,
               .range = {a, std::min(revision->end, end - 1)},
               .change = revision,
               .enclosing = std::move(enclosing)};
    } else if (document.CharAt(a) == PlaceHolder::kMathStart) {
      if (const Int64Range math = document.FindMathRange(a); math.IsValid()) {
        piece = {.kind = InlineKind::kMath, .range = math};
      }
    } else {
      // A math object inside the argument is written as itself, also where one run holds it
      // with the text before it, as a math object typed in whole gives.
      const int64_t limit = revisions ? revisions->NextStart(a, end - 1) : end - 1;
      // Only a math start mark or the start of a change cuts here: marks of fields and controls
      // stay in the run, unlike in InlinePieceAt.
      int64_t cut = a + 1;
      while (cut < limit && document.CharAt(cut) != PlaceHolder::kMathStart) ++cut;
      piece = RunSpan(document, a, cut);
    }
    if (piece.kind == InlineKind::kNone || piece.range.end <= a) {
      // This also takes a math start mark without a valid object, which is stepped over here and
      // not tried as a run.
      piece = Nothing(a, a + 1);
    }
    a = piece.range.end;
    if (!visit(std::move(piece))) return false;
  }
  return true;
}

void DropParagraphOfLineBreak(Document& document, int64_t at, std::string_view called,
                              Int64Range structure, std::string_view became,
                              std::vector<std::string>& repairs) {
  // Only the entry is looked at, not the character, so the caller must know that a line break
  // stands at `at`. The text stays as it is and `structure` remains valid.
  auto entry = document.paragraphs().FindExact(at + 1);
  if (!entry) return;
  document.paragraphs().Remove(entry);
  repairs.push_back(Format(
      "the paragraph properties sent onto the line break at {} inside {} at [{}, {}) are dropped: "
      "it ends no paragraph of the package, as a paragraph mark typed there is {}",
      at, called, structure.start, structure.end, became));
}

}  // namespace brevane::docs::core::doc
