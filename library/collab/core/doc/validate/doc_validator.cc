/*
 * Holds the steps that the validators of single characters share: the fixed order of checks at one
 * position, the test that a run lies in a properly ended paragraph, and the recording of failures
 * and repairs. Results go into the shared ValidatorContext, whose MayContinue decides whether the
 * later stages at a position still run. The context also remembers which runs and paragraph ends
 * have passed, so other positions in the same run need not repeat that work.
 */
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/command/text_factory/delete_text.h"
#include "collab/core/doc/command/text_factory/text_commands.h"
#include "collab/core/doc/validate/validators.h"

namespace brevane::docs::core::doc {

void DocValidator::DoValidate(const std::shared_ptr<ValidatorContext>& context, int64_t position) {
  context_ = context;
  position_ = position;
  // A step of -1 takes the walk to the preceding character. It is set again at each position
  // because the context outlives the call, and a longer step left from an earlier position would
  // make the walk skip characters.
  context_->set_offset(-1);
  ResetAndPreloadData();
  ValidateStructure();
  if (context_->MayContinue()) ValidateProperty();
  if (context_->MayContinue()) ValidateFeature();
}

ErrorRef DocValidator::CheckParagraphEnd(ValidatorContext& context, int64_t end) {
  if (context.IsParagraphEndSound(end)) return {};
  const Document& document = context.document();
  if (!context.HasParagraphAt(end)) {
    return error::code::InvalidDataError("cannot find p property. {}", end);
  }
  // The end is exclusive and is also the key of the paragraph's entry: "ab" with its mark,
  // starting at 0, has end 3, its entry at 3 and its mark at 2.
  const char16_t last = context.CharAt(end - 1);
  if (last == PlaceHolder::kParagraphReturn) {
    context.SetParagraphEndSound(end);
    return {};
  }
  // A section break may close a paragraph only if a section entry has the same key, and the
  // feature set can still refuse the sharing. The end is remembered after both tests, so a refused
  // end is never cached as sound.
  if (last == PlaceHolder::kSectionBreak) {
    if (!document.sections().Find(end)) {
      return error::code::InvalidDataError("cannot find section property. {}", end);
    }
    if (context.IsForbidden(UnsupportedOperation::kPAndSectionSharePlacholder)) {
      ReportUnsupportedEvent(UnsupportedOperation::kPAndSectionSharePlacholder);
      return error::code::InvalidDataError("section cannot share ph with p. {}", end);
    }
    context.SetParagraphEndSound(end);
    return {};
  }
  return error::code::InvalidDataError(
      "paragraph end should be kParagraphReturn or kSectionBreak. {}", end);
}

void DocValidator::RejectFeature(UnsupportedOperation operation, const std::string& message) {
  kValidateLogger.E("Unsupported Feature {}", DescribeFeature(operation));
  ReportUnsupportedEvent(operation);
  SetUnsupportedDataError(message);
}

void DocValidator::AddFixedMutations(const FixMutations& mutations) {
  context_->SetValidateResult(
      ValidateResult(error::code::NeedFixDataError(), ValidateErrorLevel::kNeedFix, mutations));
}

// The command is built but not executed here; its mutations travel in the result, and the text
// changes only when a caller runs them.
void DocValidator::AddDeleteTextMutations(Int64Range range) {
  const std::unique_ptr<DocCommand> command =
      BuildDeleteTextCommand(document(), range.start, range.end, DeleteTextOrigin::kDefault);
  AddFixedMutations(command->mutations());
}

void DocValidator::AddModifyRprMutations(const model::CTRPrWml& rpr, Int64Range range) {
  const std::unique_ptr<DocCommand> command = BuildUpdateTextPropertyCommand({range}, &rpr);
  AddFixedMutations(command->mutations());
}

void DocValidator::CheckRunInParagraph(const RunPlaceCheck& check) {
  const int64_t p = position_;
  const Int64Range run = context_->FindRunRange(p);
  if (run.start < 0 || run.start > run.end) {
    SetInvalidDataError(check.invalid_run_code, FormatOrRaw(check.invalid_run, p));
    return;
  }
  if (context_->IsRunChecked(run)) return;
  const Int64Range paragraph = context_->FindParagraphRange(p);
  // The run must lie wholly inside the paragraph: run [0,2) fits paragraph [0,3), run [0,4) does
  // not.
  const bool inside = paragraph.start >= 0 && paragraph.end >= paragraph.start &&
                      paragraph.start <= run.start && run.end <= paragraph.end && run.start >= 0 &&
                      run.end >= run.start;
  if (!inside) {
    SetInvalidDataError(check.no_parent_code, FormatOrRaw(check.no_parent, p));
    return;
  }
  if (ErrorRef end = CheckParagraphEnd(*context_, paragraph.end)) {
    SetInvalidDataError(check.paragraph_end_code,
                        FormatOrRaw(check.paragraph_end, end->ToString()));
    return;
  }
  // Reached only after every test above has passed, so a failed run is not skipped as checked
  // later.
  context_->SetRunChecked(run);
}

}  // namespace brevane::docs::core::doc
