// The reverses of property and setting changes.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "collab/core/base/protoutil/revert.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/mutation_kinds_internal.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"

namespace brevane::docs::core::doc::apply {
namespace {

namespace pb = mutation::pb;

// The patch that, merged after `change`, gives `existing` back.
template <typename Message>
Message RevertOf(const Message& existing, const Message* change) {
  Message revert;
  protoutil::FillRevertMessage(&revert, existing, change ? *change : Message());
  return revert;
}

// A mutation for each run that [start, end) meets, restoring that run's piece of the span.
void GetDiffRPr(const Document& document, const ModifyPropertyMutation& change, MutationList& out) {
  int64_t start = change.start_idx();
  const int64_t end = change.end_idx();
  for (auto run = document.runs().FindUpper(start); run && start < end; ++run) {
    const int64_t piece_end = std::min(run.position(), end);
    auto revert = std::make_shared<ModifyPropertyMutation>(
        start, piece_end, RevertOf(run.value(), change.run_property()));
    revert->set_base_len(document.length());
    out.push_back(std::move(revert));
    start = piece_end;
  }
}

// The undo column of BREVANE_POINT_PROPERTIES.
enum Undo { kNone, kDiff };

// The entry at `key` as it is, or an empty one where there is none: the change will make one.
// Null for a kind whose changes are not undone.
template <Undo kUndo, typename List, typename Message>
std::shared_ptr<ModifyPropertyMutation> GetDiffPr(const List& list, int64_t key,
                                                  const Message* change) {
  if constexpr (kUndo == kNone) {
    return nullptr;
  } else {
    const Message* existing = list.Find(key);
    return std::make_shared<ModifyPropertyMutation>(
        key, existing && change ? RevertOf(*existing, change) : Message(), pb::merge);
  }
}

}  // namespace

void ReverseModifyPropertyMutation(const std::shared_ptr<Mutation>& mutation,
                                   const Document& document, bool /*applied*/, MutationList& out) {
  const auto& change = static_cast<const ModifyPropertyMutation&>(*mutation);
  const int64_t start = change.start_idx();
  const int64_t end = change.end_idx();
  std::shared_ptr<ModifyPropertyMutation> revert;
  switch (change.modify_type()) {
    case pb::run:
      GetDiffRPr(document, change, out);
      return;
#define BREVANE_ROW(kind, field, Message, accessor, list, Setter, undo, ...) \
  case pb::kind:                                                             \
    revert = GetDiffPr<undo>(document.list(), end, change.accessor());       \
    break;
      BREVANE_POINT_PROPERTIES_BY_MESSAGE(BREVANE_ROW)
#undef BREVANE_ROW
    case pb::markTemp:
    case pb::unMarkTemp:
      revert = std::make_shared<ModifyPropertyMutation>(
          start, end - start, change.modify_type() == pb::markTemp ? pb::unMarkTemp : pb::markTemp);
      revert->data().mutable_property()->set_temp_id(change.data().property().temp_id());
      break;
    default:
      break;
  }
  if (revert == nullptr) return;
  revert->set_base_len(document.length());
  out.push_back(std::move(revert));
}

// Applying the change again is its reverse.
void ReverseModifySettingMutation(const std::shared_ptr<Mutation>& mutation, const Document&, bool,
                                  MutationList& out) {
  out.push_back(mutation);
}

}  // namespace brevane::docs::core::doc::apply
