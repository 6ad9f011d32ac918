#include "collab/core/doc/structure/paragraph_content.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/math_objects.h"
#include "collab/core/doc/structure/block_structure.h"
#include "collab/core/doc/structure/containers.h"
#include "collab/core/doc/structure/nesting_levels.h"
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
  constexpr PlaceHolderSet kMathMarks{PlaceHolder::kFieldBegin, PlaceHolder::kFieldSeparate,
                                      PlaceHolder::kFieldEnd, PlaceHolder::kMathStart,
                                      PlaceHolder::kMathEnd};
  return RunWrites(unit) || kMathMarks.Holds(unit);
}

// The judgement of the pieces that the export's walk of a paragraph writes (inline_structure.h):
// each character is to be written once, and as what it is. Stops at the first fault.
class ContentJudge {
 public:
  ContentJudge(const Document& document, const RunRevisionIndex* revisions, Int64Range paragraph)
      : document_(document), revisions_(revisions), paragraph_(paragraph) {}

  const std::string& fault() const { return fault_; }

  // The content [first, last) of the paragraph, or of the run-level control `control` in it,
  // `depth` deep.
  bool Content(int64_t first, int64_t last, bool own_changes, int depth,
               Int64Range control = kInvalidInt64Range) {
    if (depth > kMaxDepth) return Fail(NestedTooDeep());
    return WalkInline(document_, revisions_, first, last, own_changes, [&](InlinePiece&& piece) {
      return Piece(piece, first, last, depth, control);
    });
  }

  // An equation that no walk of a paragraph's content met, as that walk judges it.
  bool Equation(Int64Range equation) { return MathFrom(equation, 0); }

 private:
  bool Fail(std::string fault) {
    fault_ = std::move(fault);
    return false;
  }

  bool LoneAt(int64_t at) {
    return Fail(Format("leaves {} at {} in the paragraph at [{}, {}) without its structure",
                       MarkName(document_.CharAt(at)), at, paragraph_.start, paragraph_.end));
  }

  bool InNoRun(int64_t at) {
    return Fail(Format("leaves {} at {} in no run of the paragraph at [{}, {})",
                       MarkName(document_.CharAt(at)), at, paragraph_.start, paragraph_.end));
  }

  bool AcrossEdge(Int64Range control) {
    return Fail(
        Format("leaves the content control at [{}, {}) across the edge of the paragraph at [{}, "
               "{}) that it stands in: a paragraph mark cannot stand inside a control within a "
               "paragraph",
               control.start, control.end, paragraph_.start, paragraph_.end));
  }

  // `first` and `last` bound the content that holds the piece, that of `control` where it is
  // valid.
  bool Piece(const InlinePiece& piece, int64_t first, int64_t last, int depth, Int64Range control) {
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
        return Content(range.start + 1, range.end - 1, true, depth + 1, range);
      }
      case InlineKind::kFieldMark:
        return FieldMark(range.start);
      case InlineKind::kMath:
        return MathFrom(range, depth + 1);
      case InlineKind::kRunContent:
        return true;
      case InlineKind::kChange:
        // A change that goes on past the end of the control that holds its start is written in
        // two pieces, inside the control and behind it.
        if (control.IsValid() && piece.change->end > last) {
          return Fail(ChangeAcrossEdge(piece.change->properties->id().value(),
                                       {piece.change->start, piece.change->end}, false, control));
        }
        if (depth + 1 > kMaxDepth) return Fail(NestedTooDeep());
        return WalkChange(document_, *revisions_, range.start, range.end, piece.enclosing,
                          [&](InlinePiece&& inner) {
                            return Piece(inner, range.start, range.end, depth + 1,
                                         kInvalidInt64Range);
                          });
      case InlineKind::kRun:
        return Run(piece);
    }
    return true;
  }

  // The math object that the walk is inside, and the argument of it.
  struct InMath {
    Int64Range object;
    Int64Range argument;
    int32_t level = 0;
    size_t own_ends = 0;   // End marks of the object's level that its runs hold.
    size_t index = 0;      // Of the argument among the object's.
    size_t arguments = 0;  // That the walk finds in the object.
  };

  // What an end mark of a math object holds for its type, as a refusal names it.
  static std::string HeldType(model::STOMathType type) {
    if (const MathArgumentKind* kind = FindMathArgumentKind(type)) {
      return Format("the kind \"{}\"", kind->element);
    }
    if (type == model::STOMathType_PBDEFAULT) return "no kind";
    std::string_view name = model::STOMathType_Name(type);
    name.remove_prefix(std::string_view("STOMathType_").size());
    return Format("the type \"{}\" of no argument", name);
  }

  // The end mark of `argument` holds the type that the package reads back on it: the kind of the
  // argument that the export writes it as, or an equation's (`kind` null) on the equation's end.
  // An object of more arguments than its kind's element has is left to the count of them.
  bool EndOfItsKind(Int64Range argument, const InMath& in, const MathObjectKind* kind) {
    const int64_t at = argument.end - 1;
    const model::STOMathType held = document_.mathes().Find(at + 1)->type();
    if (kind == nullptr) {
      if (held == model::STOMathType_oMath) return true;
      return Fail(Format(
          "leaves the end mark of the equation at [{}, {}) with {}: the package would read it "
          "back as an equation's",
          in.object.start, in.object.end, HeldType(held)));
    }
    if (kind->layout == MathLayout::kFixed && in.arguments > kind->FixedArguments()) return true;
    const model::STOMathType wanted = kind->ArgumentType(in.index);
    if (held == wanted) return true;
    return Fail(Format(
        "leaves the end mark of a math argument at {} with {} where it ends the argument \"{}\" "
        "of the math object at [{}, {}): the package would read it back as that",
        at, HeldType(held), FindMathArgumentKind(wanted)->element, in.object.start, in.object.end));
  }

  int32_t LevelAt(int64_t at) const {
    const model::CTOMathPr* mark = document_.mathes().Find(at + 1);
    return mark == nullptr ? -1 : mark->nesting_level().value();
  }

  bool NotNested(int64_t at, Int64Range object) {
    return Fail(
        Format("leaves the start mark of a math object at {} inside the math object at [{}, {}) "
               "that does not nest one level deeper than it",
               at, object.start, object.end));
  }

  bool EndingNone(int64_t at, Int64Range object) {
    return Fail(
        Format("leaves the end mark of a math argument at {} inside the math object at [{}, {}) "
               "that ends none of its arguments: the export would leave it out",
               at, object.start, object.end));
  }

  // A math object met outside every other, which is an equation.
  bool MathFrom(Int64Range math, int depth) {
    const int32_t level = EquationLevelAt(document_, math.start);
    if (LevelAt(math.start) != level || !IsEquation(document_, math)) {
      return Fail(
          Format("leaves the math object at [{}, {}) outside an equation", math.start, math.end));
    }
    return Math(math, level, depth);
  }

  // An equation (`level` 1, or deeper in a text box that stands in math) or a math object within
  // one, as the export walks it: the arguments
  // that the walk finds in it, as many as the element of its kind has (an equation one), each up
  // to an end mark of the object's level; in them runs that hold text and what a math run writes,
  // and objects one level deeper.
  bool Math(Int64Range math, int32_t level, int depth) {
    if (depth > kMaxDepth) return Fail(NestedTooDeep());
    const model::CTOMathPr* begin = document_.mathes().Find(math.start + 1);
    const bool equation = IsEquation(document_, math);
    const MathObjectKind* kind = begin ? FindMathObjectKind(begin->type()) : nullptr;
    if (equation ? level != EquationLevelAt(document_, math.start) : kind == nullptr) {
      return Fail(Format("leaves the math object at [{}, {}) of no kind that an equation holds",
                         math.start, math.end));
    }
    const std::vector<Int64Range> arguments =
        equation ? std::vector<Int64Range>{{math.start + 1, math.end}}
                 : MathArguments(document_, math);
    InMath in{.object = math, .level = level, .arguments = arguments.size()};
    int64_t next = math.start + 1;
    for (const Int64Range argument : arguments) {
      // What no argument holds is left out.
      if (argument.start != next) return Unwalked({next, argument.start}, in);
      if (LevelAt(argument.end - 1) != level) {
        return EndingNone(argument.end - 1, math);
      }
      if (!EndOfItsKind(argument, in, equation ? nullptr : kind)) return false;
      ++in.index;
      in.argument = argument;
      if (!WalkMathArgument(document_, revisions_, argument.start, argument.end,
                            [&](InlinePiece&& piece) { return MathPiece(piece, in, depth); })) {
        return false;
      }
      next = argument.end;
    }
    if (next != math.end) return Unwalked({next, math.end}, in);
    const size_t held = arguments.size() + in.own_ends;
    const size_t wanted = equation ? 1 : kind->WrittenArguments(held);
    if (held != wanted) {
      return Fail(Format("leaves the math object at [{}, {}) with {} arguments, where {} has {}",
                         math.start, math.end, held,
                         equation ? "an equation" : "an object of its kind", wanted));
    }
    return true;
  }

  // Text of the math object that no argument that the walk finds holds: a mark of it that begins
  // or ends none of its objects and arguments.
  bool Unwalked(Int64Range text, const InMath& in) {
    for (int64_t at = text.start; at < text.end; ++at) {
      const char16_t unit = document_.CharAt(at);
      if (unit == PlaceHolder::kMathStart) return NotNested(at, in.object);
      if (unit == PlaceHolder::kMathEnd) return EndingNone(at, in.object);
    }
    return InNoRun(text.start);
  }

  bool MathPiece(const InlinePiece& piece, InMath& in, int depth) {
    const Int64Range range = piece.range;
    switch (piece.kind) {
      case InlineKind::kNone:
        if (!MathHolds(document_.CharAt(range.start))) return MathFault(range.start);
        return InNoRun(range.start);
      case InlineKind::kMath:
        if (range.start < in.argument.start || range.end >= in.argument.end ||
            LevelAt(range.start) != in.level + 1) {
          return NotNested(std::max(range.start, in.argument.start), in.object);
        }
        return Math(range, in.level + 1, depth + 1);
      case InlineKind::kControl:  // A change inside an equation holds math runs and objects.
        return MathFault(range.start);
      case InlineKind::kChange:
        // A change that goes on past the end of the argument that holds its start is written in
        // two pieces, inside the math object and behind the argument.
        if (piece.change->end >= in.argument.end) {
          return Fail(ChangeAcrossEdge(piece.change->properties->id().value(),
                                       {piece.change->start, piece.change->end}, true, in.object));
        }
        if (depth + 1 > kMaxDepth) return Fail(NestedTooDeep());
        return WalkChange(document_, *revisions_, range.start, range.end, piece.enclosing,
                          [&](InlinePiece&& inner) { return MathPiece(inner, in, depth + 1); });
      case InlineKind::kRun: {
        if (piece.past_change) return Run(piece);
        for (int64_t at = range.start; at < range.end; ++at) {
          const char16_t unit = document_.CharAt(at);
          if (!MathHolds(unit)) return MathFault(at);
          if (unit == PlaceHolder::kMathStart) return NotNested(at, in.object);
          if (unit != PlaceHolder::kMathEnd) continue;
          if (LevelAt(at) != in.level) return EndingNone(at, in.object);
          ++in.own_ends;
        }
        return true;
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
    return InNoRun(at);
  }

  // A field's begin mark or separator: a field has one separator, judged at each of them too, as
  // Enter typed in its code leaves its begin mark in a paragraph before.
  bool FieldMark(int64_t at) {
    const char16_t unit = document_.CharAt(at);
    if (unit != PlaceHolder::kFieldBegin && unit != PlaceHolder::kFieldSeparate) return true;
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
      return Fail(StructurePastChange(math, structure));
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

// What `walk` finds wrong in `paragraph`, with only the paragraph's tracked changes indexed, so
// that a judgement costs what the edit touched and not the document's changes.
template <typename Walk>
std::string JudgeIn(const Document& document, Int64Range paragraph, const Walk& walk) {
  std::optional<RunRevisionIndex> revisions;
  if (!document.revision_ranges().empty()) revisions.emplace(document, paragraph);
  ContentJudge judge(document, revisions && !revisions->empty() ? &*revisions : nullptr, paragraph);
  walk(judge);
  return judge.fault();
}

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
  return JudgeIn(document, paragraph, [&](ContentJudge& judge) {
    judge.Content(paragraph.start, mark, false, depth + 1);
  });
}

std::string EquationFault(const Document& document, Int64Range equation) {
  const Int64Range paragraph = document.FindParagraphRange(equation.start);
  return JudgeIn(document, paragraph.IsValid() ? paragraph : equation,
                 [&](ContentJudge& judge) { judge.Equation(equation); });
}

}  // namespace brevane::docs::core::doc
