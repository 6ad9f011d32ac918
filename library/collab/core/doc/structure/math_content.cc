#include "collab/core/doc/structure/math_content.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/structure/paragraph_content.h"

namespace brevane::docs::core::doc {
namespace {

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

// Whether `judged`, paragraphs in text order, holds the equation at `equation`.
bool Judged(std::span<const Int64Range> judged, Int64Range equation) {
  const auto after = std::ranges::upper_bound(judged, equation.start, {}, &Int64Range::start);
  return after != judged.begin() && equation.end <= std::prev(after)->end;
}

}  // namespace

std::string MathContentFault(const Document& document, Int64Range span,
                             std::span<const Int64Range> judged) {
  if (document.mathes().empty()) return {};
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
    return Judged(judged, *equation) ? std::string() : EquationFault(document, *equation);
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

void KeepEndMarksAsRead(Document& document, const TouchedSpans& touched) {
  auto& list = document.mathes();
  if (list.empty()) return;
  for (const TouchedSpans::Span& span : touched.spans()) {
    for (auto entry = list.FindUpper(span.range.start); entry && entry.position() <= span.range.end;
         ++entry) {
      const model::CTOMathPr& mark = entry.value();
      if (document.CharAt(entry.position() - 1) != PlaceHolder::kMathEnd ||
          mark.is_begin().value()) {
        continue;
      }
      const bool equation = mark.type() == model::STOMathType_oMath;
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

}  // namespace brevane::docs::core::doc
