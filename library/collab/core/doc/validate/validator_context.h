// What the validators of one validation call share: the document, the feature set, the modes,
// what has been found so far and the fix mutations recorded.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/logging/log.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/base/range/range.h"
#include "collab/core/common/report/reporter.h"
#include "collab/core/doc/command/verification/feature_set.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/wrapper/nodes/doc_node.h"

namespace brevane::docs::core {
namespace error::code {

inline constexpr ErrorConst UnsupportedError{16018, "unsupported feature"};
inline constexpr ErrorConst InvalidDataError{16021, "invalid data"};
inline constexpr ErrorConst NeedFixDataError{16025, "data need fix"};

}  // namespace error::code

// One invalid-data report.
struct ValidateReportState {
  int32_t property = 0;
  int64_t code = 0;
  std::string message;
};

}  // namespace brevane::docs::core

namespace brevane::docs::core::doc {

inline constexpr Logger kValidateLogger{"DocumentValidator"};

// Only grows during a call.
enum class ValidateErrorLevel : int32_t {
  kNone = 0,
  kNeedFix = 1,          // fix mutations were recorded (16025)
  kInvalidData = 2,      // 16021
  kUnsupportedData = 3,  // the feature set forbids what was found (16018)
};

enum class ValidateMode : int32_t {
  kPartial = 0,  // ranges that a command changed; the property lists are asked directly
  kEntire = 1,   // the whole document; runs and paragraphs are read once, before the walk
};

enum class FixedMode : int32_t {
  kNoFix = 0,  // a needed fix is a finding that ends the walk
  kFix = 1,    // validators repair where they can, and the walk goes on
};

// What a validator checks; travels with invalid-data reports.
enum class DocsValidatePropertyBase : int32_t {
  kRun = 0,
  kParagraph = 10,
  kDrawing = 20,
  kField = 30,
  kTable = 40,
  kTableCell = 50,
  kComment = 60,
  kSubstory = 70,
  kSdt = 80,
  kDocument = 1000,
};

// "Run", "Paragraph" and so on; empty for the content controls and the document.
std::string_view DescribeValidateProperty(DocsValidatePropertyBase property);

using FixMutations = std::vector<std::shared_ptr<Mutation>>;

struct ValidateResult {
  // Null (or code 0) for success; else 16025, 16021 or 16018 with the first finding at that level.
  ErrorRef result;
  ValidateErrorLevel level = ValidateErrorLevel::kNone;
  // Modify-property fixes first, then delete-text fixes from the end of the text to its start.
  FixMutations fixed_mutations;

  ValidateResult() = default;
  ValidateResult(ErrorRef error, ValidateErrorLevel error_level, FixMutations mutations = {})
      : result(std::move(error)), level(error_level), fixed_mutations(std::move(mutations)) {}
  ValidateResult(const ValidateResult& other)
      : result(other.result.Clone()), level(other.level), fixed_mutations(other.fixed_mutations) {}
  ValidateResult(ValidateResult&&) = default;
  ValidateResult& operator=(ValidateResult&&) = default;
};

// The success result.
inline ValidateResult ValidateOK() { return {}; }

// The text around `position` for log lines, with control characters spelled -U00xx- and the
// character at `position` between bars.
std::u16string GetRelatedText(int64_t position, const Document& document);

class ValidatorContext {
 public:
  ValidatorContext(const Document& document, FeatureSetType type,
                   std::optional<DocFeatureSet> feature_set, ValidateMode mode,
                   FixedMode fixed_mode, bool skip_placeholder_run_check);

  const Document& document() const { return document_; }
  // For the nodes that validators make during the call.
  const DocumentRef& document_ref() const { return document_ref_; }
  FeatureSetType feature_set_type() const { return feature_set_type_; }
  ValidateMode validate_mode() const { return validate_mode_; }
  FixedMode fixed_mode() const { return fixed_mode_; }
  ValidateErrorLevel level() const { return level_; }
  bool skip_placeholder_run_check() const { return skip_placeholder_run_check_; }
  bool IsForbidden(UnsupportedOperation operation) const {
    return doc::IsForbidden(feature_set_, operation);
  }

  // While nothing is found, or only fixes in kFix mode.
  bool MayContinue() const {
    return level_ == ValidateErrorLevel::kNone ||
           (level_ == ValidateErrorLevel::kNeedFix && fixed_mode_ == FixedMode::kFix);
  }

  // How far the walk moves after the validator that ran last; -1 before each validator.
  int64_t offset() const { return offset_; }
  void set_offset(int64_t offset) { offset_ = offset; }

  bool substory_integrity_checked() const { return substory_integrity_checked_; }
  void set_substory_integrity_checked() { substory_integrity_checked_ = true; }

  // ---- The preloaded runs and paragraphs of kEntire, walked backwards with cursors ----

  void PreloadRunAndParagraph();
  // Runs as (end, is place-holder run), paragraphs as ends, both ascending. Once per context.
  void InitRunAndParagraphs(std::vector<std::pair<int64_t, bool>> runs,
                            std::vector<int64_t> paragraphs);
  Int64Range GetCurrentRunRange() const { return EntryRange(run_ends_, run_cursor_); }
  Int64Range GetCurrentParagraphRange() const {
    return EntryRange(paragraph_ends_, paragraph_cursor_);
  }
  Int64Range PrevRun() { return EntryRange(run_ends_, --run_cursor_); }
  Int64Range PrevParagraph() { return EntryRange(paragraph_ends_, --paragraph_cursor_); }
  bool IsCurrentRunPlaceHolder() const;
  int64_t run_cursor() const { return run_cursor_; }
  int64_t paragraph_cursor() const { return paragraph_cursor_; }
  void set_paragraph_cursor(int64_t cursor) { paragraph_cursor_ = cursor; }

  // ---- Ranges already checked; exact matches ----

  // Only the run and the paragraph checked last are remembered: the walk moves backwards, so it
  // meets the characters of a run or a paragraph one after the other and never comes back to
  // them. A range that a later range of the same call meets again is checked again, which finds
  // the same.
  void SetRunChecked(Int64Range run) { checked_run_ = run; }
  bool IsRunChecked(Int64Range run) const { return checked_run_ == run; }
  void SetParagraphChecked(Int64Range paragraph) { checked_paragraph_ = paragraph; }
  bool IsParagraphChecked(Int64Range paragraph) const { return checked_paragraph_ == paragraph; }

  // ---- Lookups of the walk ----
  //
  // They answer as the document's lists do. A kPartial walk of a whole text asks for the run and
  // the paragraph of every run, so it reads the ends of all of them once (IndexRunsAndParagraphs)
  // and these answer from those, moving backwards with the walk; otherwise they ask the lists.

  void IndexRunsAndParagraphs();
  // The run that holds `index`, as the run list's Range gives it.
  Int64Range FindRunRange(int64_t index);
  // The paragraph that holds `pos`, as Document::FindParagraphRange gives it. The last one found
  // is kept.
  Int64Range FindParagraphRange(int64_t pos);
  // Whether a paragraph entry has the key `end`.
  bool HasParagraphAt(int64_t end);
  // The code unit at `pos`, from the walk's copy where it has it.
  char16_t CharAt(int64_t pos) const;
  // Whether the paragraph that ends at `end` is the last one whose end was found sound.
  bool IsParagraphEndSound(int64_t end) const { return sound_paragraph_end_ == end; }
  void SetParagraphEndSound(int64_t end) { sound_paragraph_end_ = end; }

  // The text that the walk reads, from `start`; the document's text outside it.
  void set_walk_text(int64_t start, std::u16string_view text) {
    walk_start_ = start;
    walk_text_ = text;
  }
  // The code units of [start, end), from the walk's copy where it has them.
  std::u16string_view TextOf(int64_t start, int64_t end, std::u16string& scratch) const;

  // ---- Findings ----

  // Records invalid data (16021) and reports it.
  void SetInvalidDataError(ErrorRef error, DocsValidatePropertyBase property);
  // Records unsupported data (16018); the caller has announced the operation.
  void SetUnsupportedDataError(const std::string& message);
  void SetValidateResult(const ValidateResult& result);
  void SortFixedMutations();
  ValidateResult GetValidateResult() const;

  void ReportValidateError(const ErrorRef& error, DocsValidatePropertyBase property) const;
  static ReportEvent BuildReportEvent(const ValidateReportState& state);

 private:
  static int64_t EndOf(int64_t end) { return end; }
  static int64_t EndOf(const std::pair<int64_t, bool>& run) { return run.first; }
  // The first entry of the ascending `ends` that ends above `index`, or ends.size(). It starts at
  // `hint`, where the last search ended, and leaves its answer there: the walk moves backwards,
  // mostly into one of the few entries before.
  template <typename Ends>
  static size_t UpperOf(const Ends& ends, int64_t index, size_t& hint) {
    constexpr size_t kNearby = 4;
    const auto fits = [&](size_t i) {
      return i < ends.size() && EndOf(ends[i]) > index && (i == 0 || EndOf(ends[i - 1]) <= index);
    };
    for (size_t back = 0; back < kNearby && back <= hint; ++back) {
      if (fits(hint - back)) return hint -= back;
    }
    const auto above = [](int64_t value, const auto& entry) { return value < EndOf(entry); };
    hint = static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), index, above) -
                               ends.begin());
    return hint;
  }
  // The range of entry `cursor`, from the end of the one before it.
  template <typename Ends>
  static Int64Range EntryRange(const Ends& ends, int64_t cursor) {
    if (cursor < 0 || cursor >= static_cast<int64_t>(ends.size())) return kInvalidInt64Range;
    return {cursor == 0 ? 0 : EndOf(ends[cursor - 1]), EndOf(ends[cursor])};
  }

  const Document& document_;
  DocumentRef document_ref_;
  DocFeatureSet feature_set_;
  FeatureSetType feature_set_type_;
  ValidateMode validate_mode_;
  FixedMode fixed_mode_;
  bool skip_placeholder_run_check_;
  ValidateErrorLevel level_ = ValidateErrorLevel::kNone;

  Int64Range checked_paragraph_ = kInvalidInt64Range;
  Int64Range checked_run_ = kInvalidInt64Range;
  Int64Range found_paragraph_ = kInvalidInt64Range;
  int64_t sound_paragraph_end_ = -1;
  int64_t walk_start_ = 0;
  std::u16string_view walk_text_;
  bool indexed_ = false;
  std::vector<int64_t> run_index_;
  std::vector<std::pair<int64_t, bool>> paragraph_index_;  // With whether it is a place-holder.
  size_t run_hint_ = 0;
  size_t paragraph_hint_ = 0;
  std::vector<std::pair<int64_t, bool>> run_ends_;
  std::vector<int64_t> paragraph_ends_;
  int64_t paragraph_cursor_ = 0;
  int64_t run_cursor_ = 0;
  bool substory_integrity_checked_ = false;

  FixMutations fixed_mutations_;
  int64_t offset_ = -1;
  std::string message_;
};

}  // namespace brevane::docs::core::doc
