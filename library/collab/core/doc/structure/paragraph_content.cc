#include "collab/core/doc/structure/paragraph_content.h"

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

std::string LoneIn(const Document& document, Int64Range paragraph, int64_t at) {
  return Format("leaves {} at {} in the paragraph at [{}, {}) without its structure",
                MarkName(document.CharAt(at)), at, paragraph.start, paragraph.end);
}

// Why the content [first, last) of `paragraph`, or of a run-level control in it, `depth` deep,
// cannot be written; empty when it can.
std::string InlineFault(const Document& document, Int64Range paragraph, int64_t first, int64_t last,
                        int depth) {
  if (depth > kMaxDepth) return NestedTooDeep();
  Int64Range run = kInvalidInt64Range;
  for (int64_t i = first; i < last;) {
    const char16_t unit = document.CharAt(i);
    if (unit == PlaceHolder::kSdtStart || unit == PlaceHolder::kSdtEnd) {
      const Int64Range control = document.FindSdtRange(i);
      if (!control.IsValid()) return LoneIn(document, paragraph, i);
      const bool inline_level = ControlLevelAt(document, control.start) == model::STSdtType_run;
      // A block-level control's last paragraph holds its end mark, which it writes as nothing.
      if (unit == PlaceHolder::kSdtEnd && !inline_level) {
        ++i;
        continue;
      }
      if (control.start < first || control.end > last) {
        return Format(
            "leaves the content control at [{}, {}) across the edge of the paragraph at [{}, {}) "
            "that it stands in: a paragraph mark cannot stand inside a control within a "
            "paragraph",
            control.start, control.end, paragraph.start, paragraph.end);
      }
      if (!inline_level) {
        return Format(
            "leaves the content control at [{}, {}) inside the paragraph at [{}, {}) without "
            "the level of a control within a paragraph",
            control.start, control.end, paragraph.start, paragraph.end);
      }
      std::string fault =
          InlineFault(document, paragraph, control.start + 1, control.end - 1, depth + 1);
      if (!fault.empty()) return fault;
      i = control.end;
      continue;
    }
    if (TakesStructure(unit)) {
      return Format("leaves {} at {} inside the paragraph at [{}, {}), which holds no such mark",
                    MarkName(unit), i, paragraph.start, paragraph.end);
    }
    if (unit == PlaceHolder::kMathStart) {
      const Int64Range math = document.FindMathRange(i);
      if (!math.IsValid() || math.end <= i) return LoneIn(document, paragraph, i);
      i = math.end;
      continue;
    }
    if (unit == PlaceHolder::kFieldBegin) {
      const Int64Range field = document.FindFieldRange(i);
      if (field.IsValid() && !FieldWritable(document, field)) {
        return Format(
            "leaves the field at [{}, {}) with a code that is no field: the export would leave "
            "it out whole, its result too",
            field.start, field.end);
      }
      if (field.IsValid() && OwnSeparators(document, field) > 1) {
        return Format(
            "leaves the field at [{}, {}) with more than one separator: a field has one code "
            "and one result",
            field.start, field.end);
      }
    }
    if (!run.IsValid() || i >= run.end) {
      run = document.runs().Range(i);
      if (!run.IsValid() || run.end <= i) {
        return Format("leaves {} at {} in no run of the paragraph at [{}, {})", MarkName(unit), i,
                      paragraph.start, paragraph.end);
      }
    }
    ++i;
  }
  return {};
}

}  // namespace

// A paragraph is written as what lies before its mark, then the mark; math objects are passed
// over here.
std::string ParagraphFault(const Document& document, Int64Range paragraph, int depth) {
  const int64_t mark = paragraph.end - 1;
  const char16_t unit = document.CharAt(mark);
  if (unit != PlaceHolder::kParagraphReturn && unit != PlaceHolder::kParagraphBreak) {
    return Format(
        "leaves {} at {} ending the paragraph at [{}, {}), which only a paragraph mark can end: "
        "the export would write it as the paragraph's mark, and lose it",
        MarkName(unit), mark, paragraph.start, paragraph.end);
  }
  return InlineFault(document, paragraph, paragraph.start, mark, depth + 1);
}

}  // namespace brevane::docs::core::doc
