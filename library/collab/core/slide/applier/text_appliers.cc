/*
 * Checks and applies the mutations that edit slide text: inserting, deleting, replacing a whole
 * text, and setting body, run, paragraph and field properties. A Check resolves the addressed text
 * body through FindTarget, tests positions or spans with the rules of text_validity, and changes
 * nothing. ApplyInPage looks the body up again in the page through FindBody and then edits it. The
 * executor can skip Check, so ApplyInPage has guards of its own and returns without a change where
 * they fail. A set-text-data mutation writes its text before its property entries, because their
 * spans count positions in that text.
 */
#include <memory>
#include <string>

#include "collab/core/slide/applier/appliers.h"
#include "collab/core/slide/applier/text_validity.h"

namespace brevane::docs::core::slide {
namespace {

// The target of a text mutation, found by the first three steps of every text check.
struct Target {
  // Set on every path of FindTarget, to an OK value on success, so callers test it first.
  MutationErrorPtr error;
  // Filled in only together with an OK error.
  std::shared_ptr<TextBody> body;
};

// Stops at the first failure, and the two ways to miss a table cell give different errors. In a
// table of 2 rows, (-1, 0) is refused by the switch as an invalid argument, while (5, 0) passes
// the switch and fails later with ConvertToTextBodyError.
template <typename M>
Target FindTarget(const Presentation& presentation, const M& mutation) {
  ErrorOr<BaseShape> shape =
      CheckShapeMutation(presentation, mutation, mutation.page_id(), mutation.shape_id());
  if (!shape.ok()) return {MakeMutationErrorBy(shape.error, MutShapeNotFoundError, mutation)};
  switch (shape->type()) {
    case mutation::pb::SHAPE_TYPE_SHAPE:
    case mutation::pb::SHAPE_TYPE_EQUATION:
      break;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE:
      if (mutation.row() >= 0 && mutation.col() >= 0) break;
      // A table addressed without a cell names no single text, so it shares the refusal of the
      // unsupported kinds.
      [[fallthrough]];
    default:
      return {MakeMutationError(MutInvalidArgumentError, mutation)};
  }
  std::shared_ptr<TextBody> body = ConvertToTextBody(shape.val, mutation.row(), mutation.col());
  if (body == nullptr) return {MakeMutationError(ConvertToTextBodyError, mutation)};
  return {MakeSlideMutationOK(), std::move(body)};
}

// The body that an application changes; null when it is gone.
template <typename M>
std::shared_ptr<TextBody> FindBody(Page& page, const M& mutation) {
  // ConvertToTextBody accepts a null shape and answers null for it, as for an unsupported kind or
  // an absent cell, so callers need just one null test.
  return ConvertToTextBody(page.GetShapeById(mutation.shape_id()), mutation.row(), mutation.col());
}

// A copy that the text body may keep; null stays null.
template <typename T>
std::shared_ptr<T> CopyOf(const T* message) {
  return message == nullptr ? nullptr : std::make_shared<T>(*message);
}

// Absent properties, an unset flag and a flag set to false all count as "not a placeholder".
bool IsPlaceholderRun(const model::CTTextCharacterProperties* properties) {
  return properties != nullptr && properties->has_is_placeholder() &&
         properties->is_placeholder().value();
}

// A field travels as two entries: its begin at (index, 1) and its end just after its U+0015.
void SetField(TextBody& body, int index, int count, const model::CTTextFieldDmlA& field) {
  // Two copies are needed because the entries differ in fld_type. For a field with index 4 and
  // count 6, whose marks stand at 4 and 9, the begin entry goes to (4, 1) and the end entry to
  // (10, 1).
  auto begin = std::make_shared<model::CTTextFieldDmlA>(field);
  begin->set_fld_type(model::STFldType_begin);
  body.SetFieldProperties(index, 1, begin);
  auto end = std::make_shared<model::CTTextFieldDmlA>(field);
  end->set_fld_type(model::STFldType_end);
  body.SetFieldProperties(index + count, 1, end);
}

// The check of one property entry of a set-text-data mutation against its new text.
const ErrorConst* EntryRefusal(const std::u16string& text,
                               const mutation::pb::TextPropertyData& entry) {
  // Null means the entry is accepted; otherwise the result points to the error that Check reports.
  // The spans are measured against the text passed in, which must be the mutation's new text and
  // not the one the body still holds.
  const int index = static_cast<int>(entry.index());
  const int count = static_cast<int>(entry.count());
  switch (entry.text_property_type()) {
    case mutation::pb::TextPropertyType_FIELD:
      return IsFieldPropertiesValid(text, index, count) ? nullptr : &InvalidFieldPropertiesError;
    case mutation::pb::TextPropertyType_PARAGRAPH:
      return IsParagraphPropertiesValid(text, index, count) ? nullptr
                                                            : &InvalidParagraphPropertiesError;
    case mutation::pb::TextPropertyType_RUN:
      return IsRunPropertiesValid(
                 text, index, count,
                 entry.has_run_properties() && IsPlaceholderRun(&entry.run_properties()))
                 ? nullptr
                 : &InvalidRunPropertiesError;
    default:
      return &InvalidPropertyUpdateError;
  }
}

}  // namespace

MutationErrorPtr InsertTextApplier::Check(const Presentation& presentation,
                                          const BaseSlideMutation& mutation) const {
  const InsertTextMutation& insert = Of(mutation);
  Target target = FindTarget(presentation, insert);
  // The error is a member of a local, which a return does not move by itself, hence the explicit
  // move here and in the other checks.
  if (!target.error->ok()) return std::move(target.error);
  // The position may equal the text's length, which appends. A position inside a character, such
  // as between the halves of a surrogate pair, is refused.
  if (!CanOperate(target.body->text(), insert.index())) {
    return MakeMutationError(InvalidTextOpPosError, insert);
  }
  return MakeSlideMutationOK();
}

void InsertTextApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const InsertTextMutation& insert = Of(mutation);
  std::shared_ptr<TextBody> body = FindBody(page, insert);
  // An empty insertion passes Check and ends here as a no-op.
  if (body == nullptr || insert.text().empty()) return;
  // Repeats the test of Check for the runs where the executor did not call it.
  if (!CanOperate(body->text(), insert.index())) return;
  body->InsertText(insert.text(), insert.index());
}

MutationErrorPtr DeleteTextApplier::Check(const Presentation& presentation,
                                          const BaseSlideMutation& mutation) const {
  const DeleteTextMutation& remove = Of(mutation);
  Target target = FindTarget(presentation, remove);
  if (!target.error->ok()) return std::move(target.error);
  // Summed in 64 bits, since index and count may each be near the int limit.
  const int64_t end = int64_t{remove.index()} + remove.count();
  // Both ends of the deletion must be character boundaries, so no character is cut in half. With
  // index 2 and count 3, positions 2 and 5 are tested. The comparison with INT32_MAX has to
  // precede the cast, which would otherwise change the value that is tested.
  if (!CanOperate(target.body->text(), remove.index()) || end > INT32_MAX ||
      !CanOperate(target.body->text(), static_cast<int>(end))) {
    return MakeMutationError(InvalidTextOpPosError, remove);
  }
  return MakeSlideMutationOK();
}

void DeleteTextApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const DeleteTextMutation& remove = Of(mutation);
  std::shared_ptr<TextBody> body = FindBody(page, remove);
  // A count of 0 can pass Check, because both ends are then the same position; it deletes nothing.
  if (body == nullptr || remove.count() <= 0) return;
  const int64_t end = int64_t{remove.index()} + remove.count();
  if (end > INT32_MAX || !CanOperate(body->text(), remove.index()) ||
      !CanOperate(body->text(), static_cast<int>(end))) {
    return;
  }
  body->DeleteText(remove.index(), remove.count());
}

MutationErrorPtr SetTextBodyPropertiesApplier::Check(const Presentation& presentation,
                                                     const BaseSlideMutation& mutation) const {
  // Only the target is checked; the property messages are taken as they come. The error is moved
  // out of the temporary Target.
  return FindTarget(presentation, Of(mutation)).error;
}

void SetTextBodyPropertiesApplier::ApplyInPage(Page& page,
                                               const BaseSlideMutation& mutation) const {
  const SetTextBodyPropertiesMutation& set = Of(mutation);
  std::shared_ptr<TextBody> body = FindBody(page, set);
  if (body == nullptr) return;
  // Each message is handed on with its _i companion even when it is null. The copies keep the
  // body's objects apart from the mutation's own.
  body->SetTextBodyProperties(CopyOf(set.text_body_properties()), set.text_body_properties_i());
  body->SetTextListStyle(CopyOf(set.text_list_style()), set.text_list_style_i());
}

MutationErrorPtr SetTextPropertiesApplier::Check(const Presentation& presentation,
                                                 const BaseSlideMutation& mutation) const {
  const SetTextPropertiesMutation& set = Of(mutation);
  // The shape is looked up here before FindTarget does it again, which fixes the order of errors:
  // a missing shape is reported ahead of missing properties, and missing properties ahead of an
  // unsupported kind or cell.
  ErrorOr<BaseShape> shape = CheckShapeMutation(presentation, set, set.page_id(), set.shape_id());
  if (!shape.ok()) return MakeMutationErrorBy(shape.error, MutShapeNotFoundError, set);
  if (set.run_properties() == nullptr && set.paragraph_properties() == nullptr &&
      set.field_properties() == nullptr) {
    return MakeMutationError(InvalidTextPropertiesError, set);
  }
  Target target = FindTarget(presentation, set);
  if (!target.error->ok()) return std::move(target.error);
  const std::u16string& text = target.body->text();
  switch (set.text_property_type()) {
    case mutation::pb::TextPropertyType_RUN:
      // A placeholder's properties need a span of exactly one mark; others may cover any non-empty
      // span inside the text.
      if (!IsRunPropertiesValid(text, set.index(), set.count(),
                                IsPlaceholderRun(set.run_properties()))) {
        return MakeMutationError(InvalidRunPropertiesError, set);
      }
      break;
    case mutation::pb::TextPropertyType_PARAGRAPH:
      if (!IsParagraphPropertiesValid(text, set.index(), set.count())) {
        return MakeMutationError(InvalidParagraphPropertiesError, set);
      }
      break;
    case mutation::pb::TextPropertyType_FIELD:
      if (!IsFieldPropertiesValid(text, set.index(), set.count())) {
        return MakeMutationError(InvalidFieldPropertiesError, set);
      }
      break;
    default:
      break;
  }
  return MakeSlideMutationOK();
}

void SetTextPropertiesApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const SetTextPropertiesMutation& set = Of(mutation);
  std::shared_ptr<TextBody> body = FindBody(page, set);
  // The span must have a non-negative start and a positive length before any of the three property
  // kinds is written.
  if (body == nullptr || set.index() < 0 || set.count() <= 0) return;
  // A look over several runs or paragraphs is every one's, not only the last's.
  if (set.run_properties() != nullptr) {
    body->MergeRunProperties(set.index(), set.count(), *set.run_properties());
  }
  if (set.paragraph_properties() != nullptr) {
    body->MergeParagraphProperties(set.index(), set.count(), *set.paragraph_properties());
  }
  if (set.field_properties() != nullptr) {
    SetField(*body, set.index(), set.count(), *set.field_properties());
  }
}

MutationErrorPtr SetTextDataApplier::Check(const Presentation& presentation,
                                           const BaseSlideMutation& mutation) const {
  const SetTextDataMutation& set = Of(mutation);
  Target target = FindTarget(presentation, set);
  if (!target.error->ok()) return std::move(target.error);
  // The marks of the whole text are tested before the entries, so a badly paired field is reported
  // as a content error even if an entry is wrong too.
  if (!IsValidTextContent(set.text())) return MakeMutationError(InvalidTextContentError, set);
  for (const mutation::pb::TextPropertyData& entry : set.text_properties()) {
    // The first refused entry decides the error and refuses the whole mutation.
    if (const ErrorConst* refusal = EntryRefusal(set.text(), entry)) {
      return MakeMutationError(*refusal, set);
    }
  }
  return MakeSlideMutationOK();
}

// Must run after SetText, since the entries' spans refer to the new text. Entries that fail
// EntryRefusal are skipped one by one; when called from ApplyInPage none are, as that method has
// already returned on any refusal.
void SetTextProperties(TextBody& body, const SetTextDataMutation& mutation) {
  for (const mutation::pb::TextPropertyData& entry : mutation.text_properties()) {
    if (EntryRefusal(mutation.text(), entry) != nullptr) continue;
    const int index = static_cast<int>(entry.index());
    const int count = static_cast<int>(entry.count());
    switch (entry.text_property_type()) {
      case mutation::pb::TextPropertyType_RUN:
        // The entry belongs to the mutation and is const here, so the body receives its own copy.
        body.SetRunProperties(
            index, count,
            std::make_shared<model::CTTextCharacterProperties>(entry.run_properties()));
        break;
      case mutation::pb::TextPropertyType_PARAGRAPH:
        body.SetParagraphProperties(
            index, count,
            std::make_shared<model::CTTextParagraphProperties>(entry.paragraph_properties()));
        break;
      case mutation::pb::TextPropertyType_FIELD:
        SetField(body, index, count, entry.field_properties());
        break;
      default:
        break;
    }
  }
}

void SetTextDataApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const SetTextDataMutation& set = Of(mutation);
  std::shared_ptr<TextBody> body = FindBody(page, set);
  // All tests finish before the first write. A refused text or entry therefore leaves the old text
  // and its properties untouched, rather than a new text with part of its formatting.
  if (body == nullptr || !IsValidTextContent(set.text())) return;
  // A replay applies without the check: a text that it would refuse is not written.
  for (const mutation::pb::TextPropertyData& entry : set.text_properties()) {
    if (EntryRefusal(set.text(), entry) != nullptr) return;
  }
  body->SetText(set.text());
  SetTextProperties(*body, set);
}

}  // namespace brevane::docs::core::slide
