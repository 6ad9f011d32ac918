/*
 * Dispatches word mutations through one constant table, whose rows are indexed by the numeric
 * value of MutationType, so the rows must stay in the order of that enum. FindMutationKind turns a
 * kind into its row, and the getters hand out single functions from it for the executor and the
 * importer to call. ReverseMutation and RollbackChanges are the two halves of an undo: the first
 * must see the document's state to compute the reverses, the second runs them through the same
 * appliers as any other mutation.
 */
#include "collab/core/doc/mutation/apply/mutation_kinds.h"

#include <array>
#include <cstddef>

#include "collab/core/doc/mutation/apply/importer_appliers.h"
#include "collab/core/doc/mutation/apply/mutation_kinds_internal.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"

namespace brevane::docs::core::doc {
namespace apply {
namespace {

// By MutationType. The empty mutation and the multi mutation are taken apart before they get here.
constexpr std::array<MutationKind, 9> kMutationKinds = {{
    /* kEmpty */ {},
    /* kInsertText */
    {ValidateInsertTextMutation, CheckInsertText, ApplyInsertText, ImportInsertText,
     ReverseInsertTextMutation},
    /* kDeleteText */
    {ValidateDeleteTextMutation, CheckDeleteText, ApplyDeleteText, nullptr,
     ReverseDeleteTextMutation},
    /* kModifyProperty */
    {ValidateModifyPropertyMutation, CheckModifyProperty, ApplyModifyProperty, ImportModifyProperty,
     ReverseModifyPropertyMutation, TakeModifyProperty},
    /* kModifySetting */
    {nullptr, CheckModifySetting, ApplyModifySetting, ImportModifySetting,
     ReverseModifySettingMutation},
    /* kInsertRange */
    {ValidateInsertRange, CheckInsertRange, ApplyInsertRange, ImportInsertRange,
     ReverseInsertRangeMutation},
    /* kDeleteRange */
    {ValidateRangeIds, CheckDeleteRange, ApplyDeleteRange, nullptr, ReverseDeleteRangeMutation},
    /* kMulti */ {},
    /* kUpdateData */ {nullptr, CheckUpdateData, ApplyUpdateData, ImportUpdateData, nullptr},
}};

}  // namespace

const MutationKind* FindMutationKind(MutationType type) {
  // A negative number would wrap to a huge index here, so the one comparison below covers both
  // ends of the table.
  const auto index = static_cast<size_t>(type);
  return index < kMutationKinds.size() ? &kMutationKinds[index] : nullptr;
}

}  // namespace apply

MutationApplier GetMutationApplier(MutationType type) {
  // kEmpty and kMulti do have rows, with null members, so a row that is found does not promise a
  // function.
  const apply::MutationKind* kind = apply::FindMutationKind(type);
  return kind ? kind->apply : nullptr;
}

// The order matters: undoing a deletion of [8, 11) from 11 characters first inserts the text at
// length 8, and only then can the paragraph entry at 11 be set.
void RollbackChanges(Document& document, const MutationList& reverses) {
  for (const std::shared_ptr<Mutation>& entry : reverses) {
    if (!entry) continue;
    const DocMutation& reverse = AsDocMutation(*entry);
    // Looked up for each entry, since the reverses of one deletion can mix text, property and
    // range mutations.
    if (const MutationApplier apply = GetMutationApplier(reverse.kind())) {
      (void)apply(document, reverse);
    }
  }
}

MutationTaker GetMutationTaker(MutationType type) {
  const apply::MutationKind* kind = apply::FindMutationKind(type);
  return kind ? kind->take : nullptr;
}

MutationChecker GetMutationChecker(MutationType type) {
  const apply::MutationKind* kind = apply::FindMutationKind(type);
  return kind ? kind->check : nullptr;
}

MutationList ReverseMutation(const std::shared_ptr<Mutation>& mutation, const Document& document,
                             bool applied) {
  // Stays empty also where a reverser finds nothing to undo, as for an inserted bookmark whose id
  // is already held.
  MutationList reverse;
  const apply::MutationKind* kind = apply::FindMutationKind(AsDocMutation(*mutation).kind());
  if (kind != nullptr && kind->reverse != nullptr) {
    kind->reverse(mutation, document, applied, reverse);
  }
  return reverse;
}

bool RelevantToCommentMutation(const DocMutation& mutation) {
  if (const auto* change = MutationCast<ModifyPropertyMutation>(mutation)) {
    return change->modify_type() == mutation::pb::commentContent ||
           change->modify_type() == mutation::pb::commentRef;
  }
  // The kind is tested first because the static_cast below is unchecked.
  if (mutation.kind() == MutationType::kInsertRange ||
      mutation.kind() == MutationType::kDeleteRange) {
    return static_cast<const RangeMutation&>(mutation).range_type() == mutation::pb::commentRange;
  }
  // Text mutations end here, even those inside the comments' story.
  return false;
}

namespace importerapplier {

ApplierForImporter DocumentApplierFactory::GetApplier(const Mutation& mutation) const {
  return GetApplier(AsDocMutation(mutation).kind());
}

ApplierForImporter DocumentApplierFactory::GetApplier(MutationType type) {
  const apply::MutationKind* kind = apply::FindMutationKind(type);
  // Null for both deletions as well, so the caller must test it before calling.
  return kind ? kind->import : nullptr;
}

}  // namespace importerapplier
}  // namespace brevane::docs::core::doc
