/*
 * Drives validation over a range of text. The free functions at the end choose the mode and the
 * ranges and build a ValidatorContext; DocumentValidator then checks the settings, sends the
 * characters of the range to their validators, and finishes with checks on stories and on the
 * document's lists. A stage starts only while the context's MayContinue holds, and the context
 * carries the outcome back to the caller.
 */
#include "collab/core/doc/validate/document_validator.h"

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/command/text_factory/delete_text.h"
#include "collab/core/doc/event/change_diff_sorter.h"

namespace brevane::docs::core::doc {
namespace {

using PH = PlaceHolder;
using Op = UnsupportedOperation;

// Which validator checks which place-holder; each row's code units get instances of their own.
template <typename Validator>
void Install(std::array<std::unique_ptr<DocValidator>, 32>& by_unit,
             std::initializer_list<char16_t> units) {
  // The unit is used directly as an index, so each one listed must be below 32, the size of the
  // array. Listing a unit twice would replace its earlier validator.
  for (const char16_t unit : units) by_unit[unit] = std::make_unique<Validator>();
}

// The text range that a change asks to validate, or none: inserted text itself, the paragraphs
// that a deletion joined, and the character whose properties changed.
std::optional<Int64Range> RangeOfChange(const Document& document,
                                        const DocumentChangeRange& change) {
  const Int64Range range = change.range;
  Int64Range result;
  switch (change.type) {
    case mutation::pb::is:
      result = range;
      break;
    case mutation::pb::ds: {
      // After the deletion, p is where the remaining text meets. Taking the paragraphs at p - 1
      // and at p covers both sides: with paragraphs [0,3) and [3,6) and p = 3, the result is
      // [0,6). At p = 0 nothing precedes, so both lookups use 0.
      const int64_t p = range.start;
      const Int64Range before = document.paragraphs().Range(p == 0 ? 0 : p - 1);
      const Int64Range around = document.paragraphs().Range(p);
      result = {before.start, around.end};
      break;
    }
    case mutation::pb::mp:
      result = {range.start, range.start + 1};
      break;
    default:
      return std::nullopt;
  }
  // This also drops a deletion whose paragraph lookup gave a negative start. An empty range, with
  // start equal to end, is kept.
  if (result.start < 0 || result.start > result.end) return std::nullopt;
  return result;
}

}  // namespace

DocumentValidator::DocumentValidator() {
  Install<SdtValidator>(by_unit_, {PH::kSdtStart, PH::kSdtEnd});
  Install<CommentValidator>(by_unit_, {PH::kCommentReference});
  Install<TableCellValidator>(by_unit_, {PH::kTableCellBreak});
  Install<DrawingValidator>(by_unit_, {PH::kDrawingAnchor});
  Install<ParagraphValidator>(by_unit_, {PH::kParagraphBreak, PH::kParagraphReturn});
  Install<FieldValidator>(by_unit_, {PH::kFieldBegin, PH::kFieldSeparate, PH::kFieldEnd});
  Install<TableValidator>(by_unit_, {PH::kTableStart, PH::kTableEnd});
  Install<SubStoryValidator>(by_unit_, {PH::kSubStoryBegin, PH::kSubStoryEnd});
  // Fills the slots that got no validator above, so that ValidatorFor can dereference any slot
  // without a null test.
  for (std::unique_ptr<DocValidator>& validator : by_unit_) {
    if (!validator) validator = std::make_unique<NoopValidator>();
  }
}

DocValidator& DocumentValidator::ValidatorFor(char16_t unit) {
  // The size test keeps the index inside the array and also picks out ordinary text: 'a' is 97 and
  // goes to the run validator, while a carriage return is 13 and uses its slot.
  return unit < by_unit_.size() ? *by_unit_[unit] : run_validator_;
}

ValidateResult DocumentValidator::DoValidate(const std::shared_ptr<ValidatorContext>& context,
                                             Int64Range range) {
  context_ = context;
  PreValidate();
  if (context_->MayContinue()) {
    // An invalid range is not reported as an error. The call returns OK with the settings already
    // checked, and skips both the walk and the checks after it.
    if (range.start < 0 || range.start > range.end) {
      kLogger.W("invalid range. {},{}", range.start, range.end);
      return ValidateOK();
    }
    ValidateTextPool(range);
    if (context_->MayContinue()) PostValidate();
  }
  return context_->GetValidateResult();
}

void DocumentValidator::PreValidate() {
  const Document& document = context_->document();
  const model::CTSettings& settings = document.settings();
  // Protection settings that are present but not enforced are accepted; the has_ tests keep an
  // absent setting from counting as enforced.
  if (context_->IsForbidden(Op::kDocProtectionSetting) && settings.has_document_protection() &&
      settings.document_protection().has_enforcement() &&
      settings.document_protection().enforcement().value()) {
    ReportUnsupportedEvent(Op::kDocProtectionSetting);
    kLogger.E("Unsupported document protection setting");
    context_->SetUnsupportedDataError("Unsupported document protection setting");
  }
  const bool tracks = settings.has_track_revisions() && settings.track_revisions().has_val() &&
                      settings.track_revisions().val().value();
  // Either sign of revisions is enough: a document with tracking switched off is still refused if
  // it holds revision ranges. This check also runs when the protection check has already failed,
  // so both events can be reported.
  if (context_->IsForbidden(Op::kDocRevisionData) &&
      (tracks || !document.revision_ranges().empty())) {
    ReportUnsupportedEvent(Op::kDocRevisionData);
    kLogger.E("Unsupported document revision data");
    context_->SetUnsupportedDataError("Unsupported document revision data");
  }
}

void DocumentValidator::ValidateTextPool(Int64Range range) {
  const Document& document = context_->document();
  const int64_t size = document.length();
  // The end is exclusive and may equal the size, but the start may not. An empty document
  // therefore fails with [0,0) against size 0.
  if (range.start >= size || range.end > size) {
    kLogger.E("invalid range. {},{} textpoolsize:{}", range.start, range.end, size);
    context_->SetInvalidDataError(
        error::code::InvalidDataError("Validate range overflow. [{},{}) text pool size:{}",
                                      range.start, range.end, size),
        DocsValidatePropertyBase::kDocument);
    return;
  }
  if (context_->validate_mode() == ValidateMode::kEntire) context_->PreloadRunAndParagraph();
  const std::u16string text = document.SubText(range.start, range.end - range.start);
  context_->set_walk_text(range.start, text);
  // For a walk over the whole text, the runs and paragraphs are read up front; the lookups give
  // the same answers as asking the lists at each position. Smaller ranges skip this, as reading
  // everything would cost more than their few lookups need.
  if (context_->validate_mode() == ValidateMode::kPartial && range.start == 0 &&
      range.end == size) {
    context_->IndexRunsAndParagraphs();
  }
  // The index is signed so that an empty text starts at -1 and ends the loop at once. The
  // validator just called decides the step, which must be negative for the walk to end. With
  // range.start 10 and five characters, i starts at 4 and p at 14; an offset of -3 then leads to i
  // = 1 and p = 11.
  for (int64_t i = static_cast<int64_t>(text.size()) - 1; i >= 0; i += context_->offset()) {
    const int64_t p = range.start + i;
    ValidatorFor(text[i]).DoValidate(context_, p);
    if (context_->MayContinue()) continue;
    const ValidateResult result = context_->GetValidateResult();
    kLogger.E("Validate Document failed. index {}, t {:x}, err {}, Text {}", p,
              static_cast<int>(text[i]), result.result->ToString(), GetRelatedText(p, document));
    break;
  }
  // The walk text belongs to this range and to a local string, so it is cleared before returning.
  // A failure leaves the loop by break rather than return so that it passes here too.
  context_->set_walk_text(0, {});
}

void DocumentValidator::PostValidate() {
  SubStoryValidator::ValidateSubStoryIntegrity(*context_);
  if (context_->MayContinue()) AttributesFeatureValidator();
}

// Looks at the lists of the whole document, not at the walked range, so a forbidden bookmark is
// found even when the validated change lies elsewhere. The first matching row ends the check,
// which makes the row order decide what is reported.
void DocumentValidator::AttributesFeatureValidator() {
  const Document& document = context_->document();
  struct Row {
    Op operation;
    bool found;
    std::string_view log;
    std::string_view message;
  };
  const Row rows[] = {
      {Op::kInsertBookmark, !document.bookmarks().empty(), "Unsupported kInsertBookmark",
       "Unsupported bookmark, bookmark not empty"},
      {Op::kInsertFootnote, !document.footnote_refs().empty(), "Unsupported Footnote ref not empty",
       "Unsupported Footnote, Footnote ref not empty"},
      {Op::kInsertEmbeddedObject, !document.embedded_objects().empty(),
       "Unsupported kInsertEmbeddedObject",
       "Unsupported embedded object, embedded object not empty"},
      {Op::kInsertEndnote, !document.endnote_refs().empty(), "Unsupported Endnote ref not empty",
       "Unsupported Endnote, Endnote ref not empty"},
  };
  for (const Row& row : rows) {
    if (!context_->IsForbidden(row.operation) || !row.found) continue;
    ReportUnsupportedEvent(row.operation);
    kLogger.E(row.log);
    context_->SetUnsupportedDataError(std::string(row.message));
    return;
  }
}

ValidateResult ValidateDocument(const Document& document, FeatureSetType type,
                                std::optional<DocFeatureSet> feature_set, ValidateMode mode,
                                bool skip_placeholder_run_check, FixedMode fixed_mode) {
  kLogger.I("ValidateDocument feature {}, ValidateMode {}, FixMode {}", static_cast<int32_t>(type),
            static_cast<int32_t>(mode), static_cast<int32_t>(fixed_mode));
  if (type == FeatureSetType::kNoFeatureSet) return ValidateOK();
  auto context = std::make_shared<ValidatorContext>(document, type, std::move(feature_set), mode,
                                                    fixed_mode, skip_placeholder_run_check);
  return DocumentValidator().DoValidate(context, {0, document.length()});
}

ErrorRef ValidateDocumentRanges(const Document& document, const ChangeDiffList& diffs,
                                FeatureSetType type, std::optional<DocFeatureSet> feature_set,
                                bool skip_placeholder_run_check) {
  auto context = std::make_shared<ValidatorContext>(document, type, std::move(feature_set),
                                                    ValidateMode::kPartial, FixedMode::kNoFix,
                                                    skip_placeholder_run_check);
  // Without diffs there is no text to walk. The invalid range makes DoValidate stop after the
  // settings checks.
  if (diffs.empty()) {
    return std::move(DocumentValidator().DoValidate(context, kInvalidInt64Range).result);
  }
  const std::shared_ptr<DocumentChangeRangeList> changes =
      ReduceChangeDiffsState(*BuildSortedDocumentChangeDiffs(diffs));
  kLogger.I("ValidateDocumentRanges. {} diff ranges", changes->size());
  std::vector<Int64Range> ranges;
  ranges.reserve(changes->size());
  for (const std::shared_ptr<DocumentChangeRange>& change : *changes) {
    if (const std::optional<Int64Range> range = RangeOfChange(document, *change)) {
      ranges.push_back(*range);
    }
  }
  // Ranges can overlap, as when an insertion gives [3,5) and a property change at 4 gives [4,5),
  // so they are merged before the walks.
  const std::vector<Int64Range> merged = MergeRanges(ranges);
  kLogger.I("ValidateDocumentRanges. {} merged ranges", merged.size());
  // All ranges share one context, so runs and paragraph ends that passed in one range count as
  // checked in the next; this relies on the document staying unchanged between them. The loop
  // returns at the first error, so no later range starts with a failed context.
  for (const Int64Range range : merged) {
    ValidateResult result = DocumentValidator().DoValidate(context, range);
    if (result.result) return std::move(result.result);
  }
  return {};
}

ValidateResult ValidateDocs(const std::shared_ptr<Docs>& document, FeatureSetType type,
                            std::optional<DocFeatureSet> feature_set, FixedMode fixed_mode) {
  // The null test must come before the call to type(), and the test for a word document is what
  // permits the static_cast below.
  if (type == FeatureSetType::kNoFeatureSet || !document || document->type() != DocsType::kWord) {
    return ValidateOK();
  }
  const ValidateMode mode = type == FeatureSetType::kRestrictedFeatureSet ? ValidateMode::kEntire
                                                                          : ValidateMode::kPartial;
  return ValidateDocument(static_cast<const Document&>(*document), type, std::move(feature_set),
                          mode, true, fixed_mode);
}

}  // namespace brevane::docs::core::doc
