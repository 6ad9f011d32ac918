// The table of mutation kinds, and the functions that fill its rows. For the files of this folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collab/core/base/command/applier_for_importer.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/mutation_kinds.h"

namespace brevane::docs::core::doc::apply {

using MutationValidator = ErrorRef (*)(const Document& document, const DocMutation& mutation);
using MutationReverser = void (*)(const std::shared_ptr<Mutation>& mutation,
                                  const Document& document, bool applied, MutationList& out);

// What the executor and the importer do with one kind. A null member means nothing to do.
struct MutationKind {
  MutationValidator validate = nullptr;
  MutationChecker check = nullptr;
  MutationApplier apply = nullptr;
  ApplierForImporter import = nullptr;
  MutationReverser reverse = nullptr;
  MutationTaker take = nullptr;
};

// Calls one of the Document's setters of BREVANE_POINT_PROPERTIES with the entry's key. Only
// drawings heed the mode: `insert` replaces the drawing, and anything else merges.
template <typename Message>
ModifyResult SetPointProperty(Document& document,
                              ModifyResult (Document::*setter)(int64_t, const Message&),
                              int64_t key, const Message& value, mutation::pb::ModifyMode) {
  return (document.*setter)(key, value);
}
inline ModifyResult SetPointProperty(
    Document& document,
    ModifyResult (Document::*setter)(int64_t, const model::CTDrawingWml&, ModifyDrawingMode),
    int64_t key, const model::CTDrawingWml& value, mutation::pb::ModifyMode mode) {
  return (document.*setter)(
      key, value,
      mode == mutation::pb::insert ? ModifyDrawingMode::kOverwrite : ModifyDrawingMode::kMerge);
}

// Null for a number that is no kind.
const MutationKind* FindMutationKind(MutationType type);

// validation.cc
ErrorRef ValidateInsertTextMutation(const Document& document, const DocMutation& mutation);
ErrorRef ValidateDeleteTextMutation(const Document& document, const DocMutation& mutation);
// The same; without `leaves`, a deletion may leave a mark without the paragraph mark that it
// needs before it, where the structure that the command leaves is judged once it has run, and
// with `keeps_control_ends` it may take the end marks of ControlEndsInLastRows, which are put in
// again behind it.
ErrorRef ValidateDeletion(const Document& document, const DocMutation& mutation, bool leaves,
                          bool keeps_control_ends = false);
ErrorRef ValidateModifyPropertyMutation(const Document& document, const DocMutation& mutation);
// Also refuses what ValidateRangeIds refuses.
ErrorRef ValidateInsertRange(const Document& document, const DocMutation& mutation);
// Refuses a range mutation, an insertion or a deletion, whose own id and its range's disagree.
ErrorRef ValidateRangeIds(const Document& document, const DocMutation& mutation);
// Refuses a range insertion that carries no range in its properties, which no list would set, a
// bookmark of no name, which the package cannot write, or a range of an id that a range of its kind
// holds with text in it: the list would keep that one alone, and the undo of the insertion, a
// deletion of the id, would take it.
ErrorRef ValidateCarriedRange(const Document& document, const DocMutation& mutation);

// text_appliers.cc
// The ids of the comments whose references all lie in [start, end): a deletion of that text takes
// their range marks too.
std::vector<std::string> CommentsReferencedOnlyIn(const Document& document, int64_t start,
                                                  int64_t end);
ErrorRef CheckInsertText(const Document&, const DocMutation&, const DocPermission*, bool enforce);
ErrorRef CheckDeleteText(const Document&, const DocMutation&, const DocPermission*, bool enforce);
ErrorRef CheckInsertRange(const Document&, const DocMutation&, const DocPermission*, bool enforce);
ErrorRef CheckDeleteRange(const Document&, const DocMutation&, const DocPermission*, bool enforce);
ErrorOr<ChangeDiffList> ApplyInsertText(Document& document, const DocMutation& mutation);
ErrorOr<ChangeDiffList> ApplyDeleteText(Document& document, const DocMutation& mutation);
ErrorOr<ChangeDiffList> ApplyInsertRange(Document& document, const DocMutation& mutation);
ErrorOr<ChangeDiffList> ApplyDeleteRange(Document& document, const DocMutation& mutation);

// property_appliers.cc
ErrorRef CheckModifyProperty(const Document&, const DocMutation&, const DocPermission*,
                             bool enforce);
ErrorRef CheckModifySetting(const Document&, const DocMutation&, const DocPermission*,
                            bool enforce);
ErrorRef CheckUpdateData(const Document&, const DocMutation&, const DocPermission*, bool enforce);
ErrorOr<ChangeDiffList> ApplyModifyProperty(Document& document, const DocMutation& mutation);
ErrorOr<ChangeDiffList> TakeModifyProperty(Document& document, DocMutation& mutation);
ErrorOr<ChangeDiffList> ApplyModifySetting(Document& document, const DocMutation& mutation);
// The parts that a setting mutation carries, each taken in `form`; ApplyModifySetting takes them as
// patches.
ErrorRef ApplySettingParts(Document& document, const DocMutation& mutation,
                           Document::PartForm form);
ErrorOr<ChangeDiffList> ApplyUpdateData(Document& document, const DocMutation& mutation);

// importer_appliers.cc
void ImportInsertText(Docs& docs, const Mutation& mutation, int64_t offset);
void ImportModifyProperty(Docs& docs, const Mutation& mutation, int64_t offset);
void ImportModifySetting(Docs& docs, const Mutation& mutation, int64_t offset);
void ImportInsertRange(Docs& docs, const Mutation& mutation, int64_t offset);
void ImportUpdateData(Docs& docs, const Mutation& mutation, int64_t offset);

// reverse_text.cc and reverse_property.cc
void ReverseInsertTextMutation(const std::shared_ptr<Mutation>& mutation, const Document& document,
                               bool applied, MutationList& out);
void ReverseDeleteTextMutation(const std::shared_ptr<Mutation>& mutation, const Document& document,
                               bool applied, MutationList& out);
void ReverseInsertRangeMutation(const std::shared_ptr<Mutation>& mutation, const Document& document,
                                bool applied, MutationList& out);
void ReverseDeleteRangeMutation(const std::shared_ptr<Mutation>& mutation, const Document& document,
                                bool applied, MutationList& out);
void ReverseModifyPropertyMutation(const std::shared_ptr<Mutation>& mutation,
                                   const Document& document, bool applied, MutationList& out);
void ReverseModifySettingMutation(const std::shared_ptr<Mutation>& mutation,
                                  const Document& document, bool applied, MutationList& out);

}  // namespace brevane::docs::core::doc::apply
