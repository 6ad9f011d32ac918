#include "collab/core/doc/structure/text_ranges.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/protoutil/typed_merge.h"
#include "collab/core/doc/document/import_repairs.h"
#include "collab/core/doc/structure/block_structure.h"
#include "collab/core/doc/structure/containers.h"
#include "collab/core/doc/structure/structure_marks.h"

namespace brevane::docs::core::doc {
namespace {

// Whether the section break at `at` is one that the package writes in the properties of the
// section's last paragraph: that of every section but the last of the main story, whose break
// the story's break follows.
bool WrittenInItsLastParagraph(const Document& document, int64_t at) {
  return document.CharAt(at) == PlaceHolder::kSectionBreak && at + 1 < document.length() &&
         document.CharAt(at + 1) != PlaceHolder::kStoryBreak;
}

// Whether the character at `at` is the end mark of a block, cell or row control, which the export
// writes behind the paragraph mark that it stands in front of.
bool EndsControlOfParagraphs(const Document& document, int64_t at) {
  return at >= 0 && at < document.length() && document.CharAt(at) == PlaceHolder::kSdtEnd &&
         ControlLevelAt(document, document.FindSdtRange(at).start) != model::STSdtType_run;
}

// Why the range [start, end) cannot be written: the export writes its marks inside the text of one
// section, header, footer, note, comment or text box; empty when it can.
// The section, sub-story or story whose text holds the end of [start, end): that of the last
// character in it, but behind the break of a section that the package writes in its last
// paragraph, where the end stands at the start of the next section, as a range that a table of
// contents leaves from the end of a section's last paragraph ends there.
Container EndLevel(const Document& document, Int64Range range) {
  const int64_t last = std::max(range.start, range.end - 1);
  if (range.end > range.start && WrittenInItsLastParagraph(document, last)) {
    return StoryLevel(document, range.end);
  }
  return StoryLevel(document, last);
}

std::string RangeFault(const Document& document, std::string_view id, Int64Range range) {
  const Container first = StoryLevel(document, range.start);
  const Container last = EndLevel(document, range);
  if (first.kind != ContainerKind::kStory && first.kind == last.kind &&
      (first.kind == ContainerKind::kSection || first.range == last.range)) {
    // The export writes a block, cell or row control's end mark behind the paragraph mark that it
    // stands in front of, and a row's or cell's break behind the last paragraph of the cell: a
    // point between the two is written on the other side of the mark. An end behind the last
    // paragraph mark of a header, footer, note, comment or text box is written behind that
    // paragraph, where the package keeps it. The break of a section but the last is written in its
    // last paragraph, and the package reads an end between the two behind both. A start behind
    // every such end mark there, of a range that goes on behind them, is where the package reads
    // one written at the end of that paragraph (MoveRangeStartsBehindControlEnds).
    for (const int64_t point : {range.start, range.end}) {
      const bool start_as_read =
          point == range.start && point < range.end && !EndsControlOfParagraphs(document, point);
      const bool behind_control = !start_as_read && EndsControlOfParagraphs(document, point - 1);
      const char16_t at = document.CharAt(point);
      const bool at_break =
          point == range.start && point < range.end &&
          (at == PlaceHolder::kTableCellBreak || at == PlaceHolder::kTableRowBreak);
      const bool at_section_break = point == range.end && point > range.start &&
                                    document.CharAt(point - 1) == PlaceHolder::kParagraphReturn &&
                                    WrittenInItsLastParagraph(document, point);
      if (behind_control || at_break || at_section_break) {
        return Format(
            "leaves the range \"{}\" at [{}, {}) with an end at {}, {}, where the package cannot "
            "hold it",
            id, range.start, range.end, point,
            behind_control     ? "right behind the end mark of a content control"
            : at_section_break ? "between the last paragraph mark of a section and its break, "
                                 "which the package writes in that paragraph"
                               : "at a break");
      }
    }
    return {};
  }
  return Format(
      "leaves the range \"{}\" at [{}, {}) with an end outside the text of every section, header, "
      "footer, note, comment and text box, or across two of them",
      id, range.start, range.end);
}

// The first range of `list` with a point in a span that the command changed, which may have moved
// it or what stands beside it, and that cannot be written. Costs the points in the spans.
template <typename List>
std::optional<StructureFault> JudgeRangesMeeting(const Document& document, const List& list,
                                                 const TouchedSpans& touched) {
  for (const TouchedSpans::Span& span : touched.spans()) {
    for (const auto& range : list.FindRangesMeeting(span.range.start, span.range.end)) {
      std::string fault = RangeFault(document, range.value->id().value(), {range.start, range.end});
      if (!fault.empty()) return StructureFault{span.mutation, std::move(fault)};
    }
  }
  return std::nullopt;
}

// Whether a tracked change of `type` wraps runs, which the package writes inside one paragraph.
bool WrapsRuns(model::STRevisionType type) {
  return type == model::STRevisionType_runIns || type == model::STRevisionType_runDel ||
         type == model::STRevisionType_runMoveFrom || type == model::STRevisionType_runMoveTo;
}

// Each kind of change of runs beside the kind of change of a paragraph's mark that it makes.
constexpr std::pair<model::STRevisionType, model::STRevisionType> kMarkKinds[] = {
    {model::STRevisionType_runDel, model::STRevisionType_paraDel},
    {model::STRevisionType_runIns, model::STRevisionType_paraIns},
    {model::STRevisionType_runMoveFrom, model::STRevisionType_paraMoveFrom},
    {model::STRevisionType_runMoveTo, model::STRevisionType_paraMoveTo},
};

// The kind of change of a paragraph's mark that a change of runs of `type` makes of it: the kind
// itself for a change of a paragraph's mark, and none for any other.
model::STRevisionType OfParagraphMark(model::STRevisionType type) {
  for (const auto& [runs, mark] : kMarkKinds) {
    if (type == runs || type == mark) return mark;
  }
  return model::STRevisionType_PBDEFAULT;
}

// The kind of change of runs that a change of a paragraph's mark of `type` is of text; none for a
// change of any other kind.
model::STRevisionType OfText(model::STRevisionType type) {
  for (const auto& [runs, mark] : kMarkKinds) {
    if (type == mark) return runs;
  }
  return model::STRevisionType_PBDEFAULT;
}

// The kind of the tracked change `id` that starts at `start`.
model::STRevisionType TrackedType(const Document& document, int64_t start, std::string_view id) {
  for (const auto& range : document.revision_ranges().FindRangesMeeting(start, start)) {
    if (range.value->id().value() == id) return range.value->type();
  }
  return {};
}

// Why the tracked change `id` at `range` cannot be written beside the others of its paragraph
// mark: the package writes one change of each kind in the properties of the paragraph that the
// mark ends (a change of text of the mark alone is made one of the mark), so a second of the same
// kind is lost; empty when there is none, or when `range` is not one paragraph mark.
std::string SecondMarkChangeFault(const Document& document, std::string_view id, Int64Range range,
                                  model::STRevisionType type) {
  const model::STRevisionType kind = OfParagraphMark(type);
  if (kind == model::STRevisionType_PBDEFAULT || range.length() != 1 ||
      document.CharAt(range.start) != PlaceHolder::kParagraphReturn) {
    return {};
  }
  for (const auto& other : document.revision_ranges().FindRangesMeeting(range.start, range.end)) {
    if (other.start != range.start || other.end != range.end || other.value->id().value() == id ||
        OfParagraphMark(other.value->type()) != kind) {
      continue;
    }
    const std::string_view beside = other.value->id().value();
    const std::string_view first = std::min(id, beside), second = std::max(id, beside);
    return Format(
        "leaves the tracked changes \"{}\" and \"{}\" of one kind on the paragraph mark at {}: "
        "the package holds one change of each kind of a paragraph's mark",
        first, second, range.start);
  }
  return {};
}

// The marks that stand outside every paragraph of the package.
constexpr PlaceHolderSet kOutsideParagraphs{
    PlaceHolder::kTableStart, PlaceHolder::kTableEnd, PlaceHolder::kTableRowBreak,
    PlaceHolder::kTableCellBreak, PlaceHolder::kSectionBreak};

// Why the tracked change of text `id` at `range` cannot be written: the package writes it inside
// a paragraph, never over a mark of a table or a section break; empty when it can. Linear in the
// range.
std::string BreakInChangeFault(const Document& document, std::string_view id, Int64Range range) {
  for (int64_t p = range.start; p < range.end; ++p) {
    const char16_t unit = document.CharAt(p);
    if (kOutsideParagraphs.Holds(unit)) {
      return Format(
          "leaves the tracked change \"{}\" at [{}, {}) over {} at {}: the package holds a "
          "change of text only inside a paragraph",
          id, range.start, range.end, MarkName(unit), p);
    }
  }
  return {};
}

// Why the tracked change of text `id` at `range` cannot be written: the package writes it around
// runs, and a content control within a paragraph or a math object wholly inside it or around it
// (a change inside a math object stays in one of its arguments), but never over a mark of a
// control that holds paragraphs; empty when it can. Linear in the range.
std::string TrackedChangeFault(const Document& document, std::string_view id, Int64Range range) {
  if (std::string fault = BreakInChangeFault(document, id, range); !fault.empty()) return fault;
  for (int64_t p = range.start; p < range.end; ++p) {
    const char16_t unit = document.CharAt(p);
    const bool math = unit == PlaceHolder::kMathStart || unit == PlaceHolder::kMathEnd;
    if (!math && unit != PlaceHolder::kSdtStart && unit != PlaceHolder::kSdtEnd) continue;
    const Int64Range structure = math ? document.FindMathRange(p) : document.FindSdtRange(p);
    if (!structure.IsValid()) continue;
    if (!math && ControlLevelAt(document, structure.start) != model::STSdtType_run) {
      return Format(
          "leaves the tracked change \"{}\" at [{}, {}) over a mark of the content control at "
          "[{}, {}), which holds paragraphs: the package holds a change of text only inside a "
          "paragraph",
          id, range.start, range.end, structure.start, structure.end);
    }
    // A structure that starts here and ends in the range is passed over whole.
    if (structure.start == p && structure.end <= range.end) {
      p = structure.end - 1;
      continue;
    }
    return ChangeAcrossEdge(id, range, math, structure);
  }
  return {};
}

// Whether a paragraph mark stands in [first, last], both included.
bool HoldsParagraphMark(const Document& document, int64_t first, int64_t last) {
  for (int64_t at = first; at <= last; ++at) {
    if (document.CharAt(at) == PlaceHolder::kParagraphReturn) return true;
  }
  return false;
}

// Why the tracked change of text `id` at `range` cannot be written beside the other changes of
// text: the package writes one such change inside another or beside it, and a change across the
// edge of another in one paragraph is written in two pieces, which read back as two changes;
// empty when it can. Both are cut at their paragraph marks, as the package writes them, so that an
// edge with a paragraph mark between it and the other end is crossed by no piece. Linear in the
// range.
std::string CrossedChangeFault(const Document& document, std::string_view id, Int64Range range) {
  for (const auto& other : document.revision_ranges().FindRangesMeeting(range.start, range.end)) {
    if (other.value->id().value() == id || !WrapsRuns(other.value->type())) continue;
    const bool over_end = other.start < range.start && range.start < other.end &&
                          other.end < range.end &&
                          !HoldsParagraphMark(document, range.start - 1, other.end);
    const bool over_start = range.start < other.start && other.start < range.end &&
                            range.end < other.end &&
                            !HoldsParagraphMark(document, other.start - 1, range.end);
    if (!over_end && !over_start) continue;
    return Format(
        "leaves the tracked change \"{}\" at [{}, {}) across the {} of the tracked change \"{}\" "
        "at [{}, {}): the package holds a change of text inside another, or beside it",
        id, range.start, range.end, over_end ? "end" : "start", other.value->id().value(),
        other.start, other.end);
  }
  return {};
}

// A range that a command inserted or deleted, with the tracked change of its id where there is
// one.
struct ChangedRange {
  std::string_view id;
  Int64Range tracked;               // Invalid where no tracked change has the id.
  model::STRevisionType type = {};  // The tracked change's kind.
};

ChangedRange Changed(const Document& document, std::string_view id) {
  const Int64Range tracked = document.revision_ranges().FindRange(id);
  return {id, tracked,
          tracked.IsValid() ? TrackedType(document, tracked.start, id) : model::STRevisionType{}};
}

// Why the document cannot be written as the command leaves `changed`; empty when it can.
using RangeCheck = std::string (*)(const Document& document, const ChangedRange& changed);

std::string CommentWithoutRangeFault(const Document& document, const ChangedRange& changed) {
  if (document.comments().FindAllById({changed.id}).empty() ||
      document.comment_ranges().FindRange(changed.id).IsValid()) {
    return {};
  }
  return Format(
      "leaves the comment \"{}\" without the range of text that it comments: delete the comment "
      "with its range",
      changed.id);
}

// The package has no place for a permission or a quote.
std::string UnplacedKindFault(const Document& document, const ChangedRange& changed) {
  for (const auto& [range, kind] :
       {std::pair{document.permission_ranges().FindRange(changed.id), "permission range"},
        std::pair{document.quote_ranges().FindRange(changed.id), "quote"}}) {
    if (!range.IsValid()) continue;
    return Format("leaves the {} \"{}\" at [{}, {}), which the package has no place for", kind,
                  changed.id, range.start, range.end);
  }
  return {};
}

// The package writes a comment's range only with the comment.
std::string UnreferencedCommentRangeFault(const Document& document, const ChangedRange& changed) {
  const Int64Range commented = document.comment_ranges().FindRange(changed.id);
  if (!commented.IsValid() || !document.comments().FindAllById({changed.id}).empty()) return {};
  return Format(
      "leaves the range \"{}\" at [{}, {}) of a comment that no reference names, which the "
      "package writes only with its comment: type the comment's reference with it",
      changed.id, commented.start, commented.end);
}

std::string PlacedRangeFault(const Document& document, const ChangedRange& changed) {
  for (const Int64Range range : {document.comment_ranges().FindRange(changed.id),
                                 document.bookmarks().FindRange(changed.id), changed.tracked}) {
    if (!range.IsValid()) continue;
    std::string fault = RangeFault(document, changed.id, range);
    if (!fault.empty()) return fault;
  }
  return {};
}

// The package writes a tracked change as the element of its type (w:ins, w:del, a move …), which
// requires its id.
std::string UnwrittenChangeFault(const Document&, const ChangedRange& changed) {
  const Int64Range tracked = changed.tracked;
  if (!tracked.IsValid()) return {};
  if (changed.id.empty()) {
    return Format(
        "leaves a tracked change of no id at [{}, {}), which the package writes only with its id",
        tracked.start, tracked.end);
  }
  if (changed.type != model::STRevisionType_PBDEFAULT) return {};
  return Format(
      "leaves the tracked change \"{}\" at [{}, {}) of no type, which the package writes only as "
      "an insertion, a deletion or a move",
      changed.id, tracked.start, tracked.end);
}

// The package writes a change of a paragraph's mark in the properties of the paragraph that the
// mark ends.
std::string MarkChangeOverTextFault(const Document& document, const ChangedRange& changed) {
  const Int64Range tracked = changed.tracked;
  if (!tracked.IsValid() || changed.type == model::STRevisionType_PBDEFAULT ||
      OfParagraphMark(changed.type) != changed.type ||
      (tracked.length() == 1 && document.CharAt(tracked.start) == PlaceHolder::kParagraphReturn)) {
    return {};
  }
  return Format(
      "leaves the tracked change \"{}\" of a paragraph's mark at [{}, {}), which is not one "
      "paragraph mark: the package writes such a change in the properties of the paragraph that "
      "the mark ends",
      changed.id, tracked.start, tracked.end);
}

std::string SecondMarkChangeOfFault(const Document& document, const ChangedRange& changed) {
  const Int64Range tracked = changed.tracked;
  if (!tracked.IsValid()) return {};
  // A change of text that ends with two paragraph marks is cut at the first, and the second,
  // alone behind the cut, is made a change of that mark (CutTrackedChangesAtParagraphMarks).
  const bool ends_with_lone_mark =
      WrapsRuns(changed.type) && tracked.length() > 1 &&
      document.CharAt(tracked.end - 1) == PlaceHolder::kParagraphReturn &&
      document.CharAt(tracked.end - 2) == PlaceHolder::kParagraphReturn;
  return SecondMarkChangeFault(
      document, changed.id,
      ends_with_lone_mark ? Int64Range{tracked.end - 1, tracked.end} : tracked, changed.type);
}

std::string ChangeOfTextFault(const Document& document, const ChangedRange& changed) {
  if (!changed.tracked.IsValid() || !WrapsRuns(changed.type)) return {};
  std::string fault = TrackedChangeFault(document, changed.id, changed.tracked);
  return fault.empty() ? CrossedChangeFault(document, changed.id, changed.tracked) : fault;
}

// What a range that a command deleted, and one that it inserted, may leave, in the order judged.
constexpr RangeCheck kDeletedChecks[] = {CommentWithoutRangeFault};
constexpr RangeCheck kInsertedChecks[] = {
    UnplacedKindFault,       UnreferencedCommentRangeFault, UnwrittenChangeFault, PlacedRangeFault,
    MarkChangeOverTextFault, SecondMarkChangeOfFault,       ChangeOfTextFault};

// The id of a tracked change of the paragraph mark at `at` that is `change` but for its id, as a
// redone change of text cut at the mark meets the piece that the first cut left there; empty where
// there is none.
std::string_view SameMarkChange(const Document& document, int64_t at,
                                const model::CTRevisionPr& change) {
  for (const auto& other : document.revision_ranges().FindRangesMeeting(at, at + 1)) {
    if (other.start != at || other.end != at + 1) continue;
    model::CTRevisionPr renamed = *other.value;
    *renamed.mutable_id() = change.id();
    if (protoutil::SameMessage(renamed, change)) return other.value->id().value();
  }
  return {};
}

// The lowest decimal id that no tracked change of the document holds. Costs a look-up for each
// id below it that is taken.
std::string FreeRevisionId(const Document& document) {
  for (int64_t number = 1;; ++number) {
    std::string id = std::to_string(number);
    if (document.revision_ranges().FindAllById({id}).empty()) return id;
  }
}

// The change of runs `change` at `range` over the paragraph mark at `at` alone, which the package
// writes as a change of that mark, made one, unless the mark has that change already.
void MakeMarkChange(Document& document, const model::CTRevisionPr& change, Int64Range range,
                    int64_t at, std::vector<std::string>& repairs) {
  model::CTRevisionPr mark = change;
  mark.set_type(OfParagraphMark(change.type()));
  if (const std::string_view held = SameMarkChange(document, at, mark); !held.empty()) {
    repairs.push_back(
        Format("the tracked change \"{}\" of text at [{}, {}) held the paragraph mark alone, "
               "which the tracked change \"{}\" of that mark makes already: it is dropped",
               change.id().value(), range.start, range.end, held));
    return;
  }
  document.SetRevisionRangeProperty(at, 1, mark);
  repairs.push_back(
      Format("the tracked change \"{}\" of text at [{}, {}) held the paragraph mark alone, which "
             "the package writes as a change of the paragraph's mark: it is made one",
             change.id().value(), range.start, range.end));
}

// Puts `change`, taken out of the document, back as the pieces of `range` in front of the mark at
// `at` and behind it, the mark in neither: the piece in front keeps the change's id, and the one
// behind takes the lowest one that is free where there is a piece in front. The change of the
// piece behind, with its id.
model::CTRevisionPr CutAround(Document& document, const model::CTRevisionPr& change,
                              Int64Range range, int64_t at) {
  model::CTRevisionPr rest = change;
  if (range.start < at) {
    document.SetRevisionRangeProperty(range.start, at - range.start, change);
    rest.mutable_id()->set_value(FreeRevisionId(document));
  }
  if (range.end > at + 1) document.SetRevisionRangeProperty(at + 1, range.end - at - 1, rest);
  return rest;
}

// Notes in `pieces`, where given, that `rest` was cut from `change` under an id of its own.
void NotePiece(CutPieces* pieces, const model::CTRevisionPr& change,
               const model::CTRevisionPr& rest) {
  if (pieces == nullptr || rest.id().value() == change.id().value()) return;
  (*pieces)[rest.id().value()] = change.id().value();
}

// Cuts each change of runs that holds the paragraph mark at `at` (none where `at` holds none) into
// the text before the mark and that behind it. `sent` holds the ids of the changes that the
// command sent over the marks that they hold, and takes those of the pieces cut from them: such a
// change changes the mark too, which the package writes as a change of the paragraph's mark,
// unless the mark has one of that kind already; so does an insertion that a mark was typed in.
void CutAtMark(Document& document, int64_t at, std::unordered_set<std::string>& sent,
               CutPieces* pieces, std::vector<std::string>& repairs) {
  if (document.CharAt(at) != PlaceHolder::kParagraphReturn) return;
  // Such a change stands inside one paragraph, so one that holds the mark starts in front of it
  // in its paragraph.
  const Int64Range paragraph = document.FindParagraphRange(at);
  if (!paragraph.IsValid()) return;
  for (const auto& range : document.revision_ranges().FindRangesMeeting(paragraph.start, at)) {
    if (range.start > at || range.end <= at || !WrapsRuns(range.value->type())) continue;
    const model::CTRevisionPr change = *range.value;
    std::ignore = document.DeleteRange(change);
    if (range.start == at && range.end == at + 1) {
      MakeMarkChange(document, change, {range.start, range.end}, at, repairs);
      continue;
    }
    const model::CTRevisionPr rest = CutAround(document, change, {range.start, range.end}, at);
    NotePiece(pieces, change, rest);
    const bool over_mark = sent.contains(change.id().value());
    if (over_mark) sent.insert(rest.id().value());
    // A mark typed inside an insertion is inserted too, as the text typed there is.
    const bool changes_mark = over_mark || change.type() == model::STRevisionType_runIns;
    model::CTRevisionPr mark = change;
    mark.set_type(OfParagraphMark(change.type()));
    if (changes_mark) mark.mutable_id()->set_value(FreeRevisionId(document));
    const bool marked =
        changes_mark && SameMarkChange(document, at, mark).empty() &&
        SecondMarkChangeFault(document, mark.id().value(), {at, at + 1}, mark.type()).empty();
    if (marked) {
      document.SetRevisionRangeProperty(at, 1, mark);
      NotePiece(pieces, change, mark);
    }
    repairs.push_back(Format(
        "the tracked change \"{}\" at [{}, {}) held the paragraph mark at {}, which the "
        "package writes only inside a paragraph: it is cut into the text before the mark and "
        "that behind it{}",
        change.id().value(), range.start, range.end, at,
        marked ? Format(", and the mark takes the change \"{}\" of a paragraph's mark",
                        mark.id().value())
               : std::string()));
  }
}

// Whether the mark at `at` is one of a content control that holds paragraphs, cells or rows,
// which the package writes outside every paragraph.
bool IsBlockControlMark(const Document& document, int64_t at) {
  const char16_t unit = document.CharAt(at);
  if (unit != PlaceHolder::kSdtStart && unit != PlaceHolder::kSdtEnd) return false;
  const Int64Range control = document.FindSdtRange(at);
  return control.IsValid() && ControlLevelAt(document, control.start) != model::STSdtType_run;
}

// Cuts each change of runs that holds the mark at `at` of a control that holds paragraphs (text
// pasted into the change, or at its edge, with such a control whole) into the text before the
// mark and that behind it, as the package writes the change inside the control's paragraphs and
// the control's marks outside every change, as `CutAtMark` cuts at a paragraph mark. `sent` takes
// the ids of the pieces cut from the changes that it holds.
void CutAtControlMark(Document& document, int64_t at, std::unordered_set<std::string>& sent,
                      CutPieces* pieces, std::vector<std::string>& repairs) {
  if (!IsBlockControlMark(document, at)) return;
  // The cuts in front leave a change that holds the mark starting in the paragraph before it, or
  // right behind the mark before.
  const Int64Range before = document.FindParagraphRange(std::max<int64_t>(at - 1, 0));
  const int64_t first = before.IsValid() ? std::min(before.start, at) : at;
  const Int64Range control = document.FindSdtRange(at);
  for (const auto& range : document.revision_ranges().FindRangesMeeting(first, at)) {
    if (range.start > at || range.end <= at || !WrapsRuns(range.value->type())) continue;
    const model::CTRevisionPr change = *range.value;
    std::ignore = document.DeleteRange(change);
    const model::CTRevisionPr rest = CutAround(document, change, {range.start, range.end}, at);
    NotePiece(pieces, change, rest);
    if (sent.contains(change.id().value())) sent.insert(rest.id().value());
    repairs.push_back(Format(
        "the tracked change \"{}\" at [{}, {}) held the {} mark at {} of the content control at "
        "[{}, {}), which the package holds no change of: it is cut into the text before the mark "
        "and that behind it",
        change.id().value(), range.start, range.end,
        document.CharAt(at) == PlaceHolder::kSdtStart ? "start" : "end", at, control.start,
        control.end));
  }
}

// Drops the changes in `span` whose whole text went, or that were inserted over none: they hold
// nothing that the package can write. Of the pieces of `memory`, where given, those that a cut
// made go unsaid, as their sender never held them, and are forgotten; it keeps the ids of the
// others.
void DropEmptyChanges(Document& document, Int64Range span, RepairMemory* memory,
                      std::vector<std::string>& repairs) {
  for (const auto& range : document.revision_ranges().FindRangesMeeting(span.start, span.end)) {
    if (range.start != range.end) continue;
    const model::CTRevisionPr change = *range.value;
    std::ignore = document.DeleteRange(change);
    if (memory != nullptr && memory->pieces.erase(change.id().value()) > 0) continue;
    if (memory != nullptr) memory->dropped_changes.insert(change.id().value());
    repairs.push_back(Format(
        "the tracked change \"{}\" at {} holds no text, which the package cannot write: it is "
        "dropped",
        change.id().value(), range.start));
  }
}

// Puts each change of a paragraph's mark in `span` that took in text typed in front of the mark
// back onto the mark alone.
void KeepMarkChangesOnMark(Document& document, Int64Range span, std::vector<std::string>& repairs) {
  for (const auto& range : document.revision_ranges().FindRangesMeeting(span.start, span.end)) {
    const model::STRevisionType type = range.value->type();
    if (type == model::STRevisionType_PBDEFAULT || OfParagraphMark(type) != type ||
        range.end - range.start < 2 ||
        document.CharAt(range.end - 1) != PlaceHolder::kParagraphReturn) {
      continue;
    }
    const model::CTRevisionPr change = *range.value;
    std::ignore = document.DeleteRange(change);
    document.SetRevisionRangeProperty(range.end - 1, 1, change);
    repairs.push_back(Format(
        "the tracked change \"{}\" of a paragraph's mark took in the text at [{}, {}) typed in "
        "front of the mark: it is kept on the mark",
        change.id().value(), range.start, range.end - 1));
  }
}

// Makes each change of a paragraph's mark in `span` that the repairs made a line break (typed
// inside a control within a paragraph) one of that break's text, as the package holds a change of
// a mark only in the properties of the paragraph that it ends.
void ChangesOfLineBreaks(Document& document, Int64Range span, std::vector<std::string>& repairs) {
  for (const auto& range : document.revision_ranges().FindRangesMeeting(span.start, span.end)) {
    const model::STRevisionType text = OfText(range.value->type());
    if (text == model::STRevisionType_PBDEFAULT || range.end - range.start != 1 ||
        document.CharAt(range.start) != PlaceHolder::kLineBreak) {
      continue;
    }
    model::CTRevisionPr change = *range.value;
    std::ignore = document.DeleteRange(change);
    change.set_type(text);
    document.SetRevisionRangeProperty(range.start, 1, change);
    repairs.push_back(Format(
        "the tracked change \"{}\" of the paragraph mark at {} is a change of the line break "
        "that the mark is: it is made one of text",
        change.id().value(), range.start));
  }
}

}  // namespace

std::vector<std::string> PiecesCutFrom(const Document& document, std::string_view id,
                                       Int64Range sent) {
  const auto& list = document.revision_ranges();
  const Int64Range own = list.FindRange(id);
  if (!own.IsValid() || sent.start >= sent.end) return {};
  const model::CTRevisionPr* change = nullptr;
  for (const auto& range : list.FindRangesMeeting(own.start, own.start)) {
    if (range.value->id().value() == id) change = range.value.get();
  }
  if (change == nullptr || !WrapsRuns(change->type())) return {};
  std::vector<std::string> pieces;
  for (const auto& other : list.FindRangesMeeting(sent.start, sent.end)) {
    const model::STRevisionType type = other.value->type();
    if (other.start < sent.start || other.end > sent.end || other.value->id().value() == id ||
        (type != change->type() && type != OfParagraphMark(change->type()))) {
      continue;
    }
    model::CTRevisionPr same = *other.value;
    *same.mutable_id() = change->id();
    same.set_type(change->type());
    if (protoutil::SameMessage(same, *change)) pieces.push_back(other.value->id().value());
  }
  return pieces;
}

void DropPiecesOfDeletedChanges(Document& document, const TouchedSpans& touched,
                                std::vector<std::string>& repairs) {
  // A change deleted and inserted again by the command is moved, as an undo puts a change back
  // where it stood: its pieces are no part of it.
  std::unordered_set<std::string_view> inserted;
  for (const TouchedSpans::RangeChange& changed : touched.ranges()) {
    if (!changed.deleted) inserted.insert(changed.id);
  }
  for (const TouchedSpans::RangeChange& changed : touched.ranges()) {
    if (!changed.deleted || inserted.contains(changed.id)) continue;
    for (const std::string& piece : changed.pieces) {
      const Int64Range at = document.revision_ranges().FindRange(piece);
      if (!at.IsValid()) continue;
      for (const auto& range : document.revision_ranges().FindRangesMeeting(at.start, at.start)) {
        if (range.value->id().value() != piece) continue;
        const model::CTRevisionPr kept = *range.value;
        std::ignore = document.DeleteRange(kept);
        repairs.push_back(Format(
            "the tracked change \"{}\" at [{}, {}) was cut at a paragraph mark from the tracked "
            "change \"{}\" that is deleted: it goes with it",
            piece, at.start, at.end, changed.id));
        break;
      }
    }
  }
}

void JoinCutPieces(Document& document, const TouchedSpans& touched, CutPieces& pieces) {
  const auto& list = document.revision_ranges();
  // A piece meets its change again where a deletion closed the text up, at the piece's start.
  std::vector<std::pair<model::CTRevisionPr, Int64Range>> behind;
  for (const TouchedSpans::Span& span : touched.spans()) {
    for (const auto& range : list.FindRangesMeeting(span.range.start, span.range.end)) {
      if (range.start >= span.range.start && pieces.contains(range.value->id().value())) {
        behind.emplace_back(*range.value, Int64Range{range.start, range.end});
      }
    }
  }
  for (const auto& [piece, at] : behind) {
    const auto cut = pieces.find(piece.id().value());
    if (cut == pieces.end()) continue;
    const std::string from = cut->second;
    std::optional<model::CTRevisionPr> change;
    for (const auto& range : list.FindRangesMeeting(at.start, at.start)) {
      if (range.end == at.start && range.value->id().value() == from) change = *range.value;
    }
    if (!change) continue;
    model::CTRevisionPr same = piece;
    *same.mutable_id() = change->id();
    if (!protoutil::SameMessage(same, *change)) continue;
    const Int64Range front = list.FindRange(from);
    std::ignore = document.DeleteRange(piece);
    std::ignore = document.DeleteRange(*change);
    document.SetRevisionRangeProperty(front.start, at.end - front.start, *change);
    pieces.erase(cut);
    // What was cut from the piece was cut from the change that it is a part of again.
    for (auto& [other, origin] : pieces) {
      if (origin == piece.id().value()) origin = from;
    }
  }
}

void CutTrackedChangesAtParagraphMarks(Document& document, const TouchedSpans& touched,
                                       std::vector<std::string>& repairs, RepairMemory* memory) {
  if (document.revision_ranges().empty()) return;
  CutPieces* pieces = memory != nullptr ? &memory->pieces : nullptr;
  // The ids of the changes that the command inserted, and the changes as they stand before any
  // cut: a cut at a mark typed into one leaves the text behind that mark to a piece of another
  // id, which still holds the marks that the text held already.
  std::unordered_set<std::string> sent;
  std::vector<Int64Range> inserted;
  for (const TouchedSpans::RangeChange& change : touched.ranges()) {
    if (change.deleted) continue;
    sent.insert(change.id);
    const Int64Range range = document.revision_ranges().FindRange(change.id);
    if (range.IsValid()) inserted.push_back(range);
  }
  for (const TouchedSpans::Span& span : touched.spans()) {
    for (int64_t at = span.range.start; at < span.range.end; ++at) {
      CutAtMark(document, at, sent, pieces, repairs);
      CutAtControlMark(document, at, sent, pieces, repairs);
    }
    DropEmptyChanges(document, span.range, memory, repairs);
    KeepMarkChangesOnMark(document, span.range, repairs);
    ChangesOfLineBreaks(document, span.range, repairs);
  }
  // A change inserted over paragraph marks that the text held already.
  for (const Int64Range range : inserted) {
    for (int64_t at = range.start; at < range.end; ++at) {
      CutAtMark(document, at, sent, pieces, repairs);
    }
    DropEmptyChanges(document, range, memory, repairs);
  }
}

std::optional<int64_t> MarkTypedAtChangeStart(const Document& document, int64_t at,
                                              std::u16string_view typed) {
  if (document.revision_ranges().empty()) return std::nullopt;
  const auto ranges = document.revision_ranges().FindRangesMeeting(at, at);
  if (std::ranges::none_of(ranges, [at](const auto& range) {
        return range.start == at && range.end > at && WrapsRuns(range.value->type());
      })) {
    return std::nullopt;
  }
  // A mark of a table names what is typed better than the paragraph marks of its cells.
  auto mark =
      std::ranges::find_if(typed, [](char16_t unit) { return kOutsideParagraphs.Holds(unit); });
  if (mark == typed.end()) mark = std::ranges::find(typed, PlaceHolder::kParagraphReturn);
  if (mark == typed.end()) return std::nullopt;
  return mark - typed.begin();
}

std::vector<ChangeKeptOut> KeepChangesOutOfTypedText(Document& document, int64_t at, int64_t length,
                                                     int64_t mark) {
  const int64_t behind = at + length;
  std::vector<ChangeKeptOut> kept;
  for (const auto& range : document.revision_ranges().FindRangesMeeting(at, at)) {
    if (range.start != at || range.end <= behind || !WrapsRuns(range.value->type())) continue;
    const model::CTRevisionPr change = *range.value;
    std::ignore = document.DeleteRange(change);
    document.SetRevisionRangeProperty(behind, range.end - behind, change);
    kept.push_back(
        {change.id().value(),
         Format("the text typed at {} holds {} at {}: it stays out of the tracked "
                "change \"{}\" that starts there, as the package holds a change of "
                "text only inside a paragraph",
                at, MarkName(document.CharAt(at + mark)), at + mark, change.id().value())});
  }
  return kept;
}

void MoveRangeStartsBehindControlEnds(Document& document, const TouchedSpans& touched,
                                      std::vector<std::string>& repairs) {
  std::vector<std::pair<int64_t, std::string>> starts;
  const auto collect = [&](const auto& list) {
    for (const TouchedSpans::RangeChange& change : touched.ranges()) {
      const Int64Range range = change.deleted ? kInvalidInt64Range : list.FindRange(change.id);
      if (range.IsValid() && range.start < range.end &&
          EndsControlOfParagraphs(document, range.start)) {
        starts.emplace_back(range.start, change.id);
      }
    }
    for (const TouchedSpans::Span& span : touched.spans()) {
      for (const auto& range : list.FindRangesMeeting(span.range.start, span.range.end)) {
        if (range.start < range.end && EndsControlOfParagraphs(document, range.start)) {
          starts.emplace_back(range.start, range.value->id().value());
        }
      }
    }
  };
  collect(document.comment_ranges());
  collect(document.bookmarks());
  collect(document.permission_ranges());
  collect(document.quote_ranges());
  collect(document.revision_ranges());
  std::ranges::sort(starts);
  const auto [last, end] = std::ranges::unique(starts);
  starts.erase(last, end);
  std::unordered_set<int64_t> moved;
  for (const auto& [at, id] : starts) {
    int64_t behind = at;
    while (EndsControlOfParagraphs(document, behind)) ++behind;
    repairs.push_back(Format(
        "the range \"{}\" starts at {}, in front of the end mark of a content control that the "
        "package writes behind the paragraph mark at {}: its start moves behind the mark, where "
        "the package reads it",
        id, at, behind));
    if (!moved.insert(at).second) continue;
    for (int64_t mark = at; mark < behind; ++mark) {
      document.ForEachList([mark](ListKind, auto& list) {
        if constexpr (requires { list.StartBehind(mark); }) list.StartBehind(mark);
      });
    }
  }
}

void AnchorCommentsTakenAtStart(Document& document, const TouchedSpans& touched,
                                std::vector<std::string>& repairs) {
  // A deletion leaves an empty span where the text closed up, so one from 0 leaves one at 0.
  if (touched.spans().empty() || touched.spans().front().range.start != 0 ||
      document.comments().empty()) {
    return;
  }
  for (const auto& [at, id] : AnchorRangelessComments(document, true)) {
    repairs.push_back(Format(
        "the comment \"{}\" lost its empty range at 0 to the text deleted from there, while its "
        "reference at {} stays: it is given an empty range at the reference, where the package "
        "anchors a comment without one",
        id, at));
  }
}

std::optional<StructureFault> JudgeRanges(const Document& document, const TouchedSpans& touched) {
  for (const TouchedSpans::RangeChange& change : touched.ranges()) {
    const std::span<const RangeCheck> checks =
        change.deleted ? std::span<const RangeCheck>(kDeletedChecks) : kInsertedChecks;
    const ChangedRange changed = Changed(document, change.id);
    for (const RangeCheck check : checks) {
      std::string fault = check(document, changed);
      if (!fault.empty()) return StructureFault{change.mutation, std::move(fault)};
    }
  }
  std::optional<StructureFault> fault;
  const auto meets_fault = [&](const auto& list) {
    fault = JudgeRangesMeeting(document, list, touched);
    return fault.has_value();
  };
  if (meets_fault(document.comment_ranges()) || meets_fault(document.bookmarks()) ||
      meets_fault(document.permission_ranges()) || meets_fault(document.quote_ranges()) ||
      meets_fault(document.revision_ranges())) {
    return fault;
  }
  // A change of text that the command did not make may have taken in text typed inside it, as a
  // cell's text pasted into it, cell break and all, which no repair at its paragraph marks can
  // write (such text typed at its start stays out of it: KeepChangesOutOfTypedText). Such a change
  // stood in one paragraph, so one around the span starts in the paragraph where the span starts.
  // Its edges within a paragraph are judged by the paragraph's walk.
  for (const TouchedSpans::Span& span : touched.spans()) {
    const Int64Range paragraph = document.FindParagraphRange(span.range.start);
    const int64_t first =
        paragraph.IsValid() ? std::min(paragraph.start, span.range.start) : span.range.start;
    for (const auto& range : document.revision_ranges().FindRangesMeeting(first, span.range.end)) {
      if (range.end < span.range.start || !WrapsRuns(range.value->type())) continue;
      std::string fault =
          BreakInChangeFault(document, range.value->id().value(), {range.start, range.end});
      if (!fault.empty()) return StructureFault{span.mutation, std::move(fault)};
    }
  }
  return std::nullopt;
}

}  // namespace brevane::docs::core::doc
