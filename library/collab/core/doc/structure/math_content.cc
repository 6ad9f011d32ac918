#include "collab/core/doc/structure/math_content.h"

#include <string_view>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"

namespace brevane::docs::core::doc {
namespace {

// The place-holders that a math run writes, and the marks of math objects themselves.
bool MathHolds(char16_t unit) {
  switch (unit) {
    case PlaceHolder::kFootnoteEndnoteReference:
    case PlaceHolder::kCommentReference:
    case PlaceHolder::kDrawingAnchor:
    case PlaceHolder::kLineBreak:
    case PlaceHolder::kPageBreak:
    case PlaceHolder::kColumnBreak:
    case PlaceHolder::kCarriageReturn:
    case PlaceHolder::kEmbeddedObjectAnchor:
    case PlaceHolder::kPictureAnchor:
    case PlaceHolder::kRunContentProperty:
    case PlaceHolder::kFieldBegin:
    case PlaceHolder::kFieldSeparate:
    case PlaceHolder::kFieldEnd:
    case PlaceHolder::kMathStart:
    case PlaceHolder::kMathEnd:
      return true;
    default:
      return !PlaceHolder::IsPlaceHolder(unit);
  }
}

// What a mark that no math run holds is called in a refusal.
std::string_view NameOf(char16_t unit) {
  switch (unit) {
    case PlaceHolder::kParagraphReturn:
      return "paragraph mark";
    case PlaceHolder::kSdtStart:
      return "start mark of a content control";
    case PlaceHolder::kSdtEnd:
      return "end mark of a content control";
    case PlaceHolder::kTableStart:
      return "start mark of a table";
    case PlaceHolder::kTableEnd:
      return "end mark of a table";
    case PlaceHolder::kTableRowBreak:
      return "row break";
    case PlaceHolder::kTableCellBreak:
      return "cell break";
    case PlaceHolder::kSectionBreak:
      return "section break";
    case PlaceHolder::kSubStoryBegin:
      return "start mark of a sub-story";
    case PlaceHolder::kSubStoryEnd:
      return "end mark of a sub-story";
    case PlaceHolder::kStoryBreak:
      return "story break";
    default:
      return "place-holder";
  }
}

// The first mark of `span` inside a math object that no math run holds, or nothing.
std::optional<StructureFault> JudgeSpan(const Document& document, const TouchedSpans::Span& span) {
  std::optional<StructureFault> fault;
  int64_t at = span.range.start;
  document.ForEachTextChunk(span.range.start, span.range.length(), [&](std::u16string_view chunk) {
    for (const char16_t unit : chunk) {
      if (!fault && !MathHolds(unit)) {
        const Int64Range math = document.FindMathRange(at);
        if (math.IsValid() && math.start < at && at < math.end - 1) {
          fault = StructureFault{
              span.mutation, Format("leaves a {} at {} inside the math object at [{}, {}), which "
                                    "an equation cannot hold",
                                    NameOf(unit), at, math.start, math.end)};
        }
      }
      ++at;
    }
  });
  return fault;
}

}  // namespace

std::optional<StructureFault> JudgeMathContent(const Document& document,
                                               const TouchedSpans& touched) {
  if (document.mathes().empty()) return std::nullopt;
  for (const TouchedSpans::Span& span : touched.spans()) {
    if (std::optional<StructureFault> fault = JudgeSpan(document, span)) return fault;
  }
  return std::nullopt;
}

}  // namespace brevane::docs::core::doc
