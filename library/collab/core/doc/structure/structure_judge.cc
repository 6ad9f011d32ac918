#include "collab/core/doc/structure/structure_judge.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/sdt_adjustment.h"
#include "collab/core/doc/structure/containers.h"
#include "collab/core/doc/structure/control_repairs.h"
#include "collab/core/doc/structure/math_content.h"
#include "collab/core/doc/structure/nesting_levels.h"
#include "collab/core/doc/structure/structure_marks.h"
#include "collab/core/doc/structure/structure_walk.h"
#include "collab/core/doc/structure/text_ranges.h"

namespace brevane::docs::core::doc {
namespace {

constexpr Logger kLogger{"StructureJudge"};

// What the document's own marks and entries about `range` cannot be written as, whatever the
// export's placing of the controls' marks: empty when nothing.
std::string OwnFault(const Document& document, Int64Range range) {
  std::string fault = MisplacedEntry(document, range);
  if (fault.empty()) fault = TextBehindEndMark(document, range.start);
  if (fault.empty() && range.end > range.start) fault = TextBehindEndMark(document, range.end);
  if (fault.empty()) fault = TextBehindWholeCellControl(document, range.start);
  if (fault.empty()) fault = SectionInsideControl(document, range);
  // Cells typed behind a row's last cell leave a row control that ends there short of the row.
  if (fault.empty() && range.start > 0 &&
      document.CharAt(range.start - 1) == PlaceHolder::kTableCellBreak) {
    fault = TextBehindWholeCellControl(document, range.start - 1);
  }
  return fault;
}

// Why the structures about `span` cannot be written; empty when they can. Without `repairs` it
// only reads the document, and leaves the equations about the span, which no placing of the
// controls' marks changes, to the judgement with them. `seen`, when given, grows by the text that
// the judgement looked at. Each equation about the span is judged once, whole: by the walk of the
// paragraph that holds it, or where the walk judges no such paragraph, on its own.
std::string JudgeSpan(Document& document, const TouchedSpans::Span& span,
                      std::vector<std::string>* repairs, std::vector<MissingParagraph>& missing,
                      Int64Range* seen = nullptr, std::vector<MergeRepair>* merges = nullptr) {
  bool marked = false;
  if (std::string lone = LoneMark(document, span.range, marked); !lone.empty()) return lone;
  // Text that comes or goes between two characters of text, and holds no mark, leaves every
  // structure as it was, but the equation that it may stand in: most typing does.
  const auto text = [&](int64_t at) { return !PlaceHolder::IsPlaceHolder(document.CharAt(at)); };
  if (!span.structural && !marked && span.range.start > 0 && text(span.range.start - 1) &&
      span.range.end < document.length() && text(span.range.end)) {
    return repairs != nullptr ? MathContentFault(document, span.range, {}) : std::string();
  }
  const int64_t length = document.length();
  const int64_t first = std::clamp<int64_t>(span.range.start, 0, std::max<int64_t>(length - 1, 0));
  const int64_t last = std::clamp<int64_t>(span.range.end, 0, std::max<int64_t>(length - 1, 0));
  Container container = Enclosing(document, first);
  // Where the span ends inside the same container, what lies deeper there is no concern of its.
  if (last < container.content.start || last > container.content.end) {
    container = Common(document, container, Enclosing(document, last));
  }
  if (span.structural && first > 0) {
    container = Common(document, container, Enclosing(document, first - 1));
  }
  WalkedStructure walked = WalkStructure(document, container, span.range, repairs, merges);
  if (seen != nullptr && walked.seen.IsValid()) {
    *seen = {std::min(seen->start, walked.seen.start), std::max(seen->end, walked.seen.end)};
  }
  if (walked.fault.empty() && repairs != nullptr) {
    walked.fault = MathContentFault(document, span.range, walked.paragraphs);
  }
  if (walked.fault.empty()) {
    missing.insert(missing.end(), walked.missing.begin(), walked.missing.end());
  }
  return std::move(walked.fault);
}

// The first fault about the spans, with the repairs that the walks find. `seen` gets, for each
// span judged without a fault, the text that its walk looked at.
std::optional<StructureFault> JudgeSpans(Document& document, const TouchedSpans& touched,
                                         std::vector<std::string>& repairs,
                                         std::vector<MissingParagraph>& missing,
                                         std::vector<Int64Range>& seen,
                                         std::vector<MergeRepair>* merges) {
  for (const TouchedSpans::Span& span : touched.spans()) {
    Int64Range looked = span.range;
    std::string fault = JudgeSpan(document, span, &repairs, missing, &looked, merges);
    if (!fault.empty()) return StructureFault{span.mutation, std::move(fault)};
    seen.push_back(looked);
  }
  return std::nullopt;
}

// The export sees the marks of controls otherwise placed (AdjustSdtForExport), each moved no
// further than past one paragraph mark or break and out of the tables that it ends in. Each span
// is judged as the export sees the text about it: with the marks that reach into a window about
// the span placed so, on the document itself and put back after, the window widened to all that
// the judgement looked at until it holds it; where no mark reaches into it, the document is
// already as the export sees it there. The judgement only reads: the repairs are the document's.
// `seen` holds what the document's own walk looked at about each span, where the window starts.
std::optional<StructureFault> JudgeAsExported(Document& document, const TouchedSpans& touched,
                                              std::span<const Int64Range> seen) {
  // A placed character stands within one place of where it stands in the document.
  constexpr int64_t kMargin = 2;
  const auto around = [](Int64Range range) {
    return Int64Range{range.start - kMargin, range.end + kMargin};
  };
  const auto join = [](Int64Range a, Int64Range b) {
    return Int64Range{std::min(a.start, b.start), std::max(a.end, b.end)};
  };
  std::vector<MissingParagraph> unused_ends;
  for (size_t index = 0; index < touched.spans().size(); ++index) {
    const TouchedSpans::Span& span = touched.spans()[index];
    const TouchedSpans::Span widened{{std::max<int64_t>(span.range.start - 1, 0),
                                      std::min(span.range.end + 1, document.length())},
                                     span.mutation,
                                     span.structural};
    Int64Range window = around(widened.range);
    if (index < seen.size()) window = join(window, around(seen[index]));
    std::optional<std::vector<int64_t>> judged_marks;
    Int64Range looked;
    std::string fault;
    for (;;) {
      std::vector<int64_t> marks = SdtMarksReaching(document, window);
      // The same marks placed give the same text, and so the same judgement.
      if (marks != judged_marks) {
        looked = widened.range;
        const auto judge = [&](Document& placed) {
          fault = JudgeSpan(placed, widened, nullptr, unused_ends, &looked);
        };
        if (marks.empty()) {
          judge(document);
        } else {
          ReadWithSdtPlacedForExport(document, marks, judge);
        }
        judged_marks = std::move(marks);
      }
      if (window.start <= looked.start - kMargin && looked.end + kMargin <= window.end) {
        if (!fault.empty()) return StructureFault{span.mutation, std::move(fault)};
        break;
      }
      window = join(window, around(looked));
    }
  }
  return std::nullopt;
}

// A paragraph mark typed without the properties of a paragraph is none to the export, which
// writes it as a character of the text: it takes those of the paragraph that it was typed in, the
// one that ends at the next paragraph mark unless a structure other than a content control begins
// or ends first (a control within the paragraph, or the end mark of one that closes in front of
// the paragraph's mark, is inside that paragraph), else the one that it follows, as an editor
// gives a paragraph that Return makes. The marks of a span are given theirs from the last, so that
// each of several typed in one paragraph (lines pasted as plain text) finds that paragraph's behind
// the others, not the one before. Linear in the spans' text.
void RepairBareParagraphMarks(Document& document, const TouchedSpans& touched) {
  const auto& paragraphs = document.paragraphs();
  for (const TouchedSpans::Span& span : touched.spans()) {
    for (int64_t at = span.range.end - 1; at >= span.range.start; --at) {
      if (document.CharAt(at) != PlaceHolder::kParagraphReturn) continue;
      // Inside a math object the export writes no paragraph, as it always has.
      if (paragraphs.Find(at + 1) != nullptr || document.FindMathRange(at).IsValid()) continue;
      model::CTPPr properties;
      auto next = paragraphs.FindUpper(at + 1);
      bool inside = static_cast<bool>(next);
      for (int64_t q = at + 1; inside && q < next.position() - 1; ++q) {
        const char16_t unit = document.CharAt(q);
        inside = unit == PlaceHolder::kSdtStart || unit == PlaceHolder::kSdtEnd ||
                 (!TakesStructure(unit) && unit != PlaceHolder::kParagraphReturn);
      }
      auto source = inside ? next : paragraphs.FindFloor(at);
      if (source && !source.value().is_placeholder()) properties = source.value();
      std::ignore = document.SetParagraphProperty(at + 1, properties);
      // Nothing is lost: this is how an editor's Return is typed.
      kLogger.D(
          "the paragraph mark at {} came without the properties of a paragraph: it takes "
          "those of the paragraph that it was typed in",
          at);
    }
  }
}

// A paragraph mark's run properties are written in its paragraph's, which have no place for the
// text effects of Word 2010 (a glow, a shadow, an outline of the letters): a mark that the
// command typed into text that has them, or formatted with them, holds them no more, as the
// package reads it back. Linear in the spans' text.
void DropTextEffectsOfMarks(Document& document, const TouchedSpans& touched,
                            std::vector<std::string>& repairs) {
  for (const TouchedSpans::Span& span : touched.spans()) {
    for (int64_t at = span.range.start; at < span.range.end; ++at) {
      if (document.CharAt(at) != PlaceHolder::kParagraphReturn) continue;
      // The run that holds the mark: its own, or that of the text that it was typed in.
      const auto run = document.runs().FindCeiling(at + 1);
      if (!run || !run.value().has_eg_r_pr_text_effects()) continue;
      model::CTRPrWml cleared;
      cleared.set_eg_r_pr_text_effects_i(true);
      std::ignore = document.SetRunProperty(at, 1, std::move(cleared), ModifyRunMode::kMerge);
      repairs.push_back(
          Format("the paragraph mark at {} loses the text effects of its run: the package writes a "
                 "mark's run properties with its paragraph's, which have no place for them",
                 at));
    }
  }
}

// The import gives every note reference whether a custom mark follows it, false where the package
// does not say: a reference that the command typed or changed without saying so takes false, as
// the package reads it back. Costs a look at the note references in the spans.
void KeepNoteReferencesAsRead(Document& document, const TouchedSpans& touched) {
  for (auto* list : {&document.footnote_refs(), &document.endnote_refs()}) {
    if (list->empty()) continue;
    for (const TouchedSpans::Span& span : touched.spans()) {
      for (auto entry = list->FindUpper(span.range.start);
           entry && entry.position() <= span.range.end; ++entry) {
        if (entry.value().has_custom_mark_follows()) continue;
        model::CTFtnEdnRef kept = entry.value();
        kept.mutable_custom_mark_follows()->set_value(false);
        list->SetData(entry, std::move(kept));
      }
    }
  }
}

// The judgement of what the command and the repairs above left: the marks and entries about each
// span, then the structures around it, in the document's own placing of the controls' marks and
// in the export's; a cell or section that a table ends gets its paragraph, noted in `added`.
std::optional<StructureFault> JudgeRepaired(Document& document, const TouchedSpans& touched,
                                            std::vector<std::string>& repairs,
                                            std::vector<MarkMove>& added,
                                            std::vector<MergeRepair>* merges) {
  for (const TouchedSpans::Span& span : touched.spans()) {
    std::string fault = OwnFault(document, span.range);
    if (!fault.empty()) return StructureFault{span.mutation, std::move(fault)};
  }
  std::vector<MissingParagraph> missing;
  std::vector<Int64Range> seen;
  std::optional<StructureFault> fault =
      JudgeSpans(document, touched, repairs, missing, seen, merges);
  // The document's own walk judges what the command left, in its positions, and finds the
  // repairs; with controls, what the export sees of it is judged as well.
  if (!fault && !document.sdts().empty()) fault = JudgeAsExported(document, touched, seen);
  if (fault) return fault;
  // Behind the last first, so that the positions of the others hold.
  std::ranges::sort(missing, std::greater<>(), &MissingParagraph::at);
  const auto [first, last] = std::ranges::unique(missing, {}, &MissingParagraph::at);
  missing.erase(first, last);
  for (const MissingParagraph& end : missing) {
    std::ignore = document.InsertText(u"\r", end.at);
    std::ignore = document.SetParagraphProperty(end.at + 1, model::CTPPr());
    added.push_back({MarkMove::kAdded, end.at});
    repairs.push_back(Format(
        "the {} whose break was at {} ended with a table: a paragraph is added behind the table, "
        "as a {} ends with one in a package",
        end.kind == ContainerKind::kCell ? "cell" : "section", end.at,
        end.kind == ContainerKind::kCell ? "cell" : "section"));
  }
  return std::nullopt;
}

// The export writes the break of each kind of story, in their order, whatever the text holds: a
// text that a span leaves without the break of one (retyped whole one short) is written as
// another. Judged where a span holds a story break or reaches the end of the text, where the
// breaks stand; costs the stories.
std::optional<StructureFault> MissingStory(const Document& document, const TouchedSpans& touched) {
  static constexpr std::string_view kKinds[] = {"",
                                                "the main story",
                                                "the headers",
                                                "the footers",
                                                "the footnotes",
                                                "the endnotes",
                                                "the comments",
                                                "the text boxes"};
  const TouchedSpans::Span* reaching = nullptr;
  for (const TouchedSpans::Span& span : touched.spans()) {
    const int64_t start = std::max<int64_t>(span.range.start, 0);
    const int64_t end = std::min(span.range.end, document.length());
    if (end >= document.length() ||
        document.SubText(start, end - start).find(PlaceHolder::kStoryBreak) !=
            std::u16string::npos) {
      reaching = &span;
      break;
    }
  }
  if (reaching == nullptr) return std::nullopt;
  int kind = model::STStoryType_mainDocument;
  int64_t breaks = 0;
  for (auto story = document.stories().FindUpper(0); story;
       story = document.stories().FindUpper(story.position())) {
    ++breaks;
    if (story.value().story_type() == kind) ++kind;
  }
  if (kind > model::STStoryType_MAX && breaks == model::STStoryType_MAX) return std::nullopt;
  return StructureFault{
      reaching->mutation,
      Format("leaves the text with {} story breaks, without that of the story of {}: the export "
             "writes the break of each of the {} kinds of story, and the package would read back "
             "as another text",
             breaks, kKinds[std::min<int>(kind, model::STStoryType_MAX)],
             static_cast<int>(model::STStoryType_MAX))};
}

}  // namespace

std::optional<StructureFault> JudgeStructure(Document& document, const TouchedSpans& touched,
                                             std::vector<std::string>& repairs,
                                             std::vector<MarkMove>* moves, RepairMemory* memory) {
  if (document.length() == 0) return std::nullopt;
  std::vector<MergeRepair>* merges = memory != nullptr ? &memory->merges : nullptr;
  MoveRangeStartsBehindControlEnds(document, touched, repairs);
  if (std::optional<StructureFault> fault = JudgeRanges(document, touched)) return fault;
  if (std::optional<StructureFault> fault = MissingStory(document, touched)) return fault;
  // Refused before the repairs that move the controls' marks, which would drop such an entry
  // with the mark that it was sent onto, where it is refused when the mark stays.
  for (const TouchedSpans::Span& span : touched.spans()) {
    if (std::string fault = MisplacedAnchorEntry(document, span.range); !fault.empty())
      return StructureFault{span.mutation, std::move(fault)};
  }
  AnchorCommentsTakenAtStart(document, touched, repairs);
  if (memory != nullptr && !memory->retyped.empty()) {
    KeepRepairedTypes(document, touched, memory->retyped, repairs);
  }
  BreakLinesInRunControls(document, touched, repairs);
  BreakLinesInEquations(document, touched, repairs);
  RepairBareParagraphMarks(document, touched);
  DropTextEffectsOfMarks(document, touched, repairs);
  RepairControlLevels(document, touched, repairs);
  RepairFieldLevels(document, touched, repairs);
  RepairTableLevels(document, touched, repairs);
  RepairEquationLevels(document, touched, repairs);
  KeepEndMarksAsRead(document, touched);
  KeepNoteReferencesAsRead(document, touched);
  DropMathRunPropertiesOutsideMath(document, touched, repairs);
  DropPiecesOfDeletedChanges(document, touched, repairs);
  if (memory != nullptr && !memory->pieces.empty()) {
    JoinCutPieces(document, touched, memory->pieces);
  }
  CutTrackedChangesAtParagraphMarks(document, touched, repairs, memory);
  MovedMarks moved;
  MoveControlMarksOverText(document, touched, repairs, moved);
  std::optional<TouchedSpans> widened;
  if (!moved.spans.empty()) {
    // A control that a moved mark passed over stands one level deeper.
    TouchedSpans passed;
    for (const TouchedSpans::Span& span : moved.spans) passed.Add(span);
    RepairControlLevels(document, passed, repairs);
    widened = touched;
    for (const TouchedSpans::Span& span : moved.spans) widened->Add(span);
  }
  const TouchedSpans& judged = widened ? *widened : touched;
  KeepMathParagraphsAsWritten(document, judged, repairs);
  std::optional<StructureFault> fault =
      JudgeRepaired(document, judged, repairs, moved.moves, merges);
  // Behind the marks that the command's mutations added (PutBackControlEnds), in the order made.
  if (moves != nullptr && !fault)
    moves->insert(moves->end(), moved.moves.begin(), moved.moves.end());
  if (memory != nullptr && !fault) {
    // Those of the earlier commands stood where they stand before this one's moves.
    for (ControlRetype& retype : memory->retyped) retype.key = KeyAfterMoves(retype, moved.moves);
    for (ControlRetype& retype : moved.retyped) {
      retype.key = KeyAfterMoves(retype, moved.moves);
      retype.moves_before = 0;
      memory->retyped.push_back(retype);
    }
  }
  return fault;
}

}  // namespace brevane::docs::core::doc
