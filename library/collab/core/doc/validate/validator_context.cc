/*
 * Answers position lookups for a walk that goes backwards through the text, and folds what the
 * validators find into one result. Two separate sets of ends serve the lookups: run_ends_ and
 * paragraph_ends_ are preloaded and read through cursors, while run_index_ and paragraph_index_
 * are searched from a hint. The preload has to come before the cursors are used; the searched
 * lookups also work without their index, by asking the document. Findings go through
 * SetValidateResult, which raises the level but never lowers it and decides whether fix mutations
 * are kept. GetValidateResult builds the final error from that level and its message.
 */
#include "collab/core/doc/validate/validator_context.h"

#include <algorithm>

#include "bedrock/intrinsic/check.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/mutation/doc_mutation.h"

namespace brevane::docs::core::doc {
std::string_view DescribeValidateProperty(DocsValidatePropertyBase property) {
  switch (property) {
    case DocsValidatePropertyBase::kRun:
      return "Run";
    case DocsValidatePropertyBase::kParagraph:
      return "Paragraph";
    case DocsValidatePropertyBase::kDrawing:
      return "Drawing";
    case DocsValidatePropertyBase::kField:
      return "Field";
    case DocsValidatePropertyBase::kTable:
      return "Table";
    case DocsValidatePropertyBase::kTableCell:
      return "TableCell";
    case DocsValidatePropertyBase::kComment:
      return "Comment";
    case DocsValidatePropertyBase::kSubstory:
      return "Substory";
    // Also reached for a number without an enumerator, since BuildReportEvent casts a plain
    // integer. The empty view becomes an empty string there.
    default:
      return {};
  }
}

std::u16string GetRelatedText(int64_t position, const Document& document) {
  constexpr int64_t kAround = 10;
  // Taking the maximum first keeps the start from going negative: position 4 gives 0, position 25
  // gives 15.
  const int64_t start = std::max(position, kAround) - kAround;
  const int64_t end = std::min(position + kAround, document.length() - 1);
  std::u16string related;
  // Covers an empty document and a position far past the end, and keeps a negative length from
  // reaching SubText.
  if (end <= start) return related;
  const std::u16string excerpt = document.SubText(start, end - start);
  for (size_t i = 0; i < excerpt.size(); ++i) {
    const bool marked = start + static_cast<int64_t>(i) == position;
    if (marked) related.push_back(u'|');
    const char16_t unit = excerpt[i];
    if (unit >= 32) {
      related.push_back(unit);
    } else {
      // The unit is written in hexadecimal, so 0x1c comes out as -U001c-.
      related += lexconv::ToU16String(Format("-U00{:x}-", static_cast<int>(unit)));
    }
    if (marked) related.push_back(u'|');
  }
  return related;
}

// A given feature_set takes the place of the one that belongs to `type`, but feature_set_type()
// still reports `type`. The document is held by reference and must outlive the context.
ValidatorContext::ValidatorContext(const Document& document, FeatureSetType type,
                                   std::optional<DocFeatureSet> feature_set, ValidateMode mode,
                                   FixedMode fixed_mode, bool skip_placeholder_run_check)
    : document_(document),
      document_ref_(BorrowDocument(document)),
      feature_set_(feature_set ? std::move(*feature_set) : GetFeatureSet(type)),
      feature_set_type_(type),
      validate_mode_(mode),
      fixed_mode_(fixed_mode),
      skip_placeholder_run_check_(skip_placeholder_run_check) {}

void ValidatorContext::PreloadRunAndParagraph() {
  std::vector<std::pair<int64_t, bool>> runs;
  runs.reserve(document_.runs().size());
  document_.runs().Walk([&](int64_t end, const model::CTRPrWml& run) {
    runs.emplace_back(end, run.is_placeholder());
  });
  std::vector<int64_t> paragraphs;
  paragraphs.reserve(document_.paragraphs().size());
  document_.paragraphs().Walk(
      [&](int64_t end, const model::CTPPr& /*paragraph*/) { paragraphs.push_back(end); });
  InitRunAndParagraphs(std::move(runs), std::move(paragraphs));
}

void ValidatorContext::InitRunAndParagraphs(std::vector<std::pair<int64_t, bool>> runs,
                                            std::vector<int64_t> paragraphs) {
  // A second load would put the cursors back to the end in the middle of a walk.
  CHECK_NOT_FALSE(run_ends_.empty());
  CHECK_NOT_FALSE(paragraph_ends_.empty());
  run_ends_ = std::move(runs);
  paragraph_ends_ = std::move(paragraphs);
  // The walk starts at the end of the text, so the cursors start at the last entry. The cast comes
  // before the subtraction, so an empty list gives -1, for which EntryRange returns the invalid
  // range.
  run_cursor_ = static_cast<int64_t>(run_ends_.size()) - 1;
  paragraph_cursor_ = static_cast<int64_t>(paragraph_ends_.size()) - 1;
}

bool ValidatorContext::IsCurrentRunPlaceHolder() const {
  // PrevRun can move the cursor below the first entry, so it is checked before use.
  if (run_cursor_ < 0 || run_cursor_ >= static_cast<int64_t>(run_ends_.size())) return false;
  return run_ends_[run_cursor_].second;
}

void ValidatorContext::IndexRunsAndParagraphs() {
  if (indexed_) return;
  indexed_ = true;
  run_index_.reserve(document_.runs().size());
  document_.runs().Walk(
      [&](int64_t end, const model::CTRPrWml& /*run*/) { run_index_.push_back(end); });
  paragraph_index_.reserve(document_.paragraphs().size());
  document_.paragraphs().Walk([&](int64_t end, const model::CTPPr& paragraph) {
    paragraph_index_.emplace_back(end, paragraph.is_placeholder());
  });
  // One past the last entry, because the walk begins at the end; the first search then tries the
  // last entries at once.
  run_hint_ = run_index_.size();
  paragraph_hint_ = paragraph_index_.size();
}

Int64Range ValidatorContext::FindRunRange(int64_t index) {
  if (!indexed_) return document_.runs().Range(index);
  if (index < 0) return kInvalidInt64Range;
  // A run reaches from the end before it to its own end, so the first end above `index` is its
  // entry. With ends 5, 12, 20, index 12 gives [12, 20), index 4 gives [0, 5) and index 20 gives
  // the invalid range.
  const size_t upper = UpperOf(run_index_, index, run_hint_);
  if (upper == run_index_.size()) return kInvalidInt64Range;
  return {upper == 0 ? 0 : run_index_[upper - 1], run_index_[upper]};
}

Int64Range ValidatorContext::FindParagraphRange(int64_t pos) {
  // Consecutive runs mostly share a paragraph, so the last answer often serves again. It stays
  // right as long as the document does not change during the call.
  if (found_paragraph_.start <= pos && pos < found_paragraph_.end) return found_paragraph_;
  Int64Range paragraph = kInvalidInt64Range;
  if (!indexed_) {
    paragraph = document_.FindParagraphRange(pos);
  } else if (pos >= 0) {
    // The span of the entry above `pos`, unless that is a place-holder paragraph.
    const size_t upper = UpperOf(paragraph_index_, pos, paragraph_hint_);
    if (upper < paragraph_index_.size() && !paragraph_index_[upper].second) {
      paragraph = document_.FindParagraphRange(Int64Range{
          upper == 0 ? 0 : paragraph_index_[upper - 1].first, paragraph_index_[upper].first});
    }
  }
  // A failed lookup does not push out the last paragraph found.
  if (paragraph.IsValid()) found_paragraph_ = paragraph;
  return paragraph;
}

bool ValidatorContext::HasParagraphAt(int64_t end) {
  if (!indexed_) return document_.paragraphs().Find(end) != nullptr;
  if (end < 0) return false;
  // The entry above end - 1 is the one at end, if there is one.
  const size_t upper = UpperOf(paragraph_index_, end - 1, paragraph_hint_);
  // With ends 5 and 12, asking for 12 searches above 11 and finds 12; asking for 9 searches above
  // 8, also finds 12, and so answers no.
  return upper < paragraph_index_.size() && paragraph_index_[upper].first == end;
}

char16_t ValidatorContext::CharAt(int64_t pos) const {
  // An index into the walk's copy; a position outside it, or an empty copy, falls back to the
  // document.
  const int64_t at = pos - walk_start_;
  if (at >= 0 && at < static_cast<int64_t>(walk_text_.size())) return walk_text_[at];
  return document_.CharAt(pos);
}

std::u16string_view ValidatorContext::TextOf(int64_t start, int64_t end,
                                             std::u16string& scratch) const {
  const auto walk_end = walk_start_ + static_cast<int64_t>(walk_text_.size());
  // The copy must cover the whole range. For a copy of [100, 200), [150, 180) is a view into it,
  // while [90, 120) is read from the document into `scratch`; that view lasts only until `scratch`
  // changes.
  if (walk_start_ <= start && end <= walk_end && start <= end) {
    return walk_text_.substr(start - walk_start_, end - start);
  }
  scratch = document_.SubText(start, end - start);
  return scratch;
}

void ValidatorContext::SetValidateResult(const ValidateResult& result) {
  // Strictly greater, so the first message at a level stays and later findings of the same level
  // do not replace it.
  if (result.level > level_) {
    message_ = result.result->ToString();
    level_ = result.level;
  }
  if (result.fixed_mutations.empty()) return;
  // Uses the level after the update, so a result that raises it to kInvalidData loses its own
  // mutations. Those recorded earlier stay in the list.
  const bool keep = level_ == ValidateErrorLevel::kNone ||
                    (level_ == ValidateErrorLevel::kNeedFix && fixed_mode_ == FixedMode::kFix);
  if (!keep) return;
  fixed_mutations_.insert(fixed_mutations_.end(), result.fixed_mutations.begin(),
                          result.fixed_mutations.end());
  SortFixedMutations();
}

void ValidatorContext::SortFixedMutations() {
  // The order made below relies on there being just these two kinds: property changes move no
  // text, and deletions move only what follows them.
  for (const std::shared_ptr<Mutation>& mutation : fixed_mutations_) {
    const auto type = static_cast<MutationType>(mutation->Type());
    if (type != MutationType::kModifyProperty && type != MutationType::kDeleteText) {
      CHECK_NOT_HERE("fix mutation only delete and modify");
    }
  }
  // Stable, so that deletions keep the order in which the backwards walk recorded them. Deleting
  // [40, 41) before [12, 13) leaves position 12 where it was; the other way round, 40 would have
  // shifted.
  std::ranges::stable_partition(fixed_mutations_, [](const std::shared_ptr<Mutation>& mutation) {
    return static_cast<MutationType>(mutation->Type()) == MutationType::kModifyProperty;
  });
}

void ValidatorContext::SetInvalidDataError(ErrorRef error, DocsValidatePropertyBase property) {
  kValidateLogger.E("SetInvalidDataError err {}, property {}", error->ToString(),
                    static_cast<int32_t>(property));
  // Before the next statement, which moves `error` away. The report is sent even if the finding
  // does not raise the level.
  ReportValidateError(error, property);
  SetValidateResult(ValidateResult(std::move(error), ValidateErrorLevel::kInvalidData));
}

void ValidatorContext::SetUnsupportedDataError(const std::string& message) {
  kValidateLogger.E("SetUnsupportedDataError err {}", message);
  // Unlike invalid data, this goes to the log and the result but not to the reporter. Being the
  // highest level, it replaces an invalid-data message.
  SetValidateResult(
      ValidateResult(error::code::UnsupportedError(message), ValidateErrorLevel::kUnsupportedData));
}

ValidateResult ValidatorContext::GetValidateResult() const {
  ErrorRef error;
  switch (level_) {
    case ValidateErrorLevel::kNone:
      break;
    case ValidateErrorLevel::kNeedFix:
      error = error::code::NeedFixDataError(message_);
      break;
    case ValidateErrorLevel::kInvalidData:
      error = error::code::InvalidDataError(message_);
      break;
    case ValidateErrorLevel::kUnsupportedData:
      error = error::code::UnsupportedError(message_);
      break;
  }
  // The mutations are copied, so the context keeps its own list and can be asked again.
  return ValidateResult(std::move(error), level_, fixed_mutations_);
}

void ValidatorContext::ReportValidateError(const ErrorRef& error,
                                           DocsValidatePropertyBase property) const {
  const std::shared_ptr<DocsReporter> reporter = GetGlobalReporter();
  // Without a global reporter the event is dropped; the finding itself is recorded separately by
  // SetValidateResult.
  if (!reporter) return;
  reporter->Report(BuildReportEvent({.property = static_cast<int32_t>(property),
                                     .code = error.code(),
                                     .message = error->message}));
}

ReportEvent ValidatorContext::BuildReportEvent(const ValidateReportState& state) {
  ReportEvent event{.tag = "DocState", .name = "DocValidateError"};
  SetReportError(state.code, state.message, event);
  // Sent as a name, not a number, so properties without a name, such as kSdt and kDocument, arrive
  // as an empty string.
  event.params["property"] =
      std::string(DescribeValidateProperty(static_cast<DocsValidatePropertyBase>(state.property)));
  return event;
}

}  // namespace brevane::docs::core::doc
