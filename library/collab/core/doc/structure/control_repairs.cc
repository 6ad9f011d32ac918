#include "collab/core/doc/structure/control_repairs.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/sdt_adjustment.h"
#include "collab/core/doc/structure/block_structure.h"
#include "collab/core/doc/structure/containers.h"
#include "collab/core/doc/structure/story_anchors.h"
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

// Moves the mark at `from` in front of the character at `target`, noting the move in `moved`.
void MoveMark(Document& document, int64_t from, int64_t target, MovedMarks& moved) {
  const bool start = document.CharAt(from) == PlaceHolder::kSdtStart;
  if (MoveSdtMark(document, from, target)) {
    moved.moves.push_back({from, target > from ? target - 1 : target, start});
  }
}

// Moves the start marks from `first` on that `is_start` tells, in front of `target`, in their
// order.
template <typename IsStart>
void MoveStartsBack(Document& document, int64_t first, int64_t limit, int64_t target,
                    IsStart is_start, MovedMarks& moved) {
  for (; first < limit && is_start(document, first); ++first, ++target) {
    MoveMark(document, first, target, moved);
  }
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
                      MovedMarks& moved) {
  for (int64_t at = behind; at-- > first; --target) MoveMark(document, at, target, moved);
}

// Text behind a holding control's end marks in the paragraph about `at`.
void JoinTextBehindEnd(Document& document, int64_t at, const TouchedSpans::Span& span,
                       std::vector<std::string>& repairs, MovedMarks& moved) {
  const Int64Range paragraph = document.FindParagraphRange(at);
  if (!paragraph.IsValid()) return;
  const int64_t mark = paragraph.end - 1;
  if (document.CharAt(mark) != PlaceHolder::kParagraphReturn) return;
  int64_t first = paragraph.start;
  while (first < mark && !HoldingEnd(document, first)) ++first;
  int64_t behind = first;
  while (behind < mark && HoldingEnd(document, behind)) ++behind;
  if (behind >= mark || !Passable(document, behind, mark)) return;
  const Int64Range control = document.FindSdtRange(behind - 1);
  repairs.push_back(Format(
      "the text at [{}, {}) stood behind the end mark of the content control at [{}, {}), in the "
      "paragraph that closes the control: the control takes it, its end mark moving in front of "
      "the paragraph's mark",
      behind, mark, control.start, control.end));
  MoveMarksForward(document, first, behind, mark, moved);
  moved.spans.push_back({{first, mark + 1}, span.mutation, true});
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
  const std::optional<OpenCellControl> open = FindOpenCellControl(document, cell);
  if (!open || (open->level == model::STSdtType_row &&
                document.CharAt(cell.end) != PlaceHolder::kTableRowBreak)) {
    return;
  }
  // The paragraph mark that closed the control, and what follows it up to the cell's last.
  const int64_t behind = open->behind;
  if (behind >= last || document.CharAt(behind) != PlaceHolder::kParagraphReturn ||
      !Passable(document, behind, last)) {
    return;
  }
  repairs.push_back(Format(
      "the paragraphs at [{}, {}) stood behind the paragraph that closes the content control at "
      "[{}, {}), which holds its {} whole: the control takes them, its end mark moving in front "
      "of the cell's last paragraph mark",
      behind + 1, last + 1, open->control.start, open->control.end,
      open->level == model::STSdtType_cell ? "cell" : "row"));
  MoveMarksForward(document, open->end, behind, last, moved);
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
  MoveStartsBack(document, first, mark, paragraph.start, BlockStart, moved);
  moved.spans.push_back({{paragraph.start, mark + 1}, span.mutation, true});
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
  repairs.push_back(Format(
      "the text at [{}, {}) stood in front of the start mark of the content control at [{}, {}), "
      "which holds its {} whole: the control takes it, its start mark moving to the cell's start",
      cell.start, first, control.start, control.end,
      ControlLevelAt(document, first) == model::STSdtType_cell ? "cell" : "row"));
  MoveStartsBack(document, first, cell.end, cell.start, CellStart, moved);
  moved.spans.push_back({{cell.start, first + 1}, span.mutation, true});
}

// How many content controls of its own story hold the one at `control`, itself counted.
// O(depth log n).
int32_t DepthInStory(const Document& document, Int64Range control) {
  int32_t depth = 1;
  for (Int64Range outer = document.sdts().Range(control.start);
       outer.IsValid() && outer.start < control.start && control.end <= outer.end;
       outer = document.sdts().Range(control.start)) {
    control = outer;
    ++depth;
  }
  return depth;
}

// The position of the drawing, picture or object that holds the text box whose story holds `at`,
// or -1 where no text box's story holds it or nothing holds that story.
int64_t TextBoxAnchorAround(const Document& document, int64_t at) {
  if (document.textbox_contents().empty()) return -1;
  const Int64Range story = document.FindSubstoryRangeByPos(at, model::STStoryType_textboxContent);
  if (!story.IsValid()) return -1;
  const model::CTTextBoxStoryPr* mark = document.textbox_contents().Find(story.end);
  return mark == nullptr ? -1 : FindTextBoxAnchor(document, mark->id().value());
}

// How many content controls hold the one at `control`, itself counted: the nesting level that
// the package gives it. The package reads a text box where its drawing stands, so that the
// controls around the drawing count for the controls in the text box too, as the import counts
// them. O(depth log n), and a look at the document's drawings, pictures and objects for each text
// box that holds the control.
int32_t ControlDepth(const Document& document, Int64Range control) {
  int32_t depth = DepthInStory(document, control);
  int64_t at = control.start;
  for (int up = 0; up < kMaxDepth; ++up) {
    at = TextBoxAnchorAround(document, at);
    if (at < 0) break;
    const Int64Range holder = document.FindSdtRange(at);
    if (holder.IsValid() && holder.start < at && at < holder.end) {
      depth += DepthInStory(document, holder);
    }
  }
  return depth;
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
  ForEachTouched(document, touched, PlaceHolder::kParagraphReturn, [&](int64_t at) {
    const Int64Range control = document.FindSdtRange(at);
    if (!control.IsValid() || at <= control.start || at >= control.end - 1 ||
        ControlLevelAt(document, control.start) != model::STSdtType_run ||
        document.FindMathRange(at).IsValid()) {
      return;
    }
    std::ignore = document.MoveUnit(at, at, PlaceHolder::kLineBreak);
    if (auto entry = document.paragraphs().FindExact(at + 1)) document.paragraphs().Remove(entry);
    repairs.push_back(
        Format("the paragraph mark at {} stood inside the content control at [{}, {}), which lies "
               "within a paragraph and cannot hold one: it is a line break",
               at, control.start, control.end));
  });
}

void RepairControlLevels(Document& document, const TouchedSpans& touched,
                         std::vector<std::string>& repairs) {
  if (document.sdts().empty()) return;
  // The start marks of the controls to look at, each once.
  std::vector<int64_t> starts;
  const auto note = [&](int64_t at) {
    const Int64Range control = document.FindSdtRange(at);
    if (control.IsValid() && (control.start == at || control.end - 1 == at)) {
      starts.push_back(control.start);
    }
  };
  // The controls between the first and the last marks that came or went: the depth of each may
  // have changed.
  const auto note_controls_in = [&](Int64Range stretch) {
    for (auto entry = document.sdts().FindUpper(stretch.start);
         entry && entry.position() <= stretch.end; ++entry) {
      if (propertylist::Sdt::IsBegin(entry.value())) note(entry.position() - 1);
    }
  };
  Int64Range reach{document.length(), 0};
  for (const TouchedSpans::Span& span : touched.spans()) {
    for (int64_t at = span.range.start; at < span.range.end; ++at) {
      if (IsControlMark(document.CharAt(at))) note(at);
    }
    if (span.structural) {
      reach = {std::min(reach.start, span.range.start), std::max(reach.end, span.range.end)};
    }
  }
  if (reach.start < reach.end) {
    note_controls_in(reach);
    // The controls of a text box stand as deep as its drawing, with those around it.
    ForEachTextBoxIdIn(document, reach, [&](const std::string& id) {
      const int64_t begin = document.FindSubstoryBeginPos(model::STStoryType_textboxContent, id);
      const int64_t end = document.FindSubstoryEndPos(model::STStoryType_textboxContent, id);
      if (begin > 0 && end >= begin) note_controls_in({begin - 1, end});
    });
  }
  std::ranges::sort(starts);
  const auto [first, last] = std::ranges::unique(starts);
  starts.erase(first, last);
  for (const int64_t at : starts) {
    const model::EGSdtPr* begin = document.sdts().Find(at + 1);
    const Int64Range control = document.FindSdtRange(at);
    if (begin == nullptr || !control.IsValid() || control.start != at) continue;
    const model::EGSdtPr* end = document.sdts().Find(control.end);
    const int32_t depth = ControlDepth(document, control);
    const int32_t level = begin->nesting_level().value();
    const int32_t end_level = end == nullptr ? depth : end->nesting_level().value();
    if (end == nullptr || (level == depth && end_level == depth)) continue;
    model::EGSdtPr patch;
    patch.mutable_nesting_level()->set_value(depth);
    std::ignore = document.SetSdtProperty(at + 1, patch);
    std::ignore = document.SetSdtProperty(control.end, patch);
    repairs.push_back(Format(
        "the content control at [{}, {}) came with the nesting level {}, and stands {} deep: it "
        "takes the level of where it stands",
        control.start, control.end, level == depth ? end_level : level, depth));
  }
}

void MoveControlMarksOverText(Document& document, const TouchedSpans& touched,
                              std::vector<std::string>& repairs, MovedMarks& moved) {
  if (document.sdts().empty()) return;
  for (const TouchedSpans::Span& span : touched.spans()) {
    for (const int64_t at : {span.range.start, span.range.end}) {
      if (at < 0 || at >= document.length()) continue;
      JoinTextBeforeStart(document, at, span, repairs, moved);
      JoinTextBeforeCellControl(document, at, span, repairs, moved);
      JoinTextBehindEnd(document, at, span, repairs, moved);
      JoinParagraphsBehindCellControl(document, at, span, repairs, moved);
    }
  }
}

}  // namespace brevane::docs::core::doc
