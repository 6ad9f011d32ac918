#include "collab/core/doc/structure/control_repairs.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/sdt_adjustment.h"
#include "collab/core/doc/structure/block_structure.h"
#include "collab/core/doc/structure/inline_structure.h"
#include "collab/core/doc/structure/structure_marks.h"

namespace brevane::docs::core::doc {
namespace {

bool IsControlMark(char16_t unit) {
  return unit == PlaceHolder::kSdtStart || unit == PlaceHolder::kSdtEnd;
}

// The level of the control whose start or end mark is at `at`, 0 where it has none.
int32_t LevelOfMarkAt(const Document& document, int64_t at) {
  const Int64Range control = document.FindSdtRange(at);
  return control.IsValid() ? ControlLevelAt(document, control.start) : 0;
}

bool RunLevel(const Document& document, int64_t at) {
  return LevelOfMarkAt(document, at) == model::STSdtType_run;
}

// An end mark of a block, cell or row control, with its entry.
bool HoldingEnd(const Document& document, int64_t at) {
  if (document.CharAt(at) != PlaceHolder::kSdtEnd || document.sdts().Find(at + 1) == nullptr) {
    return false;
  }
  const int32_t level = LevelOfMarkAt(document, at);
  return level == model::STSdtType_block || level == model::STSdtType_cell ||
         level == model::STSdtType_row;
}

// A start mark, with its entry, of a control of one of `levels`.
bool StartOf(const Document& document, int64_t at, std::initializer_list<int32_t> levels) {
  if (document.CharAt(at) != PlaceHolder::kSdtStart || document.sdts().Find(at + 1) == nullptr ||
      document.FindSdtRange(at).start != at) {
    return false;
  }
  const int32_t level = ControlLevelAt(document, at);
  return std::ranges::find(levels, level) != levels.end();
}

bool BlockStart(const Document& document, int64_t at) {
  return StartOf(document, at, {model::STSdtType_block});
}

bool CellStart(const Document& document, int64_t at) {
  return StartOf(document, at, {model::STSdtType_cell, model::STSdtType_row});
}

// Moves the mark at `from` in front of the character at `target`, noting the move in `moved`. The
// mark takes the control's own entries with it: the properties of another kind that a command sent
// onto it, which the package has no place for on that mark, are dropped, and `repairs` says so.
void MoveMark(Document& document, int64_t from, int64_t target, std::vector<std::string>& repairs,
              MovedMarks& moved) {
  const bool start = document.CharAt(from) == PlaceHolder::kSdtStart;
  const std::string foreign = MisplacedPropertiesOn(document, from);
  if (!MoveSdtMark(document, from, target)) return;
  const int64_t to = target > from ? target - 1 : target;
  moved.moves.push_back({from, to, start});
  if (foreign.empty()) return;
  repairs.push_back(
      Format("{} sent onto the {} mark of the content control at {} are dropped as the mark "
             "moves to {}: the package has no place for them on that mark",
             foreign, start ? "start" : "end", from, to));
}

// Moves the start marks from `first` on that `is_start` tells, in front of `target`, in their
// order; the end of the span that they and what they moved over fill after.
template <typename IsStart>
int64_t MoveStartsBack(Document& document, int64_t first, int64_t limit, int64_t target,
                       IsStart is_start, std::vector<std::string>& repairs, MovedMarks& moved) {
  for (; first < limit && is_start(document, first); ++first, ++target) {
    MoveMark(document, first, target, repairs, moved);
  }
  return first;
}

// Whether a control's mark may be moved over [from, to): it holds text, paragraph marks and
// controls within a paragraph that it holds whole, and no other mark of a structure.
bool Passable(const Document& document, int64_t from, int64_t to) {
  for (int64_t q = from; q < to; ++q) {
    const char16_t unit = document.CharAt(q);
    if (!TakesStructure(unit)) continue;
    if (!IsControlMark(unit) || !RunLevel(document, q)) return false;
    const Int64Range control = document.FindSdtRange(q);
    if (control.start < from || control.end > to) return false;
  }
  return true;
}

// Moves the marks [first, behind) in front of the character at `target`, behind them, in their
// order.
void MoveMarksForward(Document& document, int64_t first, int64_t behind, int64_t target,
                      std::vector<std::string>& repairs, MovedMarks& moved) {
  for (int64_t at = behind; at-- > first; --target) MoveMark(document, at, target, repairs, moved);
}

// Text behind a holding control's end marks in the paragraph about `at`, or between the end marks
// of controls nested in one another there: the end marks move, in their order, in front of the
// paragraph's mark, so that each control takes the text behind its own.
void JoinTextBehindEnd(Document& document, int64_t at, const TouchedSpans::Span& span,
                       std::vector<std::string>& repairs, MovedMarks& moved) {
  const Int64Range paragraph = document.FindParagraphRange(at);
  if (!paragraph.IsValid()) return;
  int64_t mark = paragraph.end - 1;
  std::string_view where = "the paragraph's mark";
  if (document.CharAt(mark) != PlaceHolder::kParagraphReturn) return;
  int64_t first = paragraph.start;
  while (first < mark && !HoldingEnd(document, first)) ++first;
  if (first >= mark) return;
  // The controls around a table end in front of the paragraph mark of its last cell: paragraphs
  // typed in front of their end marks there stay in the cell, in front of them all.
  if (const Int64Range table = document.FindTableRange(first);
      table.IsValid() && document.FindSdtRange(first).start < table.start) {
    const Int64Range cell = document.FindCellRange(first);
    if (!cell.IsValid() || document.CharAt(cell.end - 1) != PlaceHolder::kTableCellBreak ||
        document.CharAt(cell.end - 2) != PlaceHolder::kParagraphReturn) {
      return;
    }
    mark = cell.end - 2;
    where = "the cell's last paragraph mark";
  }
  std::vector<int64_t> ends;
  int64_t text = -1;  // The first character behind an end mark that is none.
  for (int64_t q = first; q < mark; ++q) {
    if (HoldingEnd(document, q)) {
      if (!ends.empty() && !Passable(document, ends.back() + 1, q)) return;
      ends.push_back(q);
    } else if (text < 0) {
      text = q;
    }
  }
  if (ends.empty() || text < 0 || !Passable(document, ends.back() + 1, mark)) return;
  const Int64Range control = document.FindSdtRange(text - 1);
  repairs.push_back(Format(
      "the text at [{}, {}) stood behind the end mark of the content control at [{}, {}), in the "
      "paragraph that closes the control: the control takes it, its end mark moving in front of "
      "{}",
      text, mark, control.start, control.end, where));
  int64_t target = mark;
  for (auto end = ends.rbegin(); end != ends.rend(); ++end, --target) {
    MoveMark(document, *end, target, repairs, moved);
  }
  moved.spans.push_back({{first, mark + 1}, span.mutation, true});
}

// Whether a control's start mark at `at` starts its cell: only the start marks of the controls
// around it stand between it and the cell's or row's break in front of it, or the table's start.
bool StartsCell(const Document& document, int64_t at) {
  while (at > 0 && document.CharAt(at - 1) == PlaceHolder::kSdtStart) --at;
  if (at == 0) return false;
  const char16_t before = document.CharAt(at - 1);
  return before == PlaceHolder::kTableCellBreak || before == PlaceHolder::kTableRowBreak ||
         before == PlaceHolder::kTableStart;
}

// Paragraphs behind the one that closes a cell or row control in the cell about `at`.
void JoinParagraphsBehindCellControl(Document& document, int64_t at, const TouchedSpans::Span& span,
                                     std::vector<std::string>& repairs, MovedMarks& moved) {
  if (document.sdts().empty()) return;
  const Int64Range cell = document.FindCellRange(at);
  if (!cell.IsValid() || cell.length() < 2) return;
  const int64_t last = cell.end - 2;  // The cell's last paragraph mark, in front of its break.
  if (document.CharAt(last) != PlaceHolder::kParagraphReturn ||
      document.CharAt(cell.end - 1) != PlaceHolder::kTableCellBreak) {
    return;
  }
  // Only a control that starts its cell takes the paragraphs behind it: one that stands behind
  // what else the cell holds (pasted behind a nested table) holds part of the cell, and is a
  // block control (RetypeControlOfPartOfCell).
  const std::optional<OpenCellControl> open = FindOpenCellControl(document, cell);
  if (!open || !StartsCell(document, open->control.start) ||
      (open->level == model::STSdtType_row &&
       document.CharAt(cell.end) != PlaceHolder::kTableRowBreak)) {
    return;
  }
  // The paragraph mark that closed the control, and what follows it up to the cell's last, or
  // up to the end marks in front of it of the controls around the control (a row control that
  // ends in the row's last cell), which stay around it.
  const int64_t behind = open->behind;
  int64_t target = last;
  while (target > behind && HoldingEnd(document, target - 1)) --target;
  if (behind >= target || document.CharAt(behind) != PlaceHolder::kParagraphReturn ||
      !Passable(document, behind, target)) {
    return;
  }
  repairs.push_back(Format(
      "the paragraphs at [{}, {}) stood behind the paragraph that closes the content control at "
      "[{}, {}), which holds its {} whole: the control takes them, its end mark moving in front "
      "of the cell's last paragraph mark",
      behind + 1, last + 1, open->control.start, open->control.end,
      open->level == model::STSdtType_cell ? "cell" : "row"));
  MoveMarksForward(document, open->end, behind, target, repairs, moved);
  moved.spans.push_back({{open->end, last + 1}, span.mutation, true});
}

// Text in front of a block control's start marks in the paragraph about `at`.
void JoinTextBeforeStart(Document& document, int64_t at, const TouchedSpans::Span& span,
                         std::vector<std::string>& repairs, MovedMarks& moved) {
  if (document.sdts().empty()) return;
  const Int64Range paragraph = document.FindParagraphRange(at);
  if (!paragraph.IsValid()) return;
  const int64_t mark = paragraph.end - 1;
  int64_t first = paragraph.start;
  while (first < mark && !BlockStart(document, first)) ++first;
  if (first >= mark || first == paragraph.start || !Passable(document, paragraph.start, first)) {
    return;
  }
  const Int64Range control = document.FindSdtRange(first);
  repairs.push_back(Format(
      "the text at [{}, {}) stood in front of the start mark of the content control at [{}, {}), "
      "in the control's first paragraph: the control takes it, its start mark moving to the "
      "paragraph's start",
      paragraph.start, first, control.start, control.end));
  MoveStartsBack(document, first, mark, paragraph.start, BlockStart, repairs, moved);
  moved.spans.push_back({{paragraph.start, mark + 1}, span.mutation, true});
}

// Whether `control` ends where a cell does: behind its end mark, and those of the controls around
// it that end there too, stand the cell's last paragraph mark and its break.
bool ClosesCell(const Document& document, Int64Range control) {
  int64_t behind = control.end;
  while (behind < document.length() && document.CharAt(behind) == PlaceHolder::kSdtEnd) ++behind;
  return behind + 1 < document.length() &&
         document.CharAt(behind) == PlaceHolder::kParagraphReturn &&
         document.CharAt(behind + 1) == PlaceHolder::kTableCellBreak;
}

// Text or paragraphs in front of a cell or row control's start marks in the cell about `at`.
void JoinTextBeforeCellControl(Document& document, int64_t at, const TouchedSpans::Span& span,
                               std::vector<std::string>& repairs, MovedMarks& moved) {
  const Int64Range cell = document.FindCellRange(at);
  if (!cell.IsValid()) return;
  int64_t first = cell.start;
  while (first < cell.end && !CellStart(document, first) &&
         (!TakesStructure(document.CharAt(first)) || RunLevel(document, first))) {
    ++first;
  }
  if (first >= cell.end || first == cell.start || !CellStart(document, first) ||
      !Passable(document, cell.start, first)) {
    return;
  }
  const Int64Range control = document.FindSdtRange(first);
  // Only a control that holds the rest of its cell, or of its row, takes what stands in front of
  // it: one that holds part of the cell (pasted in front of a nested table) takes none of the
  // user's paragraphs, and is a block control (RetypeControlOfPartOfCell).
  if (!ClosesCell(document, control)) return;
  repairs.push_back(Format(
      "the text at [{}, {}) stood in front of the start mark of the content control at [{}, {}), "
      "which holds its {} whole: the control takes it, its start mark moving to the cell's start",
      cell.start, first, control.start, control.end,
      ControlLevelAt(document, first) == model::STSdtType_cell ? "cell" : "row"));
  // The text moved lies behind every start mark moved, which may be several (the controls of a
  // row and of its cell), and is judged where it then stands.
  const int64_t behind =
      MoveStartsBack(document, first, cell.end, cell.start, CellStart, repairs, moved);
  moved.spans.push_back({{cell.start, behind}, span.mutation, true});
}

// Whether a control's start mark at `at` starts a paragraph, and its end mark at `end` stands in
// front of a paragraph mark, behind the end marks of the controls in it that end there too.
bool HoldsParagraphs(const Document& document, int64_t at, int64_t end) {
  while (at > 0 && document.CharAt(at - 1) == PlaceHolder::kSdtStart) --at;
  // A paragraph begins behind another's mark, a table's end or a cell's start.
  const char16_t before = at == 0 ? PlaceHolder::kParagraphReturn : document.CharAt(at - 1);
  if (before != PlaceHolder::kParagraphReturn && before != PlaceHolder::kTableEnd &&
      !StartsCell(document, at)) {
    return false;
  }
  int64_t behind = end + 1;
  while (behind < document.length() && document.CharAt(behind) == PlaceHolder::kSdtEnd) ++behind;
  return behind < document.length() && document.CharAt(behind) == PlaceHolder::kParagraphReturn;
}

// A cell control about `at` that holds a cell's paragraphs but not the cell whole, with text or a
// structure in the cell in front of it or behind it that the repairs above could not give it (a
// control copied with its cell's paragraph and pasted into another cell): the package writes a
// cell control around its cell, and so around what else the cell holds, which would read back
// otherwise. It is a block control around its paragraphs, as it stands in the text.
void RetypeControlOfPartOfCell(Document& document, int64_t at, std::vector<std::string>& repairs,
                               MovedMarks& moved) {
  const Int64Range cell = document.FindCellRange(at);
  if (!cell.IsValid()) return;
  int64_t from = cell.start;
  while (from > 0 && document.CharAt(from - 1) == PlaceHolder::kSdtStart) --from;
  for (auto mark = document.sdts().FindUpper(from); mark && mark.position() < cell.end; ++mark) {
    const int64_t start = mark.position() - 1;
    if (document.CharAt(start) != PlaceHolder::kSdtStart ||
        ControlLevelAt(document, start) != model::STSdtType_cell) {
      continue;
    }
    const Int64Range control = document.FindSdtRange(start);
    if (!control.IsValid() || control.start != start || control.end > cell.end) continue;
    // The controls of the tables nested in the cell are judged against their own cells.
    int64_t inside = start + 1;
    while (inside < control.end && document.CharAt(inside) == PlaceHolder::kSdtStart) ++inside;
    if (const Int64Range own = document.FindCellRange(inside);
        own.start != cell.start || own.end != cell.end) {
      continue;
    }
    const int64_t end = control.end - 1;
    int64_t behind = end + 1;
    while (behind < cell.end && document.CharAt(behind) == PlaceHolder::kSdtEnd) ++behind;
    const bool from_start = StartsCell(document, start);
    if ((from_start && behind + 2 == cell.end) || !HoldsParagraphs(document, start, end)) continue;
    model::EGSdtPr block;
    block.mutable_type()->set_val(model::STSdtType_block);
    for (const int64_t key : {control.start + 1, control.end}) {
      std::ignore = document.SetSdtProperty(key, block);
    }
    moved.retyped.push_back(
        {control.end, model::STSdtType_cell, model::STSdtType_block, moved.moves.size()});
    repairs.push_back(Format(
        "the cell control at [{}, {}) holds {} of its cell but not the cell whole, which the "
        "package writes it around: it is a block control around its paragraphs",
        control.start, control.end, from_start ? "the first paragraphs" : "paragraphs"));
  }
}

// A start or end mark, with its entry, of a block, cell or row control.
bool HoldingMark(const Document& document, int64_t at) {
  return HoldingEnd(document, at) ||
         StartOf(document, at,
                 {model::STSdtType_block, model::STSdtType_cell, model::STSdtType_row});
}

// Whether [from, to) holds a unit that is no mark of a block, cell or row control: text, or a
// control within a paragraph.
bool HoldsText(const Document& document, int64_t from, int64_t to) {
  for (int64_t q = from; q < to; ++q) {
    if (!HoldingMark(document, q)) return true;
  }
  return false;
}

// The paragraph about `at`, with the start marks in front of it from `from` on that
// FindParagraphRange leaves out; invalid where it ends in no paragraph mark.
Int64Range ParagraphFrom(const Document& document, int64_t at, int64_t from) {
  Int64Range paragraph = document.FindParagraphRange(at);
  if (!paragraph.IsValid() || document.CharAt(paragraph.end - 1) != PlaceHolder::kParagraphReturn) {
    return kInvalidInt64Range;
  }
  while (paragraph.start > from && document.CharAt(paragraph.start - 1) == PlaceHolder::kSdtStart) {
    --paragraph.start;
  }
  return paragraph;
}

// Whether the start mark at `at`, with those behind it, stands in front of a table's start.
bool StartsTable(const Document& document, int64_t at) {
  while (at < document.length() && document.CharAt(at) == PlaceHolder::kSdtStart) ++at;
  return at < document.length() && document.CharAt(at) == PlaceHolder::kTableStart;
}

// Where the text of `paragraph` starts: behind the breaks of the last cell and row of a table that
// ends in front of it, which its range takes in.
int64_t OwnStart(const Document& document, Int64Range paragraph) {
  int64_t at = paragraph.start;
  while (at + 1 < paragraph.end && (document.CharAt(at) == PlaceHolder::kTableCellBreak ||
                                    document.CharAt(at) == PlaceHolder::kTableRowBreak ||
                                    document.CharAt(at) == PlaceHolder::kTableEnd)) {
    ++at;
  }
  return at;
}

// The paragraph mark that closes the block in front of the paragraph at `at`, where a holding
// control's end mark stands in front of it: that paragraph's own, or where a table ends there,
// that of its last cell, where the controls around the table end; -1 where it is neither (a
// section's break).
int64_t LastMarkBefore(const Document& document, int64_t at) {
  if (at <= 0) return -1;
  const char16_t before = document.CharAt(at - 1);
  if (before == PlaceHolder::kParagraphReturn) return at - 1;
  return before == PlaceHolder::kTableEnd ? LastCellParagraphMark(document, at - 1) : -1;
}

// The control at `control` becomes one within its paragraph, with the controls of holding levels
// inside it.
void RetypeWithinParagraph(Document& document, Int64Range control, Int64Range paragraph,
                           std::vector<std::string>& repairs, MovedMarks& moved) {
  // Found before any is retyped: an end mark's level is read from its start mark's.
  std::vector<int64_t> marks;
  for (int64_t q = control.start; q < control.end; ++q) {
    if (!HoldingMark(document, q)) continue;
    marks.push_back(q);
    if (document.CharAt(q) == PlaceHolder::kSdtEnd) {
      moved.retyped.push_back(
          {q + 1, LevelOfMarkAt(document, q), model::STSdtType_run, moved.moves.size()});
    }
  }
  model::EGSdtPr inline_level;
  inline_level.mutable_type()->set_val(model::STSdtType_run);
  for (const int64_t q : marks) std::ignore = document.SetSdtProperty(q + 1, inline_level);
  repairs.push_back(Format(
      "the content control at [{}, {}) was typed whole inside the paragraph at [{}, {}), beside "
      "its text: it is a control within that paragraph, which keeps its own text outside it",
      control.start, control.end, paragraph.start, paragraph.end));
}

// Block, cell and row controls that the command typed whole, both marks, holding text, with text
// of the paragraphs about their marks beside them (a control's text copied without its paragraph
// mark and pasted into a paragraph, or a control typed around some of a paragraph's letters):
// the paragraph's own text stays out of each, where the repairs behind would move the control's
// marks over it. One inside a paragraph holds none, and becomes a control within the paragraph,
// with the controls of holding levels inside it. One that holds paragraph marks keeps the
// paragraphs that it holds whole and gives up its text beside the paragraph's: its start mark
// moves behind its first paragraph mark, its end mark in front of its last, passing over text and
// controls within a paragraph only (else the repairs behind take the text in), and one that its
// start mark's move leaves inside the paragraph of its end mark becomes one within it, as above.
// Costs the span and the paragraphs of the controls.
void KeepTextOutOfTypedControls(Document& document, const TouchedSpans& touched,
                                const TouchedSpans::Span& span, std::vector<std::string>& repairs,
                                MovedMarks& moved) {
  // The controls typed whole, found before any mark moves, as the command typed them.
  std::vector<int64_t> typed;
  const int64_t last = std::min(span.range.end, document.length());
  for (int64_t at = std::max<int64_t>(span.range.start, 0); at < last; ++at) {
    if (document.CharAt(at) != PlaceHolder::kSdtStart || !touched.Typed(at) ||
        !HoldingMark(document, at)) {
      continue;
    }
    const Int64Range control = document.FindSdtRange(at);
    if (control.IsValid() && control.start == at && touched.Typed(control.end - 1)) {
      typed.push_back(at);
    }
  }
  // The innermost first: a control inside another that becomes one within a paragraph lets the
  // outer one's mark pass over it. The marks of the controls around one stay where they stand.
  for (auto at = typed.rbegin(); at != typed.rend(); ++at) {
    Int64Range control = document.FindSdtRange(*at);
    if (!control.IsValid() || control.start != *at ||
        !HoldsText(document, control.start + 1, control.end - 1)) {
      continue;
    }
    // One whose first block is a table has no first paragraph, and no text in front of it.
    const Int64Range first = ParagraphFrom(document, control.start, control.start);
    const Int64Range closing = ParagraphFrom(document, control.end - 1, control.start);
    if ((!first.IsValid() && !StartsTable(document, control.start)) || !closing.IsValid()) {
      continue;
    }
    const bool in_front = first.IsValid() && HoldsText(document, first.start, control.start);
    const bool behind = HoldsText(document, control.end, closing.end - 1);
    if (!in_front && !behind) continue;
    if (first.end == closing.end) {
      RetypeWithinParagraph(document, control, first, repairs, moved);
      continue;
    }
    if (in_front && Passable(document, control.start + 1, first.end)) {
      repairs.push_back(Format(
          "the text at [{}, {}) stood in front of the start mark of the content control at [{}, "
          "{}), typed whole with it: the control keeps the text of its paragraph out, its start "
          "mark moving behind the paragraph mark at {}",
          first.start, control.start, control.start, control.end, first.end - 1));
      MoveMark(document, control.start, first.end, repairs, moved);
      moved.spans.push_back({{first.start, first.end}, span.mutation, true});
      control.start = first.end - 1;
    }
    const Int64Range closed = ParagraphFrom(document, control.end - 1, control.start);
    if (behind && closed.IsValid() && closed.start <= control.start) {
      RetypeWithinParagraph(document, control, closed, repairs, moved);
    } else if (const int64_t own = behind && closed.IsValid() ? OwnStart(document, closed) : -1,
               mark = own > control.start ? LastMarkBefore(document, own) : -1;
               mark > control.start && Passable(document, own, control.end - 1)) {
      repairs.push_back(Format(
          "the text at [{}, {}) stood behind the end mark of the content control at [{}, {}), "
          "typed whole with it: the control keeps the text of its paragraph out, its end mark "
          "moving in front of the paragraph mark at {}",
          control.end, closed.end - 1, control.start, control.end, mark));
      MoveMark(document, control.end - 1, mark, repairs, moved);
      moved.spans.push_back({{mark, closed.end}, span.mutation, true});
    }
  }
}

// Calls `visit` with each position of the spans that holds `unit`, in a document that holds
// content controls. `visit` may change the unit that it is given, but not the text's length.
template <typename Visit>
void ForEachTouched(const Document& document, const TouchedSpans& touched, char16_t unit,
                    Visit visit) {
  if (document.sdts().empty()) return;
  for (const TouchedSpans::Span& span : touched.spans()) {
    for (int64_t at = span.range.start; at < span.range.end; ++at) {
      if (document.CharAt(at) == unit) visit(at);
    }
  }
}

}  // namespace

void BreakLinesInRunControls(Document& document, const TouchedSpans& touched,
                             std::vector<std::string>& repairs) {
  // The control within a paragraph, outside any math object, whose text holds `at`.
  const auto run_control = [&](int64_t at) -> std::optional<Int64Range> {
    const Int64Range control = document.FindSdtRange(at);
    if (!control.IsValid() || at <= control.start || at >= control.end - 1 ||
        ControlLevelAt(document, control.start) != model::STSdtType_run ||
        document.FindMathRange(at).IsValid()) {
      return std::nullopt;
    }
    return control;
  };
  ForEachTouched(document, touched, PlaceHolder::kParagraphReturn, [&](int64_t at) {
    const std::optional<Int64Range> control = run_control(at);
    if (!control) return;
    std::ignore = document.MoveUnit(at, at, PlaceHolder::kLineBreak);
    if (auto entry = document.paragraphs().FindExact(at + 1)) document.paragraphs().Remove(entry);
    repairs.push_back(
        Format("the paragraph mark at {} stood inside the content control at [{}, {}), which lies "
               "within a paragraph and cannot hold one: it is a line break",
               at, control->start, control->end));
  });
  // The sender of Enter typed there holds a paragraph mark where the break stands, and formats
  // its paragraph there (centres it): the properties have no paragraph of the package to go to.
  ForEachTouched(document, touched, PlaceHolder::kLineBreak, [&](int64_t at) {
    if (!document.paragraphs().FindExact(at + 1)) return;
    if (const std::optional<Int64Range> control = run_control(at)) {
      DropParagraphOfLineBreak(document, at, "the content control", *control, "a line break",
                               repairs);
    }
  });
}

std::vector<KeptControlEnd> KeepControlEnds(const Document& document,
                                            std::span<const int64_t> ends) {
  std::vector<KeptControlEnd> kept;
  for (const int64_t at : ends) {
    const model::EGSdtPr* entry = document.sdts().Find(at + 1);
    if (entry == nullptr) continue;
    const auto run = document.runs().FindCeiling(at + 1);
    kept.push_back({*entry, run ? run.value() : model::CTRPrWml()});
  }
  return kept;
}

void PutBackControlEnds(Document& document, std::span<const KeptControlEnd> kept, int64_t at,
                        size_t mutation, std::vector<std::string>& repairs,
                        std::vector<MarkMove>& moves, TouchedSpans& touched) {
  const int64_t mark = LastCellParagraphMark(document, at);
  if (mark < 0) return;
  // The outermost control's end first, so that each inner one stands in front of it.
  for (auto end = kept.rbegin(); end != kept.rend(); ++end) {
    std::ignore = document.InsertText(std::u16string(1, PlaceHolder::kSdtEnd), mark);
    std::ignore = document.SetSdtProperty(mark + 1, end->entry);
    std::ignore = document.SetRunProperty(mark, 1, end->run, ModifyRunMode::kMerge);
    moves.push_back({MarkMove::kAdded, mark, false, PlaceHolder::kSdtEnd});
  }
  const Int64Range control = document.FindSdtRange(mark);
  touched.Add({{mark, mark + static_cast<int64_t>(kept.size()) + 1}, mutation, true});
  repairs.push_back(Format(
      "the end mark of the content control at [{}, {}) went with the last rows of the table that "
      "it holds: it is put in again in front of the paragraph mark of the last cell left, and the "
      "control holds the rows left",
      control.start, control.end));
}

void MoveControlEndsBehind(Document& document, std::span<const int64_t> ends, int64_t at,
                           size_t mutation, std::vector<std::string>& repairs,
                           std::vector<MarkMove>& moves, TouchedSpans& touched) {
  const int64_t mark = LastCellParagraphMark(document, at);
  if (ends.empty() || mark <= ends.back()) return;
  // Each moved mark leaves the next one a place nearer, and goes in front of those moved before.
  for (size_t moved = 0; moved < ends.size(); ++moved) {
    const int64_t from = ends[moved] - static_cast<int64_t>(moved);
    if (!MoveSdtMark(document, from, mark)) return;
    moves.push_back({from, mark - 1, false});
  }
  const int64_t first = ends.front() - 1;
  touched.Add({{std::max<int64_t>(first, 0), mark + 1}, mutation, true});
  const Int64Range control = document.FindSdtRange(mark - 1);
  repairs.push_back(Format(
      "the end mark of the content control at [{}, {}) moves in front of the paragraph mark of the "
      "new last cell of the table that it holds, behind the cells added: the control holds them",
      control.start, control.end));
}

void MoveControlMarksOverText(Document& document, const TouchedSpans& touched,
                              std::vector<std::string>& repairs, MovedMarks& moved) {
  if (document.sdts().empty()) return;
  for (const TouchedSpans::Span& span : touched.spans()) {
    KeepTextOutOfTypedControls(document, touched, span, repairs, moved);
    for (const int64_t at : {span.range.start, span.range.end}) {
      if (at < 0 || at >= document.length()) continue;
      JoinTextBeforeStart(document, at, span, repairs, moved);
      JoinTextBeforeCellControl(document, at, span, repairs, moved);
      JoinTextBehindEnd(document, at, span, repairs, moved);
      JoinParagraphsBehindCellControl(document, at, span, repairs, moved);
      RetypeControlOfPartOfCell(document, at, repairs, moved);
    }
  }
}

int64_t KeyAfterMoves(const ControlRetype& retype, std::span<const MarkMove> moves) {
  int64_t mark = retype.key - 1;
  for (const MarkMove& move : moves.subspan(std::min(retype.moves_before, moves.size()))) {
    if (move.from == mark) {
      mark = move.to;
      continue;
    }
    if (move.from != MarkMove::kAdded && mark > move.from) --mark;
    if (mark >= move.to) ++mark;
  }
  return mark + 1;
}

void KeepRepairedTypes(Document& document, const TouchedSpans& touched,
                       std::span<const ControlRetype> retyped, std::vector<std::string>& repairs) {
  const auto reached = [&](int64_t at) {
    return std::ranges::any_of(touched.spans(), [&](const TouchedSpans::Span& span) {
      return span.range.start <= at && at < span.range.end;
    });
  };
  for (const ControlRetype& retype : retyped) {
    const int64_t end = retype.key - 1;
    if (end < 0 || end >= document.length() || document.CharAt(end) != PlaceHolder::kSdtEnd) {
      continue;
    }
    const Int64Range control = document.FindSdtRange(end);
    if (!control.IsValid() || control.end - 1 != end ||
        (!reached(control.start) && !reached(end))) {
      continue;
    }
    bool taken = false;
    for (const int64_t key : {control.start + 1, control.end}) {
      const model::EGSdtPr* entry = document.sdts().Find(key);
      if (entry == nullptr || !entry->has_type() || entry->type().val() != retype.from) continue;
      model::EGSdtPr repaired;
      repaired.mutable_type()->set_val(static_cast<model::STSdtType>(retype.to));
      std::ignore = document.SetSdtProperty(key, repaired);
      taken = true;
    }
    if (!taken) continue;
    repairs.push_back(Format(
        "the type of {} sent for the content control at [{}, {}) is read as that of {}, as a "
        "repair of an earlier command made it",
        ControlTypeName(retype.from), control.start, control.end, ControlTypeName(retype.to)));
  }
}

}  // namespace brevane::docs::core::doc
