// Validation of a word document: of the whole text after it was opened or imported, and of the
// ranges that a command changed. The text is walked once, from its end to its start, and each
// character is checked by the validator of its kind; the walk is linear in the text.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "collab/core/base/docs/change_diff.h"
#include "collab/core/base/docs/docs.h"
#include "collab/core/doc/validate/validators.h"

namespace brevane::docs::core::doc {

inline constexpr Logger kLogger{"DocumentValidator"};

// Owns one validator per place-holder kind, reused at every position of one walk.
class DocumentValidator {
 public:
  DocumentValidator();

  // The document-wide checks, then the walk of `range` and the checks after it.
  ValidateResult DoValidate(const std::shared_ptr<ValidatorContext>& context, Int64Range range);

  // The validator of a code unit.
  DocValidator& ValidatorFor(char16_t unit);

 private:
  void PreValidate();
  void ValidateTextPool(Int64Range range);
  void PostValidate();
  void AttributesFeatureValidator();

  std::shared_ptr<ValidatorContext> context_;
  // Index i holds the validator of code unit i; ordinary text shares the run validator.
  std::array<std::unique_ptr<DocValidator>, 32> by_unit_;
  RunValidator run_validator_;
};

// The whole text. Feature set type 0 validates nothing.
ValidateResult ValidateDocument(const Document& document, FeatureSetType type,
                                std::optional<DocFeatureSet> feature_set, ValidateMode mode,
                                bool skip_placeholder_run_check, FixedMode fixed_mode);

// What a command changed, in kPartial and kNoFix mode; the first failing range's error.
ErrorRef ValidateDocumentRanges(const Document& document, const ChangeDiffList& diffs,
                                FeatureSetType type, std::optional<DocFeatureSet> feature_set,
                                bool skip_placeholder_run_check);

// The document state's entry: nothing for feature set type 0 or a document that is no word
// document; the whole text in kEntire mode for the restricted set and kPartial otherwise.
ValidateResult ValidateDocs(const std::shared_ptr<Docs>& document, FeatureSetType type,
                            std::optional<DocFeatureSet> feature_set, FixedMode fixed_mode);

}  // namespace brevane::docs::core::doc
