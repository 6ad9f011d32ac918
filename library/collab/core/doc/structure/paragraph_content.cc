#include "collab/core/doc/structure/paragraph_content.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/structure/block_structure.h"
#include "collab/core/doc/structure/containers.h"
#include "collab/core/doc/structure/structure_marks.h"

namespace brevane::docs::core::doc {
namespace {

// How many separators the field at `field` holds of its own, those of fields in it passed over.
int64_t OwnSeparators(const Document& document, Int64Range field) {
  int64_t count = 0;
  for (int64_t p = field.start + 1; p < field.end - 1; ++p) {
    const char16_t unit = document.CharAt(p);
    if (unit == PlaceHolder::kFieldSeparate) ++count;
    if (unit != PlaceHolder::kFieldBegin) continue;
    const Int64Range nested = document.FindFieldRange(p);
    if (nested.start == p && nested.end > p) p = nested.end - 1;
  }
  return count;
}

// What a math run writes, as a run writes it, and the marks of fields and of math objects, which
// an equation holds as a paragraph does.
bool MathHolds(char16_t unit) {
  constexpr uint32_t kMathMarks = 1u << PlaceHolder::kFieldBegin |
                                  1u << PlaceHolder::kFieldSeparate | 1u << PlaceHolder::kFieldEnd |
                                  1u << PlaceHolder::kMathStart | 1u << PlaceHolder::kMathEnd;
  return RunWrites(unit) || (unit < 32 && (kMathMarks >> unit & 1) != 0);
}

// The judgement of the pieces that the export's walk of a paragraph writes (inline_structure.h):
// each character is to be written once, and as what it is. Stops at the first fault.
class ContentJudge {
 public:
  ContentJudge(const Document& document, const RunRevisionIndex* revisions, Int64Range paragraph)
      : document_(document), revisions_(revisions), paragraph_(paragraph) {}

  const std::string& fault() const { return fault_; }

  // The content [first, last) of the paragraph, or of a run-level control in it, `depth` deep.
  bool Content(int64_t first, int64_t last, bool own_changes, int depth) {
    if (depth > kMaxDepth) return Fail(NestedTooDeep());
    return WalkInline(document_, revisions_, first, last, own_changes,
                      [&](InlinePiece&& piece) { return Piece(piece, first, last, depth); });
  }

 private:
  bool Fail(std::string fault) {
    fault_ = std::move(fault);
    return false;
  }

  bool LoneAt(int64_t at) {
    return Fail(Format("leaves {} at {} in the paragraph at [{}, {}) without its structure",
                       MarkName(document_.CharAt(at)), at, paragraph_.start, paragraph_.end));
  }

  bool AcrossEdge(Int64Range control) {
    return Fail(
        Format("leaves the content control at [{}, {}) across the edge of the paragraph at [{}, "
               "{}) that it stands in: a paragraph mark cannot stand inside a control within a "
               "paragraph",
               control.start, control.end, paragraph_.start, paragraph_.end));
  }

  // `first` and `last` bound the content that holds the piece.
  bool Piece(const InlinePiece& piece, int64_t first, int64_t last, int depth) {
    const Int64Range range = piece.range;
    switch (piece.kind) {
      case InlineKind::kNone:
        return Nothing(range, first);
      case InlineKind::kControl: {
        if (range.end > last) return AcrossEdge(range);
        if (ControlLevelAt(document_, range.start) != model::STSdtType_run) {
          return Fail(Format(
              "leaves the content control at [{}, {}) inside the paragraph at [{}, {}) without "
              "the level of a control within a paragraph",
              range.start, range.end, paragraph_.start, paragraph_.end));
        }
        return Content(range.start + 1, range.end - 1, true, depth + 1);
      }
      case InlineKind::kFieldMark:
        return FieldMark(range.start);
      case InlineKind::kMath:
        return Math(range, depth + 1);
      case InlineKind::kRunContent:
        return true;
      case InlineKind::kChange:
        if (depth + 1 > kMaxDepth) return Fail(NestedTooDeep());
        return WalkChange(
            document_, *revisions_, range.start, range.end, piece.enclosing,
            [&](InlinePiece&& inner) { return Piece(inner, range.start, range.end, depth + 1); });
      case InlineKind::kRun:
        return Run(piece);
    }
    return true;
  }

  // An equation's content, or a math object's arguments, as the export walks them: its runs
  // hold text and what a math run writes, and no mark of another structure.
  bool Math(Int64Range math, int depth) {
    if (depth > kMaxDepth) return Fail(NestedTooDeep());
    if (IsEquation(document_, math)) return Argument({math.start + 1, math.end}, depth);
    for (const Int64Range argument : MathArguments(document_, math)) {
      if (!Argument(argument, depth)) return false;
    }
    return true;
  }

  bool Argument(Int64Range argument, int depth) {
    return WalkMathArgument(document_, revisions_, argument.start, argument.end,
                            [&](InlinePiece&& piece) { return MathPiece(piece, depth); });
  }

  bool MathPiece(const InlinePiece& piece, int depth) {
    const Int64Range range = piece.range;
    switch (piece.kind) {
      case InlineKind::kNone:
        if (!MathHolds(document_.CharAt(range.start))) return MathFault(range.start);
        return Fail(Format("leaves {} at {} in no run of the paragraph at [{}, {})",
                           MarkName(document_.CharAt(range.start)), range.start, paragraph_.start,
                           paragraph_.end));
      case InlineKind::kMath:
        return Math(range, depth + 1);
      case InlineKind::kControl:  // A change inside an equation holds math runs and objects.
        return MathFault(range.start);
      case InlineKind::kChange:
        if (depth + 1 > kMaxDepth) return Fail(NestedTooDeep());
        return WalkChange(document_, *revisions_, range.start, range.end, piece.enclosing,
                          [&](InlinePiece&& inner) { return MathPiece(inner, depth + 1); });
      case InlineKind::kRun: {
        if (piece.past_change) return Run(piece);
        bool written = true;
        for (int64_t at = range.start; written && at < range.end; ++at) {
          if (!MathHolds(document_.CharAt(at))) written = MathFault(at);
        }
        return written;
      }
      case InlineKind::kFieldMark:
      case InlineKind::kRunContent:
        return true;
    }
    return true;
  }

  bool MathFault(int64_t at) {
    const Int64Range math = document_.FindMathRange(at);
    return Fail(
        Format("leaves {} at {} inside the math object at [{}, {}), which an equation cannot hold",
               MarkName(document_.CharAt(at)), at, math.start, math.end));
  }

  // What the walk writes nothing for: a block-level control's end mark, which its last paragraph
  // holds and its structure writes; anything else is lost.
  bool Nothing(Int64Range range, int64_t first) {
    const int64_t at = range.start;
    const char16_t unit = document_.CharAt(at);
    if (unit == PlaceHolder::kSdtEnd) {
      const Int64Range control = document_.FindSdtRange(at);
      if (!control.IsValid()) return LoneAt(at);
      if (ControlLevelAt(document_, control.start) != model::STSdtType_run) return true;
      return AcrossEdge(control);
    }
    if (unit == PlaceHolder::kFieldBegin && range.end > at + 1) {
      return Fail(
          Format("leaves the field at [{}, {}) with a code that is no field: the export would "
                 "leave it out whole, its result too",
                 range.start, range.end));
    }
    if (unit == PlaceHolder::kSdtStart || unit == PlaceHolder::kMathStart) return LoneAt(at);
    return Fail(Format("leaves {} at {} in no run of the paragraph at [{}, {})", MarkName(unit), at,
                       paragraph_.start, paragraph_.end));
  }

  bool FieldMark(int64_t at) {
    if (document_.CharAt(at) != PlaceHolder::kFieldBegin) return true;
    const Int64Range field = document_.FindFieldRange(at);
    if (field.IsValid() && OwnSeparators(document_, field) > 1) {
      return Fail(
          Format("leaves the field at [{}, {}) with more than one separator: a field has one code "
                 "and one result",
                 field.start, field.end));
    }
    return true;
  }

  // A run writes its text and the run content that it holds; a structure's mark in it is lost
  // or written as text.
  bool Run(const InlinePiece& piece) {
    const Int64Range range = piece.range;
    const char16_t head = document_.CharAt(range.start);
    if (piece.past_change) {
      const bool math = head == PlaceHolder::kMathStart;
      const Int64Range structure =
          math ? document_.FindMathRange(range.start) : document_.FindSdtRange(range.start);
      return Fail(Format(
          "leaves the {} at [{}, {}) reaching past the end of the tracked change that holds its "
          "start: the package holds a change of text inside {}, or around it whole",
          math ? "math object" : "content control", structure.start, structure.end,
          math ? "one argument of an equation" : "a control within a paragraph"));
    }
    if (head == PlaceHolder::kSdtStart || head == PlaceHolder::kMathStart) {
      return LoneAt(range.start);
    }
    bool written = true;
    int64_t at = range.start;
    document_.ForEachTextChunk(range.start, range.length(), [&](std::u16string_view chunk) {
      for (const char16_t unit : chunk) {
        if (written && TakesStructure(unit)) {
          written = Fail(
              Format("leaves {} at {} inside the paragraph at [{}, {}), which holds no such mark",
                     MarkName(unit), at, paragraph_.start, paragraph_.end));
        } else if (written && !RunWrites(unit)) {
          written =
              Fail(Format("leaves {} at {} in a run of the paragraph at [{}, {}): a run writes no "
                          "such character, and the export would leave it out",
                          MarkName(unit), at, paragraph_.start, paragraph_.end));
        }
        ++at;
      }
    });
    return written;
  }

  const Document& document_;
  const RunRevisionIndex* revisions_;
  Int64Range paragraph_;
  std::string fault_;
};

}  // namespace

std::string ParagraphFault(const Document& document, Int64Range paragraph, int depth) {
  const int64_t mark = paragraph.end - 1;
  const char16_t unit = document.CharAt(mark);
  if (unit != PlaceHolder::kParagraphReturn && unit != PlaceHolder::kParagraphBreak) {
    return Format(
        "leaves {} at {} ending the paragraph at [{}, {}), which only a paragraph mark can end: "
        "the export would write it as the paragraph's mark, and lose it",
        MarkName(unit), mark, paragraph.start, paragraph.end);
  }
  // The changes of the paragraph alone, so that a judgement costs what the edit touched and not
  // the document's changes.
  std::optional<RunRevisionIndex> revisions;
  if (!document.revision_ranges().empty()) revisions.emplace(document, paragraph);
  ContentJudge judge(document, revisions && !revisions->empty() ? &*revisions : nullptr, paragraph);
  judge.Content(paragraph.start, mark, false, depth + 1);
  return judge.fault();
}

}  // namespace brevane::docs::core::doc
