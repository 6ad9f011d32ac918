// The checkers and appliers of property, setting and drawing data mutations.

#include <cstdint>
#include <string>
#include <utility>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/mutation_kinds_internal.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/update_data_mutation.h"

namespace brevane::docs::core::doc::apply {
namespace {

namespace pb = mutation::pb;

inline constexpr ErrorConst PermissionError{11100, ""};
inline constexpr ErrorConst UnsupportedPropertyError{11034, "Unsupported property type."};

ModifyRunMode RunMode(pb::ModifyMode mode) {
  return mode == pb::insert ? ModifyRunMode::kCover : ModifyRunMode::kMerge;
}

}  // namespace

// A commenter may change what lies in the comment story, and a comment's anchor. What is checked
// is what the applier changes: a run's or a mark's span, or the character that carries a point
// property, one before its key.
ErrorRef CheckModifyProperty(const Document& document, const DocMutation& mutation,
                             const DocPermission* permission, bool enforce) {
  if (!enforce || permission == nullptr || permission->can_edit) return {};
  const auto& change = static_cast<const ModifyPropertyMutation&>(mutation);
  if (change.modify_type() == pb::commentContent || change.modify_type() == pb::commentRef) {
    return {};
  }
  if (permission->can_edit_comment) {
    const bool spans = change.modify_type() == pb::run || change.modify_type() == pb::markTemp ||
                       change.modify_type() == pb::unMarkTemp;
    const int64_t end = change.end_idx();
    const int64_t start = spans ? change.start_idx() : end - 1;
    const bool in_comments =
        document.FindStoryBeginPos(model::STStoryType_commentContent) <= start &&
        end <= document.FindStoryEndPos(model::STStoryType_commentContent);
    const bool one_anchor =
        end == start + 1 && document.CharAt(start) == PlaceHolder::kCommentReference;
    if (in_comments || one_anchor) return {};
  }
  return PermissionError("cannot modify property");
}

// Settings and drawing data belong to the whole document, which only a full editor may change.
ErrorRef CheckModifySetting(const Document&, const DocMutation&, const DocPermission* permission,
                            bool enforce) {
  if (enforce && permission != nullptr && !permission->can_edit) {
    return PermissionError("cannot modify setting");
  }
  return {};
}

ErrorRef CheckUpdateData(const Document&, const DocMutation&, const DocPermission* permission,
                         bool enforce) {
  if (enforce && permission != nullptr && !permission->can_edit) {
    return PermissionError("cannot update data");
  }
  return {};
}

// Runs take a span and heed the mode, as drawings do; the other kinds stand on the character
// before the end of the mutation's span, which is the key of their entry. A kind whose property is
// absent changes nothing.
ErrorOr<ChangeDiffList> ApplyModifyProperty(Document& document, const DocMutation& mutation) {
  const auto& change = static_cast<const ModifyPropertyMutation&>(mutation);
  const int64_t start = change.start_idx();
  const int64_t end = change.end_idx();
  switch (change.modify_type()) {
    case pb::run:
      if (const model::CTRPrWml* run = change.run_property()) {
        return document.SetRunProperty(start, end - start, *run, RunMode(change.modify_mode()));
      }
      return ChangeDiffList();
#define BREVANE_ROW(kind, field, Message, accessor, list, Setter, ...)                         \
  case pb::kind:                                                                               \
    if (const model::Message* value = change.accessor()) {                                     \
      return SetPointProperty(document, &Document::Setter, end, *value, change.modify_mode()); \
    }                                                                                          \
    return ChangeDiffList();
      BREVANE_POINT_PROPERTIES(BREVANE_ROW)
#undef BREVANE_ROW
    case pb::markTemp:
      // The mark tree refuses an empty or negative span by itself.
      static_cast<void>(document.MarkTemp(start, end - start, change.data().property().temp_id()));
      return ChangeDiffList();
    case pb::unMarkTemp:
      // Marks are taken away by the transformation of commands, not by executing them.
      return ChangeDiffList();
    default:
      return UnsupportedPropertyError();
  }
}

// As ApplyModifyProperty, but the run and paragraph properties move into the document.
ErrorOr<ChangeDiffList> TakeModifyProperty(Document& document, DocMutation& mutation) {
  auto& change = static_cast<ModifyPropertyMutation&>(mutation);
  if (change.modify_type() == pb::run && change.run_property() != nullptr) {
    const int64_t start = change.start_idx();
    // The record gives its run up whole: a reader that fills it again makes a new one.
    return document.AdoptRunProperty(
        start, change.end_idx() - start,
        std::unique_ptr<model::CTRPrWml>(change.data().mutable_property()->release_run()),
        RunMode(change.modify_mode()));
  }
  if (change.modify_type() == pb::paragraph && change.paragraph_property() != nullptr) {
    return document.SetParagraphProperty(
        change.end_idx(), std::move(*change.data().mutable_property()->mutable_paragraph()));
  }
  return ApplyModifyProperty(document, mutation);
}

namespace {

// A part through its setter. The background takes the place of the document's, whatever its form.
template <typename Message>
ErrorRef SetPart(Document& document,
                 ErrorRef (Document::*setter)(const Message&, Document::PartForm),
                 const Message& part, Document::PartForm form) {
  return (document.*setter)(part, form);
}
ErrorRef SetPart(Document& document, void (Document::*setter)(model::CTBackgroundWml),
                 const model::CTBackgroundWml& part, Document::PartForm /*form*/) {
  (document.*setter)(part);
  return {};
}

}  // namespace

// The parts that the mutation carries are applied in the order of BREVANE_SETTING_KINDS, each
// taken in `form`.
ErrorRef ApplySettingParts(Document& document, const DocMutation& mutation,
                           Document::PartForm form) {
  const auto& change = static_cast<const ModifySettingMutation&>(mutation);
#define BREVANE_ROW(kind, field, Message, accessor, setter)             \
  if (const model::Message* part = change.accessor()) {                 \
    RETURN_IF_ERROR(SetPart(document, &Document::setter, *part, form)); \
  }
  BREVANE_SETTING_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  return {};
}

// The parts of a mutation are patches.
ErrorOr<ChangeDiffList> ApplyModifySetting(Document& document, const DocMutation& mutation) {
  RETURN_IF_ERROR(ApplySettingParts(document, mutation, Document::PartForm::kPatch));
  return {};
}

// The drawing list finds the drawing by the id that the part holds; without one, nothing changes.
ErrorOr<ChangeDiffList> ApplyUpdateData(Document& document, const DocMutation& mutation) {
  const auto& update = static_cast<const UpdateDataMutation&>(mutation);
#define BREVANE_ROW(Message, accessor, Setter)        \
  if (const model::Message* part = update.accessor()) \
    static_cast<void>(document.drawings().Setter(*part));
  BREVANE_DRAWING_DATA_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  return {};
}

}  // namespace brevane::docs::core::doc::apply
