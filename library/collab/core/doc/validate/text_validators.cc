// The paragraph and run validators.

#include <cstring>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"
#include "collab/core/doc/validate/validators.h"
#include "collab/core/doc/wrapper/nodes/paragraph_node.h"

namespace brevane::docs::core::doc {
namespace {

using PH = PlaceHolder;
using RunCode = RunValidateErrorCode;
using ParagraphCode = ParagraphValidateErrorCode;

// The index of the last place-holder in `text`, or -1. Runs are long and hold few place-holders,
// so four code units are tested at once for one below 0x20, where all place-holders lie.
int64_t LastPlaceHolder(std::u16string_view text) {
  // One bit at the bottom of each 16-bit lane, so multiplying by a constant copies that constant
  // into all four lanes.
  constexpr uint64_t kLanes = 0x0001000100010001;
  constexpr uint64_t kHighBits = kLanes * 0x8000;
  constexpr uint64_t kFirstOrdinary = kLanes * 0x20;
  auto i = static_cast<int64_t>(text.size());
  // Blocks are taken from the end of the text. With 6 units the block covers 2 to 5, and units 1
  // and 0 are left for the loop after this one.
  for (; i >= 4; i -= 4) {
    uint64_t units;
    // memcpy because a char16_t pointer need not be aligned for a 64-bit read. Byte order does not
    // matter: the test asks whether some lane is low, not which one.
    std::memcpy(&units, text.data() + i - 4, sizeof(units));
    // A lane's high bit survives only if the lane was below 0x20 or a lower lane borrowed, and a
    // borrow starts only at a lane below 0x20: non-zero exactly when some lane is below it.
    if (((units - kFirstOrdinary) & ~units & kHighBits) == 0) continue;
    // Goes from high to low so that the first hit is the last place-holder. A block can pass the
    // test with a control character that is no place-holder; then nothing returns and the next
    // block is tried.
    for (int64_t k = i - 1; k >= i - 4; --k) {
      if (PlaceHolder::IsPlaceHolder(text[k])) return k;
    }
  }
  // Here i is the count of units not yet looked at, 0 to 3, so it is lowered before the first
  // read.
  for (--i; i >= 0; --i) {
    if (PlaceHolder::IsPlaceHolder(text[i])) return i;
  }
  return -1;
}

// Also rejects malformed ranges, so a failed paragraph lookup with a negative start counts as not
// containing the run. With paragraph [10, 20), run [10, 15) passes and run [8, 15) fails.
bool Contains(Int64Range paragraph, Int64Range run) {
  return paragraph.start >= 0 && paragraph.start <= paragraph.end && run.end <= paragraph.end &&
         paragraph.start <= run.start && run.start >= 0 && run.start <= run.end;
}

}  // namespace

// ---- Paragraphs ----

void ParagraphValidator::ResetAndPreloadData() {
  // Clears what an earlier position left behind; a stale has_ppr_ of false would make
  // FixParagraphPlaceholder delete a sound paragraph character.
  rpr_.reset();
  has_ppr_ = true;
  if (context().feature_set_type() == FeatureSetType::kFullFeatureSet) return;
  // Runs are keyed by their end, so this finds the run that ends just after the paragraph
  // character at position().
  if (const model::CTRPrWml* run = document().runs().Find(position() + 1)) {
    // A copy, because FixParagraphPlaceholder may set a flag on it while the document stays
    // constant.
    rpr_ = std::make_unique<model::CTRPrWml>(*run);
  }
}

void ParagraphValidator::ValidateStructure() {
  if (context().feature_set_type() == FeatureSetType::kFullFeatureSet) return;
  const bool fix = context().fixed_mode() == FixedMode::kFix;
  // Without fixing, the paragraph character must end a place-holder run. With fixing, a missing or
  // unmarked run is let through here and repaired below.
  if ((rpr_ && rpr_->is_placeholder()) || fix) {
    if (context().validate_mode() == ValidateMode::kEntire) {
      ValidateInEntireMode();
    } else {
      ValidateInPartialMode();
    }
    // Tested after the paragraph checks, since they may have raised the level. Beyond kNeedFix the
    // context drops new mutations, so a repair would be pointless.
    if (fix && (context().level() == ValidateErrorLevel::kNone ||
                context().level() == ValidateErrorLevel::kNeedFix)) {
      FixParagraphPlaceholder();
    }
    return;
  }
  SetInvalidDataError(ParagraphCode::kUnmarkedRun,
                      Format("ParagraphValidator should have rpr. {}", position()));
}

// With kFix a missing paragraph entry is no finding: it is noted in has_ppr_, and
// FixParagraphPlaceholder turns the note into a deletion of the character.
void ParagraphValidator::NoPPr(const std::string& message) {
  kValidateLogger.I("NoPPr {}", message);
  if (context().fixed_mode() == FixedMode::kFix) {
    has_ppr_ = false;
    return;
  }
  SetInvalidDataError(ParagraphCode::kNoParagraphProperty, message);
}

void ParagraphValidator::ValidateInEntireMode() {
  const int64_t p = position();
  Int64Range current = context().GetCurrentParagraphRange();
  if (current.start < 0 || current.end < current.start) {
    NoPPr(Format("EntireParagraphValidator cannot find ppr, current range is invalid. {}", p));
    return;
  }
  if (p >= current.end) {
    NoPPr(Format("EntireParagraphValidator cannot find ppr. {}, current_range [{}, {})", p,
                 current.start, current.end));
    return;
  }
  const int64_t saved = context().paragraph_cursor();
  // Steps back to the entry that ends at p + 1 or before it. With ends 5, 10, 15 and p = 9, [10,
  // 15) is left for [5, 10), which matches.
  while (p < current.end - 1) {
    current = context().PrevParagraph();
    if (current.start < 0 || current.end < current.start) break;
  }
  if (current.start < 0 || current.end < current.start || current.end != p + 1) {
    NoPPr(Format("EntireParagraphValidator cannot find ppr after move. {}, current_range [{}, {})",
                 p, current.start, current.end));
    // The search went past p without a match. With ends 5 and 15 and p = 9 it stops at [0, 5);
    // going back to [5, 15) lets RunValidator find the right paragraph for the text before p.
    context().set_paragraph_cursor(saved);
    return;
  }
  VerifyParagraphNode(document().FindParagraphRange(current));
}

void ParagraphValidator::ValidateInPartialMode() {
  const int64_t p = position();
  // The character at p is the last of its paragraph, so the entry's key is p + 1.
  if (!context().HasParagraphAt(p + 1)) {
    NoPPr(Format("ParagraphValidator cannot find ppr. {}", p));
    return;
  }
  const Int64Range paragraph = context().FindParagraphRange(p);
  if (paragraph.start < 0 || paragraph.end < paragraph.start) {
    // Unlike a missing entry, an entry without a usable range is invalid data in both fix modes.
    SetInvalidDataError(ParagraphCode::kNoRange,
                        Format("ParagraphValidator cannot find p range. {}", p));
    return;
  }
  if (!context().IsParagraphChecked(paragraph)) VerifyParagraphNode(paragraph);
}

void ParagraphValidator::VerifyParagraphNode(Int64Range paragraph) {
  const int64_t p = position();
  const ParagraphNode node(context().document_ref(), paragraph);
  const NodeRef parent = node.GetParent();
  if (!parent) {
    SetInvalidDataError(ParagraphCode::kNoParent,
                        Format("ParagraphValidator cannot find p's parent. {}", p));
    return;
  }
  // A paragraph directly in a cell needs no more checks. For another parent, the neighbouring
  // table marks tell whether p lies inside a table: with a table from 10 to 50 and p = 30, the
  // next mark is a table end.
  if (parent->GetType() != DocNodeType::kTableCell) {
    const auto& tables = document().tables();
    bool in_table = false;
    if (const auto after = tables.FindUpper(p)) {
      in_table = document().CharAt(after.position() - 1) == PH::kTableEnd;
    } else if (const auto before = tables.FindFloor(p)) {
      // Consulted when no table entry follows p: a table start as the nearest mark before p then
      // means that the table is still open there.
      in_table = document().CharAt(before.position() - 1) == PH::kTableStart;
    }
    if (in_table) {
      SetInvalidDataError(
          ParagraphCode::kNotInCell,
          Format("ParagraphValidator p is in table, but parent is not cell. {}", p));
      return;
    }
  }
  // Reached only when the checks passed, so a paragraph that failed is not taken for checked.
  context().SetParagraphChecked(node.GetDataRange());
}

void ParagraphValidator::FixParagraphPlaceholder() {
  const int64_t p = position();
  if (!has_ppr_) {
    kValidateLogger.I("FixParagraphPlaceholder found no ppr in pos {}, need delete", p);
    AddDeleteTextMutations({p, p + 1});
    return;
  }
  // An existing run keeps its other properties and just gains the flag; without one, the default
  // place-holder properties are used. The mutation covers the one character at p, not the text
  // before it.
  if (rpr_) {
    if (rpr_->is_placeholder()) return;
    rpr_->set_is_placeholder(true);
  } else {
    rpr_ = std::make_unique<model::CTRPrWml>(propertylist::DefaultPlaceholderRpr());
  }
  kValidateLogger.I("FixParagraphPlaceholder paragraph rpr invalid, do modify {}", p);
  AddModifyRprMutations(*rpr_, {p, p + 1});
}

// ---- Runs ----

void RunValidator::ValidateStructure() {
  if (context().validate_mode() == ValidateMode::kEntire) {
    ValidateInEntireMode();
  } else {
    ValidateInPartialMode();
  }
}

void RunValidator::ValidateInEntireMode() {
  const int64_t p = position();
  ValidatorContext& ctx = context();
  Int64Range run = ctx.GetCurrentRunRange();
  if (run.start < 0 || run.end < run.start) {
    SetInvalidDataError(
        RunCode::kCurrentRunInvalid,
        Format("EntireTextValidator  cannot find run range, current run invalid. {}", p));
    return;
  }
  // The cursor moves only backwards, so a run that already ends at or before p means that no entry
  // covers p.
  if (run.end <= p) {
    SetInvalidDataError(RunCode::kCurrentRunInvalid,
                        Format("EntireTextValidator cannot find run range. {} ,run[{}, {})", p,
                               run.start, run.end));
    return;
  }
  // With ends 5, 12, 20 and p = 8, [12, 20) is left for [5, 12), which holds p.
  while (run.start > p) {
    run = ctx.PrevRun();
    if (run.start < 0 || run.end < run.start) break;
  }
  // A run broken up by place-holders is met again at its earlier pieces of text; the checks and
  // the fix below are done once for it.
  if (ctx.IsRunChecked(run)) return;
  if (run.start < 0 || run.end < run.start || run.start > p || run.end <= p) {
    SetInvalidDataError(RunCode::kRunNotFound,
                        Format("EntireTextValidator cannot find run range. {}, run[{}, {})", p,
                               run.start, run.end));
    return;
  }
  if (ctx.IsCurrentRunPlaceHolder()) {
    if (ctx.fixed_mode() == FixedMode::kNoFix) {
      SetInvalidDataError(RunCode::kPlaceholderRun,
                          Format("EntireTextValidator run cannot be placeholder. {} {} {}", p,
                                 run.end, ctx.run_cursor()));
      return;
    }
    // Only prepared here. FixRprIfNeeded records it after the paragraph checks, so a run that
    // fails them gets no mutation.
    rpr_ = std::make_unique<model::CTRPrWml>(propertylist::DefaultRpr());
    rpr_->set_is_placeholder_i(true);
  }
  // This method does not move the paragraph cursor. ParagraphValidator does, when the backwards
  // walk meets the paragraph's last character, which comes before the paragraph's runs.
  const Int64Range paragraph = ctx.GetCurrentParagraphRange();
  if (!Contains(paragraph, run)) {
    // When fixing, a run may reach back over the previous paragraph's return. For paragraph [20,
    // 40) and run [15, 25), a return at 19 is enough; ParagraphValidator can later give that
    // character its own place-holder run.
    const bool accepted = ctx.fixed_mode() == FixedMode::kFix && paragraph.start > 0 &&
                          run.start < paragraph.start && run.end < paragraph.end &&
                          document().CharAt(paragraph.start - 1) == PH::kParagraphReturn;
    if (!accepted) {
      SetInvalidDataError(RunCode::kNoParagraph,
                          Format("EntireTextValidator cannot find p parent. {}, [{},{})", p,
                                 paragraph.start, paragraph.end));
      return;
    }
  }
  if (ErrorRef end = CheckParagraphEnd(ctx, paragraph.end)) {
    SetInvalidDataError(RunCode::kParagraphEnd,
                        Format("EntireTextValidator check p end failed. {}", end->ToString()));
    return;
  }
  FixRprIfNeeded(run);
  ctx.SetRunChecked(run);
  // Ends at p, not at run.end, because the walk comes from the end and has passed the rest of the
  // run.
  CheckPlaceHolder({run.start, p});
}

void RunValidator::ValidateInPartialMode() {
  const int64_t p = position();
  ValidatorContext& ctx = context();
  const Int64Range run = ctx.FindRunRange(p);
  if (run.start < 0 || run.end < run.start) {
    SetInvalidDataError(RunCode::kRunNotFound,
                        Format("TextValidator cannot find run range. {}", p));
    return;
  }
  if (ctx.IsRunChecked(run)) return;
  // The caller can switch this check off. When it is on, a place-holder run is reported even with
  // kFix; this mode makes no repair of run properties.
  if (!ctx.skip_placeholder_run_check()) {
    const model::CTRPrWml* own = document().runs().Find(run.end);
    if (!own || own->is_placeholder()) {
      SetInvalidDataError(RunCode::kPlaceholderRun,
                          Format("TextValidator run cannot be placeholder. {} {}", p, run.end));
      return;
    }
  }
  const Int64Range paragraph = context().FindParagraphRange(p);
  // Stricter than the entire mode: a run that crosses the paragraph's start is refused in both fix
  // modes.
  if (!Contains(paragraph, run)) {
    SetInvalidDataError(RunCode::kNoParagraph,
                        Format("TextValidator cannot find p parent. {}, [{},{})", p,
                               paragraph.start, paragraph.end));
    return;
  }
  if (ErrorRef end = CheckParagraphEnd(ctx, paragraph.end)) {
    SetInvalidDataError(RunCode::kParagraphEnd,
                        Format("TextValidator check p end failed. {}", end->ToString()));
    return;
  }
  ctx.SetRunChecked(run);
  CheckPlaceHolder({run.start, p});
}

void RunValidator::FixRprIfNeeded(Int64Range run) {
  if (!rpr_) return;
  kValidateLogger.I("Need Fix rpr pos {}", position());
  AddFixedMutations({std::make_shared<ModifyPropertyMutation>(
      static_cast<int32_t>(run.start), static_cast<int32_t>(run.end), *rpr_)});
}

void RunValidator::CheckPlaceHolder(Int64Range range) {
  // Steps over the rest of the run, up to its last place-holder.
  const int64_t p = position();
  // Must live as long as the view from TextOf, which may point into it.
  std::u16string scratch;
  const int64_t found = LastPlaceHolder(context().TextOf(range.start, p, scratch));
  const int64_t last = found < 0 ? -1 : range.start + found;
  if (last < 0) {
    // Lands just before the run: for a run from 10 and p = 20 the offset is -11, which leads to 9.
    SetOffset(range.start - p - 1);
  } else if (last == p - 1) {
    SetOffset(-1);
  } else {
    // Lands just after the place-holder. With p = 20 and the last one at 14 the offset is -5,
    // which leads to 15, still text of this checked run; one more step back meets the
    // place-holder.
    SetOffset(last + 1 - p);
  }
}

}  // namespace brevane::docs::core::doc
