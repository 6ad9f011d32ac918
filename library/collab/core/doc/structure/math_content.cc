#include "collab/core/doc/structure/math_content.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/math_objects.h"
#include "collab/core/doc/structure/containers.h"

namespace brevane::docs::core::doc {
namespace {

int32_t LevelAt(const Document& document, int64_t at) {
  const model::CTOMathPr* mark = document.mathes().Find(at + 1);
  return mark == nullptr ? -1 : mark->nesting_level().value();
}

// Why the math object `object`, whose begin mark stands at its level `level`, cannot be written as
// the model holds it: empty when it can. The export writes an equation (oMath) as one argument and
// any other object as the arguments of its element, each up to one of the end marks of the
// object's level, and every object inside as itself: an end mark of another level that ends none
// of these, an object nested at another level, or more or fewer arguments than the element has,
// it could only leave out. Linear in the object's text.
std::string ObjectFault(const Document& document, Int64Range object, int32_t level, int depth) {
  if (depth > kMaxDepth) return NestedTooDeep();
  const model::CTOMathPr& begin = *document.mathes().Find(object.start + 1);
  const bool equation = begin.type() == model::STOMathType_oMath;
  const MathObjectKind* kind = FindMathObjectKind(begin.type());
  if (equation ? level != 1 : kind == nullptr) {
    return Format("leaves the math object at [{}, {}) of no kind that an equation holds",
                  object.start, object.end);
  }
  size_t arguments = 0;
  for (int64_t p = object.start + 1; p < object.end;) {
    const char16_t unit = document.CharAt(p);
    if (unit == PlaceHolder::kMathStart) {
      const Int64Range nested = document.FindMathRange(p);
      if (!nested.IsValid() || nested.start != p || nested.end > object.end ||
          LevelAt(document, p) != level + 1) {
        return Format(
            "leaves the start mark of a math object at {} inside the math object at [{}, {}) "
            "that does not nest one level deeper than it",
            p, object.start, object.end);
      }
      std::string fault = ObjectFault(document, nested, level + 1, depth + 1);
      if (!fault.empty()) return fault;
      p = nested.end;
      continue;
    }
    if (unit == PlaceHolder::kMathEnd) {
      if (LevelAt(document, p) != level) {
        return Format(
            "leaves the end mark of a math argument at {} inside the math object at [{}, {}) "
            "that ends none of its arguments: the export would leave it out",
            p, object.start, object.end);
      }
      ++arguments;
    }
    ++p;
  }
  size_t wanted = arguments;
  if (equation) {
    wanted = 1;
  } else if (kind->layout == MathLayout::kFixed) {
    wanted = kind->FixedArguments();
  }
  if (arguments != wanted) {
    return Format("leaves the math object at [{}, {}) with {} arguments, where {} has {}",
                  object.start, object.end, arguments,
                  equation ? "an equation" : "an object of its kind", wanted);
  }
  return {};
}

// The equation around the math mark or the text at `at`: its whole range, or nothing where no
// math object holds `at`.
std::optional<Int64Range> EquationAround(const Document& document, int64_t at) {
  Int64Range object = document.FindMathRange(at);
  if (!object.IsValid() || at < object.start || at >= object.end) return std::nullopt;
  for (Int64Range outer = document.mathes().Range(object.start);
       outer.IsValid() && outer.start < object.start && object.end <= outer.end;
       outer = document.mathes().Range(object.start)) {
    object = outer;
  }
  return object;
}

// Why the math objects about `span` cannot be written: those around its edges and every one whose
// mark it holds, each judged from its equation down. Empty when they can.
std::string ObjectsFault(const Document& document, Int64Range span) {
  const int64_t length = document.length();
  std::optional<int64_t> judged_end;
  const auto judge = [&](int64_t at) -> std::string {
    if (at < 0 || at >= length || (judged_end && at < *judged_end)) return {};
    const char16_t unit = document.CharAt(at);
    const bool mark = unit == PlaceHolder::kMathStart || unit == PlaceHolder::kMathEnd;
    const std::optional<Int64Range> equation = EquationAround(document, at);
    if (!equation) {
      if (!mark) return {};
      return Format("leaves the {} at {} outside any math object: the export would leave it out",
                    unit == PlaceHolder::kMathStart ? "start mark of a math object"
                                                    : "end mark of a math argument",
                    at);
    }
    judged_end = equation->end;
    if (LevelAt(document, equation->start) != 1 ||
        document.mathes().Find(equation->start + 1)->type() != model::STOMathType_oMath) {
      return Format("leaves the math object at [{}, {}) outside an equation", equation->start,
                    equation->end);
    }
    return ObjectFault(document, *equation, 1, 0);
  };
  for (const int64_t at : {span.start - 1, span.start}) {
    if (std::string fault = judge(at); !fault.empty()) return fault;
  }
  std::string fault;
  int64_t at = span.start;
  document.ForEachTextChunk(span.start, span.length(), [&](std::u16string_view chunk) {
    for (const char16_t unit : chunk) {
      if (fault.empty() && (unit == PlaceHolder::kMathStart || unit == PlaceHolder::kMathEnd)) {
        fault = judge(at);
      }
      ++at;
    }
  });
  if (fault.empty()) fault = judge(span.end);
  return fault;
}

}  // namespace

std::optional<StructureFault> JudgeMathContent(const Document& document,
                                               const TouchedSpans& touched) {
  if (document.mathes().empty()) return std::nullopt;
  for (const TouchedSpans::Span& span : touched.spans()) {
    std::string fault = ObjectsFault(document, span.range);
    if (!fault.empty()) return StructureFault{span.mutation, std::move(fault)};
  }
  return std::nullopt;
}

}  // namespace brevane::docs::core::doc
