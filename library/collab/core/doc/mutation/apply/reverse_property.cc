// The reverses of property and setting changes.

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "collab/core/base/protoutil/revert.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/mutation_kinds_internal.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"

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

// The document's message of the setting kind `Message`.
template <typename Message>
const Message& CurrentSetting(const Document& document) {
  const Message* found = nullptr;
  document.ForEachSetting([&found](const auto& setting) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(setting)>, Message>) {
      found = &setting;
    }
  });
  return *found;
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

// A setting change comes undone by the setting as it is: the background, which the change
// replaces, whole, and each other setting as the patch that restores it.
void ReverseModifySettingMutation(const std::shared_ptr<Mutation>& mutation,
                                  const Document& document, bool, MutationList& out) {
  const auto& change = static_cast<const ModifySettingMutation&>(*mutation);
  const auto restore = [&](auto&& setting) {
    auto reverse = std::make_shared<ModifySettingMutation>(std::move(setting));
    reverse->set_base_len(document.length());
    out.push_back(std::move(reverse));
  };
  if (change.background() != nullptr) restore(model::CTBackgroundWml(document.background()));
#define BREVANE_ROW(kind, field, Message, accessor, ...)                   \
  if constexpr (!std::is_same_v<model::Message, model::CTBackgroundWml>) { \
    if (const model::Message* patch = change.accessor()) {                 \
      restore(RevertOf(CurrentSetting<model::Message>(document), patch));  \
    }                                                                      \
  }
  BREVANE_SETTING_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
}

}  // namespace brevane::docs::core::doc::apply
