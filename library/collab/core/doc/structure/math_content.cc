/*
 * Checks the math structure around an edited span, and brings what an edit left in and around
 * equations into the form that the export writes. The check reads the document and returns the
 * text of the first fault, or an empty string. The other entry points go through the touched spans
 * and change marks, paragraph flags, run properties or paragraph marks in place, and where content
 * or properties that were sent are lost, they add a line to `repairs`. What counts as inside an
 * equation is decided by climbing from a position to the outermost math object around it.
 */
#include "collab/core/doc/structure/math_content.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <tuple>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/structure/inline_structure.h"
#include "collab/core/doc/structure/paragraph_content.h"

namespace brevane::docs::core::doc {
namespace {

// The equation around the math mark or the text at `at`: its whole range, or nothing where no
// math object holds `at`.
std::optional<Int64Range> EquationAround(const Document& document, int64_t at) {
  Int64Range object = document.FindMathRange(at);
  if (!object.IsValid() || at < object.start || at >= object.end) return std::nullopt;
  // Climbs one object at a time: from [12, 18) inside [5, 30) to the latter. The strict test on
  // the start ends the loop when the list answers with the object itself, and the test on the end
  // when the range found does not hold it.
  for (Int64Range outer = document.mathes().Range(object.start);
       outer.IsValid() && outer.start < object.start && object.end <= outer.end;
       outer = document.mathes().Range(object.start)) {
    object = outer;
  }
  return object;
}

// Whether `judged`, paragraphs in text order, holds the equation at `equation`.
bool Judged(std::span<const Int64Range> judged, Int64Range equation) {
  // Finds the last paragraph that starts at or before the equation, which needs `judged` sorted by
  // start. With [0, 20) and [20, 50), an equation [25, 40) is held, while [10, 30) is not, as it
  // ends past 20.
  const auto after = std::ranges::upper_bound(judged, equation.start, {}, &Int64Range::start);
  return after != judged.begin() && equation.end <= std::prev(after)->end;
}

// Whether the export writes the paragraph at `paragraph`, of the properties `properties`, as a math
// paragraph: an equation stands in it outside its controls and changes, and the paragraph says so
// or that equation fills it.
bool WrittenAsMathParagraph(const Document& document, Int64Range paragraph,
                            const model::CTPPr& properties) {
  std::optional<RunRevisionIndex> revisions;
  if (!document.revision_ranges().empty()) revisions.emplace(document, paragraph);
  // WalkInline takes null or an index that holds some change, so an empty one is passed as null.
  const RunRevisionIndex* index = revisions && !revisions->empty() ? &*revisions : nullptr;
  const int64_t mark = paragraph.end - 1;
  bool equation = false;
  bool fills = false;
  // Math inside a control or a change is not seen, because the walk hands those out as one piece.
  // The answer is ignored, as false only says that the visitor stopped early.
  std::ignore = WalkInline(document, index, paragraph.start, mark, false, [&](InlinePiece&& piece) {
    if (piece.kind != InlineKind::kMath) return true;
    equation = true;
    // In a paragraph [40, 52) the mark is at 51, and an equation [40, 51) fills it. Stopping there
    // keeps a later piece from overwriting `fills`.
    fills = piece.range.start == paragraph.start && piece.range.end == mark;
    return !fills;
  });
  return equation && (fills || properties.is_o_math_para().value());
}

// The paragraph ending at the mark whose entry is `entry` takes the flag as it is written; the
// properties of a math paragraph that it loses add a line to `repairs`.
template <typename Entry>
void KeepMathParagraph(Document& document, const Entry& entry, std::vector<std::string>& repairs) {
  const model::CTPPr& properties = entry.value();
  const int64_t mark = entry.position() - 1;
  if (properties.is_placeholder() || document.CharAt(mark) != PlaceHolder::kParagraphReturn) {
    return;
  }
  const bool flagged = properties.is_o_math_para().value();
  // True also for a flag that is present but set to false; such a leftover is cleared below when
  // no math paragraph is written.
  const bool said = properties.has_is_o_math_para() || properties.has_o_math_para_pr();
  const Int64Range paragraph = document.FindParagraphRange(mark);
  if (!paragraph.IsValid()) return;
  // Entries lie one behind their characters, so a position up to `mark` means a math mark before
  // the paragraph mark. This cheap test spares paragraphs without math the walk.
  const auto math = document.mathes().FindUpper(paragraph.start);
  const bool holds_math = math && math.position() <= mark;
  if (!holds_math && !said) return;
  const bool written = holds_math && WrittenAsMathParagraph(document, paragraph, properties);
  // Nothing to do where the flag is already right. A paragraph that is neither written as math nor
  // flagged still goes on if `said` holds, so that its leftover fields are cleared.
  if (written == flagged && (written || !said)) return;
  model::CTPPr kept = properties;
  if (written) {
    kept.mutable_is_o_math_para()->set_value(true);
  } else {
    kept.clear_is_o_math_para();
    // Losing the flag alone is silent; only lost properties are reported.
    if (kept.has_o_math_para_pr()) {
      repairs.push_back(Format(
          "the paragraph at [{}, {}) displays no equation as the package writes it: it loses the "
          "properties of a math paragraph, which the package writes only with one",
          paragraph.start, paragraph.end));
    }
    kept.clear_o_math_para_pr();
  }
  document.paragraphs().SetData(entry, std::move(kept));
}

}  // namespace

std::string MathContentFault(const Document& document, Int64Range span,
                             std::span<const Int64Range> judged) {
  if (document.mathes().empty()) return {};
  const int64_t length = document.length();
  std::optional<int64_t> judged_end;
  const auto judge = [&](int64_t at) -> std::string {
    // Positions come in ascending order, so one before the end of the last equation looked at
    // belongs to it, and each equation is judged once.
    if (at < 0 || at >= length || (judged_end && at < *judged_end)) return {};
    const char16_t unit = document.CharAt(at);
    const bool mark = unit == PlaceHolder::kMathStart || unit == PlaceHolder::kMathEnd;
    const std::optional<Int64Range> equation = EquationAround(document, at);
    // Plain text outside any object is fine; only a math mark must have one around it.
    if (!equation) {
      if (!mark) return {};
      return Format("leaves the {} at {} outside any math object: the export would leave it out",
                    unit == PlaceHolder::kMathStart ? "start mark of a math object"
                                                    : "end mark of a math argument",
                    at);
    }
    judged_end = equation->end;
    // An equation inside one of the judged paragraphs passes here without a call of EquationFault.
    return Judged(judged, *equation) ? std::string() : EquationFault(document, *equation);
  };
  // The neighbours count too, since an edit can break an equation that it only touches. For the
  // empty span [12, 12) that a deletion leaves, the positions looked at are 11 and 12.
  for (const int64_t at : {span.start - 1, span.start}) {
    if (std::string fault = judge(at); !fault.empty()) return fault;
  }
  std::string fault;
  int64_t at = span.start;
  document.ForEachTextChunk(span.start, span.length(), [&](std::u16string_view chunk) {
    for (const char16_t unit : chunk) {
      // Inside the span only marks are judged, as text between them cannot unbalance an equation.
      // After a fault the rest is merely counted.
      if (fault.empty() && (unit == PlaceHolder::kMathStart || unit == PlaceHolder::kMathEnd)) {
        fault = judge(at);
      }
      ++at;
    }
  });
  if (fault.empty()) fault = judge(span.end);
  return fault;
}

void KeepEndMarksAsRead(Document& document, const TouchedSpans& touched) {
  auto& list = document.mathes();
  if (list.empty()) return;
  for (const TouchedSpans::Span& span : touched.spans()) {
    // Entry positions in (start, end] stand for the characters in [start, end).
    for (auto entry = list.FindUpper(span.range.start); entry && entry.position() <= span.range.end;
         ++entry) {
      const model::CTOMathPr& mark = entry.value();
      if (document.CharAt(entry.position() - 1) != PlaceHolder::kMathEnd ||
          mark.is_begin().value()) {
        continue;
      }
      const bool equation = mark.type() == model::STOMathType_oMath;
      // The end mark of an equation carries is_begin as an explicit false, that of another math
      // object's argument carries no is_begin at all. An entry that already has the right form is
      // left untouched.
      if (mark.has_is_begin() == equation) continue;
      model::CTOMathPr kept = mark;
      if (equation) {
        kept.mutable_is_begin()->set_value(false);
      } else {
        kept.clear_is_begin();
      }
      list.SetData(entry, std::move(kept));
    }
  }
}

void KeepMathParagraphsAsWritten(Document& document, const TouchedSpans& touched,
                                 std::vector<std::string>& repairs) {
  auto& paragraphs = document.paragraphs();
  if (paragraphs.empty()) return;
  const auto keep = [&](Int64Range span) {
    for (auto entry = paragraphs.FindUpper(std::max<int64_t>(span.start, 0)); entry; ++entry) {
      KeepMathParagraph(document, entry, repairs);
      // Tested after the work, so the paragraph that holds the span's end is included. For the
      // span [10, 20) and paragraph marks at 14, 19 and 30, all three paragraphs are looked at.
      if (entry.position() - 1 >= span.end) break;
    }
  };
  // Spans and extents may meet the same paragraph twice. The second time its flag is already
  // right, so it adds no second line to `repairs`.
  for (const TouchedSpans::Span& span : touched.spans()) keep(span.range);
  // A tracked change put around an equation, or taken from around one, changes whether it stands
  // in the paragraph itself.
  for (const TouchedSpans::RangeChange& change : touched.ranges()) {
    if (change.extent.IsValid()) keep(change.extent);
  }
}

void DropMathRunPropertiesOutsideMath(Document& document, const TouchedSpans& touched,
                                      std::vector<std::string>& repairs) {
  struct Dropped {
    Int64Range text;
    model::CTRPrWml kept;
  };
  // Collected first and applied at the end, because SetRunProperty changes the run list that
  // `look` is reading.
  std::vector<Dropped> dropped;
  // The stretches of [start, end) that no equation holds, each up to the next math mark.
  const auto outside = [&](int64_t start, int64_t end, const model::CTRPrWml& run) {
    for (int64_t at = start; at < end;) {
      if (const std::optional<Int64Range> equation = EquationAround(document, at)) {
        at = equation->end;
        continue;
      }
      const auto mark = document.mathes().FindUpper(at);
      // For a run [10, 40) around an equation [20, 30), the first stretch stops at the start mark
      // at 20, the equation is jumped over, and the second stretch is [30, 40).
      const int64_t stop = mark ? std::min(mark.position() - 1, end) : end;
      // `at` is itself a math mark that no object holds: it is stepped over and takes no part in a
      // stretch.
      if (stop <= at) {
        ++at;
        continue;
      }
      Dropped piece{{at, stop}, run};
      // The piece keeps a copy of all the run's other properties.
      piece.kept.clear_m_r_pr();
      dropped.push_back(std::move(piece));
      at = stop;
    }
  };
  const auto look = [&](Int64Range span) {
    for (int64_t at = std::max<int64_t>(span.start, 0);
         at < std::min(span.end, document.length());) {
      const Int64Range run = document.runs().Range(at);
      if (!run.IsValid() || run.end <= at) {
        ++at;
        continue;
      }
      const model::CTRPrWml* properties = document.runs().Find(run.end);
      if (properties != nullptr && properties->has_m_r_pr() && !properties->is_placeholder()) {
        // Only the part of the run within the span is handled, though the walk then goes on behind
        // the whole run.
        outside(at, std::min(run.end, span.end), *properties);
      }
      at = run.end;
    }
  };
  for (const TouchedSpans::Span& span : touched.spans()) look(span.range);
  for (Dropped& piece : dropped) {
    std::ignore = document.SetRunProperty(piece.text.start, piece.text.length(),
                                          std::move(piece.kept), ModifyRunMode::kCover);
    repairs.push_back(Format(
        "the text at [{}, {}) outside any equation holds the properties of a math run: it loses "
        "them, as the package writes them only in an equation",
        piece.text.start, piece.text.end));
  }
}

void BreakLinesInEquations(Document& document, const TouchedSpans& touched,
                           std::vector<std::string>& repairs) {
  if (document.mathes().empty()) return;
  // Positions are gathered before any change, so the text is not altered while its chunks are
  // being read. They still hold in the loops below, as a line break takes the place of a paragraph
  // mark unit for unit.
  std::vector<int64_t> marks;
  // Line breaks with the properties of a paragraph: sent onto a break that its sender holds as
  // the paragraph mark that it typed there, as it formats that paragraph.
  std::vector<int64_t> formatted;
  for (const TouchedSpans::Span& span : touched.spans()) {
    int64_t at = span.range.start;
    document.ForEachTextChunk(
        span.range.start, span.range.length(), [&](std::u16string_view chunk) {
          for (const char16_t unit : chunk) {
            if (unit == PlaceHolder::kParagraphReturn) marks.push_back(at);
            if (unit == PlaceHolder::kLineBreak && document.paragraphs().FindExact(at + 1)) {
              formatted.push_back(at);
            }
            ++at;
          }
        });
  }
  for (const int64_t at : marks) {
    const std::optional<Int64Range> equation = EquationAround(document, at);
    // A mark at the equation's first position is not taken as inside it and stays a paragraph
    // mark.
    if (!equation || at == equation->start) continue;
    std::ignore = document.MoveUnit(at, at, PlaceHolder::kLineBreak);
    // The entry must go with the mark, or the new line break would still carry the properties of a
    // paragraph.
    if (auto entry = document.paragraphs().FindExact(at + 1)) document.paragraphs().Remove(entry);
    repairs.push_back(
        Format("the paragraph mark at {} stood inside the equation at [{}, {}), which cannot hold "
               "one: it is a line break of the equation",
               at, equation->start, equation->end));
  }
  for (const int64_t at : formatted) {
    // Formatted line breaks outside equations are left as they are here.
    if (const std::optional<Int64Range> equation = EquationAround(document, at)) {
      DropParagraphOfLineBreak(document, at, "the equation", *equation,
                               "a line break of the equation", repairs);
    }
  }
}

}  // namespace brevane::docs::core::doc
