// The validators of the validation walk. One instance of each runs at every character of its
// kind, from the end of the text to its start, and records what it finds in the context: invalid
// data, unsupported data, or fix mutations. A validator never changes the document.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "bedrock/error/error.h"
#include "collab/core/doc/validate/validator_context.h"
#include "collab/core/doc/wrapper/nodes/reference_nodes.h"

namespace brevane::docs::core::doc {

// The invalid-data codes, in blocks of ten per validator.
enum class RunValidateErrorCode : int32_t {
  kCurrentRunInvalid = 24000,
  kRunNotFound = 24001,
  kPlaceholderRun = 24002,
  kNoParagraph = 24003,
  kParagraphEnd = 24004,
};
enum class ParagraphValidateErrorCode : int32_t {
  kNoRange = 24010,
  kNoParagraphProperty = 24011,
  kNoParent = 24012,
  kNotInCell = 24013,
  kUnmarkedRun = 24015,
};
enum class DrawingValidateErrorCode : int32_t {
  kInvalidRun = 24020,
  kNoParagraph = 24021,
  kParagraphEnd = 24022,
  kLightBlock = 24023,
  kNoProperty = 24024,
  kNoForm = 24025,
};
enum class FieldValidateErrorCode : int32_t {
  kNoRange = 24030,
  kNoParagraph = 24031,
  kParagraphEnd = 24032,
  kNoProperty = 24033,
};
enum class TableValidateErrorCode : int32_t {
  kNoRange = 24040,
  kNoProperty = 24041,
  kUnmarkedRow = 24042,
  kUnmarkedCell = 24043,
  kNoParent = 24044,
};
enum class TableCellValidateErrorCode : int32_t {
  kNoRange = 24050,
  kNoProperty = 24051,
  kEmptyNotMerged = 24052,
};
enum class CommentValidateErrorCode : int32_t {
  kNoRange = 24060,
  kNoContent = 24061,
  kNoRun = 24062,
  kNoParagraph = 24063,
  kParagraphEnd = 24064,
};
enum class SubStoryValidateErrorCode : int32_t {
  kStoryCount = 24070,
  kInMainStory = 24071,
  kBadNeighbour = 24072,
  kNoStoryBreak = 24074,
  kStoryOrder = 24075,
  kBadPosition = 24076,
};

class DocValidator {
 public:
  virtual ~DocValidator() = default;

  // Runs this validator at `position`: structure, then properties and features while the context
  // may go on.
  void DoValidate(const std::shared_ptr<ValidatorContext>& context, int64_t position);

  virtual DocsValidatePropertyBase GetProperty() const = 0;

  // Checks the paragraph that ends at `end`: it has properties, and ends with a paragraph mark or
  // a section break that shares its character with a section. A failure is 16021.
  static ErrorRef CheckParagraphEnd(ValidatorContext& context, int64_t end);

 protected:
  virtual void ResetAndPreloadData() {}
  virtual void ValidateStructure() {}
  virtual void ValidateProperty() {}
  virtual void ValidateFeature() {}

  const Document& document() const { return context_->document(); }
  ValidatorContext& context() const { return *context_; }
  int64_t position() const { return position_; }

  template <typename Code>
  void SetInvalidDataError(Code code, const std::string& message) {
    kValidateLogger.E("Validate Error, code {}, msg {}", static_cast<int32_t>(code), message);
    context_->SetInvalidDataError(MakeError(code, message), GetProperty());
  }
  void SetUnsupportedDataError(const std::string& message) {
    context_->SetUnsupportedDataError(message);
  }
  // Logs, announces and records a forbidden operation found at this position.
  void RejectFeature(UnsupportedOperation operation, const std::string& message);
  void SetOffset(int64_t offset) { context_->set_offset(offset); }
  void AddFixedMutations(const FixMutations& mutations);
  void AddDeleteTextMutations(Int64Range range);
  void AddModifyRprMutations(const model::CTRPrWml& rpr, Int64Range range);

  // The codes and messages (each formatted with the position) of CheckRunInParagraph.
  struct RunPlaceCheck {
    int32_t invalid_run_code;
    std::string_view invalid_run;
    int32_t no_parent_code;
    std::string_view no_parent;
    int32_t paragraph_end_code;
    std::string_view paragraph_end;  // Formatted with the paragraph-end error instead.
  };
  // That the run which holds the position lies in a paragraph that ends well; the first finding
  // is recorded. A run found sound is remembered, and not checked again.
  void CheckRunInParagraph(const RunPlaceCheck& check);

 private:
  std::shared_ptr<ValidatorContext> context_;
  int64_t position_ = 0;
};

class NoopValidator final : public DocValidator {
 public:
  DocsValidatePropertyBase GetProperty() const override {
    return DocsValidatePropertyBase::kDocument;
  }
};

class RunValidator final : public DocValidator {
 public:
  DocsValidatePropertyBase GetProperty() const override { return DocsValidatePropertyBase::kRun; }

 private:
  void ResetAndPreloadData() override { rpr_.reset(); }
  void ValidateStructure() override;
  void ValidateInEntireMode();
  void ValidateInPartialMode();
  void FixRprIfNeeded(Int64Range run);
  void CheckPlaceHolder(Int64Range range);

  std::unique_ptr<model::CTRPrWml> rpr_;
};

class ParagraphValidator final : public DocValidator {
 public:
  DocsValidatePropertyBase GetProperty() const override {
    return DocsValidatePropertyBase::kParagraph;
  }

 private:
  void ResetAndPreloadData() override;
  void ValidateStructure() override;
  void ValidateInEntireMode();
  void ValidateInPartialMode();
  void NoPPr(const std::string& message);
  void VerifyParagraphNode(Int64Range paragraph);
  void FixParagraphPlaceholder();

  std::unique_ptr<model::CTRPrWml> rpr_;
  bool has_ppr_ = true;
};

class DrawingValidator final : public DocValidator {
 public:
  DocsValidatePropertyBase GetProperty() const override {
    return DocsValidatePropertyBase::kDrawing;
  }
  // The width and height that the light-block repair writes, in English Metric Units.
  static constexpr int32_t kLightBlockExtent = 5760720;

 private:
  void ResetAndPreloadData() override;
  void ValidateStructure() override;
  void ValidateProperty() override;
  void ValidateFeature() override;
  void FixLightBlockDrawingPr(model::CTDrawingWml drawing);

  const model::CTDrawingWml* drawing_ = nullptr;
};

class CommentValidator final : public DocValidator {
 public:
  DocsValidatePropertyBase GetProperty() const override {
    return DocsValidatePropertyBase::kComment;
  }

 private:
  void ValidateStructure() override;
  void RemoveCommentRef();
  // Whether some comment sub-story answers the reference, as its GetCommentStoryNodes would. The
  // sub-stories are walked once per validation call, not once per reference.
  bool HasCommentStory(const CommentRefNode& reference);

  const ValidatorContext* indexed_ = nullptr;  // The call whose sub-stories story_ref_ids_ holds.
  std::unordered_set<std::string> story_ref_ids_;
};

class TableValidator final : public DocValidator {
 public:
  DocsValidatePropertyBase GetProperty() const override { return DocsValidatePropertyBase::kTable; }

 private:
  void ResetAndPreloadData() override;
  void ValidateStructure() override;
  void ValidateProperty() override;
  void ValidateFeature() override;

  const model::CTTbl* tbl_ = nullptr;
  Int64Range table_range_ = kInvalidInt64Range;
};

class TableCellValidator final : public DocValidator {
 public:
  DocsValidatePropertyBase GetProperty() const override {
    return DocsValidatePropertyBase::kTableCell;
  }

 private:
  void ResetAndPreloadData() override;
  void ValidateStructure() override;
  void ValidateProperty() override;

  const model::CTTcPr* tc_pr_ = nullptr;
  Int64Range cell_range_ = kInvalidInt64Range;
};

inline constexpr std::u16string_view kAttachmentKeyword = u"ATTACHMENT";
inline constexpr std::u16string_view kTesselKeyword = u" addonTessel ";

class FieldValidator final : public DocValidator {
 public:
  DocsValidatePropertyBase GetProperty() const override { return DocsValidatePropertyBase::kField; }

  // Each succeeds at once unless its operation is forbidden; a finding is 16018.
  ErrorRef VerifyAttachmentField(std::u16string_view text) const;
  ErrorRef VerifyTesselField(std::u16string_view text) const;
  ErrorRef VerifyNestedField(std::u16string_view text) const;

 private:
  void ResetAndPreloadData() override;
  void ValidateStructure() override;
  void ValidateProperty() override;
  void ValidateFeature() override;
  // The feature finding of a field, scanned once per field and kept by its range.
  const std::string& FeatureFindingOf(Int64Range field);

  const model::CTFldChar* fld_char_ = nullptr;
  Int64Range field_range_ = kInvalidInt64Range;
  std::map<std::pair<int64_t, int64_t>, std::string> feature_findings_;
};

class SdtValidator final : public DocValidator {
 public:
  DocsValidatePropertyBase GetProperty() const override { return DocsValidatePropertyBase::kSdt; }

 private:
  void ValidateFeature() override;
};

class SubStoryValidator final : public DocValidator {
 public:
  DocsValidatePropertyBase GetProperty() const override {
    return DocsValidatePropertyBase::kSubstory;
  }

  // That the seven stories are there in order, each closed by a story break, and hold no text
  // box, header or footer content that the feature set forbids. Once per context.
  static void ValidateSubStoryIntegrity(ValidatorContext& context);

 private:
  void ResetAndPreloadData() override;
  void ValidateStructure() override;
  void ValidateFeature() override;

  char16_t ph_ = 0;
};

}  // namespace brevane::docs::core::doc
