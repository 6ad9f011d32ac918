// The validators of drawings, comment references, fields and content controls.

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/validate/validators.h"
#include "collab/core/doc/wrapper/nodes/drawing_nodes.h"
#include "collab/core/doc/wrapper/nodes/reference_nodes.h"

namespace brevane::docs::core::doc {
namespace {

using PH = PlaceHolder;
using Op = UnsupportedOperation;

// An empty range is valid here: {5, 5} passes, while {-1, -1} and {5, 4} fail.
bool IsValid(Int64Range range) { return range.start >= 0 && range.end >= range.start; }

}  // namespace

// ---- Drawings ----

void DrawingValidator::ResetAndPreloadData() {
  // Properties are keyed one past their character, so a drawing at position 7 is looked up under
  // 8. The pointer is null if there is no entry; ValidateProperty and ValidateFeature both test it
  // before use.
  drawing_ = document().drawings().Find(position() + 1);
}

// The list is positional: a code and its message for the run, then for the paragraph, then for the
// paragraph end. Swapping two pairs would report one failure as another.
void DrawingValidator::ValidateStructure() {
  CheckRunInParagraph({
      static_cast<int32_t>(DrawingValidateErrorCode::kInvalidRun),
      "DrawingValidator invalid run_range. {}",
      static_cast<int32_t>(DrawingValidateErrorCode::kNoParagraph),
      "DrawingValidator cannot find p parent. {}",
      static_cast<int32_t>(DrawingValidateErrorCode::kParagraphEnd),
      "DrawingValidator check p end failed. {}",
  });
}

// A missing property ends the method at once, since the later steps dereference drawing_. One with
// neither an anchor nor an inline form is refused next. Only a text box whose story is a light
// block goes on to the size repair.
void DrawingValidator::ValidateProperty() {
  const int64_t p = position();
  if (!drawing_) {
    SetInvalidDataError(DrawingValidateErrorCode::kNoProperty,
                        Format("DrawingValidator cannot find drawing pr. {}", p));
    return;
  }
  if (drawing_->ByteSizeLong() == 0 ||
      (!drawing_->has_anchor() && !drawing_->has_inline_keyword())) {
    SetInvalidDataError(DrawingValidateErrorCode::kNoForm,
                        Format("DrawingValidator cannot find drawing anchor/inline pr. {}", p));
    return;
  }
  const DrawingNode node(context().document_ref(), {p, p + 1});
  if (!node.IsTextBox()) return;
  const std::shared_ptr<TextBoxNode> story = node.GetTextBoxStoryNode();
  if (story && story->IsLightBlock()) FixLightBlockDrawingPr(*drawing_);
}

// Takes the property by value, so sizes are filled in on a copy and the document's own property is
// not touched here. The copy shows whether something was missing and, outside kNoFix, becomes the
// new value in the mutation.
void DrawingValidator::FixLightBlockDrawingPr(model::CTDrawingWml drawing) {
  const int64_t p = position();
  model::CTInline& form = *drawing.mutable_inline_keyword();
  bool repaired = false;
  // Only presence is tested, so an extent that exists with zero sides is kept; the ext further
  // down is judged by its values.
  if (!form.has_extent()) {
    kValidateLogger.I("FixLightBlockDrawingPr no extent {}", p);
    form.mutable_extent()->mutable_cx()->set_value(kLightBlockExtent);
    form.mutable_extent()->mutable_cy()->set_value(kLightBlockExtent);
    repaired = true;
  }
  // The mutable accessors create missing levels, so the chain also works on a property without a
  // graphic. Levels added this way are dropped with the copy unless a repair follows.
  model::CTPositiveSize2D& ext = *form.mutable_graphic()
                                      ->mutable_graphic_data()
                                      ->mutable_wsp()
                                      ->mutable_sp_pr()
                                      ->mutable_xfrm()
                                      ->mutable_ext();
  // Width and height are tested apart so that a given side survives: an ext of 300 by 0 keeps its
  // 300 and gets kLightBlockExtent only for the height.
  if (ext.cx().value() == 0) {
    kValidateLogger.I("FixLightBlockDrawingPr ext cx is zero {}", p);
    ext.mutable_cx()->set_value(kLightBlockExtent);
    repaired = true;
  }
  if (ext.cy().value() == 0) {
    kValidateLogger.I("FixLightBlockDrawingPr ext cy is zero {}", p);
    ext.mutable_cy()->set_value(kLightBlockExtent);
    repaired = true;
  }
  if (!repaired) return;
  // In this mode the filled copy is dropped and the gap becomes an error. Any other mode queues
  // the mutation instead.
  if (context().fixed_mode() == FixedMode::kNoFix) {
    SetInvalidDataError(DrawingValidateErrorCode::kLightBlock,
                        Format("DrawingValidator LightBlock property {}", p));
    return;
  }
  kValidateLogger.I("FixLightBlockDrawingPr {}", p);
  // The key is the one used for the lookup, p + 1. The move has to come last because form and ext
  // refer into drawing.
  AddFixedMutations({std::make_shared<ModifyPropertyMutation>(p + 1, std::move(drawing))});
}

// Returns at the first refusal, so a drawing is rejected at most once: for its sub-story, then for
// its field, then for its kind.
void DrawingValidator::ValidateFeature() {
  const int64_t p = position();
  const Document& doc = document();
  if (context().IsForbidden(Op::kInsertDrawingIntoSubstory)) {
    const Int64Range story = doc.FindSubstoryRangeByPos(p, model::STStoryType_PBDEFAULT);
    const auto text_box = doc.textbox_contents().FindUpper(p);
    // A light block text box is exempt from the sub-story ban, but the drawing still has to pass
    // the field and kind checks.
    const bool light = text_box && text_box.value().is_light_block().value();
    if (IsValid(story) && !light) {
      RejectFeature(Op::kInsertDrawingIntoSubstory,
                    Format("DrawingValidator drawing is in substory [{},{}), but FeatureSet forbid "
                           "this. {}",
                           story.start, story.end, p));
      return;
    }
  }
  if (context().IsForbidden(Op::kInsertDrawingIntoField)) {
    const Int64Range field = doc.FindFieldRange(p);
    if (IsValid(field)) {
      RejectFeature(Op::kInsertDrawingIntoField,
                    Format("DrawingValidator drawing is in field [{},{}), but FeatureSet forbid "
                           "this. {}",
                           field.start, field.end, p));
      return;
    }
  }
  // The property may be missing here; kNone then matches no row below and the drawing passes.
  const DrawingKind kind = drawing_ ? GetDrawingType(*drawing_) : DrawingKind::kNone;
  struct KindRow {
    DrawingKind kind;
    Op operation;
    std::string_view name;
  };
  static constexpr KindRow kKinds[] = {
      {DrawingKind::kGroupShape, Op::kInsertGroupShape, "group shape"},
      {DrawingKind::kChart, Op::kInsertChart, "chart"},
      {DrawingKind::kDiagram, Op::kInsertDiagram, "diagram"},
  };
  for (const KindRow& row : kKinds) {
    if (kind != row.kind || !context().IsForbidden(row.operation)) continue;
    RejectFeature(
        row.operation,
        Format("DrawingValidator drawing type is {}, but FeatureSet forbid this. {}", row.name, p));
    return;
  }
}

// ---- Comment references ----

void CommentValidator::ValidateStructure() {
  const int64_t p = position();
  const bool fix = context().fixed_mode() == FixedMode::kFix;
  const CommentRefNode node(context().document_ref(), {p, p + 1});
  const Int64Range comment = node.GetCommentRange();
  const bool missing_range = comment.start < 0 || comment.end < comment.start;
  // Under kFix a missing range is not reported but falls through to the next test, where the
  // reference is removed. Otherwise it is reported here, which keeps kNoRange apart from
  // kNoContent.
  if (missing_range && !fix) {
    SetInvalidDataError(CommentValidateErrorCode::kNoRange,
                        Format("CommentRefValidator cannot find comment range. {}", p));
    return;
  }
  // The story lookup is skipped if the range is already missing. Both outcomes return, so the run
  // and paragraph of a reference that is to be deleted are not checked.
  if (missing_range || !HasCommentStory(node)) {
    if (fix) {
      RemoveCommentRef();
    } else {
      SetInvalidDataError(CommentValidateErrorCode::kNoContent,
                          Format("CommentRefValidator cannot find comment nodes. {}", p));
    }
    return;
  }
  CheckRunInParagraph({
      static_cast<int32_t>(CommentValidateErrorCode::kNoRun),
      "CommentRefValidator cannot find run range. {}",
      static_cast<int32_t>(CommentValidateErrorCode::kNoParagraph),
      "CommentRefValidator cannot find p parent. {}",
      static_cast<int32_t>(CommentValidateErrorCode::kParagraphEnd),
      "CommentRefValidator check p end failed. {}",
  });
}

// A reference whose id cannot be read counts as having no story. The story ids are gathered on the
// first lookup for a context and reused while the context stays the same, so the comment stories
// are not walked again for each reference.
bool CommentValidator::HasCommentStory(const CommentRefNode& reference) {
  const ErrorOr<std::string> id = reference.GetCommentRefId();
  if (!id.ok()) return false;
  if (indexed_ != &context()) {
    indexed_ = &context();
    story_ref_ids_.clear();
    ForEachCommentStory(document(), [this](const std::string& ref_id, Int64Range /*range*/) {
      story_ref_ids_.insert(ref_id);
    });
  }
  return story_ref_ids_.contains(*id);
}

void CommentValidator::RemoveCommentRef() {
  kValidateLogger.I("Need RemoveCommentRef index {}", position());
  AddDeleteTextMutations({position(), position() + 1});
}

// ---- Fields ----

void FieldValidator::ResetAndPreloadData() {
  fld_char_ = document().fields().Find(position() + 1);
  field_range_ = document().FindFieldRange(position());
}

void FieldValidator::ValidateStructure() {
  const int64_t p = position();
  if (!IsValid(field_range_)) {
    SetInvalidDataError(FieldValidateErrorCode::kNoRange,
                        Format("FieldValidator cannot find field range. {}", p));
    return;
  }
  // Only the paragraph around this one mark is looked up, not others the field may span.
  const Int64Range paragraph = context().FindParagraphRange(p);
  if (!IsValid(paragraph)) {
    SetInvalidDataError(FieldValidateErrorCode::kNoParagraph,
                        Format("FieldValidator cannot find p parent. {}", p));
    return;
  }
  if (ErrorRef end = CheckParagraphEnd(context(), paragraph.end)) {
    SetInvalidDataError(FieldValidateErrorCode::kParagraphEnd,
                        Format("FieldValidator check p end failed. {}", end->ToString()));
  }
}

void FieldValidator::ValidateProperty() {
  if (!fld_char_) {
    SetInvalidDataError(FieldValidateErrorCode::kNoProperty,
                        Format("FieldValidator cannot find field pr. {}", position()));
  }
}

// Each of the three checks refuses only what its own operation names: a feature set that forbids
// Tessel fields alone lets attachment fields through, and the other way round.
ErrorRef FieldValidator::VerifyAttachmentField(std::u16string_view text) const {
  if (!context().IsForbidden(Op::kInsertAttachmentField)) return {};
  // The keyword counts only directly after a field begin mark, so the same word in ordinary text
  // does not match. The whole text is searched, so an attachment field nested in another field is
  // found too.
  std::u16string pattern(1, PH::kFieldBegin);
  pattern += kAttachmentKeyword;
  if (text.find(pattern) == std::u16string_view::npos) return {};
  ReportUnsupportedEvent(Op::kInsertAttachmentField);
  kValidateLogger.E("Unsupported Feature {}", DescribeFeature(Op::kInsertAttachmentField));
  return error::code::UnsupportedError("Unsupported Attachment Field.");
}

ErrorRef FieldValidator::VerifyTesselField(std::u16string_view text) const {
  if (!context().IsForbidden(Op::kInsertTesselField)) return {};
  // Unlike the attachment keyword, this one matches anywhere in the text, with no begin mark
  // needed before it.
  if (text.find(kTesselKeyword) == std::u16string_view::npos) return {};
  ReportUnsupportedEvent(Op::kInsertTesselField);
  kValidateLogger.E("Unsupported Feature {}", DescribeFeature(Op::kInsertTesselField));
  return error::code::UnsupportedError("Unsupported Tessel Field.");
}

ErrorRef FieldValidator::VerifyNestedField(std::u16string_view text) const {
  if (!context().IsForbidden(Op::kInsertNestedField)) return {};
  // Expects text without the field's own outer marks, as FeatureFindingOf passes it; with them, a
  // plain field could be taken for a nested one.
  if (text.find_first_of(u"\u0013\u0015") == std::u16string_view::npos) return {};
  ReportUnsupportedEvent(Op::kInsertNestedField);
  kValidateLogger.E("Unsupported Feature {}", DescribeFeature(Op::kInsertNestedField));
  return error::code::UnsupportedError("Unsupported Nested Field.");
}

// Returns the message of the first ban the field breaks, or an empty string. The result is kept
// per range, so a repeated call causes no new scan, log line or reported event. The reference
// points into the stored entry.
const std::string& FieldValidator::FeatureFindingOf(Int64Range field) {
  // The three marks of a field, and the fields around it, would each copy and scan its text.
  const auto [entry, fresh] = feature_findings_.try_emplace({field.start, field.end});
  if (!fresh) return entry->second;
  const int64_t length = field.end - field.start;
  if (context().IsForbidden(Op::kInsertAttachmentField) ||
      context().IsForbidden(Op::kInsertTesselField)) {
    const std::u16string text = document().SubText(field.start, length);
    if (ErrorRef found = VerifyAttachmentField(text)) return entry->second = found->message;
    if (ErrorRef found = VerifyTesselField(text)) return entry->second = found->message;
  }
  // One character is cut off at each end: a field [10, 15) has length 5, so the 3 characters from
  // 11 to 13 are searched. Below length 3 nothing lies between the ends.
  if (context().IsForbidden(Op::kInsertNestedField) && length >= 3) {
    const std::u16string inner = document().SubText(field.start + 1, length - 2);
    if (ErrorRef found = VerifyNestedField(inner)) return entry->second = found->message;
  }
  return entry->second;
}

void FieldValidator::ValidateFeature() {
  const std::string& finding = FeatureFindingOf(field_range_);
  if (!finding.empty()) SetUnsupportedDataError(finding);
}

// ---- Content controls ----

void SdtValidator::ValidateFeature() {
  // The ban applies to the placeholder as such; its range and content play no part.
  if (!context().IsForbidden(Op::kInsertSdt)) return;
  RejectFeature(Op::kInsertSdt, Format("SdtValidator sdt placeholder index {}", position()));
}

}  // namespace brevane::docs::core::doc
